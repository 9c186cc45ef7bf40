#include "engine/core/messages.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/placeholder.h"
#include "engine/core/retcode.h"
#include "engine/core/token.h"
#include "engine/lu/basis.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// The catalogue, in increasing number order. The texts are the system's own,
// spelling included.
const MessageText kCatalogue[kMessageTexts] = {
    {1, "0001 LP iteration limit xmiter reached; xmiter is:"},
    {2, "0002 LP time limit xmxtlp reached; xmxtlp is:"},
    {3, "0003 IP time limit xmxmin reached; xmxmin is:"},
    {4, "0004 node LP iteration limit xmitip reached; xmitip is:"},
    {5, "0005 insufficient space for LU factors - increase xmxnen"},
    {6, "0006 node limit xmxnod reached; xmxnod is:"},
    {7, "0007 nodes buffer size to small - increase xmxnin"},
    {8, "0008 disk full - optimization terminated"},
    {9, "0009 granted disk space exhausted - increase xmxdsk"},
    {10, "0010 optimization terminated by user"},
    {11, "0011 pivot element in LU-factorization is too small"},
    {12, "0012 disk capacity insufficient to restart IP-optimization!"},
    {13, "0013 node memory insufficient to restart IP-optimization!"},
    {14, "0014 required no IP-solutions reached"},
    {15, "0015 basis incorrect - basis size is:"},
    {16, "0016 basis incorrect - basic bit not set for:"},
    {17, "0017 basis incorrect - duplicate index in basis list xh"},
    {18, "0018 basis incorrect - index in xh out of range:"},
    {19, "0019 insufficient main memory - set xadmem to:"},
    {20, "0020 insufficient main memory - memory [MB] allocated is"},
    {21, "0021 insufficient main memory during presolve"},
    {22, "0022 insufficient space for triplets - increase xnenmx"},
    {23, "0023 allocation of memory missing or unsuccessfull!"},
    {24, "0024 ORBE library invalid!"},
    {30, "0030 open error on file with unit:"},
    {31, "0031 read error on file with unit:"},
    {32, "0032 write error on file with unit:"},
    {33, "0033 rewind error on file with unit:"},
    {34, "0034 input file incorrect for your model - unit:"},
    {35, "0035 error closing file with unit:"},
    {41, "0041 more then 3 primal-dual cycles"},
    {43, "0043 LP solution inaccurate - largest violation:"},
    {49, "0049 string exceeds its maximal length"},
    {50, "0050 name in profile unknown - line:"},
    {51, "0051 apostrophe missing or character string too long"},
    {52, "0052 line in profile longer than 256 characters - line:"},
    {54, "0054 double precision value in profile incorrect - line:"},
    {55, "0055 integer value in profile incorrect - line:"},
    {58, "0058 input record incomplete - missing value(s)"},
    {60, "0060 token in record exceeds 64 characters"},
    {61, "0061 invalid fc cost for sc/si or invalid value for pi"},
    {62, "0062 lb of sc/si is less than zero"},
    {63, "0063 si/sc,pi,sos or li are used: wrong first record"},
    {70, "0070 output file used twice - parameters:"},
    {71, "0071 option xminmx is not used - the host call minimises"},
    {72, "0072 no profile - the run needs the file:"},
    {73, "0073 result file of an earlier run removed:"},
    {74, "0074 result file not written, an older one left as it was:"},
    {110, "0110 premature end of input file"},
    {112, "0112 name card missing in mps-data file"},
    {113, "0113 rows section card missing in mps-data file"},
    {122, "0122 no valid rows specified"},
    {123, "0123 no objective function specified"},
    {125, "0125 illegal row type:"},
    {126, "0126 row name blank"},
    {128, "0128 row name"},
    {129, "0129 hash table too small - increase xmxnen"},
    {130, "0130 row limit exceeded - increase xmmax"},
    {131, "0131 name space too small - increase xrcmax"},
    {132, "0132 column section card missing"},
    {141, "0141 objective sense is not MIN or MAX - record:"},
    {142, "0142 name longer than 255 characters - record:"},
    {143, "0143 name space too small - increase xdfnal"},
    {144, "0144 unknown word on marker card - record:"},
    {145, "0145 integer block not closed by 'INTEND' - 'INTORG' at record:"},
    {152, "0152 column name missing"},
    {156, "0156 nonz. limit to samll - increase xnzmax or xadnon"},
    {157, "0157 col name"},
    {158, "0158 column hash table too small - increase xmxnen"},
    {159, "0159 col limit exceeded - increase xnmax"},
    {161, "0161 duplicate row entry in column section"},
    {162, "0162 row name unknown"},
    {163, "0163 illegal numerical value in mps-file at record:"},
    {164, "0164 nonzero different from 1.0 in sos row"},
    {165, "0165 a non sos variable has a nonzero in a sos row"},
    {166, "0166 wrong section card after column section"},
    {167, "0167 magnitude of nonzero too large"},
    {170, "0170 preceeding marker not correctly closed"},
    {171, "0171 row name in sosorg marker card not found"},
    {172, "0172 sos row was already defined"},
    {173, "0173 sos row is not equality row"},
    {175, "0175 sos-type or integer type is unknown"},
    {176, "0176 sos2 row is defined as a >= row"},
    {177, "0177 sos1 row is not an inequality row"},
    {180, "0180 rhs name missing"},
    {181, "0181 too many nonzeros - increase xnzmax"},
    {182, "0182 rhs value is different from 1.0 in sos row"},
    {183, "0183 rhs value for an N-row is illegal"},
    {184, "0184 xrhs appears twice"},
    {185, "0185 wrong section card after rhs section"},
    {186, "0186 row name"},
    {201, "0201 xrange appears twice"},
    {202, "0202 wrong section card after range section"},
    {203, "0203 duplicate row entry in range section"},
    {222, "0222 xbound appears twice"},
    {223, "0223 bound vector name missing"},
    {224, "0224 illegal bound-type"},
    {225, "0225 column name unknown"},
    {226, "0226 bound redefined with different value or type"},
    {227, "0227 problem infeasible due to non-integer bound"},
    {228, "0228 wrong section card after bounds section"},
    {301, "0301 first basis card is not a name card"},
    {303, "0303 wrong type for basis card"},
    {353, "0353 wrong type for basis card"},
    {355, "0355 end marker e is missing in save basis file"},
    {357, "0357 premature end of save basis file"},
    {400, "0400 xm out of range; xm = "},
    {401, "0401 xn is out of range; xn = "},
    {402, "0402 xj is not equal to xm + xn"},
    {403, "0403 nz or xnzero out of range; xnzero = "},
    {404, "0404 xjcp(xn + 1) - 1 is not equal to xnzero"},
    {405, "0405 pointer xjcp is not increasing"},
    {406, "0406 problem is unbounded"},
    {407, "0407 duplicate row entry in column section"},
    {408, "0408 row index out of range"},
    {409, "0409 magnitude of element is smaller than xdropm"},
    {410, "0410 magnitude of element is larger than xmaxel"},
    {412, "0412 system error by checking logicals"},
    {413, "0413 system error by checking bounds"},
    {414, "0414 xrclen out of range"},
    {415, "0415 inconsistency between xjcp(xn + 1) - 1 and xnzero"},
    {419, "0419 column zero but xnenta not equal zero"},
    {420, "0420 a fixed variable has an infinite bound - index is:"},
    {421, "0421 lower bound larger than upper bound"},
    {422, "0422 inactivated row in active part of column"},
    {423, "0423 activate row in inactivated part of column"},
    {424, "0424 xjcp(1) has to be positive"},
    {425, "0425 xrcfre is greater than xrcmax"},
    {426, "0426 xcoptr(1) has to be positive"},
    {427, "0427 column empty or start not increasing - column:"},
    {428, "0428 col index out of range"},
    {429, "0429 name longer than xnamax characters"},
    {430, "0430 xnenta negative"},
    {431, "0431 sorting error detected in xcomp"},
    {432, "0432 xptaij: xm = xn = 0"},
    {433, "0433 bound is NaN - column:"},
    {434, "0434 bound is NaN - row:"},
    {435, "0435 matrix element is NaN - position:"},
    {436, "0436 row index out of range - position:"},
    {437, "0437 column index out of range - position:"},
    {500, "0500 function execution rejected"},
    {600, "0600 floating value"},
    {601, "0601 integer value"},
    {602, "0602 xsscal must be 1.d0 or -1.d0; its value is:"},
    {650, "0650 input matrix is singular"},
    {651, "0651 dense matrix is singular"},
    {750, "0750 a fixed integer variable is nonintegral - index is:"},
    {759, "0759 tree file incorrect, wrong tree or tree clobbered"},
    {760, "0760 unresolvable num. problems in heuris at node:"},
    {761, "0761 unresolvable num. problems in xipopt at node"},
    {762, "0762 tree file empty - problem was already solved"},
    {763, "0763 disk space too small to restart - increase xmxdsk!"},
    {764, "0764 unknown node selection strategy"},
    {765, "0765 integer solution fails the check - largest violation:"},
    {800, "0800 a fixed bound is plus or minus xinf - xaprow"},
    {801, "0801 row index out of range - xaprow"},
    {802, "0802 row index not increasing - xaprow"},
    {803, "0803 col index out of range - xaprow"},
    {804, "0804 lower bound is larger than upper bound"},
    {900, "0900 fatal error in model generator - take a gun"},
    {1001, "1001 unknown constraint type - xxinit"},
    {1002, "1002 fix a variable to an infinite bound - xfixco"},
    {1003, "1003 attempt to fix a fixed variable - xfixco"},
    {1004, "1004 attempt to inactivate an inact. row - xinaup"},
    {1020, "1020 no. basic variables in xkey is .ne. xm - xsetxx"},
    {1100, "1100 basis status wrong - xcrash"},
    {1110, "1110 debugging phase: priml and dual disagree"},
    {1111, "1111 error in ORBE - deallocation failure"},
    {1112, "1112 error in xbasol - superbasic free"},
    {1201, "1201 index in h-region is out of range - xprfac"},
    {1203, "1203 zero column in basis detected in xprfac"},
    {1205, "1205 error in xtrian - loop 265"},
    {1206, "1206 error in xtrian - loop 460"},
    {1207, "1207 error in xnucls - loop 205"},
    {1208, "1208 error in xnucls - loop 305"},
    {1209, "1209 error in xnucls - loop 509"},
    {1210, "1210 error in xfpivt - loop 250"},
    {1211, "1211 error in xcosin - loop 415"},
    {1212, "1212 error in xrosin - loop 415"},
    {1216, "1216 error in xcmclr - xnrsin ne xncsin"},
    {1217, "1217 error in xgnuco - zero column(s)"},
    {1218, "1218 error in xrback - pivot not found"},
    {1219, "1219 error in xrback - pivot not found"},
    {1250, "1250 xtstlu - row index out of range"},
    {1251, "1251 xtstlu - col index out of range"},
    {1252, "1252 xtstlu - duplicate col index"},
    {1253, "1253 xtstlu - elem. too small in row file"},
    {1254, "1254 xtstlu - duplicate row index"},
    {1255, "1255 xtstlu - row i from col j not in col file"},
    {1256, "1256 xtstlu - col j from row i not in row file"},
    {1257, "1257 xtstlu - duplicate entry in h-region"},
    {1258, "1258 xtstlu - basic var. has wrong bit setting"},
    {1300, "1300 X-over failed after 4 passes - xbasol"},
    {1301, "1301 xstat = -1 - xbasol"},
    {2000, "2000 inac. row in active part of column - ipinit"},
    {2001, "2001 variable is fixed but its bounds are not equal"},
    {2002, "2002 active row in inactivated part of column - ipinit"},
    {2003, "2003 status of 0-1 variable wrong - xtreer"},
    {2004, "2004 system error in xpriml"},
    {2005, "2005 status of fract. 0-1-variable is not 0"},
    {2006, "2006 error in xsupre - zero col. not fixed"},
    {2010, "2010 error in xstolp - m differs from xm"},
    {2012, "2012 error in xstolp - word > xmaxni"},
    {2014, "2014 error in xptnod - xnnode > xmaxno"},
    {2016, "2016 error in xptnod - xjbrvar out of range"},
    {2018, "2018 error in xptnod - word > xmaxni"},
    {2019, "2019 error in xnodas - j out of range"},
    {2020, "2020 error in xreslp - word > xmaxni"},
    {2021, "2021 system error in xreano;node storage inconsistent"},
    {2022, "2022 system error: xreano was called to read 0 nodes"},
    {2023, "2023 error in xwrino: node has empty bitstring"},
    {2024, "2024 system error in xtbrst: restored area too large"},
    {2025, "2025 system error: xtbrst was called unexpectly"},
    {2026, "2026 system error: xslvlp IP subproblem unbounded"},
    {2027, "2027 error in xgtnod - j out of range"},
    {2028, "2028 error in xcmnod - xnodpt > xmaxni"},
    {2029, "2029 system error: xsavno was called unexpectly"},
    {2030, "2030 system error: reserved area in xsavno exceeded"},
    {2040, "2040 system error in clique-module"},
    {2041, "2041 system error in xmipsa - xm ne m"},
    {2042, "2042 system error in xparow - int. write error"},
    {2043, "2043 system error in xstnot - xjbvar invalid"},
    {2044, "2044 system error in xrenod - xjbvar invalid"},
    {2045, "2045 system error in xrslpb - m invalid"},
    {2046, "2046 system error in xrenod - node pointer invalid"},
    {2047, "2047 system error in xtstnt - invalid values in xnodbj"},
    {2048, "2048 system error in xtstnt - invalid values in xnodst"},
    {2049, "2049 system error in xtstnt - invalid values in xnodrc"},
    {2050, "2050 system error in xtstnt - invalid values in xnodle"},
};

