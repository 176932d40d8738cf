#!/usr/bin/env bash
# Runs every harness at once for a bounded time, each from a copy of its seed
# corpus, and fails when any of them finds something:
#   fuzz/run-all.sh <fuzz build dir> <seconds> [<results dir>]
# A finding leaves its input in <results dir>/<harness>/ (crash-*, leak-*,
# timeout-*, oom-*) with the harness's log beside it; the run prints both.
set -uo pipefail
build=$1
seconds=$2
results=${3:-$(mktemp -d)}
src=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$results"

harnesses=()
for bin in "$build"/fuzz/fuzz_*; do
  name=${bin##*/fuzz_}
  [ "$name" = seeds ] && continue
  harnesses+=("$name")
done
[ ${#harnesses[@]} -gt 0 ] || { echo "no harnesses in $build/fuzz"; exit 1; }

pids=()
for h in "${harnesses[@]}"; do
  dir=$results/$h
  mkdir -p "$dir/corpus"
  [ -d "$build/corpus/$h" ] && cp -r "$build/corpus/$h/." "$dir/corpus/"
  # A harness's dictionary, when it has one (fuzz/<harness>.dict).
  dict=()
  [ -f "$src/$h.dict" ] && dict=(-dict="$src/$h.dict")
  # stdout and stderr of the library closed: libFuzzer and the sanitizers still report.
  "$build/fuzz/fuzz_$h" -max_total_time="$seconds" -timeout=10 -max_len=8192 -close_fd_mask=3 "${dict[@]}" \
    -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" >"$dir/fuzz.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!harnesses[@]}"; do
  h=${harnesses[$i]}
  log=$results/$h/fuzz.log
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    printf '%-18s ok   %10s runs  %s\n' "$h" "${runs:-?}" "${cov:-}"
  else
    status=1
    printf '%-18s FOUND SOMETHING (log and input in %s)\n' "$h" "$results/$h"
    grep -A40 -E '==ERROR|runtime error|deadly signal|Timeout|out-of-memory' "$log" | head -60
    for a in "$results/$h"/crash-* "$results/$h"/leak-* "$results/$h"/timeout-* "$results/$h"/oom-*; do
      [ -e "$a" ] && echo "input $a: $(base64 -w0 "$a")"
    done
  fi
done
exit $status
