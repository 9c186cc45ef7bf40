#!/usr/bin/env bash
# Times the stand-alone program orbe on the netlib LPs and on the LP
# relaxations of the MIP set (the lists of their optima.tsv) at two settings,
# the default one (LP preprocessing on) and without LP preprocessing, side by
# side with Debian's clp (package coinor-clp) when it is on the PATH, run
# with the same simplex and its presolve on or off to match.
#
#   bench/netlib_bench.sh [-b BUILD_DIR] [-r REF_BUILD_DIR] [-d DATA_DIR] [-s SETS] [-S SETTINGS]
#                         [-e dual|primal] [-t SECONDS] [-p] [instance ...]
#   bench/netlib_bench.sh -m [-b BUILD_DIR] [-d DATA_DIR] [-t SECONDS] [instance ...]
#
# BUILD_DIR defaults to ./build, DATA_DIR to ../shared/data beside the source
# tree, SETS to "netlib miplib3", SETTINGS to "default noprep" (each runs
# every set: "default" gives no preprocessing line and clp -presolve on,
# "noprep" gives xlppre = -1 and clp -presolve off), the simplex to dual (orbe's engine type 2,
# clp's -dualsimplex; primal is engine type 1 and -primalsimplex), SECONDS
# (the LP time limit of each run) to 60. Without names it runs every instance
# of the tables.
#
# Per instance: wall time and simplex iterations of both programs, orbe's
# factorizations ("fac"), of them those for accuracy ("acc") and for lack of
# LU space ("spc") from its statistics file, the ratio of the wall times, and
# the relative difference of the two optimal values ("vs clp") and of orbe's
# value against the table where the table holds the LP's own optimum. With
# -p every orbe run is repeated under perf (Debian's linux-perf) and the
# shares of its time in the factorization ("fac%": triangular phase,
# nucleus), the LU update ("upd%"), the forward and backward solves
# ("sol%"), the pricing ("prc%": the choice of the leaving or entering
# variable and its weights) and the pivot row with the ratio tests ("row%")
# are printed as well.
#
# With -r a second orbe (REF_BUILD_DIR/bin/orbe, the program before a
# change) runs each instance as well, right after the first, and its wall
# and LP times ("ref[s]", "reflp[s]") and the ratio of the two programs'
# wall times ("vs ref") are printed, so that before and after are measured
# in one run against the same clp runs.
#
# Each set and setting closes with the geometric mean of the time ratios with a shift of
# 0.1 s, (orbe + 0.1) / (clp + 0.1), the ratio of the total times, and the
# share of factorizations for accuracy (with -r the same for the reference
# program and orbe against it). Runs in a temporary folder; exits 0
# unless the program or a table is missing.
#
# With -m (MIP mode) it solves the integer programs of miplib3 instead, with
# the integer phase's settings of the tests (no root processing and cuts, no
# LP preprocessing, gaps 1e-7, feasibility tolerances 1e-6) and the search's
# time limit SECONDS (default 60, counted from the LP start), and prints per
# instance the wall time and the processor time (user and system, "cpu[s]",
# when /usr/bin/time is there), the nodes ("nodes (total)" of the run page), whether
# the search completed (1) or stopped (0), the final gap (%) and the relative
# error of the best value against the table, the LU factorizations per node
# ("fac/nd": the run page's "LU-factorizations" over its nodes, the root LP's
# among them), the nodes per second of wall time and the peak resident memory
# in MB (GNU time's maximum resident set size, when /usr/bin/time is there).
# Each instance runs a second time at the families-off setting (root
# processing on with xippre 0, the cut families off but probing, ximpli 1):
# its wall time ("root[s]"), the root page's time ("xsuptm"), the share of
# the gap between the root LP and the optimum that root processing closed
# ("gapcl"), its nodes and whether it closed ("r.nodes", "r.cls"), and its
# wall time against the run without root processing ("vs -1", 0.1 s shift).
# With cbc (Debian's coinor-cbc) on the PATH it runs "cbc <file> -cuts off
# -preprocess off -threads 1 -sec SECONDS -solve" on the same files: its wall
# and processor times (cbc's -sec limits processor time, orbe's limit is wall
# time, so on a busy machine cbc runs longer by the clock), whether it proved optimality, its nodes ("Enumerated nodes") and peak
# memory, and the ratios orbe/cbc of the wall times, the nodes and the peak
# memory; it closes with the count each program closed and, over those both
# closed, the geometric means of the wall and of the processor time ratios
# (0.1 s shift) and of the node ratios (nodes + 1), the most factorizations per node among orbe's runs
# of 1,000 nodes or more and the memory ratio of the five models of most
# columns.
set -euo pipefail

