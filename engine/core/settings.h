// engine/core/settings.h — internal settings of the engine: values that no
// parameter line reaches, file unit numbers, size limits and state words that
// must start from a known value. Each has its start value here; xinipa gives it
// that value again at every engine start (except where noted).
#pragma once

#include "engine/core/ftext.h"

namespace orbe {

// ---- size limits of the work-memory layout ----
inline int xmmax = 400;     // row capacity of the layout (rows plus the reserve for added rows)
inline int xnmax = 250;     // column capacity of the layout
inline int xjmax = 0;       // variable capacity, xmmax + xnmax (set by the memory sizing; not reset)
inline int xnzmax = 0;      // nonzero capacity of the constraint matrix (memory sizing; not reset)
inline int xnenmx = 0;      // capacity of the element area of the LU file (memory sizing; not reset)
inline int xrcmax = 0;      // capacity of the row and column name store in characters (not reset)
inline int xmxeta = 0;      // capacity of the eta directory (enlarged by xbnlim; not reset)
inline int xmaxni = 0;      // words of the node save area of branch-and-cut (enlarged by xbnlim; not reset)
inline int xblkmx = 240;    // entries of the block table xblktb
inline int xclqsz = 100000; // clique-table capacity, xmximp / 5 at registration

// ---- working settings derived from the parameters (xderpa) ----
inline int xmreal = 0;       // size of the work-memory block in MB from xvirtm (0: computed from the model)
inline int xcovlv = 2;       // working copy of xcovct: cover cut passes
inline int xnocct = 2;       // working copy of xclict: clique cut passes
inline int xnoict = 2;       // working copy of ximpli: use of bound implications
inline int xnodis = 2;       // working copy of ximbnd: use of implied bounds
inline int xipsw1 = 1;       // root processing switch: 0 only after a solve at xippre -1
inline double xtold2 = 1e-7; // second dual feasibility tolerance (from xtold1)
inline double xtolr1 = 1e-10; // relative feasibility tolerance of the LP driver (from xtolre)
inline double xtolr2 = 1e-10; // second relative feasibility tolerance (from xtolre)

// ---- model and numerics ----
inline double xtolfx = 1e-8;   // a variable whose bounds differ by no more than this is fixed
inline double xobjcn = 0.0;    // constant term of the objective
inline double xhypth = 0.045;  // hypersparsity threshold of the solves; 0 turns hypersparse solves off
inline double xtolsv = 1e-14;  // drop tolerance of the backward-type solves
inline double xtolel = 1e-6;   // element tolerance of the LU update
inline double xtolch = 0.0;    // tolerance checked by xchkpa only (1e-8 .. 1e-3); no start value, not reset
inline double xlumax = 1.0;    // LU scalar whose absolute value each factorization takes
inline int xtrial = 8;         // LU pivot search limit: rows and columns searched
inline int xfraro = 0;         // spare slots behind each row of the LU files (second variant)
inline int xfraco = 0;         // spare slots behind each column of the LU files (second variant)
inline int xnallu = 0;         // number of LU-array allocations
inline int xmemlu = 0;         // LU memory request
inline int xntsiz = 0;         // allocation word of the node work area of the equation solver
inline int xntcnt = 0;         // allocation count of the node work area
inline int xbmact = 0;         // big-M state of the primal simplex
inline int ipsta = 3;          // IP status
inline int xscflg = 0;         // scaling state of the internal model; above 1 its values are scaled
inline int xstage = 0;         // solution stage indicator
inline int xdimcn = 1;         // counting pass of the model reader enabled
inline int xlpcmp = 1;         // compaction after LP preprocessing enabled

// ---- files: open flags, unit numbers, names ----
inline int xmsgop = 0;         // 1 while the message file is open
inline int xopsta = 0;         // 1 while the statistics file is open
inline ftext<256> xfndeb;      // debug file name, filled by the file-name scheme
inline int xmsgun = 20;        // unit of the message file
inline int xprfun = 11;        // unit of the profile file
inline int xmpsun = 10;        // unit of the model input file
inline int xstaun = 19;        // unit of the statistics file
inline int xsavun = 17;        // unit of the restart basis file
inline int xdebun = 33;        // unit of the debug trace
inline int xndfun = 24;        // unit of the node file
inline int xtmpun = 56;        // unit of the first presolve scratch file
inline int xbndun = 57;        // unit of the second presolve scratch file
inline int xlpsun = 13;        // unit of the LP solution file
inline int xbaiun = 12;        // unit of the MPS basis input file
inline int xbaoun = 14;        // unit of the MPS basis output file
inline int xunsol = 16;        // unit of the solution file
inline int xnewun = 99;        // unit of the model output file
inline int xlppfl = 0;         // 1 while the first presolve scratch file is open
inline int xlppf2 = 0;         // 1 while the second presolve scratch file is open
inline int xoplps = 0;         // 1 while the LP solution file is open
inline int xopips = 0;         // 1 while the IP solution file is open
inline int xopnfl[4] = {0, 0, 0, 0};  // open flags 1..3 of the basis files (index 0 unused)
inline int xndfst = 0;         // node file state: 0 closed

// ---- simplex solvers and the LP driver ----
inline double xdjpct = 0.001;  // primal partial pricing: fraction of reduced costs
inline double xfrwgt = 50.0;   // primal partial pricing weight
inline double xppert = 1e-5;   // size of the primal bound perturbation
inline double xpsfac = 10.0;   // factor of a new big-M value
inline double xsbinc = 0.0;    // big-M cost removed from the logical leaving in the current pivot
inline int xdpact = 0;         // 1 while a dual cost perturbation is active
inline int xdpmod = 0;         // 1 when the dual cost perturbation is used
inline int xpswfl = 1;         // primal pricing switch
inline int xprcnt = 30;        // pricing setting of the simplex solvers
inline int xposdj = 30;        // primal partial pricing
inline int xcycsw = 1;         // primal candidate-count limit; a positive value becomes xj at each LP set-up
inline int xmxjac = 0;         // integer columns among the active ones (LP preprocessing count)
inline int xnbin = 0;          // 0-1 columns among the active ones (LP preprocessing count)
inline int xrectf = 200;       // devex reset interval of the dual
inline int xbinar = 0;         // columns removed by LP preprocessing
inline int xpspa1 = 25;        // pricing setting of the primal simplex
inline int xpspa2 = 80;        // pricing setting of the primal simplex
inline int xchpit = 300;       // iterations between pricing-switch checks
inline int xcratp = 0;         // crash type (no parameter line sets it)
inline int xnprlp = 0;         // node LPs solved by the primal simplex
inline int xndulp = 0;         // node LPs solved by the dual simplex
inline int xrowfl = 0;         // 1 when rows or nonzeros ran out while appending rows
inline int xsblim = 0;         // iteration limit of the strong-branching trial LPs (0: none)
inline int xdrwws = 1;         // row-wise pivot rows of the dual allowed
inline int xdrtsw = 0;         // matrix of +-1 entries

// ---- branch-and-cut and the heuristics ----
inline double zbest = 1.7976931348623157e308;  // best integer objective so far (largest finite double at start)
inline double xptrsh = 0.2;    // node-table partition threshold factor
inline double xlbdel = 0.0;    // starting window of local search type 3
inline double xhrdlb = -1.0;   // fixing fraction of the heuristic driver (-1: unset)
inline double xhrdub = -1.0;   // setting of the heuristic driver (-1: unset)
inline double xhnbpt = 0.7;    // setting of the heuristic driver
inline double xhchbd = 0.05;   // setting of the heuristic driver
inline double xhtlim = -1.0;   // time limit of the heuristic driver (-1: unset)
inline double xhgap = -1.0;    // gap of the heuristic driver (-1: unset)
inline double xdvgap = 0.999;  // dive window factor on the gap
inline double xdvpos = 0.75;   // dive position setting
inline double xbrwhi = 2.0;    // branching weight of the larger side
inline double xbrwlo = 1.0;    // branching weight of the smaller side
inline int xipflg = 0;         // state word of the integer phase
inline int xndfpa = -1;        // node file pre-sizing switch
inline int xndfrl = 512;       // node file record length in bytes
inline int xbbheu = 3;         // branching rule while the heuristic driver runs
inline int xipin1 = 0;         // IP initialisation setting 1
inline int xipin2 = 0;         // IP initialisation setting 2
inline int xipin3 = 0;         // IP initialisation setting 3
inline int xprobl = 0;         // branch-and-bound setting, saved around dives
inline int xcmpfl = 1;         // node records packed only when the save area is nearly full (0: every time)
inline int xndlim = 1000;      // nodes between re-partitions of the node table
inline int xprtok = 1;         // 1: re-partition the node table every xndlim nodes
inline int xlbpar = 20;        // limit on integer solutions for local search
inline int xhfxmd = 1;         // fixing mode of the heuristic driver
inline int xhfxal = 0;         // fix-all switch of the heuristic driver
inline int xhmxit = 1;         // setting of the heuristic driver
inline int xhnods = 3;         // node selection while the heuristic driver runs
inline int xsvcon = 0;         // 1: the undo list saves bounds of any column
inline int xvrins = 1;         // rounding switch of the heuristic driver
inline int xbrsw5 = 0;         // branching switch
inline int xmsos = 0;          // rows plus special ordered sets (memory sizing of the integer side)
inline int xclsos = 0;         // 1 enables row branching of branching rule 5

// ---- IP preprocessing and cut separators ----
inline int xmxecr = 10;        // limit of the extended coefficient reduction runs and reduction sweeps
inline double xdeps = 0.01;    // internal tolerance of IP preprocessing
inline int xmirp3 = 30;        // most candidate rows examined by one MIR row selection

// ---- statistics pages and solution files ----
inline int xipst3 = 3;         // setting of the IP statistics pages
inline int xopmps = 0;         // 1 while the model input file is open
inline int xopsol = 0;         // 1 while the solution file is open
inline int xbasfl = 0;         // setting read and printed by the basis dump
inline int xipsw2 = 1;         // run number printed on the MIP statistics page
inline int xprmfl = 1;         // setting of the parameter pages
inline int xcutp1 = 10;        // setting of the cut statistics page
inline int xcutp2 = 2;         // setting of the cut statistics page
inline int xcutp3 = 1;         // setting of the cut statistics page
inline int xlipre = 10;        // shown on the IP parameter page
inline int xrbint = 2;         // shown on the IP parameter page
inline int xrnint = 1;         // shown on the IP parameter page
inline int xrouty = 3;         // shown on the IP parameter page
inline int xallty = 0;         // allocation type, shown on the general parameter page

}  // namespace orbe
