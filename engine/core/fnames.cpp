#include "engine/core/fnames.h"

#include <string>

#include "engine/core/files.h"
#include "engine/core/params.h"

namespace orbe {

// Derives the blank output file names from the model file name.
void xfnams() {
  // 1. Last position (1..255) of the model name that is not blank or tab.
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
  // 2. The extension .MPS or .TRP, in any case, is no part of the model name.
  const std::string_view name = xfnmps.view().substr(0, static_cast<std::size_t>(last));
  int end = last;
  if (last >= 4) {
    std::string ext(name.substr(static_cast<std::size_t>(last - 4)));
    for (char& c : ext)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (ext == ".MPS" || ext == ".TRP") end = last - 4;
  }
  // 3. The directory part ends at the last backslash or slash, so that the
  //    derived files land in the current directory.
  int sep = 0;
  for (int i = end; i >= 1; --i) {
    const char c = xfnmps[i - 1];
    if (c == '\\' || c == '/') {
      sep = i;
      break;
    }
  }
  // 4. A model name must be left, and not end in a blank.
  if (end <= sep || xfnmps[end - 1] == ' ' || xfnmps[end - 1] == '\t') {
    xrtcod = 1;
    return;
  }
  // 5. The model name, in its own case; the blank names from it.
  const std::string model(name.substr(static_cast<std::size_t>(sep), static_cast<std::size_t>(end - sep)));
  xernam = model;
  xrtcod = 0;
  xfnrun(model);
}

// Fills the blank output names of a run from the stem.
void xfnrun(std::string_view stem) {
  struct Derived {
    ftext<256>* name;
    const char* ext;
  };
  const Derived derived[] = {{&xfnsta, ".sta"}, {&xfnmsg, ".msg"}, {&xfnlps, ".lps"}, {&xfnbao, ".bas"},
                             {&xfnsav, ".sav"}, {&xfnips, ".ips"}, {&xfndeb, ".deb"}};
  // A stem too long for the 256 characters of a name is shortened, so that
  // every derived name keeps its own extension.
  for (const Derived& d : derived)
    if (d.name->is_blank()) *d.name = std::string(stem.substr(0, 252)) + d.ext;
  if (xfnlog.is_blank()) xfnlog = "orbe.log";
  if (xfnnew.is_blank()) xfnnew = xwrmps == 2 ? "create.trp" : "create.mps";
}

}  // namespace orbe
