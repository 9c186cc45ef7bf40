// engine/core/runfiles.h — the files of one run taken together (a stand-alone
// run or a host solve): no two of them may be one file, the debug unit writes
// to the file its parameter names, and a run that ends tells which of its
// result files it did not write, and leaves no message file of an earlier run
// as if it were its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orbe {

// How one result or message file stood when the run began.
struct RunFileMark {
  const char* param = "";  // its parameter ("xfnlps", ...)
  std::string name;        // the file name, trailing blanks removed
  bool existed = false;    // the file was there
  std::filesystem::file_time_type time{};  // its last change then
  std::uintmax_t size = 0;                 // its size then
};

inline std::vector<RunFileMark> xrsmrk;  // the statistics, solution and message files as they stood at the run's start
inline int xdbown = 0;                   // 1 while the debug unit is connected to xfndeb by the run (xdbopn)

// Checks the file names of the run before anything is opened for writing: an
// output (xfnlog with xlogfl >= 1; xfnmsg and xfnsta at xoutlv >= 1; xfnlps
// and xfnips with xoutsl >= 1; xfnbao, xfnsav, xfndeb; xfnnew with xwrmps >= 1;
// xfntre, xfntmp, xfnbnd) must not be the same file as another output or as
// an input (the profile xfnpro when `profile`, the model xfnmps, the basis
// input xfnbai with xstart 2). Blank names are not checked. Two names are the
// same file when both exist and are one file (device and inode), or when
// their absolute paths agree; devices and other special files may be shared.
// Returns the two parameters of the first clash ("xfnlps and xfnmps"), empty
// when there is none. With `raise` a clash is also 0070 with return code 2,
// xernam naming both parameters and xerfil the file; otherwise, and without
// a clash, the failure words are left as they were.
std::string xfnchk(bool profile, bool raise = true);

// Connects the debug unit xdebun to xfndeb (when it names a file and the unit
// is not connected), so that no debug line goes to an unnamed file. A failed
// open is 0030 with return code 3.
void xdbopn();
// Closes the debug unit connected by xdbopn; a debug file this run created
// and left empty is deleted (a file that was there before is kept).
void xdbcls();

// Remembers how the statistics, LP and IP solution and message files stand
// (xrsmrk), before the run writes any of them.
void xrsnap();
// The result files (statistics, LP and IP solution) a run that failed was to
// write and did not: one line each, saying when an older file of that name is
// left as it was.
std::vector<std::string> xrsmis();
// At the end of a run without failure, the LP and IP solution files it was to
// write and did not whose names an earlier run's file still holds, unchanged:
// one that this engine wrote (its first line is `header`, the engine's title
// line) is removed, any other is left as it was. Each is said in a notice
// (0073 removed, 0074 left as it was) in the log and the message file; the
// lines, one each, are returned for standard output.
std::vector<std::string> xrsstl(std::string_view header);
// At the end of a run without failure: a message file that an earlier run of
// this engine wrote (it begins with one of the engine's headings) and that
// this run left unchanged is rewritten with this run's outcome (xline1,
// xline2) under the heading "no errors detected". Any other file is left alone.
void xmsgfn();

}  // namespace orbe
