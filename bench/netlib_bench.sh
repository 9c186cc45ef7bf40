#!/usr/bin/env bash
# Times the stand-alone program orbe on the netlib LPs and on the LP
# relaxations of the MIP set (the lists of their optima.tsv) at two settings,
# the default one (LP preprocessing on) and without LP preprocessing, side by
# side with Debian's clp (package coinor-clp) when it is on the PATH, run
# with the same simplex and its presolve on or off to match.
#
#   bench/netlib_bench.sh [-b BUILD_DIR] [-r REF_BUILD_DIR] [-d DATA_DIR] [-s SETS] [-S SETTINGS]
#                         [-e dual|primal] [-t SECONDS] [-p] [instance ...]
#   bench/netlib_bench.sh -m [-b BUILD_DIR] [-d DATA_DIR] [-S kit|default] [-f] [-j JOBS]
#                         [-t SECONDS] [instance ...]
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
# With -m (MIP mode) it solves the integer programs of miplib3 instead, at
# the MIP SETTINGS ("kit" without -S, or "default"; "kit default" runs both),
# with the search's time limit SECONDS (default 60, counted from the LP
# start), one model at a time or, with -j JOBS, up to JOBS models at once
# (each model's runs in turn; the times are then taken on a loaded machine).
#
# "kit" is the integer phase's setting of the tests (no root processing and
# cuts, no LP preprocessing, gaps 1e-7, feasibility tolerances 1e-6). Per
# instance: the wall time and the processor time (user and system,
# "cpu[s]", when /usr/bin/time is there), the nodes ("nodes (total)" of the
# run page), whether the search completed (1) or stopped (0), the final gap
# (%) and the relative error of the best value against the table, the LU
# factorizations per node ("fac/nd": the run page's "LU-factorizations" over
# its nodes, the root LP's among them), the nodes per second of wall time and
# the peak resident memory in MB (GNU time's maximum resident set size, when
# /usr/bin/time is there). Each instance runs a second time at the
# families-off setting (root processing on with xippre 0, the cut families
# off but probing, ximpli 1): its wall time ("root[s]"), the root page's time
# ("xsuptm"), the share of the gap between the root LP and the optimum that
# root processing closed ("gapcl"), its nodes and whether it closed
# ("r.nodes", "r.cls"), and its wall time against the run without root
# processing ("vs -1", 0.1 s shift). With cbc (Debian's coinor-cbc) on the
# PATH it runs "cbc <file> -cuts off -preprocess off -threads 1 -sec SECONDS
# -solve" on the same files: its wall and processor times (cbc's -sec limits
# processor time, orbe's limit is wall time, so on a busy machine cbc runs
# longer by the clock), whether it proved optimality, its nodes ("Enumerated
# nodes") and peak memory, and the ratios orbe/cbc of the wall times, the
# nodes and the peak memory; it closes with the count each program closed
# and, over those both closed, the geometric means of the wall and of the
# processor time ratios (0.1 s shift) and of the node ratios (nodes + 1), the
# most factorizations per node among orbe's runs of 1,000 nodes or more and
# the memory ratio of the five models of most columns.
#
# "default" leaves every setting at its default but the time limit (the
# profile holds xmxmin alone besides the file names): root processing, the
# default cut families, LP preprocessing, gaps 1e-4. Per instance: the wall
# and processor times, the nodes, whether the search completed, the final gap
# (%), the relative error of the best value, the root gap closed "g" =
# (after - before) / (f* - before) from the root page's two LP values (0 when
# f* = before), "g.last" the same from the last root page (a restart of the
# search from a new incumbent runs root processing again), and the cuts the
# pool added to the LP ("cuts", its last page). A completed search whose
# best value lies farther than 2e-4 (|f*| + 1) from the table's (the default
# gaps' allowance) is a wrong claim, marked "!" and named in the closing
# lines. With highs on the PATH it runs "highs --time_limit SECONDS
# --threads 1 <file>" (closed when it reports the model status "Optimal"),
# with cbc "cbc <file> -threads 1 -sec SECONDS -solve" (closed on "Optimal
# solution found"), both at their own defaults: each one's wall and
# processor times, whether it closed, and the ratio of orbe's wall time to
# its (0.1 s shift). It closes with each program's count, the count of
# orbe's searches that completed within SECONDS of wall time, and, per other
# program, the geometric means of the wall and of the processor time ratios
# over the models both closed. HIGHS and CBC in the environment name other
# programs to run in their places (empty: none); a program not found is
# skipped.
#
# With -f (with -m; without -S it runs alone) the run closes with the root
# table: one row per cut family (its switch alone turning it on, the pool
# page's family id by name) and per switchable root step (probing, bound
# reduction, coefficient reduction, Euclidean reduction, LP-guided probing),
# from runs that end after the root node (xmxnod = 1) at the default
# setting: the cuts the family added to the LP ("added", the "cut pool"
# page, summed over the models), the root gap closed with it alone ("g
# alone", mean over the models), the gap lost with it left out ("g lost":
# the default run's g less the g of the run with its switch off; "-" for
# what is off by default) and the root seconds of those two runs ("CP-time
# (sec)" of the root page, summed). "Alone" is, for a family, every family
# off but it, the root steps at their defaults (the families-off setting,
# probing on); for a root step, every family and every other step off. Three
# rows head the table: the default setting, the families-off setting and
# the one with the steps off too.
set -euo pipefail

