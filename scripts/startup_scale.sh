#!/usr/bin/env bash
# Shows that start-up does not grow with the number of pages and routes.
#
# Makes a throw-away copy of the committed tree (HEAD, through `git archive`)
# in a temporary folder and adds N trivial pages to it (200 by default), each
# registered as a real page is: a QML file listed in a feature module's
# files.cmake (by default the start page's own module, onboarding, whose
# import at start-up then names them all), a route at the head of the route
# table (so every start's match passes them all first) and a title in the
# module's message files in every language, shown by the page. It builds there
# only what the benchmark runs (testavia_app, tav_startup_bench,
# tav_bare_window, testavia_services, the native core) with the compiler cache,
# then compares with this tree's build (build/, which must hold the same
# programs: `cmake --build build --target testavia_app tav_startup_bench
# tav_bare_window testavia_services`):
#
#   - the content frame: tav_startup_bench (offscreen, software backend, fresh
#     preference file, so the onboarding page) on the two builds in turns,
#     ROUNDS rounds of RUNS runs each; the medians of the content frame and of
#     the bare window's first frame measured in the same rounds, and the
#     content frame's change. Other work on the machine moves these figures;
#     the load (`uptime`) is printed before and after.
#   - the instructions the program runs, all its threads together, from the
#     start of the process to the frame that shows the start page, counted
#     by callgrind: exact and independent of the machine's load (the hardware
#     counters `perf stat -e instructions:u` reads are not there on every
#     machine). The program ends right after its content frame
#     (TESTAVIA_FIRST_FRAME_PROBE=quit) and callgrind dumps the counts when
#     it asks to quit (--dump-before=QCoreApplication::exit). The main thread
#     alone is no steady measure: start-up hands the messages, the font
#     database and the shadows' corner patches to workers, and the main
#     thread makes what is not ready when it needs it, so its count moves
#     between runs.
#     Counted for a fresh preference file (onboarding) and a device that
#     holds a vault (sign-in), COUNTS runs each; the median.
#
# The copy and its build (about 1 GB less the tests) are deleted at the end
# unless --keep is given.
#
#   scripts/startup_scale.sh [--pages N] [--module FEATURE] [--rounds R]
#                            [--runs K] [--counts C] [--jobs J] [--keep]
set -euo pipefail

pages=200
module=onboarding
rounds=6
runs=3
counts=3
jobs=4
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --pages) pages=$2; shift 2 ;;
    --module) module=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --counts) counts=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "startup_scale.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

root=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
normal=$root/build/bin
for program in testavia_app tav_startup_bench tav_bare_window testavia_services libvaultcore.so; do
  [ -e "$normal/$program" ] || { echo "startup_scale.sh: $normal/$program is missing; build it first" >&2; exit 1; }
done
[ -d "$root/src/features/$module" ] || { echo "startup_scale.sh: no feature $module" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "startup_scale.sh: valgrind is missing (apt-get install valgrind)" >&2; exit 1; }

work=$(mktemp -d /tmp/startup_scale.XXXXXX)
cleanup() { [ "$keep" = 1 ] && echo "kept $work" || rm -rf "$work"; }
trap cleanup EXIT
tree=$work/tree
mkdir -p "$tree"
git -C "$root" archive HEAD | tar -x -C "$tree"

echo "== adding $pages pages to src/features/$module of a copy of $(git -C "$root" rev-parse --short HEAD)"
python3 - "$tree" "$module" "$pages" <<'EOF'
import json, pathlib, re, sys
tree, module, count = pathlib.Path(sys.argv[1]), sys.argv[2], int(sys.argv[3])
folder = tree / "src/features" / module
names = [f"ScalePage{i}Screen" for i in range(1, count + 1)]
for i, name in enumerate(names, 1):
    (folder / f"{name}.qml").write_text(f"""import QtQuick
import Testavia.L10n

Item {{
    objectName: "scalePage{i}"
    required property string locale
    Text {{
        text: L10n.tr.scalePage{i}Title
        textFormat: Text.PlainText
    }}
}}
""")
with open(folder / "files.cmake", "a") as f:
    f.write("list(APPEND APP_QML\n" + "".join(f"  features/{module}/{n}.qml\n" for n in names) + ")\n")
for messages in sorted((folder / "i18n").glob("messages_*.json")):
    texts = json.loads(messages.read_text())
    texts.update({f"scalePage{i}Title": f"Page {i}" for i in range(1, count + 1)})
    messages.write_text(json.dumps(texts, ensure_ascii=False, indent=2) + "\n")
