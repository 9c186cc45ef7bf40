// The ordered index of the lower partition for node selection: one treap per
// rule in use over the candidate slots, keyed by (rule value, slot), each
// node holding the best bound of its subtree for the rules with a tie window.
#include "engine/mip/nodepick.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/params.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"

namespace orbe::nodepick {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

Rule rule(int s) {
  switch (s) {
    case 2:
      return {xtolx, -1};
    case 3:
      return {xtolin, 1};
    case 5:
    case 6:
      return {0.01, -1};
    default:
      return {0.0, 0};
  }
}

// The value of slot i under rule s (smaller is better); one that compares
// with nothing (a division by zero, a node at the cut-off under rule 6)
// ranks last.
double value(int s, int i) {
  const double b = xnodfc[i], inf = xnodif[i], est = xnodem[i];
  double v;
  switch (s) {
    case 1:
      v = b;
      break;
    case 2:
      v = inf;
      break;
    case 3:
      v = -(std::fabs(b - zbest) / inf);
      break;
    case 4:
      v = b + xifwgt * inf;
      break;
    case 5:
      v = est;
      break;
    default:
      v = xzubnd - b > 0.0 ? -((est - xzubnd) / (xzubnd - b)) : kInf;
  }
  return std::isnan(v) ? kInf : v;
}

namespace {

// Rules 1 and 4 take every live slot, the others the nodes at or below the
// cut-off.
bool candidate(int s, int i) { return xnodrc[i] > 0 && (s == 1 || s == 4 || xnodfc[i] <= xzubnd); }

std::uint32_t priority(int slot) {
  std::uint32_t x = static_cast<std::uint32_t>(slot) * 0x9E3779B9u;
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  return x ^ (x >> 16);
}

struct Node {
  double v = 0.0, b = 0.0;  // rule value and bound when entered
  std::int32_t l = 0, r = 0;
  std::int32_t best = 0;    // slot of the best bound in the subtree (lowest slot among equals)
  std::uint32_t pri = 0;
  bool in = false;
};

// One rule's tree over the slots (node i stands for slot i).
struct Tree {
  int s = 0;                      // the rule; 0 while not built
  Rule r{0.0, 0};
  double zbest = 0.0, zub = 0.0, wgt = 0.0;  // what the values were computed with
  int root = 0, size = 0;
  std::vector<Node> t;

  bool less(int a, int b) const { return t[a].v < t[b].v || (!(t[b].v < t[a].v) && a < b); }
  // The better of two slots by bound under the tie rule (0: none).
  int better(int a, int b) const {
    if (a == 0) return b;
    if (b == 0) return a;
    const double x = t[a].b, y = t[b].b;
    const bool a_first = r.tie < 0 ? (x < y || (!(y < x) && a < b)) : (x > y || (!(y > x) && a < b));
    return a_first ? a : b;
  }
  void pull(int n) {
    Node& x = t[n];
    x.best = better(better(x.l == 0 ? 0 : t[x.l].best, n), x.r == 0 ? 0 : t[x.r].best);
  }
  // Whether the values and the candidates still stand: rule 3 reads the
  // incumbent, rule 4 the weight, every rule but 1 and 4 the cut-off.
  bool current() const {
    if (s == 0) return false;
    if (s == 3 && !(zbest == orbe::zbest)) return false;
    if (s == 4) return wgt == xifwgt;
    return s == 1 || zub == xzubnd;
  }

  // Splits n into keys before slot k (a) and from k on (b).
  void split(int n, int k, int& a, int& b) {
    if (n == 0) {
      a = b = 0;
      return;
    }
    if (less(n, k)) {
      split(t[n].r, k, t[n].r, b);
      a = n;
    } else {
      split(t[n].l, k, a, t[n].l);
      b = n;
    }
    pull(n);
  }
  int merge(int a, int b) {
    if (a == 0) return b;
    if (b == 0) return a;
    if (t[a].pri > t[b].pri) {
      t[a].r = merge(t[a].r, b);
      pull(a);
      return a;
    }
    t[b].l = merge(a, t[b].l);
    pull(b);
    return b;
  }
  int insert(int n, int k) {
    if (n == 0) return k;
    if (t[k].pri > t[n].pri) {
      split(n, k, t[k].l, t[k].r);
      pull(k);
      return k;
    }
    if (less(k, n)) {
      t[n].l = insert(t[n].l, k);
    } else {
      t[n].r = insert(t[n].r, k);
    }
    pull(n);
    return n;
  }
  int erase(int n, int k) {
    if (n == k) return merge(t[n].l, t[n].r);
    if (less(k, n)) {
      t[n].l = erase(t[n].l, k);
    } else {
      t[n].r = erase(t[n].r, k);
    }
    pull(n);
    return n;
  }