// One message line of 72 columns as it is being built.
class MessageLine {
 public:
  MessageLine() { std::memset(c_, ' ', sizeof c_); }

  // Puts a fixed text at column 1.
  void start(std::string_view text) {
    std::memset(c_, ' ', sizeof c_);
    put(0, text);
  }
  // Appends an item one blank behind the last non-blank character so far; what
  // runs past column 72 is cut.
  void add(std::string_view item) { put(xlentr(c_, kMessageWidth) + 1, item); }
  // Appends an integer, written into 12 columns and taken without blanks.
  void num(int v) { add(stripped(rt::edit_i(v, 12))); }
  // Appends a real in exponent form, 16 columns with five decimals ("0.50000D+00").
  void real(double v) { add(stripped(rt::edit_e(v, 16, 5, 0, 'D'))); }
  // Appends a disk size: exponent form in 12 columns with two decimals.
  void disk(double v) { add(stripped(rt::edit_e(v, 12, 2, 0, 'D'))); }

  std::string_view view() const { return std::string_view(c_, sizeof c_); }

 private:
  void put(int from, std::string_view s) {
    for (std::size_t i = 0; i < s.size() && from + static_cast<int>(i) < kMessageWidth; ++i) c_[from + i] = s[i];
  }
  // The characters of an edited field without the surrounding blanks, found
  // with the token scanner (the caller keeps xrtcod and the token positions).
  static std::string stripped(const std::string& field) {
    std::string buf = field + ' ';  // a token needs its terminator
    xtoken(buf.data(), kTokFirst, static_cast<int>(buf.size()));
    if (xrtcod != 0 || xtkbeg < 1 || xtkend < xtkbeg) return std::string();
    return buf.substr(xtkbeg - 1, xtkend - xtkbeg + 1);
  }