src="$(cd "$(dirname "$0")/.." && pwd)"
build="$src/build"
ref=""
data="$src/../shared/data"
sets="netlib miplib3"
settings=""
engine=dual
limit=60
profile=0
mip=0
table_rows=0
jobs=1
while getopts "b:r:d:s:S:e:t:pmfj:" opt; do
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
    f) table_rows=1 ;;
    j) jobs="$OPTARG" ;;
    *) echo "usage: $0 [-b BUILD_DIR] [-r REF_BUILD_DIR] [-d DATA_DIR] [-s SETS] [-S SETTINGS] [-e dual|primal] [-t SECONDS] [-p] [instance ...]" >&2
       echo "       $0 -m [-b BUILD_DIR] [-d DATA_DIR] [-S kit|default] [-f] [-j JOBS] [-t SECONDS] [instance ...]" >&2
       exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ -z "$settings" ]; then
  if [ "$mip" -eq 0 ]; then
    settings="default noprep"
  elif [ "$table_rows" -eq 0 ]; then
    settings=kit
  else
    settings=none
  fi
fi
case "$jobs" in ''|*[!0-9]*|0) echo "JOBS is a positive number" >&2; exit 2 ;; esac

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

# The MIP mode: the integer programs of miplib3 at the kit's and at the
# default settings, and the root table.
if [ "$mip" -eq 1 ]; then
  table="$data/miplib3/optima.tsv"
  [ -f "$table" ] || { echo "no table $table" >&2; exit 1; }
  for setting in $settings; do
    case "$setting" in kit | default | none) ;; *) echo "a MIP setting is kit or default" >&2; exit 2 ;; esac
  done
  # The other programs: HIGHS and CBC name them (empty: none), else the PATH's.
  cbc_bin="$(command -v "${CBC-cbc}" 2>/dev/null || true)"
  highs_bin="$(command -v "${HIGHS-highs}" 2>/dev/null || true)"
  have_cbc=0 have_highs=0
  [ -n "$cbc_bin" ] && have_cbc=1
  [ -n "$highs_bin" ] && have_highs=1
  [ "$have_cbc" -eq 1 ] || echo "(cbc is not on the PATH: no comparison with it)" >&2
  case " $settings " in
    *" default "*) [ "$have_highs" -eq 1 ] || echo "(highs is not on the PATH: no comparison with it)" >&2 ;;
  esac
  timer=""
  [ -x /usr/bin/time ] && timer=/usr/bin/time
  # A run that outlives its time limit by far (ten times over: cbc limits
  # processor time, which a loaded machine stretches) is ended (status 124).
  guard=()
  command -v timeout >/dev/null 2>&1 && guard=(timeout -k 10 "$((limit * 10 + 60))")
  # Runs "$@" with the peak resident set size in KB and the user and system
  # seconds written to file $1.
  peak_run() {
    local out="$1"
    shift
    if [ -n "$timer" ]; then
      "$timer" -f "%M %U %S" -o "$out" "${guard[@]}" "$@"
    else
      echo 0 >"$out"
      "${guard[@]}" "$@"
    fi
  }
  # Processor seconds (user and system) of a run from the same file.
  cpu() { awk '{ v = $2 + $3 } END { printf "%.2f", v }' "$1" 2>/dev/null || echo 0; }
  mb() { awk '{ v = $1 } END { printf "%.1f", (v == "" ? 0 : v) / 1024 }' "$1" 2>/dev/null || echo 0; }
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (a + 0.1) / (b + 0.1) }'; }
  # The families-off setting: every cut family off but probing (ximpli 1),
  # the root steps at their defaults.
  families_off="xippre = 0
