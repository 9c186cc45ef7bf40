// engine/lu/lusparse.h — kernels the solves and the LU update share: sparse
// work vectors with their lists, the density prediction and the iterative
// depth-first search over the factors.
#pragma once

#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/params.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"

namespace orbe::lu {

// A sparse work vector: values, index stack, markers (1 for a listed row)
// and the count of the stack.
struct SpVec {
  double* v;
  std::int32_t* idx;
  std::int32_t* mark;
  int* cnt;
  // Lists row i unless it is listed already.
  void add(int i) const {
    if (mark[i] == 0) {
      mark[i] = 1;
      idx[++*cnt] = i;
    }
  }
};

inline SpVec pi3_vec() { return SpVec{xpi3, xistck, xiwork, &xnpi3}; }
inline SpVec spike_vec() { return SpVec{xy, xwork, xlink, &xnywrk}; }

// Iterations since the last factorization, the divisor of the growth sums of
// the stages driven by the simplex iterations.
inline double iterations_since_factor() { return static_cast<double>(xiter) - xitluf; }

// True when a stage with growth sum k, input size n and reference size d
// runs dense: its predicted density max(xdnacc(k) / max(calls, 1), 1) n / d
// lies above xhypth.
inline bool runs_dense(int k, double calls, int n, int d) {
  double a = xdnacc[k] / (calls > 1.0 ? calls : 1.0);
  if (a < 1.0) a = 1.0;
  return a * static_cast<double>(n) / static_cast<double>(d > 0 ? d : 1) > xhypth;
}

// Adds the growth of a stage (listed rows after it over its input size); a
// stage without input adds nothing.
inline void add_growth(int k, int listed, int n) {
  if (n > 0) xdnacc[k] += static_cast<double>(listed) / n;
}

// ---- graphs of the depth-first search: the successors of a row are the
//      entries begin(i) .. end(i) - 1 of its file, naming rows by node(q) ----
struct RowFileGraph {  // backward U: the columns of the other entries of row i
  int begin(int i) const { return xrstrt[i] + 1; }
  int end(int i) const { return xrstrt[i] + xnentr[i]; }
  int node(int q) const { return xcoli[q]; }
};
struct ColCopyGraph {  // forward U: the rows of the other entries of column i
  int begin(int i) const { return xcstrt[i] + 1; }
  int end(int i) const { return xcstrt[i] + xnentc[i]; }
  int node(int q) const { return xrowi[q]; }
};
struct LEtaGraph {  // forward L: the target rows of the L eta whose pivot row is i
  int begin(int i) const { return xrowpv[i] > 0 ? xetptr[xrowpv[i] + 1] + 1 : 0; }
  int end(int i) const { return xrowpv[i] > 0 ? xetptr[xrowpv[i]] + 1 : 0; }
  int node(int q) const { return xcoli[q]; }
};

// Depth-first search from `root` (not yet visited): appends every unvisited
// row reachable from it through rows that `enter` accepts, and the root
// itself, to xlist(nl + 1 ..) in the order the search finishes them, marking
// each in xmark; a row without successors is finished at once. Iterative,
// with the rows of the path in xdfstk and the next position to examine at
// each level in xnext. Returns the new length of xlist; *depth, when given,
// rises to the deepest level reached.
template <class G, class Enter>
int dfs(const G& g, int root, int nl, const Enter& enter, int* depth = nullptr) {
  xmark[root] = 1;
  if (g.begin(root) >= g.end(root)) {
    xlist[++nl] = root;
    return nl;
  }
  int top = 1;
  xdfstk[1] = root;
  xnext[1] = g.begin(root);
  if (depth != nullptr && *depth < 1) *depth = 1;
  while (top > 0) {
    const int i = xdfstk[top];
    int q = xnext[top];
    const int e = g.end(i);
    bool pushed = false;
    while (q < e) {
      const int j = g.node(q++);
      if (xmark[j] != 0 || !enter(j)) continue;
      xmark[j] = 1;
      if (g.begin(j) < g.end(j)) {
        xnext[top] = q;
        xdfstk[++top] = j;
        xnext[top] = g.begin(j);
        if (depth != nullptr && *depth < top) *depth = top;
        pushed = true;
        break;
      }
      xlist[++nl] = j;
    }
    if (!pushed) {
      xlist[++nl] = i;
      --top;
    }
  }
  return nl;
}

// Every row may be entered.
struct AnyRow {
  bool operator()(int) const { return true; }
};

}  // namespace orbe::lu
