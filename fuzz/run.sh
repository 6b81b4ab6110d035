#!/usr/bin/env bash
# Runs every fuzz target built in BUILD_DIR for SECONDS each, on top of its
# seed corpus, JOBS targets at a time. Fails when any target finds anything;
# the input that did it is left in BUILD_DIR/fuzz-findings/.
# Usage: fuzz/run.sh BUILD_DIR SECONDS [JOBS]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
jobs=${3:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/fuzz-findings" "$build/fuzz-logs"

# An input may legitimately take seconds (markup can ask for huge cells,
# each glyph rasterised at up to 1024 pixels, a good part of a second under
# the sanitizers); a hang cannot hide behind the generous per-input timeout. Sixteen Films may each hold
# planes of up to the 1 GiB limit, so the memory limit is generous too,
# while no single allocation may pass that limit.
run_one() {
    local target=$1 name seeds=()
    name=$(basename "$target")
    mkdir -p "$build/fuzz-corpus/$name"
    # A target without seeds yet starts from nothing rather than failing.
    [ -d "$here/corpus/$name" ] && seeds=("$here/corpus/$name")
    if "$target" -max_total_time="$seconds" -timeout=120 -rss_limit_mb=4096 -malloc_limit_mb=1100 \
        -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$name-" \
        "$build/fuzz-corpus/$name" "${seeds[@]}" >"$build/fuzz-logs/$name.log" 2>&1; then
        echo "$name: $(grep -m1 'stat::number_of_executed_units' "$build/fuzz-logs/$name.log" | awk '{print $2}') executions in ${seconds} s, nothing found"
    else
        echo "$name: FOUND A FAULT, see $build/fuzz-logs/$name.log"
        grep -m1 -A12 -E '^==[0-9]+==ERROR|runtime error|deadly signal|Timeout|out-of-memory' \
            "$build/fuzz-logs/$name.log" || tail -20 "$build/fuzz-logs/$name.log"
        return 1
    fi
}
export -f run_one
export build seconds here

targets=$(find "$build/fuzz" -maxdepth 1 -type f -name '*_fuzz' -perm -u+x | sort)
[ -n "$targets" ] || { echo "no fuzz targets in $build/fuzz" >&2; exit 1; }
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}
