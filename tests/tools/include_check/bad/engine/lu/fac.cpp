#include "engine/lu/fac.h"
#include "engine/simplex/renew.h"
