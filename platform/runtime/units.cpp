#include "platform/runtime/units.h"

#include <cstdio>

namespace rt {

// Only standard output is connected in this first version of the unit layer.
int write_line(int unit, std::string_view record) {
  if (unit != kStdoutUnit) return kErr;
  std::fwrite(record.data(), 1, record.size(), stdout);
  std::fputc('\n', stdout);
  return kOk;
}

}  // namespace rt