  char c_[kMessageWidth];
};

// Second lines that name a file or a value under a label.
void label_name(MessageLine& b, std::string_view label, std::string_view name) {
  b.start(label);
  b.add(name);
}
void label_num(MessageLine& b, std::string_view label, int v) {
  b.start(label);
  b.num(v);
}

// The lines of a failed check of an answer: the violation (xerre1) after
// the text; then what failed (what[xerin1 - 1] of `count`), where (xerin2)
// and the tolerance (xerre2).
void failed_check(MessageLine& a, MessageLine& b, const char* const* what, int count) {
  a.real(xerre1);
  b.start(xerin1 >= 1 && xerin1 <= count ? what[xerin1 - 1] : "     variable");
  b.num(xerin2);
  b.add("tolerance:");
  b.real(xerre2);
}

// Where a bound message points: the column or row (xerin3 1 or 2) by its
// name xernam, or by its index xerin1 without one, and the model file's
// record xerin2 when the bounds came from one.
void bounds_where(MessageLine& b) {
  if (xerin3 != 1 && xerin3 != 2) return;
  const char* what = xerin3 == 1 ? "     column" : "     row";
  if (xernam.is_blank()) {
    b.start(std::string(what) + " index:");
    b.num(xerin1);
  } else {
    label_name(b, std::string(what) + ":", xernam.view());
  }
  if (xerin2 > 0) {
    b.add("at record:");
    b.num(xerin2);
  }
}

