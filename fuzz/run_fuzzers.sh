#!/usr/bin/env bash
# Runs every fuzz target of a build folder for a bounded time, side by side, and prints one line
# per target: its executions and what it found. Exit status 1 when any target found something.
#
#   fuzz/run_fuzzers.sh BUILD_FOLDER SECONDS TARGET...
#
# Each target works on a copy of its seed corpus under BUILD_FOLDER/corpus/<target> (kept and
# grown from run to run; the source tree is never written), puts what it finds in
# BUILD_FOLDER/findings/<target>/ (the findings of the run before move to findings/previous/) and
# its log in BUILD_FOLDER/logs/<target>.log.
set -uo pipefail

build=$(realpath "${1:?build folder}")
seconds=${2:?seconds per target}
here=$(dirname "$(realpath "$0")")
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets named" >&2; exit 2; }

# -rss_limit_mb and -timeout make a run that takes too much memory or time a finding (oom-*,
# timeout-*). A conversion of a face of up to 1 MB must stay far within them even under the
# sanitizers; the kerning targets read tables of up to 1 MB. -len_control=0 lets their inputs
# grow to that size from the start rather than after hours.
options_of() {
  case "$1" in
    conversion_fuzzer | kern_table_fuzzer | gpos_kerning_fuzzer)
      echo "-max_len=1048576 -len_control=0 -rss_limit_mb=1024 -timeout=20" ;;
    glyph_rows_fuzzer) echo "-max_len=8200 -rss_limit_mb=2048 -timeout=30" ;;
    *) echo "-max_len=16384 -rss_limit_mb=2048 -timeout=30" ;;
  esac
}

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TMPDIR="$build/tmp"

mkdir -p "$TMPDIR" "$build/logs"
rm -rf "$TMPDIR"/rastrum-fuzz-*  # scratch folders of runs that ended in a crash

pids=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target" findings="$build/findings/$target" previous="$build/findings/previous/$target"
  mkdir -p "$corpus" "$findings" "$previous"
  find "$findings" -maxdepth 1 -type f -exec mv -f {} "$previous"/ \;
  cp -p "$here/corpus/$target"/* "$corpus"/
  # shellcheck disable=SC2046
  "$build/fuzz/$target" $(options_of "$target") -max_total_time="$seconds" \
    -artifact_prefix="$findings/" "$corpus" >"$build/logs/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  wait "${pids[$i]}"
  rc=$?
  log="$build/logs/$target.log"
  runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 runs in \2 s/p' "$log" | tail -n 1)
  if [ -z "$runs" ]; then  # stopped early: the last progress line counts the runs so far
    runs=$(sed -n 's/^#\([0-9][0-9]*\).*/\1 runs/p' "$log" | tail -n 1)
    runs=${runs:-"stopped in the seed corpus"}
  fi
  found=$(find "$build/findings/$target" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) | sort | tr '\n' ' ')
  if [ -n "$found" ] || [ "$rc" -ne 0 ]; then
    status=1
    printf '%-22s %s, found: %s(exit %d; log %s)\n' "$target" "$runs" "${found:-nothing saved }" "$rc" "$log"
    grep -m 3 -E '^(SUMMARY|fuzz check failed|==[0-9]+==ERROR)' "$log" | sed 's/^/    /'
  else
    printf '%-22s %s, found: none\n' "$target" "$runs"
  fi
done
exit $status
