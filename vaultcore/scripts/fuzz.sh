#!/usr/bin/env bash
# Fuzzes vaultcore's dispatcher: builds the libFuzzer target with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer in <repo>/build-fuzz (ccache
# when present) and runs it for the given seconds (default 60).
# Exits non-zero on a build failure, a crash, a leak or a hang.
#
#   vaultcore/scripts/fuzz.sh [seconds]
set -euo pipefail

seconds="${1:-60}"
case "$seconds" in '' | *[!0-9]*) echo "usage: $0 [seconds]" >&2; exit 2 ;; esac

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="$(dirname "$here")"
repo_root="$(dirname "$source_dir")"
build_dir="$repo_root/build-fuzz"

for tool in clang clang++ cmake; do
  command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool is missing (apt-get install clang libclang-rt-14-dev cmake)" >&2; exit 2; }
done

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi

# A build folder configured with another generator cannot be reused.
if [ -f "$build_dir/CMakeCache.txt" ] && ! grep -q "CMAKE_CXX_COMPILER:.*clang++" "$build_dir/CMakeCache.txt"; then
  rm -rf "$build_dir"
fi

cmake -S "$source_dir" -B "$build_dir" "${generator[@]}" "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVAULTCORE_FUZZ=ON -DVAULTCORE_TESTS=OFF -DVAULTCORE_BENCH=OFF >/dev/null
cmake --build "$build_dir" --target vaultcore_fuzz

fuzzer="$build_dir/bin/vaultcore_fuzz"
corpus="$build_dir/corpus"
artifacts="$build_dir/artifacts"
mkdir -p "$corpus" "$artifacts"

# Seeds: one small input per operation index and flag combination.
if [ -z "$(ls -A "$corpus")" ]; then
  for op in $(seq 0 43); do
    for flags in 0 1 3 4 8 16; do
      printf "$(printf '\\x%02x\\x%02x' "$op" "$flags")\\x20\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00" \
        >"$corpus/seed-$op-$flags"
    done
  done
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
echo "fuzz.sh: running vaultcore_fuzz for ${seconds}s"
"$fuzzer" "$corpus" \
  -max_total_time="$seconds" \
  -timeout=30 \
  -rss_limit_mb=4096 \
  -max_len=4096 \
  -detect_leaks=1 \
  -print_final_stats=1 \
  -artifact_prefix="$artifacts/"
echo "fuzz.sh: no crash, no leak in ${seconds}s"
