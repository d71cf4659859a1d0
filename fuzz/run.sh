#!/bin/sh
# Runs every fuzz target for a bounded time and fails when one of them finds a crash, a
# leak, a hang or a touched file outside its data directory.
#
#   fuzz/run.sh [SECONDS] [TARGET ...]
#
# SECONDS is the time for each target (default 30, or $FUZZ_SECONDS). FUZZ_PARALLEL=1
# runs the targets side by side instead of one after the other. The targets are built in
# $FUZZ_BUILD (default: build-fuzz at the top of the repository) with clang:
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DRUNEWARD_FUZZ=ON
# New inputs go to a scratch corpus in $FUZZ_WORK (default: a fresh temporary directory),
# seeded from fuzz/corpus/<target>, which is only read. A failing input is kept there as
# crash-*, leak-*, oom-* or timeout-*.

set -u
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-${FUZZ_SECONDS:-30}}
[ $# -gt 0 ] && shift
build=${FUZZ_BUILD:-$here/../build-fuzz}
work=${FUZZ_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/runeward-fuzz.XXXXXX")}

targets="$*"
if [ -z "$targets" ]; then
  targets="text_items map campaign_script campaign_list custom_list high_scores bsp_draw bmp
           tileset font palette dos_path input_script settings audio recorder editor_map"
fi

cmake --build "$build" --target $(for t in $targets; do printf '%s_fuzzer ' "$t"; done) || exit 2

# One target; its status goes to $work/<target>/status.
fuzz_one() {
  t=$1
  mkdir -p "$work/$t/corpus" "$work/$t/artifacts"
  "$build/fuzz/${t}_fuzzer" "$work/$t/corpus" "$here/corpus/$t" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/$t/artifacts/" >"$work/$t/log" 2>&1
  echo $? >"$work/$t/status"
}

for t in $targets; do
  echo "== $t: $seconds s"
  if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
    fuzz_one "$t" &
  else
    fuzz_one "$t"
  fi
done
wait

failed=""
for t in $targets; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t/log")
  echo "$t: ${runs:-?} inputs, exit $(cat "$work/$t/status")"
  if [ "$(cat "$work/$t/status")" != 0 ]; then
    failed="$failed $t"
    grep -E 'ERROR|SUMMARY|Test unit written|^    #[0-9]' "$work/$t/log" | head -30
  fi
done

echo "scratch corpora and logs: $work"
if [ -n "$failed" ]; then
  echo "FAILED:$failed"
  exit 1
fi
echo "no crash found"
