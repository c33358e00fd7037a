#!/usr/bin/env bash
# Installs what is missing, builds Testavia and starts it against the local
# services on this machine. Says what it does as it goes, and stops the
# services it started when the application ends, however it ends (closed,
# interrupted with Ctrl+C, or under a virtual display when there is none).
#
#   bash scripts/run.sh [--min-version V] [application options]
#
#   --min-version V   the local services ask for at least version V, so that a
#                     higher V than this build's shows the "Update required" screen
#   application options, e.g. --route /en/gallery, go to testavia_app as they are
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

say() { echo "run: $*" >&2; }

min_version=""
app_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --min-version) min_version=${2:?--min-version needs a version}; shift 2 ;;
    --min-version=*) min_version=${1#*=}; shift ;;
    *) app_args+=("$1"); shift ;;
  esac
done

services=""
app=""
# Ends what this script started: the application (and, under a virtual
# display, the display's wrapper and its children), then the local services.
stop_all() {
  if [ -n "$app" ] && kill -0 "$app" 2>/dev/null; then
    pkill -TERM -P "$app" 2>/dev/null || true
    kill -TERM "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
  fi
  if [ -n "$services" ] && kill -0 "$services" 2>/dev/null; then
    say "stopping the local services (pid $services)"
    kill -TERM "$services" 2>/dev/null || true
    wait "$services" 2>/dev/null || true
  fi
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

say "checking the Debian packages listed in scripts/packages.txt (missing ones are installed with apt)"
bash scripts/setup.sh
say "configuring the build in build/ (cmake --preset default)"
cmake --preset default >/dev/null
say "building the application, the native core and the local services (the first build takes a few minutes)"
cmake --build --preset default -j "${TESTAVIA_BUILD_JOBS:-$(nproc)}" --target testavia_app vaultcore testavia_services

state=${TESTAVIA_LOCAL_STATE:-$PWD/build/local}
mkdir -p "$state"
export TESTAVIA_PREFERENCES=${TESTAVIA_PREFERENCES:-$state/preferences.json}
say "preferences: $TESTAVIA_PREFERENCES"

# A file left by an earlier run must not pass for this run's addresses.
rm -f "$state/services.env"
say "starting the local services (state in $state/services${min_version:+, minimum version $min_version})"
build/bin/testavia_services --state "$state/services" --env-file "$state/services.env" \
  ${min_version:+--min-version "$min_version"} &
services=$!
for _ in $(seq 100); do
  [ -s "$state/services.env" ] && break
  kill -0 "$services" 2>/dev/null || { say "the local services stopped before they were ready"; exit 1; }
  sleep 0.1
done
[ -s "$state/services.env" ] || { say "the local services did not start within 10 s"; exit 1; }
# shellcheck disable=SC1091
set -a; . "$state/services.env"; set +a
# The control interface's secret is for tests and scripts, not the application.
unset TESTAVIA_SERVICES_CONTROL_SECRET
say "local services listen on https://127.0.0.1:$TESTAVIA_SERVICES_PORT (pid $services)"

launcher=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  say "no display: starting the application under a virtual X display (xvfb-run); Ctrl+C ends it"
  # Its X authority file lives with this run's state, not in a shared temporary folder.
  launcher=(xvfb-run -a -f "$state/Xauthority" -s "-screen 0 1600x1000x24")
else
  say "starting the application${app_args[*]:+ with ${app_args[*]}}"
fi
# In the background and waited for, so that a signal to this script reaches
# its trap at once, which then ends the application and the services.
"${launcher[@]}" build/bin/testavia_app "${app_args[@]}" &
app=$!
status=0
wait "$app" || status=$?
app=""
say "the application ended (exit status $status)"
exit "$status"