// "<name> is out of range - value is: <value 1>" and the range "from: <value 2>
// to: <value 3>" on the second line; put(line, k) appends value k.
template <class Put>
void out_of_range(MessageLine& a, MessageLine& b, Put put) {
  a.add(xernam.view());
  a.add("is out of range - value is:");
  put(a, 1);
  b.start("     range is from: ");
  put(b, 2);
  b.add(" to: ");
  put(b, 3);
}

// Appends the values of entry n to its lines; entries without values keep
// their text alone on the first line and a blank second line.
void build(int n, MessageLine& a, MessageLine& b) {
  switch (n) {
    case 1: a.num(xmiter); break;
    case 2: a.real(xmxtlp); break;
    case 3: a.real(xmxmin); break;
    case 4: a.num(xmitip); break;
    case 5: label_num(b, "     xmxnen is:", xlenlu); break;
    case 6: a.num(xmxnod); break;
    case 7: label_num(b, "     xmxnin is:", xmaxni); break;
    case 9:
      b.start("     xmxdsk is:");
      b.disk(xmxdsk);
      break;
    case 11:
      b.start("     xpivot is:");
      b.real(xpivot);
      break;
    case 15:
      a.num(xm);
      label_num(b, "     number of basic bits set in xkey:", xerin1);
      break;
    case 16: a.num(xerin1); break;
    case 18:
      // The index found in the basis list, and where.
      a.num(xerin2);
      label_num(b, "     position in xh:", xerin1);
      break;
    case 19: a.num(xmemmb); break;
    case 20:
      a.num(xmreal);
      label_num(b, "     node table size is less than:", xmaxno);
      break;
    case 21: label_num(b, "     xmreal is:", xmreal); break;
    case 22: label_num(b, "     xnenmx is:", xnenmx); break;
    case 8:
      // The node file that the disk could not take.
      if (!xerfil.is_blank()) label_name(b, "     fn is:", xerfil.view());
      break;
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
      a.num(xerunt);
      label_name(b, "     fn is:", xerfil.view());
      break;
    case 43: {
      // The LP answer's check that failed (xerin1: 1 column, 2 row bound, 3
      // and 4 the reduced cost of a column or of a row's logical, 5 the
      // objective value, 6 the count of basic variables).
      static const char* const kWhat[4] = {"     column", "     row", "     reduced cost of column",
                                           "     reduced cost of row"};
      if (xerin1 == 5) {
        a.real(xerre1);
        b.start("     objective value against c.x");
        b.add("tolerance:");
        b.real(xerre2);
      } else if (xerin1 == 6) {
        a.real(xerre1);
        b.start("     basic variables");
        b.num(xerin2);
        b.add("rows:");
        b.num(xerin3);
      } else {
        failed_check(a, b, kWhat, 4);
      }
      break;
    }
    case 765: {
      // The integer solution's check that failed (xerin1: 1 a column's
      // bound, 2 a row's limit, 3 an integer column's integrality).
      static const char* const kWhat[3] = {"     column", "     row", "     integrality of column"};
      failed_check(a, b, kWhat, 3);
      break;
    }
    case 50:
      a.num(xerin1);
      label_name(b, "     unknown name:", xernam.view());
      break;
    case 54:
    case 55:
    case 163:
      a.num(xerin1);
      label_name(b, "     incorrect value:", xernam.view());
      break;
    case 52:
    case 142:
      a.num(xerin1);
      label_name(b, "     beginning:", xernam.view());
      break;
    case 58:
    case 60: label_num(b, "     record is:", xrecrd); break;
    case 70:
      a.add(xernam.view());
      label_name(b, "     fn is:", xerfil.view());
      break;
    case 71: label_name(b, "     option value:", xernam.view()); break;
    case 73:
    case 74: label_name(b, "     fn is:", xerfil.view()); break;
    case 72:
      a.add(xerfil.view());
      b.start("     a line xfnmps = 'model.mps' in it names the model");
      break;
    case 141:
      a.num(xerin1);
      label_name(b, "     incorrect value:", xernam.view());
      break;
    case 143: label_num(b, "     xdfnal is:", xdfnal); break;
    case 144:
      a.num(xerin1);
      label_name(b, "     word is:", xernam.view());
      break;
    case 145:
      a.num(xerin1);
      label_num(b, "     columns made integer after it:", xerin2);
      break;
    case 170: label_num(b, "     record is:", xerin1); break;
    case 175:
      label_name(b, "     marker:", xernam.view());
      b.add("at record:");
      b.num(xerin1);
      break;
    case 227:
    case 421: bounds_where(b); break;
    case 353: label_name(b, "     letter is:", xernam.view()); break;
    case 161:
      a.add("at record:");
      a.num(xerin2);
      label_name(b, "     column and row:", xernam.view());
      break;
    case 167:
      b.start("     value is:");
      b.real(xerre1);
      b.add("at record:");
      b.num(xerin1);
      break;
    case 224:
      label_name(b, "     bound type:", xernam.view());
      b.add("at record:");
      b.num(xerin1);
      break;
    case 226:
      label_name(b, "     column:", xernam.view());
      b.add("at record:");
      b.num(xerin1);
      break;
    case 110: label_name(b, "     fn is:", xerfil.view()); break;
    case 125: a.add(xernam.view()); break;
    case 128:
    case 157:
      a.add(xernam.view());
      a.add("at record:");
      a.num(xerin2);
      a.add("already present");
      label_num(b, n == 128 ? "     row index of duplicate (consider N-row):" : "     col index of duplicate:",
                xerin1);
      break;
    case 129: label_num(b, "     xmxnen is:", xlenlu); break;
    case 130: label_num(b, "     xmmax is:", xmmax); break;
    case 131: label_num(b, "     xrcmax is:", xrcmax); break;
    case 159: label_num(b, "     xnmax is:", xnmax); break;
    case 186:
      a.add(xernam.view());
      a.add("in rhs section at record:");
      a.num(xerin1);
      a.add("already present");
      break;
    case 400:
    case 401:
    case 403:
    case 427: a.num(xerin1); break;
    case 420:
      a.num(xerin1);
      b.start("     value is:");
      b.real(xerre1);
      break;
    case 433:
    case 434: a.num(xerin1); break;
    case 435:
    case 436:
    case 437:
      a.num(xerin1);
      b.start(n == 435   ? "     row and column:"
              : n == 436 ? "     row index and column:"
                         : "     row and column index:");
      b.num(xerin2);
      b.num(xerin3);
      break;
    case 500:
      // A part of the engine that is not built says so by name.
      if (!xplnam.is_blank()) {
        b.start("     " + std::string(xplnam.trimmed()) + " is not built in this version");
      } else {
        b.start("     internal model is already transformed");
      }
      break;
    case 600:
      out_of_range(a, b, [](MessageLine& l, int k) { l.real(k == 1 ? xerre1 : k == 2 ? xerre2 : xerre3); });
      break;
    case 601:
      out_of_range(a, b, [](MessageLine& l, int k) { l.num(k == 1 ? xerin1 : k == 2 ? xerin2 : xerin3); });
      break;
    case 602: a.real(xerre1); break;
    case 750:
      a.num(xerin1);
      b.start("     value is:");
      b.real(xerre1);
      b.add(" name is");
      b.add(xernam.view());
      break;
    default: break;
  }
}

