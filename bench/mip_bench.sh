#!/usr/bin/env bash
# Runs the stand-alone program orbe on generated 0-1 knapsack and set-cover
# MIPs of growing size, without root processing, initial heuristic and LP
# preprocessing, and prints per model the nodes of the search, the simplex
# iterations of the root LP, the average simplex iterations of a node LP
# (the MIP page's "avg. iter. at a node", xndits per node LP), the most of
# one node LP, the optimum found and the wall time. Node LPs restart from
# their parent's basis, so their average should be a few iterations, far
# below the root's.
#
#   bench/mip_bench.sh [-b BUILD_DIR] [-n NODSE] [-t MINUTES] [-s SEED]
#
# BUILD_DIR defaults to ./build, NODSE (the node selection xnodse) to 3,
# MINUTES (the search's time limit xmxmin) to 1, SEED (of the generators) to
# 1. Runs in a temporary folder; exits 0 unless the program is missing.
set -euo pipefail

src="$(cd "$(dirname "$0")/.." && pwd)"
build="$src/build"
nodse=3
minutes=1
seed=1
while getopts "b:n:t:s:" opt; do
  case "$opt" in
    b) build="$OPTARG" ;;
    n) nodse="$OPTARG" ;;
    t) minutes="$OPTARG" ;;
    s) seed="$OPTARG" ;;
    *) echo "usage: $0 [-b BUILD_DIR] [-n NODSE] [-t MINUTES] [-s SEED]" >&2
       exit 2 ;;
  esac
done
orbe="$(cd "$build" 2>/dev/null && pwd)/bin/orbe"
[ -x "$orbe" ] || { echo "no program $orbe: build first" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A 0-1 knapsack of n items, weights 10..49, values the weight plus 0..19
# (correlated, so that the search has work), capacity half the total weight:
# min -value.x with weight.x <= capacity.
knapsack() {
  awk -v n="$1" -v seed="$2" 'BEGIN {
    srand(seed);
    printf "NAME          KNAP%d\nROWS\n N  COST\n L  CAP\nCOLUMNS\n", n;
    printf "    MARKER    %-8s                 %s\n", "'"'"'MARKER'"'"'", "'"'"'INTORG'"'"'";
    total = 0;
    for (j = 1; j <= n; j++) {
      w = 10 + int(rand() * 40); v = w + int(rand() * 20); total += w;
      printf "    %-8s  %-8s  %12.1f   %-8s  %12.1f\n", "X" j, "COST", -v, "CAP", w;
    }
    printf "    MARKER    %-8s                 %s\n", "'"'"'MARKER'"'"'", "'"'"'INTEND'"'"'";
    printf "RHS\n    %-8s  %-8s  %12.1f\nBOUNDS\n", "RHS", "CAP", int(total / 2);
    for (j = 1; j <= n; j++) printf " UP %-8s  %-8s  %12.1f\n", "BND", "X" j, 1;
    print "ENDATA";
  }'
}

# A set cover of m elements by n sets: each set holds each element with
# probability 0.1 (an element no set holds goes to a random set), costs
# 1..10: min cost.x with every element covered.
setcover() {
  awk -v m="$1" -v n="$2" -v seed="$3" 'BEGIN {
    srand(seed);
    for (i = 1; i <= m; i++) {
      any = 0;
      for (j = 1; j <= n; j++) if (rand() < 0.1) { a[i, j] = 1; any = 1 }
      if (!any) a[i, 1 + int(rand() * n)] = 1;
    }
    printf "NAME          COVER%dX%d\nROWS\n N  COST\n", m, n;
    for (i = 1; i <= m; i++) printf " G  E%d\n", i;
    printf "COLUMNS\n    MARKER    %-8s                 %s\n", "'"'"'MARKER'"'"'", "'"'"'INTORG'"'"'";
    for (j = 1; j <= n; j++) {
      printf "    %-8s  %-8s  %12.1f\n", "S" j, "COST", 1 + int(rand() * 10);
      for (i = 1; i <= m; i++) if ((i, j) in a) printf "    %-8s  %-8s  %12.1f\n", "S" j, "E" i, 1;
    }
    printf "    MARKER    %-8s                 %s\nRHS\n", "'"'"'MARKER'"'"'", "'"'"'INTEND'"'"'";
    for (i = 1; i <= m; i++) printf "    %-8s  %-8s  %12.1f\n", "RHS", "E" i, 1;
    print "BOUNDS";
    for (j = 1; j <= n; j++) printf " UP %-8s  %-8s  %12.1f\n", "BND", "S" j, 1;
    print "ENDATA";
  }'
}

# The value after `label` on the statistics page (the first number that
# follows it on its line).
stat() {
  awk -v label="$2" 'index($0, label) { s = substr($0, index($0, label) + length(label));
    if (match(s, /-?[0-9][0-9.]*/)) { print substr(s, RSTART, RLENGTH); exit } }' "$1"
}

run() {
  local name="$1"
  local dir="$work/$name"
  mkdir -p "$dir"
  cat > "$dir/$name.mps"
  cat > "$dir/xorbe.pro" <<EOF
xfnmps = '$name.mps'
xlppre = -1
xippre = -1
xheutp = -1
xnodse = $nodse
xmxmin = $minutes
EOF
  local t0 t1 rc=0
  t0=$(date +%s.%N)
  (cd "$dir" && "$orbe" > run.out 2>&1) || rc=$?
  t1=$(date +%s.%N)
  local sta="$dir/$name.sta"
  local nodes root avg most best
  nodes=$(stat "$sta" "nodes (total)")
  root=$(stat "$sta" "simplex iterations")
  avg=$(stat "$sta" "avg. iter. at a node")
  most=$(stat "$sta" "max. iter. at a node")
  best=$(awk '/- Best integer solution/ { print $NF }' "$dir/run.out")
  printf "%-14s %4s %9s %8s %8s %8s %14s %9.2f\n" "$name" "$rc" "${nodes:--}" "${root:--}" "${avg:--}" \
    "${most:--}" "${best:--}" "$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')"
}

printf "%-14s %4s %9s %8s %8s %8s %14s %9s\n" "model" "rc" "nodes" "root it" "avg/node" "max/node" "optimum" "wall s"
for n in 20 40 80 160 320; do
  knapsack "$n" "$seed" | run "knap$n"
done
for size in "20 40" "40 80" "80 200" "120 300" "160 400"; do
  set -- $size
  setcover "$1" "$2" "$seed" | run "cover${1}x$2"
done
