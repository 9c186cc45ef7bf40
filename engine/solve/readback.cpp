#include "engine/solve/readback.h"

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/mip/result.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// The objective value that stands for a missing one.
double missing_objective() { return xminmx == "MAX" ? -xinf : xinf; }

// Copies values, second values and one digit of the status codes of the
// reported variables; `tens` picks the LP digit, else the integer digit.
void copy_result(const double* xs, const double* ds, bool tens, double* x, double* d, int* vstat) {
  const int count = xn + xmorig;
  for (int v = 1; v <= count; ++v) {
    const int code = lptyp[v];
    const int digit = tens ? code / 10 : code % 10;
    x[v] = xs[v];
    d[v] = digit == 1 ? 0.0 : ds[v];
    vstat[v] = digit;
  }
}

}  // namespace

// Reads back the integer result.
void xgetip(int& status, double& fval, double* x, double* d, int* vstat) {
  // 2. No integer phase: the LP status.
  if (xbbphs == 0) {
    status = lpsta;
    if (status != 0) fval = missing_objective();
    return;
  }
  // 1. The integer status from the search state and the solutions found.
  fval = xipfun;
  const bool found = xnints >= 1;
  if (ipsta == 0) {
    status = found ? 0 : 1;
  } else {
    status = found ? 3 : 4;
  }
  if (!found) return;
  // Vectors of the best integer solution (only where the blocks exist).
  if (xintso == nullptr || xdjint == nullptr || lptyp == nullptr) return;
  copy_result(xintso, xdjint, false, x, d, vstat);
}

// Reads back the LP result.
void xgetlp(int& status, double& fval, double* x, double* d, int* vstat) {
  // 1. Status handed to the host and its objective.
  status = xlprst;
  fval = status == 0 ? xlpfun : status == 1 ? xsuinf : 0.0;
  // 2. The vectors of a solved or infeasible LP.
  if ((lpsta == 0 || lpsta == 1) && xlpsol != nullptr && xlpdj != nullptr && lptyp != nullptr) {
    copy_result(xlpsol, xlpdj, true, x, d, vstat);
    return;
  }
  // 3. Nothing to report.
  const int count = xn + xmorig;
  for (int v = 1; v <= count; ++v) {
    x[v] = 0.0;
    d[v] = 0.0;
    vstat[v] = -1;
  }
}

// Returns the model in the requested matrix form.
void xgetmd(int& format, double& infinity, int& m, int& n, int& nz, std::int32_t* rows, std::int32_t* cols,
            double* values, double* lb, double* ub, double* c, std::int32_t* intflag) {
  // 1. A built model with rows and columns.
  xrtcod = 0;
  if (xn < 1) {
    xrtcod = 2;
    xertyp = 401;
    xerin1 = xn;
  } else if (xm < 1) {
    xrtcod = 2;
    xertyp = 400;
    xerin1 = xm;
  } else if (ximrst != 1) {
    xrtcod = 2;
    xertyp = 24;
  }
  if (xrtcod == 0) {
    // 2. Dimensions.
    n = xn;
    infinity = xinf;
    m = xm;
    nz = xnzero;
    // 3. Columns, then the rows' activity bounds from their logicals.
    for (int j = 1; j <= xn; ++j) {
      intflag[j] = (xkey[j] & kKeyInteger) ? 1 : 0;
      c[j] = xcost[j];
      lb[j] = xlb[j];
      ub[j] = xub[j];
    }
    for (int i = 1; i <= xm; ++i) {
      lb[xn + i] = -xub[xn + i];
      ub[xn + i] = -xlb[xn + i];
    }
    // 4. The matrix.
    if (format == 0) {
      int k = 0;
      for (int j = 1; j <= xn; ++j) {
        for (int p = xjcp[j]; p < xjcp[j + 1]; ++p) {
          ++k;
          rows[k] = xia[p];
          cols[k] = j;
          values[k] = xa[p];
        }
      }
    } else if (format == 1) {
      // Counts per row summed into end positions; each entry goes to the
      // decremented end of its row, so rows(i) ends as the row's start and
      // a row lists its columns in decreasing order.
      for (int i = 1; i <= xm; ++i) rows[i] = 0;
      for (int p = 1; p <= xnzero; ++p) ++rows[xia[p]];
      int end = 1;
      for (int i = 1; i <= xm; ++i) {
        end += rows[i];
        rows[i] = end;
      }
      for (int j = 1; j <= xn; ++j) {
        for (int p = xjcp[j]; p < xjcp[j + 1]; ++p) {
          const int q = --rows[xia[p]];
          cols[q] = j;
          values[q] = xa[p];
        }
      }
      rows[xm + 1] = xnzero + 1;
    } else {
      for (int j = 1; j <= xn + 1; ++j) cols[j] = xjcp[j];
      for (int p = 1; p <= xnzero; ++p) {
        rows[p] = xia[p];
        values[p] = xa[p];
      }
    }
  }
  // 5. The model-file unit is closed on every exit.
  rt::close(xmpsun);
  xopmps = 0;
}

// Points the integer result vectors at their blocks.
void xiprpt(double* base) {
  auto block = [base](int k) -> double* {
    const WorkBlock& b = xblktb[k];
    if (base == nullptr || b.start < 1 || b.len < 1) return nullptr;
    return base1<double>(base + (b.start - 1));
  };
  xintso = block(xipblk + 3);
  xdjint = block(xipblk + 4);
}

}  // namespace orbe
