// engine/core/ftext.h — fixed-length texts, blank-padded on the right, as the
// engine keeps its names, file names and message lines.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace orbe {

template <std::size_t N>
struct ftext {
  char c[N];

  ftext() { std::memset(c, ' ', N); }
  ftext(std::string_view s) { assign(s); }  // NOLINT: implicit from text is the point

  static constexpr std::size_t size() { return N; }

  // Copies s, cut to N characters or padded with blanks.
  void assign(std::string_view s) {
    std::size_t n = std::min(N, s.size());
    if (n) std::memcpy(c, s.data(), n);
    if (n < N) std::memset(c + n, ' ', N - n);
  }
  ftext& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  void blank() { std::memset(c, ' ', N); }

  // Length without trailing blanks (0 for an all-blank text).
  std::size_t len() const {
    std::size_t n = N;
    while (n > 0 && c[n - 1] == ' ') --n;
    return n;
  }
  bool is_blank() const { return len() == 0; }

  std::string_view view() const { return std::string_view(c, N); }           // all N characters
  std::string_view trimmed() const { return std::string_view(c, len()); }    // trailing blanks removed
  std::string str() const { return std::string(trimmed()); }

  char& operator[](std::size_t i) { return c[i]; }  // 0-based
  char operator[](std::size_t i) const { return c[i]; }

  // Equal when the texts agree after padding both with blanks.
  friend bool operator==(const ftext& a, std::string_view b) { return a.trimmed() == trim_right(b); }
  template <std::size_t M>
  friend bool operator==(const ftext& a, const ftext<M>& b) { return a.trimmed() == b.trimmed(); }

  static std::string_view trim_right(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  }
};

}  // namespace orbe
