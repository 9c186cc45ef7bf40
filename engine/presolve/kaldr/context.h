// engine/presolve/kaldr/context.h — the context block of the kaldr presolve
// package: every setting and counter of one presolve call, and the message
// buffer through which the package writes its log lines.
//
// The package keeps no static state. `presolve` allocates one context at
// entry, fills it with the defaults below (some replaced from its arguments)
// and frees it before it returns; every routine of the package takes it as
// its first argument. Fields named in upper case are the keys of the
// optimization parameter file; the lower-case ones are set by the presolve
// itself. The fields after `msg` are the settings of an interior-point method
// that the presolve never reads; they are kept for the parameter file.
//
// Conventions of the package: arrays are 1-based (p[1] is the first entry);
// column j sits at j and row i at n + i of every combined array; a bound of
// magnitude above BIG is infinite, and INF with its sign is written for one.
#pragma once

#include <cstdint>

#include "engine/presolve/kaldr/siderec.h"

namespace orbe {

struct PresolveContext {
  std::int32_t n = 0;         // columns (argument 2)
  std::int32_t normsw1 = 0;   // > 0: the objective normalisation also weighs a second per-column vector
  std::int32_t m = 0;         // rows (argument 1)
  std::int32_t nm = 0;        // n + m, the length of every combined array
  std::int32_t nz = 0;        // current number of matrix entries
  std::int32_t normsw2 = 0;   // > 0: the objective normalisation also weighs every value of the column file
  std::int32_t nelim = 0;     // eliminations of the last aggregator cycle
  std::int32_t nz0 = 0;       // nz at entry
  std::int32_t rowcap = 0;    // capacity of the row file during an aggregator call
  std::int32_t MAXITER = 250;  // interior point: iteration limit (not read by the presolve)
  std::int32_t MINMAX = 1;     // direction, set by the problem-file reader
  double TPLUS = 1e-10;        // relative tolerance of the fixed-bound and equality-row tests
  double TZER = 1e-35;         // entries of magnitude at most TZER count as zero
  double INF = 1e30;           // infinity written for an infinite bound (the presolve sets xinf)
  double BIG = 9e29;           // a bound beyond BIG in magnitude is infinite (the presolve sets 0.9 * xinf)
  std::int32_t spasses = 5;    // scaling pass limits: low byte SPASSES1 (first stage), second byte SPASSES2
  std::int32_t smethod = 2;    // scaling methods: low byte SMETHOD1 (first stage), second byte SMETHOD2
  double OBJNORM = 100.0;      // target of the objective normalisation
  double RHSNORM = 0.0;        // target of the right-hand-side normalisation
  double SIGNORE = 1e-12;      // scaling ignores entries below SIGNORE times the column maximum
  std::int32_t PRESOLV = 383;  // option mask: which reductions and aggregator steps run
  std::int32_t PREPASS = 4;    // limit of the cycle counter of the presolve/aggregator loop
  std::int32_t BNDCHECK = 0;   // bound-check mode: 0 restore, 1 keep tightened bounds, 2 relax implied bounds
  double PRESFEAS = 1e-8;      // feasibility tolerance of all presolve tests
  double PRIMALBND = 1000.0;   // largest implied primal bound the bound check accepts
  double DUALBND = 10000.0;    // largest implied dual bound the dual check accepts
  double PIVRTOL = 0.01;       // aggregator: relative pivot tolerance
  double PIVATOL = 1e-4;       // aggregator: absolute pivot tolerance
  double FILLTOL = 40.0;       // aggregator: fill-in parameter
  double PIVXTOL = 1e-8;       // dependent rows: zero-column tolerance
  std::int32_t DULOOP = 10;    // sweep limit of the dual-bound propagation
  std::int32_t BNDLOOP = 5;    // sweep limit and per-column tightening limit of the bound check
  std::int32_t ITERLOG = 0;    // log level: extra messages above 3 (recounts, memory) and 7 (compressions)
  SideRecords side;            // the caller's side-record storage (absent: the reductions that need a record are not made)
  const std::int32_t* histcount = nullptr;  // the history count of the call (prehis entries so far), a record's h
  char msg[136] = {};          // text of the next log line, NUL-terminated; at most 100 characters reach the log

  // Interior-point settings (never read by the presolve).
  std::int32_t ORDERING = 0;
  std::int32_t POSTORDER = 1;
  std::int32_t PSUPNODE = 4;
  std::int32_t SSUPNODE = 10000;
  std::int32_t NUMPROC = 1;
  std::int32_t PUSHFACT = 0;
  std::int32_t SUPFILL = 25;
  std::int32_t BLOCKSIZE = 240;
  double TSDIR = 1e-16;
  double TOPT1 = 1e-9;
  double TOPT2 = 1e-9;
  double TFEAS1 = 1e-8;
  double TFEAS2 = 1e-8;
  double INFTOL = 10000.0;
  std::int32_t IDMITER = 50;
  double TRES1 = 0.01;
  double TRES2 = 1e-10;
  std::int32_t MAXREF = 5;
  std::int32_t REFMET = 1;
  double STOPCOR = 0.001;
  double BARSET = 0.2;
  double BARGROW = 1000.0;
  double BARMIN = 1e-15;
  double INIBARR = 0.0;
  std::int32_t MINCORR = -1;
  std::int32_t MAXCORR = 1;
  std::int32_t MINCCORR = 0;
  std::int32_t MAXCCORR = 10;
  double TARGET = 0.2;
  double TSMALL = 0.2;
  double TLARGE = 1000.0;
  double CENTER = 5.0;
  double CORSTOP = 1.01;
  double PRDARE = 0.999;
  double DUDARE = 0.999;
  double TFIXVAR = 1e-25;
  double TFIXSLACK = 1e-25;
  double DSLACKLIM = 1e-25;
  double PRMIN = 150.0;
  double UPMAX = 50000.0;
  double DUMIN = 150.0;
  double LSQWEIGHT = 10.0;
  std::int32_t SMETHOD = 2;
  std::int32_t SAFEMET = -3;
  double SOFTREG = 1e-12;
  double HARDREG = 1e-16;
  double SCFREE = 1e-6;
  double SCEQU = 1e-15;
  std::int32_t REGULARIZE = 27;
  double MAXDENSE = 0.5;
  double DENSGAP = 1.35;
  std::int32_t SETLAM = 0;
  std::int32_t DENSLEN = 10;
  double MINSTEP = 0.5;
  double COMPLMIN = 0.001;
  double TPIV1 = 0.001;
  double TPIV2 = 1e-8;
  double TABS = 1e-12;
  double TRABS = 1e-15;
  std::int32_t TFIND = 25;
  std::int32_t SUPDENS = 350;
};

// Hands the context's message buffer to the engine's log bridge xlgtxt,
// which writes at most its first 100 characters as one log line.
void presolve_log(PresolveContext& ctx);
// Formats into the message buffer (cut at its size) and logs it. Integer
// values go to "%ld" as long.
void presolve_logf(PresolveContext& ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The package clock: processor time of the process in hundredths of a
// second. The presolve reads it once at entry and does not use the value;
// the second copy is the aggregator's.
long long presolve_clock();
long long aggregator_clock();

}  // namespace orbe
