// The small-MIP kit of the integer-phase tests, compiled into this folder's tests.
#include "tests/engine/mip/mip_kit.cpp"