table = tree / "src/app/router/route_table.cpp"
source = table.read_text()
head = "    static const std::vector<RouteNode> routes{\n"
at = source.index(head, source.index("outsideRoutes()")) + len(head)
routes = "".join(f'        route("/:locale/scale-page-{i}", page(QStringLiteral("{n}"))),\n' for i, n in enumerate(names, 1))
table.write_text(source[:at] + routes + source[at:])
EOF

echo "== building the copy (build/ there, compiler cache, -j $jobs)"
(
  cd "$tree"
  export CCACHE_BASEDIR=$tree CCACHE_NOHASHDIR=1
  cmake --preset default >"$work/configure.log" 2>&1 || { tail -20 "$work/configure.log"; exit 1; }
  cmake --build build --target testavia_app tav_startup_bench tav_bare_window testavia_services vaultcore -j "$jobs" \
    >"$work/build.log" 2>&1 || { grep -m 20 -B2 -A8 "error" "$work/build.log"; exit 1; }
)
scaled=$tree/build/bin
echo "   page types in the module's qmldir: $(cat "$tree"/build/bin/data/Testavia/Features/*/qmldir | grep -c '^ScalePage')"

export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "== content frame: $rounds rounds of $runs runs of each build, in turns"
echo "   load before: $(uptime | sed 's/.*load average: //')"
: >"$work/normal.txt"
: >"$work/scaled.txt"
for round in $(seq "$rounds"); do
  for build in normal scaled; do
    bin=$normal
    [ "$build" = scaled ] && bin=$scaled
    "$bin/tav_startup_bench" --runs "$runs" --idle-ms 0 --verbose | grep '^run' >>"$work/$build.txt"
  done
done
echo "   load after:  $(uptime | sed 's/.*load average: //')"
printf '   %-30s %10s %10s %10s %6s\n' "" "content ms" "bare ms" "ratio" "runs"
for build in normal scaled; do
  content=$(awk '$3 == "testavia" { print $9 }' "$work/$build.txt" | median)
  bare=$(awk '$3 == "bare" { print $6 }' "$work/$build.txt" | median)
  n=$(awk '$3 == "testavia"' "$work/$build.txt" | wc -l)
  printf '   %-30s %10s %10s %10.2f %6s\n' "$build$([ "$build" = scaled ] && echo " (+$pages pages)")" "$content" "$bare" \
    "$(echo "$content / $bare" | bc -l)" "$n"
  eval "content_$build=$content"
done
printf '   content frame change: %+.1f %%\n' "$(echo "($content_scaled - $content_normal) * 100 / $content_normal" | bc -l)"

echo "== instructions to the content frame, all threads (callgrind, $counts runs each)"
vault='{"format": 1, "values": {"tav.onboarding.wrappedSecret": {"string": "AQI="}, "tav.onboarding.ed25519Pub": {"string": "AQI="}}}'
count_once() { # program, preference file's content ("" for none)
  local dir
  dir=$(mktemp -d "$work/count.XXXXXX")
  [ -n "$2" ] && printf '%s\n' "$2" >"$dir/preferences.json"
  TESTAVIA_PREFERENCES=$dir/preferences.json TESTAVIA_FIRST_FRAME_PROBE=quit \
    valgrind --tool=callgrind --dump-before='QCoreApplication::exit*' \
    --callgrind-out-file="$dir/cg.out" "$1" >"$dir/log" 2>&1 || { tail -5 "$dir/log" >&2; return 1; }
  [ -f "$dir/cg.out.1" ] || { echo "no content frame: $dir/log" >&2; return 1; }
  awk '/^summary:/ { print $2 }' "$dir/cg.out.1"
  rm -rf "$dir"
}
printf '   %-22s %16s %16s %9s\n' "" "normal" "+$pages pages" "change"
for start in onboarding sign-in; do
  prefs=""
  [ "$start" = sign-in ] && prefs=$vault
  : >"$work/ir_normal.txt"
  : >"$work/ir_scaled.txt"
  for i in $(seq "$counts"); do
    count_once "$normal/testavia_app" "$prefs" >>"$work/ir_normal.txt"
    count_once "$scaled/testavia_app" "$prefs" >>"$work/ir_scaled.txt"
  done
  a=$(median <"$work/ir_normal.txt")
  b=$(median <"$work/ir_scaled.txt")
  printf '   %-22s %16s %16s %+8.2f %%\n' "$start" "$a" "$b" "$(echo "($b - $a) * 100 / $a" | bc -l)"
done
