#include "engine/core/words.h"
#include "engine/mip/nodes.h"
#include "engine/mip/result.h"
