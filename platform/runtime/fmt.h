// platform/runtime/fmt.h — fixed-column editing of numbers and texts, with the
// edit descriptors of the engine's runtime.
//
// An edit list is written as the runtime writes it, in parentheses:
//   "(1X,A,I12,F12.2)", "(2X,A8,T20,1PE12.4)", "(3(I6,1X),'text',/,F8.3)".
// Supported: Iw, Iw.m, Fw.d, Ew.d, Ew.dEe, Dw.d, Gw.d, Gw.dEe, ESw.d,
// ESw.dEe, kP scale factors, A and Aw, nX, Tn, TLn, TRn, quoted text ('...'
// with '' for a quote, or "..."), nH texts, '/', ':', SP/SS/S, BN/BZ (no
// effect on output), and repeat counts on descriptors and groups. Blanks
// outside quoted texts are ignored.
// Negative values carry a minus sign, also when they round to zero; a
// negative zero prints as zero. Fw.d shows the zero before the point when it
// fits ("0.50" in F4.2, ".50" in F3.2). Under I a real, and under a numeric
// descriptor a text, cannot be edited and give asterisks; a text under G is
// edited as Aw, an integer under G as Iw, an integer under F/E/D as a real. A value too wide
// for its field fills it with asterisks; digits are correctly rounded; numbers
// are right-aligned. E and D without scale factor print a "0." mantissa
// (380 in D16.5 is "0.38000D+03"); an exponent beyond 99 in magnitude drops
// the letter (1e300 in D16.5 is "0.10000+301"). G picks F for magnitudes in
// [0.1, 10^d) and then leaves four trailing blanks; otherwise E.
// When the items run out, output stops at the next data descriptor; when the
// list ends with items left, it is reused from its last top-level group on a
// new record (the runtime's rule).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// One item of an output list: an integer, a real or a text.
struct Item {
  enum Kind { kInt, kReal, kText } kind;
  std::int64_t i = 0;
  double d = 0.0;
  std::string_view s;
  Item(int v) : kind(kInt), i(v) {}
  Item(long v) : kind(kInt), i(v) {}
  Item(long long v) : kind(kInt), i(v) {}
  Item(unsigned v) : kind(kInt), i(v) {}
  Item(unsigned long v) : kind(kInt), i(static_cast<std::int64_t>(v)) {}
  Item(unsigned long long v) : kind(kInt), i(static_cast<std::int64_t>(v)) {}
  Item(double v) : kind(kReal), d(v) {}
  Item(float v) : kind(kReal), d(v) {}
  Item(const char* v) : kind(kText), s(v) {}
  Item(std::string_view v) : kind(kText), s(v) {}
  Item(const std::string& v) : kind(kText), s(v) {}
};

// Edits `items` under `format`; the records it produces, in order. An edit
// list that cannot be parsed gives one record "*** edit list not understood: "
// followed by the list, so that the fault shows where the text was meant to go.
std::vector<std::string> format_records(std::string_view format, std::initializer_list<Item> items);
std::vector<std::string> format_records(std::string_view format, const std::vector<Item>& items);
// The same, telling whether the edit list was understood.
bool format_records(std::string_view format, const std::vector<Item>& items, std::vector<std::string>& out);
// The same, with records joined by '\n' (a single record has no '\n').
std::string format(std::string_view format, std::initializer_list<Item> items);
std::string format(std::string_view format, const std::vector<Item>& items);
// Writes every record that the edit produces to a formatted unit; kErr also
// for an edit list that cannot be parsed (nothing is written then).
int write_formatted(int unit, std::string_view format, std::initializer_list<Item> items);
int write_formatted(int unit, std::string_view format, const std::vector<Item>& items);

// List-directed output: one record, a leading blank, items separated by
// blanks; integers in their shortest form, reals as the shortest text that
// reads back exactly, texts as they stand.
std::string list_directed(std::initializer_list<Item> items);
std::string list_directed(const std::vector<Item>& items);
int write_list(int unit, std::initializer_list<Item> items);
int write_list(int unit, const std::vector<Item>& items);

// Single edits, as the descriptors above (scale = kP factor; exp_digits = e
// of Ew.dEe, 0 for the default of two digits with letter or three without).
// w = 0 gives the minimal width. edit_i with m = 0 is Iw (zero prints "0").
std::string edit_i(std::int64_t v, int w, int m = 0);
std::string edit_f(double v, int w, int d, int scale = 0);
std::string edit_e(double v, int w, int d, int scale = 0, char letter = 'E', int exp_digits = 0);
std::string edit_es(double v, int w, int d, int exp_digits = 0);
std::string edit_g(double v, int w, int d, int scale = 0);
std::string edit_a(std::string_view s, int w);  // cut to w or right-aligned in w

}  // namespace rt
