#include "engine/core/words.h"
#include "engine/mip/result.h"