  void grow(int slot) {
    if (static_cast<std::size_t>(slot) >= t.size()) t.resize(static_cast<std::size_t>(slot) + 1);
  }
  void add(int slot) {
    if (!candidate(s, slot)) return;
    grow(slot);
    Node& x = t[slot];
    x = Node{};
    x.v = value(s, slot);
    x.b = xnodfc[slot];
    x.pri = priority(slot);
    x.best = slot;
    x.in = true;
    root = insert(root, slot);
    ++size;
  }
  void remove(int slot) {
    if (static_cast<std::size_t>(slot) >= t.size() || !t[slot].in) return;
    root = erase(root, slot);
    t[slot].in = false;
    --size;
  }

  // A new tree for rule s over the slots lo .. hi: the candidates in key
  // order, linked into a treap in one pass.
  void build(int rule_s, int lo, int hi) {
    s = rule_s;
    r = rule(rule_s);
    zbest = orbe::zbest;
    zub = xzubnd;
    wgt = xifwgt;
    root = size = 0;
    t.assign(static_cast<std::size_t>(std::max(hi, 0)) + 1, Node{});
    std::vector<std::int32_t> order;
    for (int i = lo; i <= hi; ++i) {
      if (!candidate(s, i)) continue;
      Node& x = t[i];
      x.v = value(s, i);
      x.b = xnodfc[i];
      x.pri = priority(i);
      x.best = i;
      x.in = true;
      order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [this](int a, int b) { return less(a, b); });
    // The right spine of the tree built so far, by falling priority.
    std::vector<std::int32_t> spine;
    for (const std::int32_t i : order) {
      int last = 0;
      while (!spine.empty() && t[spine.back()].pri < t[i].pri) {
        last = spine.back();
        spine.pop_back();
        pull(last);
      }
      t[i].l = last;
      if (!spine.empty()) t[spine.back()].r = i;
      spine.push_back(i);
    }
    while (!spine.empty()) {
      pull(spine.back());
      root = spine.back();
      spine.pop_back();
    }
    size = static_cast<int>(order.size());
  }
  void drop() {
    s = 0;
    root = size = 0;
    t.clear();
    t.shrink_to_fit();
  }

