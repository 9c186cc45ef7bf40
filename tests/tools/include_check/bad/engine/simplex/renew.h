#pragma once
#include "engine/core/words.h"
