#!/usr/bin/env bash
# Installs what is missing, builds Testavia and starts it against the local
# services on this machine.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

state=${TESTAVIA_LOCAL_STATE:-$PWD/build/local}
mkdir -p "$state"
export TESTAVIA_PREFERENCES=${TESTAVIA_PREFERENCES:-$state/preferences.json}
if [ -x build/bin/testavia_services ]; then
  # A file left by an earlier run must not pass for this run's addresses.
  rm -f "$state/services.env"
  build/bin/testavia_services --state "$state/services" --env-file "$state/services.env" &
  services=$!
  trap 'kill $services 2>/dev/null || true' EXIT
  for _ in $(seq 50); do [ -s "$state/services.env" ] && break; sleep 0.1; done
  # shellcheck disable=SC1091
  set -a; . "$state/services.env"; set +a
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display; starting under Xvfb" >&2
  exec xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/testavia_app
fi
build/bin/testavia_app
