#!/usr/bin/env bash
# The test suite of build/ run again and again under three conditions, to show that no test
# depends on how fast the machine is:
#   quiet   the suite as the README runs it;
#   pinned  the suite and everything it starts on one core (taskset -c 0);
#   busy    two busy loops, one per core of a two-core machine, for the length of each run.
#
#   bash scripts/stress-tests.sh [--runs N] [--conditions quiet,pinned,busy] [-- CTEST ARGS...]
#
# --runs: runs per condition (default 3). --conditions: which, in that order (default all three).
# Arguments after -- go to ctest after the release preset, e.g. -- -LE package, or
# -- -L 'e2e|web|windows|package|tools'. Build first (cmake --build --preset release). Each run's
# log goes to build/stress/CONDITION-N.log; the end lists the failed tests per condition, and
# the status is 1 when any run failed.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=3
conditions=quiet,pinned,busy
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --runs=*) runs=${1#--runs=}; shift ;;
    --conditions) conditions=$2; shift 2 ;;
    --conditions=*) conditions=${1#--conditions=}; shift ;;
    --) shift; break ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "stress-tests: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
done
case "$runs" in
  ''|*[!0-9]*|0)
    echo "stress-tests: --runs wants a whole number from 1 up, not '$runs'" >&2
    exit 2 ;;
esac
IFS=, read -r -a chosen <<< "$conditions"
for condition in "${chosen[@]}"; do
  case "$condition" in
    quiet|pinned|busy) ;;
    *) echo "stress-tests: unknown condition '$condition' (quiet, pinned, busy)" >&2; exit 2 ;;
  esac
done
[ -d build ] || { echo "stress-tests: no build/; build the release preset first" >&2; exit 2; }

logs=build/stress
mkdir -p "$logs"

# The busy loops of the running condition, ended by their own process ids.
busy_pids=()
stop_busy() {
  for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  busy_pids=()
}
trap stop_busy EXIT

# One run of the suite under a condition, the rest of the arguments to ctest; its log in log.
run_suite() {
  local condition=$1 log=$2 status=0
  shift 2
  case "$condition" in
    quiet) ctest --preset release "$@" >"$log" 2>&1 || status=$? ;;
    pinned) taskset -c 0 ctest --preset release "$@" >"$log" 2>&1 || status=$? ;;
    busy)
      for _ in 1 2; do
        bash -c 'while :; do :; done' &
        busy_pids+=($!)
      done
      ctest --preset release "$@" >"$log" 2>&1 || status=$?
      stop_busy
      ;;
  esac
  return $status
}

declare -A failed_runs failed_tests
started_all=$SECONDS
for condition in "${chosen[@]}"; do
  failed_runs[$condition]=0
  failed_tests[$condition]=""
  for ((run = 1; run <= runs; run++)); do
    log=$logs/$condition-$run.log
    started=$SECONDS
    status=0
    run_suite "$condition" "$log" "$@" || status=$?
    summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1 || true)
    echo "stress-tests: $condition run $run of $runs: ${summary:-no summary, status $status}" \
         "($((SECONDS - started)) s, load average $(cut -d' ' -f1-3 /proc/loadavg))"
    if [ $status -ne 0 ]; then
      failed_runs[$condition]=$((failed_runs[$condition] + 1))
      names=$(sed -n '/The following tests FAILED:/,$p' "$log" | grep -E '^\s+[0-9]+ - ' |
              sed -E 's/^\s+[0-9]+ - ([^ ]+).*/\1/' | tr '\n' ' ' || true)
      failed_tests[$condition]+="run $run: ${names:-status $status, see $log}; "
    fi
  done
done

echo "stress-tests: summary after $((SECONDS - started_all)) s" \
     "(${runs} runs per condition${*:+, ctest $*})"
any=0
for condition in "${chosen[@]}"; do
  failures=${failed_tests[$condition]}
  echo "  $condition: ${failed_runs[$condition]} of $runs runs failed${failures:+: $failures}"
  [ "${failed_runs[$condition]}" -eq 0 ] || any=1
done
exit $any