// Opens the message file xfnmsg at its start, or at its end (`append`).
int open_message_file(bool append) {
  rt::OpenSpec spec;
  spec.file = xfnmsg.trimmed();
  spec.status = rt::Status::kUnknown;
  spec.position = append ? rt::Position::kAppend : rt::Position::kRewind;
  return rt::open(xmsgun, spec);
}

// Where the lines of one message go: the message file (`file`), or the log
// when the message file has no name (`log`); neither below output level 1.
struct MessageSink {
  bool file = false;
  bool log = false;
  void put(std::string_view line) const {
    if (file) rt::write_line(xmsgun, line);
    if (log) xlogln(line);
  }
};

// Opens the message file for one message (or, when an earlier message left it
// open, separates this one) and writes the heading `head`/`label`. A notice
// (`notice`) follows what the run wrote to the file before, separated.
MessageSink begin_message(const char* head, const char* label, bool notice = false) {
  MessageSink out;
  if (xoutlv < 1) return out;
  const bool follow = notice && xmsgrn != 0;
  if (xfnmsg.is_blank()) {
    out.log = true;
  } else if (xmsgop != 0 && rt::is_connected(xmsgun)) {
    rt::write_line(xmsgun, " " + std::string(70, '*'));
    out.file = true;
  } else if (open_message_file(follow) == rt::kOk) {
    xmsgop = 1;
    xmsgrn = 1;
    out.file = true;
    if (follow) rt::write_line(xmsgun, " " + std::string(70, '*'));
  } else {
    // The lines are still built for the host; the next message tries the
    // open again.
    xmsgop = 0;
    xlogln("open error on file xfnmes " + std::string(xfnmsg.trimmed()));
    return out;
  }
  out.put(head);
  out.put("");
  out.put(label);
  out.put("");
  return out;
}

