#!/usr/bin/env bash
# Writes host/start_order.txt: the program's own functions that its two starts
# run, from the start of the process until a few seconds after the frame that
# shows the start page (a fresh preference file: onboarding; a device that
# holds a vault: sign-in), and then the compiled QML documents the starts load
# until that frame. The link places them side by side in this order (lld's
# --symbol-ordering-file), so the pages of code and data start-up touches are
# few and stay few at rest, instead of being spread over the whole program.
#
# A list that no longer matches the code costs only placement: a function it
# does not name goes where its file puts it, a name it holds that no longer
# exists is passed over. Run it again after changes to what start-up runs.
#
# Runs build/bin/testavia_app under callgrind (valgrind) and then under gdb,
# offscreen with the software backend, twice for each start: about a minute.
#
#   scripts/start_order.sh [build folder, default build]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
app="$build/bin/testavia_app"
[ -x "$app" ] || { echo "no program at $app: build it first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
command -v gdb >/dev/null || { echo "gdb is needed (apt-get install gdb)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One start under callgrind: its counts are dumped 15 s after the content
# frame, so what the program runs at rest (its timers, the update check) is
# counted too.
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

# The compiled documents one start loads until its content frame, by the
# symbols of their data: the engine asks Qt's registry of compiled units for
# each document it loads, which answers with the unit whose first member is the
# address of its data (a breakpoint on the registry's exported look-up, read
# from gdb's Python).
documents() {
    local name=$1 prefs=$2
    cat >"$work/units.py" <<PYTHON
import gdb
seen = set()
class Answer(gdb.FinishBreakpoint):
    def stop(self):
        unit = int(gdb.parse_and_eval('\$rax')) & 0xffffffffffffffff
        if unit:
            data = int(gdb.parse_and_eval('*(unsigned long*)%d' % unit)) & 0xffffffffffffffff
            if data not in seen:
                seen.add(data)
                with open('$work/$name.units', 'a') as out:
                    out.write('%x\n' % data)
        return False
    def out_of_scope(self):
        pass
class Lookup(gdb.Breakpoint):
    def stop(self):
        Answer(gdb.newest_frame(), internal=True)
        return False
gdb.execute('set pagination off')
gdb.execute('set breakpoint pending on')
gdb.execute('set startup-with-shell off')
Lookup('QQmlMetaType::findCachedCompilationUnit')
gdb.execute('starti')
with open('$work/$name.base', 'w') as out:
    out.write(gdb.execute('info proc mappings', to_string=True))
gdb.execute('continue')
PYTHON
    QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software TESTAVIA_PREFERENCES="$prefs" \
        TESTAVIA_FIRST_FRAME_PROBE=quit gdb -q -batch -x "$work/units.py" "$app" >"$work/$name.gdb" 2>&1
    # Run-time addresses less the program's load address, to its symbols.
    python3 - "$work/$name.base" "$work/$name.units" "$app" >"$work/$name.documents" <<'PYTHON'
import subprocess, sys
maps, units, program = sys.argv[1:]
base = min(int(line.split()[0], 16) for line in open(maps) if line.rstrip().endswith('/testavia_app'))
wanted = {int(line, 16) - base for line in open(units)}
for line in subprocess.run(['nm', '--defined-only', program], capture_output=True, text=True, check=True).stdout.splitlines():
    parts = line.split()
    if len(parts) == 3 and int(parts[0], 16) in wanted and parts[2].endswith('qmlDataE'):
        print(parts[2])
PYTHON
    echo "$name: $(wc -l <"$work/$name.documents") documents" >&2
}

# Each run starts from its own preference file: a fresh one (a file that does
# not exist yet) for onboarding, one that holds a vault for sign-in.
fresh() { rm -f "$work/onboarding.json"; echo "$work/onboarding.json"; }
holding_a_vault() {
    printf '%s\n' '{"format": 1, "values": {"tav.onboarding.wrappedSecret": {"string": "AQI="}, "tav.onboarding.ed25519Pub": {"string": "AQI="}}}' \
        >"$work/signin.json"
    echo "$work/signin.json"
}
profile onboarding "$(fresh)"
profile signin "$(holding_a_vault)"
documents onboarding "$(fresh)"
documents signin "$(holding_a_vault)"

# What both starts use first, then what only sign-in uses, then onboarding.
both_first() {
    sort -u "$1" >"$1.sorted"
    sort -u "$2" >"$2.sorted"
    comm -12 "$1.sorted" "$2.sorted"
    comm -13 "$1.sorted" "$2.sorted"
    comm -23 "$1.sorted" "$2.sorted"
}
{
    both_first "$work/onboarding.functions" "$work/signin.functions"
    both_first "$work/onboarding.documents" "$work/signin.documents"
} >"$root/host/start_order.txt"
echo "host/start_order.txt: $(wc -l <"$root/host/start_order.txt") symbols" >&2
