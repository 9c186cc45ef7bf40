// The netlib kit of the simplex tests (its independent check serves the
// crossover's roads), compiled into this folder's tests.
#include "tests/engine/simplex/netlib_kit.cpp"