// The two lines of message |xertyp| (made positive).
void message_lines(MessageLine& a, MessageLine& b) {
  if (xertyp < 0) xertyp = xertyp == INT_MIN ? INT_MAX : -xertyp;
  if (const char* text = xmsgtx(xertyp)) {
    a.start(text);
    build(xertyp, a, b);
  }
}

// Ends one message: the two lines, then the message file closed and kept.
void end_message(const MessageSink& out) {
  out.put(xline1.view());
  out.put(xline2.view());
  if (out.file) {
    rt::close(xmsgun, rt::Disposition::kKeep);
    xmsgop = 0;
  }
}

}  // namespace

const MessageText* xmsgtb() { return kCatalogue; }

const char* xmsgtx(int n) {
  const MessageText* end = kCatalogue + kMessageTexts;
  const MessageText* e =
      std::lower_bound(kCatalogue, end, n, [](const MessageText& m, int k) { return m.number < k; });
  return e != end && e->number == n ? e->text : nullptr;
}

int xlentr(const char* text, int len) {
  if (len <= 0) return len;
  while (len > 0 && text[len - 1] == ' ') --len;
  return len;
}

// Writes the message of the current failure.
void xwrmsg() {
  // 1. The formatting below runs the token scanner, which sets xrtcod and the
  //    token positions: keep them.
  const int rc = xrtcod;
  const int tkbeg = xtkbeg, tkend = xtkend;

  // 2. Banner in the log at output level 2 and above. Without a message file
  //    the message follows in the log, and the banner says so.
  if (xoutlv >= 2 && rc >= 1) {
    const std::string rule(62, '-');
    xlogln(rule);
    xlogln(rc == 1              ? "------- optimization stopped due to resource limitations -----"
           : xfnmsg.is_blank()  ? "------- fatal errors detected - see the message below --------"
                                : "------- fatal errors detected - look into message file -------");
    xlogln(rule);
  }

  // 3. Message file at output level 1 and above: open it (or, when an earlier
  //    message left it open, separate this one), then the heading.
  const bool limit = rc == 1;
  const MessageSink out = begin_message(limit ? "optimization stopped due to resource limitations"
                                              : "fatal errors detected",
                                        limit ? "message:" : "error message:");

  // 4.-7. Blank lines, the number made positive, the catalogue text and its
  //       values; the lines for the host, padded to 80 columns.
  MessageLine a, b;
  message_lines(a, b);
  xline1 = a.view();
  xline2 = b.view();

  // 8. The two lines end the message file, which is closed and kept.
  end_message(out);

  // 9. Put back what the formatting changed.
  xrtcod = rc;
  xtkbeg = tkbeg;
  xtkend = tkend;
}

