#include "engine/core/words.h"
#include "engine/simplex/renew.h"
