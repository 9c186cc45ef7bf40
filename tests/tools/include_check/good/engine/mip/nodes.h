#pragma once
#include "engine/mip/result.h"