std::string_view xvname(bool row, int index) {
  static ftext<64> name;
  name.blank();
  if (xstorn < 1 || xrcnam == nullptr || index < 1) return name.trimmed();
  const std::int32_t* starts = row ? xrnptr : xrcptr;
  const std::int32_t* lengths = row ? xrnlen : xrclen;
  if (starts == nullptr || lengths == nullptr || index > (row ? xm : xn)) return name.trimmed();
  int status = 0;
  xgtnam(index, name, status, starts, lengths, xrcnam);
  return name.trimmed();
}

void xbdcrs(bool row, int index, int record, std::string_view name) {
  xrtcod = 2;
  xertyp = 421;
  xerin1 = index;
  xerin2 = record;
  xerin3 = row ? 2 : 1;
  xernam = name.empty() ? xvname(row, index) : name.substr(0, 64);
}

// Writes the message of xertyp as a notice.
void xwrnot() {
  const int rc = xrtcod, ert = xertyp;
  const int tkbeg = xtkbeg, tkend = xtkend;
  const ftext<80> line1 = xline1, line2 = xline2;
  MessageLine a, b;
  message_lines(a, b);
  xline1 = a.view();
  xline2 = b.view();
  // The notice in the log, then in the message file when it has a name.
  xlogln(" - " + std::string(xline1.trimmed()));
  if (!xline2.is_blank()) xlogln(" - " + std::string(xline2.trimmed()));
  if (!xfnmsg.is_blank()) end_message(begin_message("notice", "message:", true));
  xline1 = line1;
  xline2 = line2;
  xrtcod = rc;
  xertyp = ert;
  xtkbeg = tkbeg;
  xtkend = tkend;
}

}  // namespace orbe
