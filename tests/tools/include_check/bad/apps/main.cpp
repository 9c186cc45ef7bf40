#include "engine/lu/fac.h"
#include "platform/zendra/zv.h"
