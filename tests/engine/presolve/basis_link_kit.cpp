// The basis-file kit of the model-file tests (with the MPS kit it builds
// on), compiled into this folder's tests.
#include "tests/engine/io/mps_kit.cpp"
#include "tests/engine/io/basis_kit.cpp"
