#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, address and undefined-behaviour sanitizers) and runs
# each for the given number of seconds (default 60), starting from small seed inputs that the build
# writes. Usage: [FUZZ_PARALLEL=N] fuzz/run.sh [SECONDS] [TARGET...]
# Findings (crash-*, leak-*, timeout-*) land in build-fuzz/findings/<target>/; the exit status is 1
# when any target found something.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
shift || true

# The program's own packages, then clang, its fuzzing runtime and the symbolizer.
"$root/scripts/deps.sh"
missing=()
for p in clang libclang-rt-dev llvm; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DVQ_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "${launcher[@]}" >/dev/null
cmake --build "$build" --target vq_fuzz_targets -j "${FUZZ_JOBS:-4}"

# fuzz-targets.txt: one line per target, its name and its longest input.
declare -A max_len
while read -r name length; do max_len[$name]=$length; done < "$build/fuzz-targets.txt"
if [ $# -gt 0 ]; then targets=("$@"); else mapfile -t targets < <(cut -d' ' -f1 "$build/fuzz-targets.txt"); fi

# Seeds: a few well-formed inputs of each kind, so the runs start past the first checks; a target with
# kept inputs in fuzz/corpus/ starts from those too.
seeds="$build/seeds"
rm -rf "$seeds"
"$build/fuzz/vq_fuzz_seeds" "$seeds"

export QT_QPA_PLATFORM=offscreen
# The targets' scratch folders in memory where there is a memory file system: a store's database
# syncs every write, which would otherwise set the pace.
[ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# One target: its corpus grows in build-fuzz/corpus/<target>/, its log is build-fuzz/<target>.log.
run_target() {
  local t="$1" corpus="$build/corpus/$1" findings="$build/findings/$1"
  mkdir -p "$corpus" "$findings"
  [ -d "$seeds/$t" ] && cp -n "$seeds/$t"/* "$corpus"/ 2>/dev/null || true
  # The kept inputs in the repository (fuzz/corpus/<target without fuzz_>/), which ./test replays.
  local kept="$root/fuzz/corpus/${t#fuzz_}"
  [ -d "$kept" ] && cp -n "$kept"/* "$corpus"/ 2>/dev/null || true
  local result=0 dict=()
  [ -f "$root/fuzz/$t.dict" ] && dict=(-dict="$root/fuzz/$t.dict")
  "$build/fuzz/$t" "${dict[@]}" -max_total_time="$seconds" -max_len="${FUZZ_MAX_LEN:-${max_len[$t]:-8192}}" -timeout=10 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" \
    > "$build/$t.log" 2>&1 || result=1
  # One block per target, written at once, so targets that ran side by side do not interleave.
  local summary
  summary="=== $t: $seconds s"$'\n'
  summary+="$(grep -E "^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)" "$build/$t.log" || true)"$'\n'
  summary+="corpus: $(ls "$corpus" | wc -l) inputs; findings: $(ls "$findings" | wc -l)"
  [ $result -eq 0 ] || summary+=$'\n'"!!! $t found something: $findings (see $build/$t.log)"
  echo "$summary"
  return $result
}

# FUZZ_PARALLEL targets run at once (default 1).
status=0
pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "${FUZZ_PARALLEL:-1}" ]; do sleep 1; done
  run_target "$t" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