  int first() const {
    int n = root;
    while (n != 0 && t[n].l != 0) n = t[n].l;
    return n;
  }
};

struct Index {
  Tree bound;   // rule 1
  Tree other;   // the selection's rule when not 1
  int lo = 1, hi = 0, ver = -1;
  const double* table = nullptr;
  int slots = -1;
  Counts counts;
};

Index& index() {
  static Index x;
  return x;
}

void forget(Index& x) {
  x.bound.drop();
  x.other.drop();
  x.ver = -1;
  x.table = nullptr;
}

// Brings the index level with the table.
void sync(Index& x) {
  if (x.ver != xntver || x.table != xnodfc || x.slots != xmaxno || x.lo != xnodlo) {
    x.bound.s = x.other.s = 0;
    x.ver = xntver;
    x.table = xnodfc;
    x.slots = xmaxno;
    x.lo = xnodlo;
    x.hi = xnnode;
    return;
  }
  for (Tree* tr : {&x.bound, &x.other}) {
    if (tr->s == 0) continue;
    for (int i = x.hi; i > xnnode; --i) tr->remove(i);
    for (int i = x.hi + 1; i <= xnnode; ++i) {
      if (i >= x.lo) tr->add(i);
    }
  }
  x.hi = xnnode;
}

Tree& tree(Index& x, int s) {
  Tree& tr = s == 1 ? x.bound : x.other;
  if (tr.s != s || !tr.current()) {
    tr.build(s, x.lo, x.hi);
    ++x.counts.rebuilds;
  }
  return tr;
}

// The scan over the members of a tie-window chain, in slot order.
int scan(const Tree& tr, std::vector<std::int32_t>& members) {
  std::sort(members.begin(), members.end());
  int slot = 0;
  double best = 0.0, bound = 0.0;
  for (const std::int32_t i : members) {
    const double v = tr.t[i].v, b = tr.t[i].b;
    bool take = slot == 0;
    if (!take) {
      if (std::fabs(v - best) <= tr.r.window) {
        take = tr.r.tie < 0 ? b < bound : b > bound;
      } else {
        take = v < best;
      }
    }
    if (take) {
      slot = i;
      best = v;
      bound = b;
    }
  }
  return slot;
}

// The chain of values at most a window apart, from the smallest on.
std::vector<std::int32_t> chain(const Tree& tr) {
  std::vector<std::int32_t> members, stack;
  int n = tr.root;
  double last = 0.0;
  for (;;) {
    while (n != 0) {
      stack.push_back(n);
      n = tr.t[n].l;
    }
    if (stack.empty()) break;
    n = stack.back();
    stack.pop_back();
    if (!members.empty() && !(tr.t[n].v - last <= tr.r.window)) break;
    members.push_back(n);
    last = tr.t[n].v;
    n = tr.t[n].r;
  }
  return members;
}

int choose(Tree& tr, Counts& c) {
  tr.r = rule(tr.s);
  const int f = tr.first();
  if (f == 0 || tr.r.tie == 0) return f;
  const double least = tr.t[f].v, w = tr.r.window;
  // Values of +-infinity tie with nothing: the first one stays.
  if (!std::isfinite(least)) return f;
  // The values within one window of the smallest: the best bound among them
  // and the first value beyond.
  int best = 0, last = 0, next = 0;
  for (int n = tr.root; n != 0;) {
    const Node& x = tr.t[n];
    if (x.v - least <= w) {
      best = tr.better(best, x.l == 0 ? 0 : tr.t[x.l].best);
      best = tr.better(best, n);
      last = n;
      n = x.r;
    } else {
      next = n;
      n = x.l;
    }
  }
  if (next == 0 || !(tr.t[next].v - tr.t[last].v <= w)) return best;
  // The chain goes on beyond one window: its members in slot order.
  std::vector<std::int32_t> members = chain(tr);
  ++c.chains;
  c.chained += static_cast<long long>(members.size());
  return scan(tr, members);
}

Observer observer = nullptr;

Pick choose_pick(Index& x, int s);

}  // namespace

Pick pick(int s) {
  Index& x = index();
  ++x.counts.picks;
  sync(x);
  Pick p = choose_pick(x, s);
  if (observer != nullptr) observer(s, p);
  return p;
}

namespace {

Pick choose_pick(Index& x, int s) {
  Pick p;
  p.least = xinf;
  Tree& b = tree(x, 1);
  if (b.size > 0) p.least = std::min(xinf, b.t[b.first()].v);
  if (s == 1) {
    p.count = b.size;
    p.slot = choose(b, x.counts);
    return p;
  }
  Tree& tr = tree(x, s);
  p.count = tr.size;
  p.slot = choose(tr, x.counts);
  if (p.count == 0) p.least = xinf;
  return p;
}

}  // namespace

void placed(int slot) {
  Index& x = index();
  if (x.ver != xntver || x.table != xnodfc || slot < x.lo || slot > x.hi) return;
  for (Tree* tr : {&x.bound, &x.other}) {
    if (tr->s == 0) continue;
    tr->remove(slot);
    tr->add(slot);
  }
}

void erased(int slot) {
  Index& x = index();
  if (x.ver != xntver || x.table != xnodfc || slot < x.lo || slot > x.hi) return;
  for (Tree* tr : {&x.bound, &x.other}) {
    if (tr->s != 0) tr->remove(slot);
  }
}

void clear() {
  Index& x = index();
  forget(x);
  x.counts = Counts{};
}

const Counts& counts() { return index().counts; }

void observe(Observer f) { observer = f; }

}  // namespace orbe::nodepick
