// engine/io/mpsrec.h — records and fields of the MPS model reader: the record
// buffer and its classes, fixed columns, free-field tokens, value fields, the
// choice of the RHS, RANGES and BOUNDS vectors, and the read state the section
// readers share. Used only by the reader's own sources.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/ftext.h"

namespace orbe::mps {

constexpr int kRecLen = 820;   // columns of a record as read
constexpr int kNameLen = 255;  // longest free-field name
constexpr int kValueLen = 25;  // longest free-field value token
constexpr int kMaxTokens = 8;  // tokens a section reader ever needs

inline char rec[kRecLen + 2];  // the record: rec[1..820] (rec[0] unused)
inline int reclen = 0;         // characters of rec as read (rec[reclen+1..820] are the padding blanks)
inline int recdty = kRecLen;   // columns of rec that may hold non-blanks: the next record blanks them again

// ---- records ----
// Opens the model file when it is not open (status old; by name when xfnmps
// is not blank) and rewinds it; false after 0030 or 0033 (return code 2).
bool open_model();
// Reads the next record of the model file into rec (cut at 820 columns or
// padded with blanks) and counts it in xrecrd: rt::kOk, rt::kEof or rt::kErr.
int next_record();
enum Class { kBlank, kComment, kCard, kData };
// Class of rec: all blank, "*" in column 1, another non-blank column 1 (a tab
// counts as non-blank), or a data record.
Class record_class();
// Reads the next record and classifies it into cls; false after a read that
// did not return a record (read_failed with read_err), and with free fields
// after a data record with a token longer than a name may be (0142 with the
// record and the token's beginning: a name is never cut into another one).
bool next_classified(Class& cls, int read_err = 31);
// Columns first..last of rec (1-based, within 1..820).
std::string_view cols(int first, int last);
bool blank_cols(int first, int last);

// ---- failures ----
// Raises catalogue number msg with return code 1.
void fail(int msg);
// A read that did not return a record: 0110 at the end of the file, else the
// read error err_msg (0031 with unit and file).
void read_failed(int status, int err_msg = 31);
// A broken fixed-field column rule: return code 1 without a catalogue number.
void give_up();

// The end of ROWS at the card in rec: only COLUMNS may follow (0132) and a
// row must have come (0122, with xmpsec already 4); false after a failure.
bool columns_follow();

// ---- fields ----
// Free-field tokens of rec, found with xcntok (xrtcod is kept).
struct Tokens {
  int n = 0;
  std::string_view t[kMaxTokens];
};
Tokens tokens();
// Field kinds of a free-field record: type (cut to 2), keyword (cut to 4),
// name (cut to 255), value (a "-" token makes the next token the value,
// negated).
enum Kind : char { kType = 't', kKey = 'k', kName = 'n', kValue = 'v' };
struct Field {
  std::string_view text;  // the characters as they stand, cut to the kind's width (values uncut)
  bool neg = false;       // a "-" token stood before the value
};
// Fills one field per kind from the tokens in order; missing tokens leave
// their fields empty.
void free_fields(std::string_view kinds, Field* out);
// A fixed field of columns first..last.
Field fixed_field(int first, int last);

// Reads the number of a value field (blanks ignored; an empty or blank field
// is 0; a free-field token longer than 25 characters is refused) and applies
// its sign. A field that is not a finite number in decimal notation raises
// 0163 with the record number and the field's text and returns false.
bool value(const Field& f, double& v);
// The same test without raising a message.
bool parse_value(const Field& f, double& v);

// True with 0167 raised (the value, the limit and the record in the message)
// when |v| exceeds the largest matrix element xgmxel.
bool too_large(double v);

// A name field as the reader keeps it: 255 characters, blank-padded.
ftext<kNameLen> name_of(std::string_view s);
// A name field as names compare, without building a padded name: cut to
// kNameLen characters, trailing blanks removed (empty for a blank field).
inline std::string_view name_view(std::string_view s) {
  if (s.size() > static_cast<std::size_t>(kNameLen)) s = s.substr(0, kNameLen);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
// xhsrow and xhscol on a field of the current record as it stands: with
// fixed fields its 8 columns (the field holds at least 8 characters), with
// free fields the token.
void hash_row(std::string_view field);
void hash_col(std::string_view field);
// A name compared with a 64-character parameter: the name cut to 64.
bool same64(const ftext<kNameLen>& name, const ftext<64>& param);
// Text of a name for a message (cut to 64).
inline ftext<64> msg_name(const ftext<kNameLen>& name) { return ftext<64>(name.view().substr(0, 64)); }
// The name the read has entered for row i (`row`) or column i: 8 characters
// of xx with fixed fields, the name store's entry with free fields.
ftext<kNameLen> entered_name(bool row, int i);
// A matrix entry given twice (the row again in the column): 0161 with the
// record and the column and row names.
void duplicate_entry(const ftext<kNameLen>& col, const ftext<kNameLen>& row);

// ---- section records and MARKER cards ----
// What the next record of a section is.
enum Step { kNext, kRead, kEnd, kFailed };
// Reads the next record of a section after ROWS: kRead a data record, kNext
// a blank record or a comment, kEnd a section card (xmpsec set), kFailed a
// failure (0110 at the end of the file, read_err on a read error, refused
// for a card the section does not allow). `own` is the card rule of RHS and
// RANGES (any keyword of the table but COLUMNS); otherwise xcnsec decides.
Step section_record(bool own, int refused, int read_err);
// Reads the next record of COLUMNS as section_record does (a card the
// keyword table refuses: 0166) and, for a data record, fills the fields
// column, row 1, value 1, row 2, value 2 (fixed columns 5-12, 15-22, 25-36,
// 40-47, 50-61, or free fields). A MARKER card goes to the pass's handler
// `marker` (called with rec + 1): kNext when it was handled (xrtcod 0),
// kFailed when it failed (xrtcod 1); a card the handler finds no marker
// (xrtcod 2) comes back as kRead, a data record.
Step column_record(Field f[5], void (*marker)(const char* record));
// True when the COLUMNS record with the fields column, row 1 and value 1 is
// a MARKER card: row 1 "'MARKER'", or column S1, S2 or LI with value 1
// "'MARKER'" (the marker word with letters of either case).
bool marker_card(const Field& col, const Field& row1, const Field& value1);
// True, with 0144 raised at the record, when a COLUMNS record that is no
// MARKER card holds a marker keyword where a marker card has it: the word
// before it is a misspelled marker word.
bool misspelled_marker(const Field f[5]);
// The fields of a MARKER card; false when a fixed-field card has something
// in columns 25-36 or 50-61, or a free-field card a number after the marker
// word (then it is no marker).
struct Marker {
  ftext<2> type;          // LI, S1, S2 or blank
  ftext<kNameLen> name;   // the marker's name (a reference row for a set)
  ftext<64> keyword;      // 'INTORG', 'INTEND', 'SOSORG', 'SOSEND', ...
};
bool marker_fields(Marker& m);
// What the keyword of a MARKER card asks for, its letters of either case;
// free fields also take 'SETORG' and 'SETEND' for 'SOSORG' and 'SOSEND'.
enum MarkerKey { kNoKey, kIntOrg, kIntEnd, kSosOrg, kSosEnd, kUnknownKey };
// The MARKER card in rec: its fields into m and what its keyword asks for,
// with xrtcod 0. kNoKey when nothing is to be done: no keyword (xrtcod 0),
// a card that is no marker (xrtcod 2), a keyword that is none (0144 with the
// record and the word), or a marker out of order, 0170 raised with the
// record ('INTORG' inside an integer block or a set, 'INTEND' outside an
// integer block or inside a set, a set's end outside a set).
MarkerKey read_marker(Marker& m);

// Makes column j integer, counting it in xmxj when it was not.
void make_integer(int j);

// ---- vector choice of the RHS, RANGES and BOUNDS sections ----
struct VectorChoice {
  bool chosen = false;  // the vector is known (the parameter was set or the first record chose it)
  int block = 0;        // 0 before its records, 1 inside them, 2 after them
};
// For a record of vector v: 1 read it, 0 skip it, -1 the chosen vector
// appears a second time after another vector. A blank parameter takes the
// first record's vector name.
int choose_vector(ftext<64>& param, const ftext<kNameLen>& v, VectorChoice& c);

// ---- state of one read ----
struct ReadState {
  // A report (warnings block, Convert page) that failed: its return code,
  // message and file values, which stand after an otherwise good read.
  int report_rc = 0, report_msg = 0, report_unit = 0;
  ftext<256> report_file;
  bool regenerate = false;  // the SOS section appended elements out of column order
  bool elcol = false;       // the column of every element is in xelcol
  bool read_ok = false;     // the read itself succeeded (whatever the reports did)
  bool not_the_file = false;  // it failed for a cause outside the file (an output file, a part not built)
  // Rows marked by RHS and RANGES records (cleared when the next such
  // section starts), and whether the marks COLUMNS left are cleared.
  std::vector<int> marked_rows;
  bool column_marks_cleared = false;
  // Per column its position in the first set that holds it; rebuilt when
  // the sets have changed.
  std::vector<int> first_position;
  bool first_position_valid = false;
  // Per column the record of its last BOUNDS card (0: none); empty until
  // the first one.
  std::vector<int> bound_record;
  // The last INTORG card (its record) and the columns made integer since;
  // whether COLUMNS ended with that integer block still open.
  int int_block_record = 0;
  int int_block_columns = 0;
  bool unclosed_int_block = false;
};
inline ReadState state;
// Records the failure a report left in xrtcod/xertyp/xerunt/xerfil (the
// first one stands) and clears xrtcod, so that the reader goes on.
void note_report_failure();

}  // namespace orbe::mps
