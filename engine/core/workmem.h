// engine/core/workmem.h — sizes of the work-memory block and its layout.
#pragma once

namespace orbe {
inline int xmemmb = 0;  // megabytes a failed sizing or layout asks for (shown by message 0019)
inline int xlenlu = 0;  // length of the LU file in elements; at model input the slots of each name-hash table
}  // namespace orbe
