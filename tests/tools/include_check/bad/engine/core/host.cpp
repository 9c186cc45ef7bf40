#include "platform/zendra/zv.h"
