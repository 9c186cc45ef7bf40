// engine/core/startval.h — the start values of a subsystem's state words.
//
// Every engine word has its start value once, as the initialiser of its
// declaration in the owner's header. A subsystem's reset routine gives its
// words those values again at every engine start through one StartValues
// object, which copies the values when it is constructed: define it at
// namespace scope in the subsystem's reset file, so that it is built during
// static initialisation, after the constant initialisation of the words and
// before any engine routine can change them.
//
//   namespace { const StartValues kStart(xmmax, xnmax, xtolfx); }
//   void xrscor() { kStart.restore(); }
//
// Arrays of fixed size (int xopnfl[4]) are restored element by element.
#pragma once

#include <cstddef>
#include <tuple>
#include <utility>

namespace orbe {

namespace startval_detail {

// One word: its address and the value it had when the set was built.
template <class T>
struct Saved {
  T* var;
  T value;
  explicit Saved(T& v) : var(&v), value(v) {}
  void restore() const { *var = value; }
};

template <class T, std::size_t N>
struct Saved<T[N]> {
  T (*var)[N];
  T value[N];
  explicit Saved(T (&v)[N]) : var(&v) {
    for (std::size_t k = 0; k < N; ++k) value[k] = v[k];
  }
  void restore() const {
    for (std::size_t k = 0; k < N; ++k) (*var)[k] = value[k];
  }
};

}  // namespace startval_detail

template <class... T>
class StartValues {
 public:
  explicit StartValues(T&... words) : saved_(startval_detail::Saved<T>(words)...) {}

  // Gives every word of the set the value it had when the set was built.
  void restore() const {
    std::apply([](const auto&... s) { (s.restore(), ...); }, saved_);
  }

 private:
  std::tuple<startval_detail::Saved<T>...> saved_;
};

}  // namespace orbe
