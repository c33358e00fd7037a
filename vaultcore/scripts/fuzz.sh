#!/usr/bin/env bash
# Builds and runs every registered libFuzzer target within one bounded time.
#
#   vaultcore/scripts/fuzz.sh [seconds]      (default 60, split evenly between the targets)
#
# Targets are listed in registries: every fuzz/targets.txt of the repository
# (up to three folders deep, build folders excluded), or, when FUZZ_TARGETS is
# set, the files it names (separated by colons). A registry line is
#
#   name  source-folder  cmake-target  seed-folder  [configure options...]
#
# with folders relative to the registry; '#' starts a comment. Each source
# folder is configured once with clang (ccache when present) in
# <repo>/build-fuzz/<folder>, with the options of all its lines, and its
# targets are built together. Each target then runs for its share of the
# seconds, on a working corpus in <repo>/build-fuzz/corpus/<name> seeded from
# its seed folder (which stays untouched), under AddressSanitizer, UBSan and
# LeakSanitizer. A crash, a leak, a time-out or a build failure makes the
# script exit non-zero; the input is kept in build-fuzz/artifacts/<name>/
# (copy it to the target's fuzz/regressions/<name>/ once fixed). The summary
# gives, per target, libFuzzer's final executions, coverage (cov: edges, ft:
# features) and corpus size.
set -euo pipefail

seconds="${1:-60}"
case "$seconds" in '' | *[!0-9]*) echo "usage: $0 [seconds]" >&2; exit 2 ;; esac

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo_root="$(cd "$here/../.." && pwd)"
out="$repo_root/build-fuzz"

for tool in clang clang++ cmake; do
  command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool is missing (apt-get install clang libclang-rt-14-dev cmake)" >&2; exit 2; }
done

# ---- the registries -------------------------------------------------------------
registries=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
  IFS=: read -r -a registries <<<"$FUZZ_TARGETS"
else
  while IFS= read -r f; do registries+=("$f"); done < <(
    find "$repo_root" -maxdepth 4 -path "$repo_root/build*" -prune -o -path '*/.git' -prune -o \
      -path '*/fuzz/targets.txt' -type f -print | sort)
fi
[ "${#registries[@]}" -gt 0 ] || { echo "fuzz.sh: no fuzz/targets.txt found" >&2; exit 2; }

names=() sources=() targets=() seeds=() options=()
for registry in "${registries[@]}"; do
  [ -f "$registry" ] || { echo "fuzz.sh: no registry $registry" >&2; exit 2; }
  base="$(cd "$(dirname "$registry")" && pwd)"
  while read -r name source target seed rest; do
    case "$name" in '' | '#'*) continue ;; esac
    [ -n "$seed" ] || { echo "fuzz.sh: $registry: incomplete line for $name" >&2; exit 2; }
    [ -d "$base/$source" ] || { echo "fuzz.sh: $registry: no source folder $source" >&2; exit 2; }
    names+=("$name")
    sources+=("$(cd "$base/$source" && pwd)")
    targets+=("$target")
    seeds+=("$base/$seed")
    options+=("$rest")
  done <"$registry"
done
count="${#names[@]}"
[ "$count" -gt 0 ] || { echo "fuzz.sh: the registries list no target" >&2; exit 2; }

# ---- build: one configure and one build per source folder -------------------------
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi

build_dir_of() {  # <source folder> -> its build folder
  local rel="${1#"$repo_root"}"
  rel="${rel#/}"
  echo "$out/${rel:-root}" | tr -s '/'
}

mkdir -p "$out/logs"
declare -A done_sources=()
for ((i = 0; i < count; i++)); do
  src="${sources[$i]}"
  [ -z "${done_sources[$src]:-}" ] || continue
  done_sources[$src]=1
  bdir="$(build_dir_of "$src")"
  opts=() tlist=()
  for ((j = 0; j < count; j++)); do
    [ "${sources[$j]}" = "$src" ] || continue
    tlist+=("${targets[$j]}")
    for o in ${options[$j]}; do
      case " ${opts[*]:-} " in *" $o "*) ;; *) opts+=("$o") ;; esac
    done
  done
  # A folder configured with another compiler or generator cannot be reused.
  if [ -f "$bdir/CMakeCache.txt" ] && ! grep -q "CMAKE_CXX_COMPILER:.*clang++" "$bdir/CMakeCache.txt"; then
    rm -rf "$bdir"
  fi
  echo "fuzz.sh: building ${tlist[*]} in ${bdir#"$repo_root/"}"
  configure_log="$out/logs/configure-$(basename "$bdir").log"
  if ! cmake -S "$src" -B "$bdir" "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${opts[@]}" >"$configure_log" 2>&1; then
    cat "$configure_log" >&2
    echo "fuzz.sh: configuring $src failed" >&2
    exit 1
  fi
  if ! cmake --build "$bdir" -j "${FUZZ_BUILD_JOBS:-4}" --target "${tlist[@]}"; then
    echo "fuzz.sh: building ${tlist[*]} failed" >&2
    exit 1
  fi
done

# ---- run: the seconds split between the targets ------------------------------------
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
share=$((seconds / count))
extra=$((seconds % count))
failed=0
summary=()
for ((i = 0; i < count; i++)); do
  name="${names[$i]}"
  t=$share
  if [ "$i" -lt "$extra" ]; then t=$((t + 1)); fi
  [ "$t" -ge 1 ] || t=1
  binary="$(find "$(build_dir_of "${sources[$i]}")" -type f -perm -u+x -name "${targets[$i]}" | head -n 1)"
  [ -n "$binary" ] || { echo "fuzz.sh: ${targets[$i]} was not built" >&2; exit 1; }
  corpus="$out/corpus/$name"
  artifacts="$out/artifacts/$name"
  log="$out/logs/$name.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  seed_dirs=()
  if [ -d "${seeds[$i]}" ]; then seed_dirs=("${seeds[$i]}"); fi
  echo "fuzz.sh: running $name for ${t}s (log: ${log#"$repo_root/"})"
  started="$out/logs/$name.started"
  touch "$started"
  rc=0
  "$binary" "$corpus" "${seed_dirs[@]}" \
    -max_total_time="$t" -timeout=30 -rss_limit_mb=4096 -max_len=4096 \
    -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$artifacts/" >"$log" 2>&1 || rc=$?

  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
  last="$(grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED|RELOAD)' "$log" | tail -n 1 || true)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
  corp="$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")"
  crashes="$(find "$artifacts" -type f -newer "$started" \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) | wc -l)"
  result=ok
  if [ "$rc" -ne 0 ]; then
    result="FAILED (exit $rc)"
    failed=1
    tail -n 60 "$log" >&2
  fi
  summary+=("$(printf '%-16s %5ss %12s %8s %7s %7s %7s %8s  %s' "$name" "$t" "${execs:-?}" "${rate:-?}" \
    "${cov:-?}" "${ft:-?}" "${corp:-?}" "$crashes" "$result")")
done

echo
printf '%-16s %6s %12s %8s %7s %7s %7s %8s  %s\n' target time executions exec/s cov ft corpus crashes result
printf '%s\n' "${summary[@]}"
if [ "$failed" -ne 0 ]; then
  echo "fuzz.sh: a target crashed, leaked or timed out; inputs in ${out#"$repo_root/"}/artifacts/" >&2
  exit 1
fi
echo "fuzz.sh: no crash, no leak in ${seconds}s over $count targets"