src="$(cd "$(dirname "$0")/.." && pwd)"
build="$src/build"
ref=""
data="$src/../shared/data"
sets="netlib miplib3"
settings="default noprep"
engine=dual
limit=60
profile=0
mip=0
while getopts "b:r:d:s:S:e:t:pm" opt; do
  case "$opt" in
    b) build="$OPTARG" ;;
    r) ref="$OPTARG" ;;
    d) data="$OPTARG" ;;
    s) sets="$OPTARG" ;;
    S) settings="$OPTARG" ;;
    e) engine="$OPTARG" ;;
    t) limit="$OPTARG" ;;
    p) profile=1 ;;
    m) mip=1 ;;
    *) echo "usage: $0 [-b BUILD_DIR] [-r REF_BUILD_DIR] [-d DATA_DIR] [-s SETS] [-S SETTINGS] [-e dual|primal] [-t SECONDS] [-p] [instance ...]" >&2
       echo "       $0 -m [-b BUILD_DIR] [-d DATA_DIR] [-t SECONDS] [instance ...]" >&2
       exit 2 ;;
  esac
done
shift $((OPTIND - 1))

build="$(cd "$build" 2>/dev/null && pwd || echo "$build")"
orbe="$build/bin/orbe"
[ -x "$orbe" ] || { echo "no program $orbe: build first" >&2; exit 1; }
reforbe=""
if [ -n "$ref" ]; then
  reforbe="$(cd "$ref" 2>/dev/null && pwd || echo "$ref")/bin/orbe"
  [ -x "$reforbe" ] || { echo "no program $reforbe" >&2; exit 1; }
fi
data="$(cd "$data" && pwd)"
case "$engine" in
  dual) lptyp=2; clpalg=-dualsimplex ;;
  primal) lptyp=1; clpalg=-primalsimplex ;;
  *) echo "engine must be dual or primal" >&2; exit 2 ;;
esac

have_clp=0
command -v clp >/dev/null 2>&1 && have_clp=1
[ "$have_clp" -eq 1 ] || [ "$mip" -eq 1 ] || echo "(clp is not on the PATH: no comparison)" >&2
if [ "$profile" -eq 1 ] && ! command -v perf >/dev/null 2>&1; then
  echo "(perf is not on the PATH: no time shares)" >&2
  profile=0
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/orbe-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
# The engine compares its LP time limit in minutes.
minutes="$(awk -v s="$limit" 'BEGIN { printf "%.6g", s / 60 }')"