xgomct = 0
xclict = 0
ximpli = 1
xcovct = 0
xflwct = 0
xflwpa = 0
xmirct = 0"
  # The root steps that can be switched off.
  steps_off="xbndrd = 0
ximpli = 0
xcored = 0
xeucrd = 0
xprlev = 0"

  # The instances to run, in the table's order.
  names=() optima=() columns=()
  while IFS=$'\t' read -r name nrows ncols nz ints optimum source; do
    wanted "$name" "$@" || continue
    names+=("$name") optima+=("$optimum") columns+=("$ncols")
  done < <(tail -n +2 "$table")

  # Runs "$1 i" for each instance i, up to $jobs at once, each writing its
  # line into a file of its own; prints the lines in the table's order as
  # they come.
  # The records of the instances run under "$1", in table order, into
# $work/$1.rows.
collect_rows() {
  local name
  : >"$work/$1.rows"
  for name in "${names[@]}"; do
    [ -f "$work/$1-$name/rec" ] && cat "$work/$1-$name/rec" >>"$work/$1.rows"
  done
  return 0
}

each_instance() {
    local fn="$1" i next=0
    rm -f "$work/$fn".*
    for i in "${!names[@]}"; do
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
      ( "$fn" "$i" >"$work/$fn.$i.line" 2>"$work/$fn.$i.err" || true; : >"$work/$fn.$i.done" ) &
      while [ "$next" -lt "${#names[@]}" ] && [ -f "$work/$fn.$next.done" ]; do
        cat "$work/$fn.$next.line"; next=$((next + 1))
      done
    done
    wait
    while [ "$next" -lt "${#names[@]}" ]; do cat "$work/$fn.$next.line"; next=$((next + 1)); done
  }

  # The run page by its columns: labels from column 2, reals in 43-74, the
  # node count in 22-33: "nodes;best;gap;completed;factorizations".
  run_page() {
    awk '
      /MIP optimization statistics - run/ { on = 1; best = ""; gap = ""; nodes = ""; done = 0 }
      on && /^ MIP-status/ { done = index($0, "search completed") > 0 }
      on && /^ best integer solution/ { best = substr($0, 43, 32) + 0 }
      on && /^ gap to best IP-solution/ { gap = substr($0, 43, 32) + 0 }
      on && /^ nodes \(total\)/ { nodes = substr($0, 22, 12) + 0 }
      on && /LU-factorizations/ { fac = substr($0, 62) + 0 }
      END { printf "%s;%s;%s;%d;%s", (nodes == "" ? "-" : nodes), (best == "" ? "-" : best), (gap == "" ? "-" : gap), done,
                   (fac == "" ? "-" : fac) }
    ' "$1" 2>/dev/null || echo "-;-;-;0;-"
  }
  # The first root page and the last cut pool page against the optimum $2:
  # "g;seconds;added;g.last" with g = (after - before) / (f* - before) (0
  # when f* = before, "-" without a page), the root page's CP-time, the cuts
  # the pool page counts as added for the family named $3 ("total" for all),
  # and g of the last root page (a restart of the search from a new
  # incumbent runs root processing again).
  root_figures() {
    awk -v f="$2" -v fam="$3" '
      /Supernode processing level/ { on = 1; pages++ }
      on && /LP value before MIP-preprocessing/ { if (pages == 1) before = $NF + 0 }
      on && /LP value after MIP-preprocessing/ { if (pages == 1) after = $NF + 0; last = $NF + 0 }
      on && /CP-time \(sec\)/ { if (pages == 1) tm = $NF + 0; on = 0 }
      # The pool page: a family line holds its name and " cuts" in columns
      # 2-23 and its count in 24-35; the total line says "total cuts added".
      /^ +cut pool *$/ { pool = 1 }
      pool {
        label = substr($0, 2, 22); sub(/ +$/, "", label)
        want = (fam == "total" ? "total cuts added" : fam " cuts")
        if (label == want) { v = substr($0, 24, 12) + 0; if (v > added) added = v; any = 1 }
      }
      END {
        room = f - before; a = f < 0 ? -f : f; if (a < 1) a = 1
        open = room > 1e-9 * a || room < -1e-9 * a
        gc = open ? (after - before) / room : 0; gl = open ? (last - before) / room : 0
        printf "%s;%s;%s;%s", (pages ? sprintf("%.3f", gc) : "-"), (tm == "" ? "-" : tm), (any ? added : "-"),
               (pages ? sprintf("%.3f", gl) : "-")
      }' "$1" 2>/dev/null || echo "-;-;-;-"
  }

  # The profile of a run on model $2 in folder $1 with the lines $3.
  run_profile() {
    cat >"$1/xorbe.pro" <<PRO
xfnmps = '$2'
$3
xfnsta = '$1/run.sta'
xfnmsg = '$1/run.msg'
xfnlps = '$1/run.lps'
xfnips = '$1/run.ips'
xfnlog = '$1/run.log'
PRO
  }
  # The kit's settings, with root processing as $1 says.
  kit_lines() {
    printf '%s\n' "$1" "xlppre = -1" "xglgap = 1e-7" "xrimpr = 1e-7" "xmxmin = $minutes" \
      "xtolin = 1e-6" "xtolx = 1e-6" "xtolx1 = 1e-6" "xtolx2 = 1e-6"
  }
  # orbe in folder $1 (TMPDIR there too), its peak memory and times in $1/orbe.mem.
  orbe_in() {
    (cd "$1" && TMPDIR="$1" peak_run "$1/orbe.mem" "$orbe" >"$1/out" 2>"$1/err")
  }

  # ---- the kit's settings ---------------------------------------------------

  kit_instance() {
    local i="$1" name="${names[$1]}" optimum="${optima[$1]}"
    local model="$data/miplib3/$name.mps" dir="$work/kit-$name" rc rrc
    [ -f "$model" ] || { printf "%-10s %8s\n" "$name" "no file"; return 0; }
    mkdir -p "$dir"
    run_profile "$dir" "$model" "$(kit_lines "xippre = -1")"
    local t0; t0="$(now)"
    set +e; orbe_in "$dir"; rc=$?; set -e
    local secs; secs="$(elapsed "$t0" "$(now)")"
    local nodes best gap closed fac err
    IFS=';' read -r nodes best gap closed fac <<<"$(run_page "$dir/run.sta")"
    [ "$closed" = 1 ] && gap=0
    if [ "$best" = "-" ]; then err="-"; else err="$(relerr "$best" "$optimum")"; fi
    [ "$gap" = "-" ] || gap="$(awk -v g="$gap" 'BEGIN { printf "%.4f", g }')"
    [ "$rc" -le 1 ] || closed="fail$rc"
    local omb ocpu facnd rate
    omb="$(mb "$dir/orbe.mem")"
    ocpu="$(cpu "$dir/orbe.mem")"
    facnd="$(awk -v f="$fac" -v n="$nodes" 'BEGIN { if (f == "-" || n == "-" || n + 0 < 1) print "-"; else printf "%.2f", f / n }')"
    rate="$(awk -v n="$nodes" -v t="$secs" 'BEGIN { if (n == "-") print "-"; else printf "%.0f", n / (t > 0.001 ? t : 0.001) }')"
    printf "%-10s %8s %8s %9s %6s %9s %9s %6s %8s %7s" "$name" "$secs" "$ocpu" "$nodes" "$closed" "$gap" "$err" "$facnd" "$rate" "$omb"
    # The families-off setting: root processing on, the cut families off
    # but probing; its root page's time (xsuptm), the share of the root gap
    # it closed, its nodes, whether it closed, its wall time against the
    # run without root processing.
    local rdir="$dir/root"
    mkdir -p "$rdir"
    run_profile "$rdir" "$model" "$(kit_lines "$families_off")"
    local r0; r0="$(now)"
    set +e; orbe_in "$rdir"; rrc=$?; set -e
    local rsecs rgc rtm radd rlast rnodes rbest rgap rclosed rfac
    rsecs="$(elapsed "$r0" "$(now)")"
    IFS=';' read -r rgc rtm radd rlast <<<"$(root_figures "$rdir/run.sta" "$optimum" total)"
    IFS=';' read -r rnodes rbest rgap rclosed rfac <<<"$(run_page "$rdir/run.sta")"
    [ "$rrc" -le 1 ] || rclosed="fail$rrc"
    printf " %8s %7s %6s %9s %6s %6s" "$rsecs" "$rtm" "$rgc" "$rnodes" "$rclosed" "$(ratio "$rsecs" "$secs")"
    local csecs=0 ccpu=0 cclosed=0 cnodes=0 cmb=0
    if [ "$have_cbc" -eq 1 ]; then
      local c0; c0="$(now)"
      (cd "$dir" && peak_run "$dir/cbc.mem" "$cbc_bin" "$model" -cuts off -preprocess off -threads 1 -sec "$limit" -solve >"$dir/cbc.out" 2>&1) || true
      csecs="$(elapsed "$c0" "$(now)")"
      grep -q "^Result - Optimal solution found" "$dir/cbc.out" && cclosed=1
      cnodes="$(awk '/^Enumerated nodes:/ { v = $3 } END { print (v == "" ? 0 : v) }' "$dir/cbc.out")"
      cmb="$(mb "$dir/cbc.mem")"
      ccpu="$(cpu "$dir/cbc.mem")"
      local ndrt mbrt
      ndrt="$(awk -v a="$nodes" -v b="$cnodes" 'BEGIN { if (a == "-") print "-"; else printf "%.2f", (a + 1) / (b + 1) }')"
      mbrt="$(awk -v a="$omb" -v b="$cmb" 'BEGIN { if (b + 0 <= 0) print "-"; else printf "%.2f", a / b }')"
      printf " %8s %8s %6s %9s %7s %6s %6s %6s" "$csecs" "$ccpu" "$cclosed" "$cnodes" "$cmb" "$(ratio "$secs" "$csecs")" "$ndrt" "$mbrt"
    fi
    printf "\n"
    echo "$secs $csecs $closed $cclosed ${nodes/-/0} $cnodes ${fac/-/0} $omb $cmb ${columns[$i]} $ocpu $ccpu" >"$dir/rec"
  }

  run_kit() {
    echo "== miplib3 (no root processing and cuts, beside root processing with the families off; time limit $limit s)"
    printf "%-10s %8s %8s %9s %6s %9s %9s %6s %8s %7s" instance "orbe[s]" "cpu[s]" nodes closed "gap[%]" "rel.err" fac/nd "nodes/s" "MB"
    printf " %8s %7s %6s %9s %6s %6s" "root[s]" xsuptm gapcl "r.nodes" "r.cls" "vs -1"
    [ "$have_cbc" -eq 1 ] && printf " %8s %8s %6s %9s %7s %6s %6s %6s" "cbc[s]" "cpu[s]" closed "cbc nd" "cbc MB" ratio "nd rt" "MB rt"
    printf "\n"
    each_instance kit_instance
    local rows="$work/kit.rows"
    collect_rows kit
    [ -s "$rows" ] || return 0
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
  }

  # ---- the default settings -------------------------------------------------

  default_instance() {
    local i="$1" name="${names[$1]}" optimum="${optima[$1]}"
    local model="$data/miplib3/$name.mps" dir="$work/default-$name" rc
    [ -f "$model" ] || { printf "%-10s %8s\n" "$name" "no file"; return 0; }
    mkdir -p "$dir"
    run_profile "$dir" "$model" "xmxmin = $minutes"
    local t0; t0="$(now)"
    set +e; orbe_in "$dir"; rc=$?; set -e
    local secs; secs="$(elapsed "$t0" "$(now)")"
    local nodes best gap closed fac err g tm cuts glast wrong=0
    IFS=';' read -r nodes best gap closed fac <<<"$(run_page "$dir/run.sta")"
    IFS=';' read -r g tm cuts glast <<<"$(root_figures "$dir/run.sta" "$optimum" total)"
    [ "$closed" = 1 ] && gap=0
    if [ "$best" = "-" ]; then err="-"; else err="$(relerr "$best" "$optimum")"; fi
    [ "$gap" = "-" ] || gap="$(awk -v g="$gap" 'BEGIN { printf "%.4f", g }')"
    # A completed search must end within the default gaps' allowance.
    if [ "$closed" = 1 ]; then
      wrong="$(awk -v v="$best" -v f="$optimum" 'BEGIN { a = f < 0 ? -f : f; d = v - f; if (d < 0) d = -d
                                                        print (v == "-" || d > 2e-4 * (a + 1)) ? 1 : 0 }')"
    fi
    [ "$rc" -le 1 ] || closed="fail$rc"
    local shown="$closed"
    [ "$wrong" = 1 ] && shown="$closed!"
    local ocpu hsecs=0 hcpu=0 hclosed=0 csecs=0 ccpu=0 cclosed=0
    ocpu="$(cpu "$dir/orbe.mem")"
    printf "%-10s %8s %8s %9s %6s %9s %9s %6s %6s %6s" "$name" "$secs" "$ocpu" "$nodes" "$shown" "$gap" "$err" "$g" "$glast" "$cuts"
    if [ "$have_highs" -eq 1 ]; then
      local h0; h0="$(now)"
      (cd "$dir" && peak_run "$dir/highs.mem" "$highs_bin" --time_limit "$limit" --threads 1 "$model" >"$dir/highs.out" 2>&1) || true
      hsecs="$(elapsed "$h0" "$(now)")"
      hcpu="$(cpu "$dir/highs.mem")"
      grep -Eq '[Ss]tatus[[:space:]]*:[[:space:]]*Optimal[[:space:]]*$' "$dir/highs.out" && hclosed=1
      printf " %8s %8s %6s %6s" "$hsecs" "$hcpu" "$hclosed" "$(ratio "$secs" "$hsecs")"
    fi
    if [ "$have_cbc" -eq 1 ]; then
      local c0; c0="$(now)"
      (cd "$dir" && peak_run "$dir/cbc.mem" "$cbc_bin" "$model" -threads 1 -sec "$limit" -solve >"$dir/cbc.out" 2>&1) || true
      csecs="$(elapsed "$c0" "$(now)")"
      ccpu="$(cpu "$dir/cbc.mem")"
      grep -q "^Result - Optimal solution found" "$dir/cbc.out" && cclosed=1
      printf " %8s %8s %6s %6s" "$csecs" "$ccpu" "$cclosed" "$(ratio "$secs" "$csecs")"
    fi
    printf "\n"
    echo "$name $secs $closed $wrong ${g/-/0} $hsecs $hclosed $csecs $cclosed $ocpu $hcpu $ccpu ${glast/-/0}" >"$dir/rec"
  }

  run_default() {
    echo "== miplib3 (default settings: root processing, cuts, LP preprocessing, gaps 1e-4; time limit $limit s)"
    printf "%-10s %8s %8s %9s %6s %9s %9s %6s %6s %6s" instance "orbe[s]" "cpu[s]" nodes closed "gap[%]" "rel.err" g g.last cuts
    [ "$have_highs" -eq 1 ] && printf " %8s %8s %6s %6s" "highs[s]" "cpu[s]" closed ratio
    [ "$have_cbc" -eq 1 ] && printf " %8s %8s %6s %6s" "cbc[s]" "cpu[s]" closed ratio
    printf "\n"
    each_instance default_instance
    local rows="$work/default.rows"
    collect_rows default
    [ -s "$rows" ] || return 0
    awk -v limit="$limit" -v highs="$have_highs" -v cbc="$have_cbc" '
      { n++; gs += $5; gl += $13
        if ($3 == "1") { c++; if ($2 <= limit) cl++ }
        if ($4 == "1") bad = bad " " $1
        if ($7 == "1") hc++
        if ($9 == "1") cc++
        if ($3 == "1" && $7 == "1") { hb++; hs += log(($2 + 0.1) / ($6 + 0.1)); hp += log(($10 + 0.1) / ($11 + 0.1)) }
        if ($3 == "1" && $9 == "1") { cb++; cs += log(($2 + 0.1) / ($8 + 0.1)); cp += log(($10 + 0.1) / ($12 + 0.1)) } }
      END {
        printf "-- %d instances: orbe closed %d (%d within %s s of wall time), mean root gap closed %.3f (%.3f on the last root page); wrong claims:%s\n",
               n, c, cl, limit, gs / n, gl / n, (bad == "" ? " none" : bad)
        if (highs == 1) {
          printf "-- highs closed %d; both closed %d", hc, hb
          if (hb > 0) printf ", orbe/highs geometric mean (0.1 s shift) %.2f, of processor time %.2f", exp(hs / hb), exp(hp / hb)
          printf "\n"
        }
        if (cbc == 1) {
          printf "-- cbc closed %d; both closed %d", cc, cb
          if (cb > 0) printf ", orbe/cbc geometric mean (0.1 s shift) %.2f, of processor time %.2f", exp(cs / cb), exp(cp / cb)
          printf "\n"
        }
      }' "$rows"
  }

  # ---- the root table ---------------------------------------------------------

  # A row: its name, the switch that turns it on (alone), the one that
  # leaves it out ("" when it is off by default) and, for a family, its
  # name on the pool page (the family id's name).
  family_rows=(
    "1|Gomory|xgomct = 2|xgomct = 0"
    "2|implication|ximpli = 2|ximpli = 1"
    "3|clique|xclict = 2|xclict = 0"
    "4|cover|xcovct = 2|xcovct = 0"
    "5|flow cover|xflwct = 4|xflwct = 0"
    "6|mir|xmirct = 3|xmirct = 0"
    "7|strong CG|xscgct = 1|"
    "8|flow path|xflwpa = 1|"
    "10|lift & project|xlapct = 1|"
    "11|lift & project v2|xlp2ct = 1|"
    "12|reduce & split|xrasct = 1|"
    "13|pivot & reduce|xparct = 1|"
    "14|pivot & reduce v2|xpr2ct = 1|"
    "15|combined Gomory|xcgoct = 1|"
    "16|mr (HC)|xmtrgo = 1|"
    "17|mr (T1)|xmtrt1 = 1|"
    "18|mr (T2)|xmtrt2 = 1|"
    "19|mr (T3)|xmtrt3 = 1|"
    "20|mr (SP)|xmtrsp = 1|"
    "21|lifted mr (HC)|xmtlgo = 1|"
    "22|lifted mr (T1)|xmtlt1 = 1|"
    "23|lifted mr (T2)|xmtlt2 = 1|"
    "24|lifted mr (T3)|xmtlt3 = 1|"
    "25|lifted mr (SP)|xmtlsp = 1|"
    "26|zero-half|xzhcut = 1|"
  )
  step_rows=(
    "-|probing|ximpli = 1|ximpli = 0"
    "-|bound reduction|xbndrd = 2|xbndrd = 0"
    "-|coefficient reduction|xcored = 1|xcored = 0"
    "-|Euclidean reduction|xeucrd = 1|xeucrd = 0"
    "-|LP-guided probing|xprlev = 1|xprlev = 0"
  )

  # One run that ends after the root node, in folder $1 on the model $2
  # against the optimum $3 with the lines $4; prints g, seconds and added for the
  # pool name $5, separated by "|".
  root_run() {
    mkdir -p "$1"
    run_profile "$1" "$2" "xmxmin = $minutes
xmxnod = 1
$4"
    orbe_in "$1" || true
    local figures
    figures="$(root_figures "$1/run.sta" "$3" "$5")"
    figures="${figures%;*}"
    echo "${figures//;/|}"
  }

  # Every row's runs on one instance: a record "kind|row|g|seconds|added"
  # per run (kind: all, alone, without).
  table_instance() {
    local i="$1" name="${names[$1]}" optimum="${optima[$1]}"
    local model="$data/miplib3/$name.mps" dir="$work/table-$name" row id fam on off n=0
    [ -f "$model" ] || return 0
    mkdir -p "$dir"
    : >"$dir/rec"
    echo "base|default|$(root_run "$dir/all" "$model" "$optimum" "" total)" >>"$dir/rec"
    echo "base|families off|$(root_run "$dir/famoff" "$model" "$optimum" "$families_off" total)" >>"$dir/rec"
    echo "base|steps off too|$(root_run "$dir/stepoff" "$model" "$optimum" "$families_off
$steps_off" total)" >>"$dir/rec"
    for row in "${family_rows[@]}" "${step_rows[@]}"; do
      IFS='|' read -r id fam on off <<<"$row"
      n=$((n + 1))
      local base="$families_off" pool="$fam"
      [ "$id" = "-" ] && base="$families_off
$steps_off" pool=total
      echo "alone|$fam|$(root_run "$dir/a$n" "$model" "$optimum" "$base
$on" "$pool")" >>"$dir/rec"
      [ -n "$off" ] && echo "without|$fam|$(root_run "$dir/w$n" "$model" "$optimum" "$off" "$pool")" >>"$dir/rec"
      rm -rf "$dir/a$n" "$dir/w$n"
    done
  }

  run_table() {
    echo "== miplib3 root table (default settings, root node only: xmxnod = 1; alone: a family with every other off and"
    echo "   the root steps at their defaults, a root step with every family and every other step off)"
    each_instance table_instance
    local recs="$work/table.recs" name
    : >"$recs"
    for name in "${names[@]}"; do [ -f "$work/table-$name/rec" ] && sed "s/^/$name|/" "$work/table-$name/rec" >>"$recs"; done
    [ -s "$recs" ] || return 0
    local order="$work/table.order" row
    : >"$order"
    for row in "${family_rows[@]}" "${step_rows[@]}"; do echo "$row" >>"$order"; done
    awk -F'|' -v order="$order" '
      # Records: model|kind|row|g|seconds|added.
      function num(v) { return v == "-" ? 0 : v + 0 }
      { m = $1; k = $2; r = $3
        models[m] = 1
        if (k == "base") { bg[r] += num($4); bs[r] += num($5); ba[r] += num($6); bn[r]++; if (r == "default") dg[m] = num($4) }
        else if (k == "alone") { ag[r] += num($4); as[r] += num($5); aa[r] += num($6); an[r]++; if (num($6) > 0) am[r]++
                                 if ($6 != "-") seen[r] = 1 }
        else { wg[m, r] = num($4); ws[r] += num($5); wn[r]++ } }
      END {
        for (m in models) nm++
        printf "%-4s %-22s %-11s %8s %6s %8s %8s %8s %8s\n", "id", "row", "switch", "added", "models", "g alone", "g lost", "s alone", "s w/o"
        foreach_base("default"); foreach_base("families off"); foreach_base("steps off too")
        while ((getline line < order) > 0) {
          split(line, f, "|"); r = f[2]
          lost = "-"
          if (wn[r] > 0) { l = 0; for (m in models) if ((m, r) in wg) l += dg[m] - wg[m, r]; lost = sprintf("%.3f", l / wn[r]) }
          sw = f[3]; gsub(/ /, "", sw)
          # A family whose line no pool page showed gets "?".
          added = f[1] == "-" ? "-" : (seen[r] ? sprintf("%d", aa[r]) : "?")
          printf "%-4s %-22s %-11s %8s %6s %8.3f %8s %8.2f %8s\n", f[1], r, sw, added,
                 (f[1] == "-" ? "-" : sprintf("%d", am[r])),
                 (an[r] > 0 ? ag[r] / an[r] : 0), lost, as[r], (wn[r] > 0 ? sprintf("%.2f", ws[r]) : "-")
        }
        printf "-- %d models; added: the cuts of the family added to the LP in its alone runs (models: those where it added any;\n", nm
        printf "-- ? when no pool page showed the family);\n"
        printf "-- g alone and g lost: means over the models; s: the root pages CP-time summed over the models\n"
      }
      function foreach_base(r) {
        if (bn[r] == 0) return
        printf "%-4s %-22s %-11s %8d %6s %8.3f %8s %8.2f %8s\n", "", r, "", ba[r], "", bg[r] / bn[r], "", bs[r], ""
      }' "$recs"
  }

  for setting in $settings; do
    case "$setting" in
      kit) run_kit ;;
      default) run_default ;;
    esac
  done
  [ "$table_rows" -eq 1 ] && run_table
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
