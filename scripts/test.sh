#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the normal
# build, the AddressSanitizer + UndefinedBehaviorSanitizer build of the tests
# labelled `sanitize`, and a bounded fuzzing run of the native core. Ends with
# ctest's summary.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export QT_QUICK_BACKEND=${QT_QUICK_BACKEND:-software}
jobs=$(nproc)
# Paths in the cache's keys are relative to the checkout, so another clone of
# the repository (CI's) reuses what an earlier build compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

# Each phase prints its wall-clock and CPU time (its processes' user and
# system time), so a slower run shows where the time went.
TIMEFORMAT='%R s wall, %U s user, %S s system'
phase() {
  local name=$1
  shift
  echo "== $name"
  local started=$SECONDS
  time "$@"
  echo "== $name: done in $((SECONDS - started)) s"
}

build_default() { cmake --preset default >/dev/null && cmake --build --preset default -j "$jobs"; }
build_asan() { cmake --preset asan >/dev/null && cmake --build --preset asan -j "$jobs"; }
fuzz() {
  if [ -f vaultcore/scripts/fuzz.sh ]; then
    bash vaultcore/scripts/fuzz.sh "${TESTAVIA_FUZZ_SECONDS:-60}"
  fi
}

phase "build" build_default
phase "sanitizer build" build_asan
phase "fuzzing" fuzz

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
phase "sanitizer tests" ctest --preset asan
phase "tests" ctest --preset default
