#!/usr/bin/env bash
# Writes host/start_order.txt: the program's own functions that its two starts
# run, from the start of the process until a few seconds after the frame that
# shows the start page (a fresh preference file: onboarding; a device that
# holds a vault: sign-in). The link places them side by side in this order
# (lld's --symbol-ordering-file), so the pages of code start-up touches are
# few and stay few at rest, instead of being spread over the whole program.
#
# A list that no longer matches the code costs only placement: a function it
# does not name goes where its file puts it, a name it holds that no longer
# exists is passed over. Run it again after changes to what start-up runs.
#
# Runs build/bin/testavia_app under callgrind (valgrind), offscreen with the
# software backend, once for each start, about two minutes in all.
#
#   scripts/start_order.sh [build folder, default build]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
app="$build/bin/testavia_app"
[ -x "$app" ] || { echo "no program at $app: build it first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One start under callgrind: counts are dumped once the content frame has been
# drawn and the program has rested a few seconds (callgrind runs it about fifty
# times slower, so its clock's seconds pass in a fraction of the program's).
profile() {
    local name=$1 prefs=$2
    QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software TESTAVIA_PREFERENCES="$prefs" \
        TESTAVIA_FIRST_FRAME_PROBE=print \
        valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/$name.%p" "$app" \
        >"$work/$name.out" 2>&1 &
    local pid=$!
    for _ in $(seq 600); do
        grep -q '^\[probe\] content-frame' "$work/$name.out" && break
        kill -0 "$pid" 2>/dev/null || { cat "$work/$name.out" >&2; exit 1; }
        sleep 0.5
    done
    grep -q '^\[probe\] content-frame' "$work/$name.out" || { echo "$name: no content frame" >&2; exit 1; }
    sleep 15
    callgrind_control --dump "$pid" >/dev/null 2>&1
    sleep 2
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    # Every function of the program that ran, by its linkage name.
    for dump in "$work/$name.$pid".*; do
        callgrind_annotate --threshold=100 "$dump"
    done | sed -nE 's/^ *[0-9,]+ +\([^)]*\) +([^ ]*:)?(_Z[^ ]*) \[[^]]*\/testavia_app\]$/\2/p' | sort -u >"$work/$name.functions"
    echo "$name: $(wc -l <"$work/$name.functions") functions" >&2
}

# A preference file that does not exist yet is a fresh one.
printf '%s\n' '{"format": 1, "values": {"tav.onboarding.wrappedSecret": {"string": "AQI="}, "tav.onboarding.ed25519Pub": {"string": "AQI="}}}' \
    >"$work/signin.json"
profile onboarding "$work/onboarding.json"
profile signin "$work/signin.json"

# What both starts run first, then what only sign-in runs, then onboarding.
{
    comm -12 "$work/onboarding.functions" "$work/signin.functions"
    comm -13 "$work/onboarding.functions" "$work/signin.functions"
    comm -23 "$work/onboarding.functions" "$work/signin.functions"
} >"$root/host/start_order.txt"
echo "host/start_order.txt: $(wc -l <"$root/host/start_order.txt") functions" >&2
