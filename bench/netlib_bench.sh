#!/usr/bin/env bash
# Times the stand-alone program orbe on the netlib LPs of optima.tsv: per
# instance the wall time, the simplex iterations (the "simplex iterations"
# line of the statistics file) and the relative error of the printed optimum
# against the table. When clp (Debian's coinor-clp) is on the PATH it times
# clp on the same file (-presolve off -dualsimplex) as well, prints our time
# over its time and closes with the geometric mean of those ratios.
#
#   bench/netlib_bench.sh [-b BUILD_DIR] [-d NETLIB_DIR] [-t SECONDS] [instance ...]
#
# BUILD_DIR defaults to ./build, NETLIB_DIR to ../shared/data/netlib beside the
# source tree, SECONDS (the LP time limit of each run) to 60. Without names it
# runs every instance of the table. Runs in a temporary folder; exits 0 unless
# the program or the table is missing.
set -euo pipefail

src="$(cd "$(dirname "$0")/.." && pwd)"
build="$src/build"
netlib="$src/../shared/data/netlib"
limit=60
while getopts "b:d:t:" opt; do
  case "$opt" in
    b) build="$OPTARG" ;;
    d) netlib="$OPTARG" ;;
    t) limit="$OPTARG" ;;
    *) echo "usage: $0 [-b BUILD_DIR] [-d NETLIB_DIR] [-t SECONDS] [instance ...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

orbe="$(cd "$build" 2>/dev/null && pwd)/bin/orbe"
table="$netlib/optima.tsv"
[ -x "$orbe" ] || { echo "no program $orbe: build first" >&2; exit 1; }
[ -f "$table" ] || { echo "no table $table" >&2; exit 1; }
netlib="$(cd "$netlib" && pwd)"

have_clp=0
command -v clp >/dev/null 2>&1 && have_clp=1

work="$(mktemp -d "${TMPDIR:-/tmp}/orbe-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Wall time of a command in seconds (its output kept in files).
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

# The engine compares its LP time limit in minutes.
minutes="$(awk -v s="$limit" 'BEGIN { printf "%.6g", s / 60 }')"

if [ "$have_clp" -eq 1 ]; then
  printf "%-10s %10s %10s %12s %10s %8s\n" instance "orbe [s]" iterations "rel. error" "clp [s]" ratio
else
  printf "%-10s %10s %10s %12s\n" instance "orbe [s]" iterations "rel. error"
  echo "(clp is not on the PATH: no comparison)" >&2
fi

ratios="$work/ratios"
: >"$ratios"
tail -n +2 "$table" | while IFS=$'\t' read -r name rows cols nz ints optimum source; do
  if [ $# -gt 0 ]; then
    case " $* " in *" $name "*) ;; *) continue ;; esac
  fi
  model="$netlib/$name.mps"
  [ -f "$model" ] || { printf "%-10s %10s\n" "$name" "no file"; continue; }
  dir="$work/$name"
  mkdir -p "$dir"
  cat >"$dir/xorbe.pro" <<EOF
xfnmps = '$model'
xlppre = -1
xmxtlp = $minutes
xfnsta = '$dir/run.sta'
xfnmsg = '$dir/run.msg'
xfnlps = '$dir/run.lps'
xfnlog = '$dir/run.log'
EOF
  t0="$(now)"
  set +e
  (cd "$dir" && "$orbe" >"$dir/out" 2>"$dir/err")
  rc=$?
  set -e
  t1="$(now)"
  secs="$(elapsed "$t0" "$t1")"
  iters="$(awk '/simplex iterations/ { sub(/.*simplex iterations[^-0-9]*/, ""); print $1; exit }' "$dir/run.sta" 2>/dev/null || true)"
  value="$(awk '/- LP solved - optimal value/ { v = $NF } END { if (v != "") print v }' "$dir/out")"
  if [ "$rc" -eq 0 ] && [ -n "$value" ]; then
    relerr="$(awk -v v="$value" -v f="$optimum" 'BEGIN { d = v - f; if (d < 0) d = -d; a = f < 0 ? -f : f; if (a < 1) a = 1; printf "%.2e", d / a }')"
  else
    relerr="failed($rc)"
  fi
  if [ "$have_clp" -eq 1 ]; then
    c0="$(now)"
    (cd "$dir" && clp "$model" -presolve off -dualsimplex >"$dir/clp.out" 2>&1) || true
    c1="$(now)"
    csecs="$(elapsed "$c0" "$c1")"
    ratio="$(awk -v a="$secs" -v b="$csecs" 'BEGIN { if (b < 0.001) b = 0.001; if (a < 0.001) a = 0.001; printf "%.2f", a / b }')"
    echo "$ratio" >>"$ratios"
    printf "%-10s %10s %10s %12s %10s %8s\n" "$name" "$secs" "${iters:--}" "$relerr" "$csecs" "$ratio"
  else
    printf "%-10s %10s %10s %12s\n" "$name" "$secs" "${iters:--}" "$relerr"
  fi
done

if [ "$have_clp" -eq 1 ] && [ -s "$ratios" ]; then
  awk '{ s += log($1); n++ } END { printf "geometric mean of orbe/clp time: %.2f over %d instances\n", exp(s / n), n }' "$ratios"
fi
exit 0
