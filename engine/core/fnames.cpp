#include "engine/core/fnames.h"

#include <string>

#include "engine/core/files.h"
#include "engine/core/params.h"
#include "engine/core/token.h"

namespace orbe {

// Derives the blank output file names from the model file name.
void xfnams() {
  // 1. Work copy, upper-cased in positions 1..255 for the extension test.
  ftext<256> work = xfnmps.is_blank() ? xfnnew : xfnmps;
  const int save_beg = xtkbeg, save_end = xtkend;
  xtkbeg = 1;
  xtkend = 255;
  xupcas(work.c);
  xtkbeg = save_beg;
  xtkend = save_end;
  // 2. Last position (1..255) of the model name that is not blank or tab.
  int last = 0;
  for (int i = 255; i >= 1; --i) {
    char c = xfnmps[i - 1];
    if (c != ' ' && c != '\t') {
      last = i;
      break;
    }
  }
  if (last == 0) {
    xrtcod = 1;
    return;
  }
  // 3. The extension must be .MPS or .TRP in any case.
  std::string_view ext = last >= 4 ? work.view().substr(last - 4, 4) : std::string_view();
  if (ext != ".MPS" && ext != ".TRP") {
    xrtcod = 1;
    return;
  }
  // 4. A name must stand before the extension (not a blank, nor the end of a
  //    directory part).
  if (last < 5 || xfnmps[last - 5] == ' ' || xfnmps[last - 5] == '\\' || xfnmps[last - 5] == '/') {
    xrtcod = 1;
    return;
  }
  // 5. The directory part ends at the last backslash or slash, so that the
  //    derived files land in the current directory.
  int sep = 0;
  for (int i = last - 5; i >= 1; --i) {
    char c = xfnmps[i - 1];
    if (c == '\\' || c == '/') {
      sep = i;
      break;
    }
  }
  // 6. The model name, in its own case.
  const std::string model(xfnmps.view().substr(sep, last - 4 - sep));
  xernam = model;
  xrtcod = 0;
  // 7. Fill the blank names.
  struct Derived {
    ftext<256>* name;
    const char* ext;
  };
  const Derived derived[] = {{&xfnsta, ".sta"}, {&xfnmsg, ".msg"}, {&xfnlps, ".lps"}, {&xfnbao, ".bas"},
                             {&xfnsav, ".sav"}, {&xfnips, ".ips"}, {&xfndeb, ".deb"}};
  for (const Derived& d : derived)
    if (d.name->is_blank()) *d.name = model + d.ext;
}

}  // namespace orbe
