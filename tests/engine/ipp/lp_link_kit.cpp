// The small-LP kit of the simplex tests, compiled into this folder's tests.
#include "tests/engine/simplex/lp_kit.cpp"