# Symbol -> share group, from the engine's object files: each source file of
# the LU and of the simplex belongs to one group.
symmap="$work/symbols"
# An awk function that cuts the argument list (the last balanced
# parenthesised group) off a demangled name; "(anonymous namespace)" stays.
noargs='function noargs(s,   i, d, c) {
  sub(/ const$/, "", s)
  if (substr(s, length(s)) != ")") return s
  d = 0
  for (i = length(s); i > 0; i--) {
    c = substr(s, i, 1)
    if (c == ")") d++
    else if (c == "(" && --d == 0) return substr(s, 1, i - 1)
  }
  return s
}'
: >"$symmap"
if [ "$profile" -eq 1 ]; then
  objdir="$build/CMakeFiles/orbe_engine.dir/engine"
  group_of() {
    case "$1" in
      lu/lufac*|lu/lutrian*|lu/lunucl*|lu/lusing*|lu/lumem*) echo fac ;;
      lu/luupd*) echo upd ;;
      lu/lusolve*) echo sol ;;
      simplex/dualprc*|simplex/primprc*) echo prc ;;
      simplex/dualrow*|simplex/primrat*) echo row ;;
      *) echo other ;;
    esac
  }
  for obj in "$objdir"/lu/*.o "$objdir"/simplex/*.o; do
    [ -f "$obj" ] || continue
    rel="${obj#"$objdir"/}"
    g="$(group_of "$rel")"
    [ "$g" = other ] && continue
    nm -C --defined-only "$obj" | awk -v g="$g" "$noargs"' $2 ~ /^[tTwW]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print g "\t" noargs($0) }' >>"$symmap"
  done
fi

# Shares of the groups in one perf profile: prints "fac upd sol prc row" in %.
shares() {
  perf report -i "$1" --no-children --sort symbol --stdio 2>/dev/null |
    awk -F'\t' -v map="$symmap" "$noargs"'
      BEGIN { while ((getline line < map) > 0) { split(line, f, "\t"); grp[f[2]] = f[1] } }
      /^#/ || NF == 0 { next }
      {
        line = $0
        if (match(line, /^ *[0-9.]+%/) == 0) next
        pct = substr(line, RSTART, RLENGTH); gsub(/[ %]/, "", pct)
        sym = line; sub(/^ *[0-9.]+% +\[[.a-zA-Z]\] +/, "", sym); sub(/  .*$/, "", sym); sub(/ +$/, "", sym); sym = noargs(sym)
        if (sym in grp) share[grp[sym]] += pct
      }
      END { printf "%5.1f %5.1f %5.1f %5.1f %5.1f", share["fac"], share["upd"], share["sol"], share["prc"], share["row"] }'
}

header() {
  printf "%-10s %8s %7s %4s %4s %4s" instance "orbe[s]" iters fac acc spc
  [ -n "$reforbe" ] && printf " %8s %8s %6s" "ref[s]" "reflp[s]" "vs ref"
  [ "$have_clp" -eq 1 ] && printf " %8s %7s %6s %7s %7s %6s %9s" "clp[s]" iters ratio "lp[s]" "clplp[s]" "lp rt" "vs clp"
  printf " %9s" "vs table"
  [ "$profile" -eq 1 ] && printf " %5s %5s %5s %5s %5s" fac% upd% sol% prc% row%
  printf "\n"
}

stat_value() { awk -v key="$2" '$0 ~ key { sub(".*" key "[^-0-9]*", ""); print $1; exit }' "$1" 2>/dev/null || true; }
relerr() { awk -v v="$1" -v f="$2" 'BEGIN { d = v - f; if (d < 0) d = -d; a = f < 0 ? -f : f; if (a < 1) a = 1; printf "%.1e", d / a }'; }
# Whether the instance $1 is to run: every one without names, else those named.
wanted() {
  local name="$1"
  shift
  [ $# -eq 0 ] && return 0
  case " $* " in *" $name "*) return 0 ;; esac
  return 1
}

# The MIP mode: the integer programs of miplib3 with the tests' settings.
if [ "$mip" -eq 1 ]; then
  table="$data/miplib3/optima.tsv"
  [ -f "$table" ] || { echo "no table $table" >&2; exit 1; }
  have_cbc=0
  command -v cbc >/dev/null 2>&1 && have_cbc=1
  [ "$have_cbc" -eq 1 ] || echo "(cbc is not on the PATH: no comparison)" >&2
  echo "== miplib3 (no root processing and cuts, beside root processing with the families off; time limit $limit s)"
  timer=""
  [ -x /usr/bin/time ] && timer=/usr/bin/time
  # Runs "$@" with the peak resident set size in MB written to file $1.
  peak_run() {
    local out="$1"
    shift
    if [ -n "$timer" ]; then
      "$timer" -f "%M %U %S" -o "$out" "$@"
    else
      echo 0 >"$out"
      "$@"
    fi
  }
  # Processor seconds (user and system) of a run from the same file.
  cpu() { awk '{ v = $2 + $3 } END { printf "%.2f", v }' "$1" 2>/dev/null || echo 0; }
  mb() { awk '{ v = $1 } END { printf "%.1f", (v == "" ? 0 : v) / 1024 }' "$1" 2>/dev/null || echo 0; }
  # The families-off setting of root processing, run beside the one without.
  families_off="xippre = 0
xgomct = 0
xclict = 0
ximpli = 1
xcovct = 0
xflwct = 0
xflwpa = 0
xmirct = 0"
  printf "%-10s %8s %8s %9s %6s %9s %9s %6s %8s %7s" instance "orbe[s]" "cpu[s]" nodes closed "gap[%]" "rel.err" fac/nd "nodes/s" "MB"
  printf " %8s %7s %6s %9s %6s %6s" "root[s]" xsuptm gapcl "r.nodes" "r.cls" "vs -1"
  [ "$have_cbc" -eq 1 ] && printf " %8s %8s %6s %9s %7s %6s %6s %6s" "cbc[s]" "cpu[s]" closed "cbc nd" "cbc MB" ratio "nd rt" "MB rt"
  printf "\n"
  rows="$work/mip.rows"
  : >"$rows"
  while IFS=$'\t' read -r name nrows ncols nz ints optimum source; do
    wanted "$name" "$@" || continue
    model="$data/miplib3/$name.mps"
    [ -f "$model" ] || { printf "%-10s %8s\n" "$name" "no file"; continue; }
    dir="$work/mip-$name"
    mkdir -p "$dir"
    # The profile of a run in folder $1, root processing as $2 says.
    mip_profile() {
      cat >"$1/xorbe.pro" <<EOF
xfnmps = '$model'
$2
xlppre = -1
xglgap = 1e-7
xrimpr = 1e-7
xmxmin = $minutes
xtolin = 1e-6
xtolx = 1e-6
xtolx1 = 1e-6
xtolx2 = 1e-6
xfnsta = '$1/run.sta'
xfnmsg = '$1/run.msg'
xfnlps = '$1/run.lps'
xfnips = '$1/run.ips'
xfnlog = '$1/run.log'
EOF
    }
    mip_profile "$dir" "xippre = -1"
    t0="$(now)"
    set +e
    (cd "$dir" && TMPDIR="$dir" peak_run "$dir/orbe.mem" "$orbe" >"$dir/out" 2>"$dir/err")
    rc=$?
    set -e
    secs="$(elapsed "$t0" "$(now)")"
    # The run page by its columns: labels from column 2, reals in 43-74,
    # the node count in 22-33.
    page="$(awk '
      /MIP optimization statistics - run/ { on = 1; best = ""; gap = ""; nodes = ""; done = 0 }
      on && /^ MIP-status/ { done = index($0, "search completed") > 0 }
      on && /^ best integer solution/ { best = substr($0, 43, 32) + 0 }
      on && /^ gap to best IP-solution/ { gap = substr($0, 43, 32) + 0 }
      on && /^ nodes \(total\)/ { nodes = substr($0, 22, 12) + 0 }
      on && /LU-factorizations/ { fac = substr($0, 62) + 0 }
      END { printf "%s;%s;%s;%d;%s", (nodes == "" ? "-" : nodes), (best == "" ? "-" : best), (gap == "" ? "-" : gap), done,
                   (fac == "" ? "-" : fac) }
    ' "$dir/run.sta" 2>/dev/null || echo "-;-;-;0;-")"
    IFS=';' read -r nodes best gap closed fac <<<"$page"
    [ "$closed" = 1 ] && gap=0
    if [ "$best" = "-" ]; then err="-"; else err="$(relerr "$best" "$optimum")"; fi
    [ "$gap" = "-" ] || gap="$(awk -v g="$gap" 'BEGIN { printf "%.4f", g }')"
    [ "$rc" -le 1 ] || closed="fail$rc"
    omb="$(mb "$dir/orbe.mem")"
    ocpu="$(cpu "$dir/orbe.mem")"
    facnd="$(awk -v f="$fac" -v n="$nodes" 'BEGIN { if (f == "-" || n == "-" || n + 0 < 1) print "-"; else printf "%.2f", f / n }')"
    rate="$(awk -v n="$nodes" -v t="$secs" 'BEGIN { if (n == "-") print "-"; else printf "%.0f", n / (t > 0.001 ? t : 0.001) }')"
    printf "%-10s %8s %8s %9s %6s %9s %9s %6s %8s %7s" "$name" "$secs" "$ocpu" "$nodes" "$closed" "$gap" "$err" "$facnd" "$rate" "$omb"
    # The families-off setting: root processing on, the cut families off
    # but probing; its root page's time (xsuptm), the share of the root gap
    # it closed, its nodes, whether it closed, its wall time against the
    # run without root processing.
    rdir="$dir/root"
    mkdir -p "$rdir"
    mip_profile "$rdir" "$families_off"
    r0="$(now)"
    set +e
    (cd "$rdir" && TMPDIR="$rdir" "$orbe" >"$rdir/out" 2>"$rdir/err")
    rrc=$?
    set -e
    rsecs="$(elapsed "$r0" "$(now)")"
    rpage="$(awk -v f="$optimum" '
      /Supernode processing level/ && !seen { on = 1; seen = 1 }
      on && /LP value before MIP-preprocessing/ { before = $NF + 0 }
      on && /LP value after MIP-preprocessing/ { after = $NF + 0 }
      on && /CP-time \(sec\)/ { tm = $NF + 0; on = 0 }
      /MIP optimization statistics - run/ { run = 1; done = 0 }
      run && /^ MIP-status/ { done = index($0, "search completed") > 0 }
      run && /^ nodes \(total\)/ { nodes = substr($0, 22, 12) + 0 }
      END {
        room = f - before
        gc = (room > 1e-9 || room < -1e-9) ? (after - before) / room : 1
        printf "%s;%s;%s;%d", (tm == "" ? "-" : tm), (seen ? sprintf("%.3f", gc) : "-"), (nodes == "" ? "-" : nodes), done
      }' "$rdir/run.sta" 2>/dev/null || echo "-;-;-;0")"
    IFS=';' read -r rtm rgc rnodes rclosed <<<"$rpage"
    [ "$rrc" -le 1 ] || rclosed="fail$rrc"
    rrt="$(awk -v a="$rsecs" -v b="$secs" 'BEGIN { printf "%.2f", (a + 0.1) / (b + 0.1) }')"
    printf " %8s %7s %6s %9s %6s %6s" "$rsecs" "$rtm" "$rgc" "$rnodes" "$rclosed" "$rrt"
    csecs=0 ccpu=0 cclosed=0 cnodes=0 cmb=0
    if [ "$have_cbc" -eq 1 ]; then
      c0="$(now)"
      (cd "$dir" && peak_run "$dir/cbc.mem" cbc "$model" -cuts off -preprocess off -threads 1 -sec "$limit" -solve >"$dir/cbc.out" 2>&1) || true
      csecs="$(elapsed "$c0" "$(now)")"
      grep -q "^Result - Optimal solution found" "$dir/cbc.out" && cclosed=1
      cnodes="$(awk '/^Enumerated nodes:/ { v = $3 } END { print (v == "" ? 0 : v) }' "$dir/cbc.out")"
      cmb="$(mb "$dir/cbc.mem")"
      ccpu="$(cpu "$dir/cbc.mem")"
      ratio="$(awk -v a="$secs" -v b="$csecs" 'BEGIN { printf "%.2f", (a + 0.1) / (b + 0.1) }')"
      ndrt="$(awk -v a="$nodes" -v b="$cnodes" 'BEGIN { if (a == "-") print "-"; else printf "%.2f", (a + 1) / (b + 1) }')"
      mbrt="$(awk -v a="$omb" -v b="$cmb" 'BEGIN { if (b + 0 <= 0) print "-"; else printf "%.2f", a / b }')"
      printf " %8s %8s %6s %9s %7s %6s %6s %6s" "$csecs" "$ccpu" "$cclosed" "$cnodes" "$cmb" "$ratio" "$ndrt" "$mbrt"
    fi
    printf "\n"
    echo "$secs $csecs $closed $cclosed ${nodes/-/0} $cnodes ${fac/-/0} $omb $cmb $ncols $ocpu $ccpu" >>"$rows"
  done < <(tail -n +2 "$table")
  if [ -s "$rows" ]; then
    awk -v cbc="$have_cbc" '
      { n++; if ($3 == "1") c++; if ($4 == "1") cc++
        if ($3 == "1" && $4 == "1") {
          both++; s += log(($1 + 0.1) / ($2 + 0.1)); sc += log(($11 + 0.1) / ($12 + 0.1)); sn += log(($5 + 1) / ($6 + 1))
        }
        if ($5 >= 1000 && $7 / $5 > most) most = $7 / $5
        cols[n] = $10; mo[n] = $8; mc[n] = $9 }
      END {
        printf "-- %d instances: orbe closed %d; most LU factorizations per node on runs of 1,000 nodes or more %.2f\n", n, c, most
        if (cbc == 1) {
          printf "-- cbc closed %d; both closed %d", cc, both
          if (both > 0) printf ", orbe/cbc geometric mean (0.1 s shift) %.2f, of processor time %.2f, of the nodes (+1) %.2f",
                               exp(s / both), exp(sc / both), exp(sn / both)
          printf "\n"
          # The five models of most columns: the largest memory ratio.
          for (k = 1; k <= 5 && k <= n; k++) {
            b = 0
            for (i = 1; i <= n; i++) if (!(i in used) && (b == 0 || cols[i] > cols[b])) b = i
            used[b] = 1
            if (mc[b] > 0 && mo[b] / mc[b] > mr) mr = mo[b] / mc[b]
          }
          printf "-- peak memory orbe/cbc on the five models of most columns: at most %.2f\n", mr
        }
      }' "$rows"
  fi
  exit 0
fi

for setting in $settings; do
case "$setting" in
  default) prepline=""; clppre=on; what="default settings: LP preprocessing on" ;;
  noprep) prepline="xlppre = -1"; clppre=off; what="no LP preprocessing" ;;
  *) echo "a setting is default or noprep" >&2; exit 2 ;;
esac
for set in $sets; do
  dir_set="$data/$set"
  table="$dir_set/optima.tsv"
  [ -f "$table" ] || { echo "no table $table" >&2; exit 1; }
  echo "== $set ($engine simplex, $what)"
  header
  rows="$work/$set-$setting.rows"
  : >"$rows"
  while IFS=$'\t' read -r name nrows ncols nz ints optimum source; do
    wanted "$name" "$@" || continue
    model="$dir_set/$name.mps"
    [ -f "$model" ] || { printf "%-10s %8s\n" "$name" "no file"; continue; }
    dir="$work/$setting-$set-$name"
    mkdir -p "$dir"
    # The profile of a run whose files lie in folder $1.
    profile_in() {
      cat >"$1/xorbe.pro" <<EOF
xfnmps = '$model'
$prepline
xlpmip = 0
xlptyp = $lptyp
xmxtlp = $minutes
xfnsta = '$1/run.sta'
xfnmsg = '$1/run.msg'
xfnlps = '$1/run.lps'
xfnlog = '$1/run.log'
EOF
    }
    profile_in "$dir"
    t0="$(now)"
    set +e
    (cd "$dir" && "$orbe" >"$dir/out" 2>"$dir/err")
    rc=$?
    set -e
    t1="$(now)"
    secs="$(elapsed "$t0" "$t1")"
    iters="$(stat_value "$dir/run.sta" "simplex iterations")"
    nfac="$(stat_value "$dir/run.sta" "no of reinv.")"
    nacc="$(stat_value "$dir/run.sta" "reinv. \\(accuracy\\)")"
    nspc="$(stat_value "$dir/run.sta" "reinv. \\(space\\)")"
    lpsecs="$(stat_value "$dir/run.sta" "total cp-time \\(sec\\)")"
    value="$(awk '/- LP solved - optimal value/ { v = $NF } END { if (v != "") print v }' "$dir/out")"
    [ "$rc" -eq 0 ] && [ -n "$value" ] || value=""
    printf "%-10s %8s %7s %4s %4s %4s" "$name" "$secs" "${iters:--}" "${nfac:--}" "${nacc:--}" "${nspc:--}"
    rsecs=0 rlpsecs=0
    if [ -n "$reforbe" ]; then
      mkdir -p "$dir/ref"
      profile_in "$dir/ref"
      r0="$(now)"
      (cd "$dir/ref" && "$reforbe" >"$dir/ref/out" 2>"$dir/ref/err") || true
      r1="$(now)"
      rsecs="$(elapsed "$r0" "$r1")"
      rlpsecs="$(stat_value "$dir/ref/run.sta" "total cp-time \\(sec\\)")"
      printf " %8s %8s %6s" "$rsecs" "${rlpsecs:--}" "$(awk -v a="$secs" -v b="$rsecs" 'BEGIN { printf "%.2f", (a + 0.1) / (b + 0.1) }')"
    fi
    csecs=0 clpsecs=0
    if [ "$have_clp" -eq 1 ]; then
      c0="$(now)"
      (cd "$dir" && clp "$model" -presolve "$clppre" "$clpalg" >"$dir/clp.out" 2>&1) || true
      c1="$(now)"
      csecs="$(elapsed "$c0" "$c1")"
      citers="$(awk '/^Optimal objective/ { for (i = 1; i <= NF; i++) if ($i == "iterations") print $(i - 1) }' "$dir/clp.out")"
      cvalue="$(awk '/^Optimal objective/ { print $3 }' "$dir/clp.out")"
      # "... iterations time T" (", Presolve P" follows with its presolve on).
      clpsecs="$(awk '/^Optimal objective/ { for (i = 1; i < NF; i++) if ($i == "time") { v = $(i + 1); sub(/,$/, "", v); print v } }' "$dir/clp.out")"
      lpratio="$(awk -v a="${lpsecs:-0}" -v b="${clpsecs:-0}" 'BEGIN { printf "%.2f", (a + 0.1) / (b + 0.1) }')"
      ratio="$(awk -v a="$secs" -v b="$csecs" 'BEGIN { printf "%.2f", (a + 0.1) / (b + 0.1) }')"
      if [ -n "$value" ] && [ -n "$cvalue" ]; then vc="$(relerr "$value" "$cvalue")"; else vc="-"; fi
      printf " %8s %7s %6s %7s %7s %6s %9s" "$csecs" "${citers:--}" "$ratio" "${lpsecs:--}" "${clpsecs:--}" "$lpratio" "$vc"
    fi
    # The MIP table lists integer optima: only netlib's are the LP's own.
    vt="-"
    if [ -z "$value" ]; then
      vt="failed($rc)"
    elif [ "$ints" = 0 ]; then
      vt="$(relerr "$value" "$optimum")"
    fi
    printf " %9s" "$vt"
    if [ "$profile" -eq 1 ]; then
      (cd "$dir" && perf record -q -F 2000 -o "$dir/perf.data" "$orbe" >/dev/null 2>&1) || true
      printf " %s" "$(shares "$dir/perf.data")"
      rm -f "$dir/perf.data"
    fi
    printf "\n"
    echo "$secs $csecs ${nfac:-0} ${nacc:-0} ${nspc:-0} ${lpsecs:-0} ${clpsecs:-0} $rsecs ${rlpsecs:-0}" >>"$rows"
  done < <(tail -n +2 "$table")
  if [ -s "$rows" ]; then
    awk -v clp="$have_clp" -v ref="${reforbe:+1}" '
      { n++; fac += $3; acc += $4; spc += $5; to += $1; tc += $2; s += log(($1 + 0.1) / ($2 + 0.1))
        lo += $6; lc += $7; sl += log(($6 + 0.1) / ($7 + 0.1))
        tr += $8; lr += $9; sr += log(($8 + 0.1) / ($2 + 0.1)); srl += log(($9 + 0.1) / ($7 + 0.1))
        so += log(($1 + 0.1) / ($8 + 0.1)) }
      END {
        printf "-- %d instances: orbe %.2f s in all, %d factorizations, %d for accuracy (%.1f %%), %d for space\n",
               n, to, fac, acc, (fac > 0 ? 100 * acc / fac : 0), spc
        if (clp == 1)
          printf "-- orbe/clp: geometric mean (0.1 s shift) %.2f, total %.2f (clp %.2f s in all)\n",
                 exp(s / n), (tc > 0 ? to / tc : 0), tc
        if (clp == 1)
          printf "-- solve times alone (orbe LP cp-time, clp solve time): geometric mean %.2f, total %.2f (%.2f s against %.2f s)\n",
                 exp(sl / n), (lc > 0 ? lo / lc : 0), lo, lc
        if (ref == 1) {
          printf "-- orbe/ref: geometric mean (0.1 s shift) %.2f, total %.2f (ref %.2f s in all)\n",
                 exp(so / n), (tr > 0 ? to / tr : 0), tr
          if (clp == 1) {
            printf "-- ref/clp: geometric mean (0.1 s shift) %.2f, total %.2f\n", exp(sr / n), (tc > 0 ? tr / tc : 0)
            printf "-- ref solve times alone against clp: geometric mean %.2f, total %.2f (%.2f s)\n",
                   exp(srl / n), (lc > 0 ? lr / lc : 0), lr
          }
        }
      }' "$rows"
  fi
done
done
exit 0
