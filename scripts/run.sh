#!/usr/bin/env bash
# Installs what is missing, builds, starts the device simulator with the default world (or the
# file DORN_DEVICE_WORLD names), runs SightClient on its embedded defaults, and stops the
# simulator when the client ends.
#   scripts/run.sh [client arguments]
#   scripts/run.sh --player [file]   runs SightPlayer instead, opening file when one is given
#   scripts/run.sh --server [-s]     runs SightServer, the management server's panel, instead
#   scripts/run.sh --recorder        runs SightRecorder, the recording service's panel, instead
#   scripts/run.sh --events          runs SightEvents, the event service's panel, instead
set -euo pipefail
cd "$(dirname "$0")/.."

program=SightClient
if [[ "${1:-}" == "--player" ]]; then
  program=SightPlayer
  shift
elif [[ "${1:-}" == "--server" ]]; then
  program=SightServer
  shift
elif [[ "${1:-}" == "--recorder" ]]; then
  program=SightRecorder
  shift
elif [[ "${1:-}" == "--events" ]]; then
  program=SightEvents
  shift
fi
scripts/install-deps.sh
scripts/build.sh

world="${DORN_DEVICE_WORLD:-build/bin/devworld.json}"
control_port=36999
sim_pid=""
stop_simulator() {
  if [[ -n "$sim_pid" ]] && kill -0 "$sim_pid" 2>/dev/null; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
}
trap stop_simulator EXIT

# Commands for it while the client runs: scripts/devsim-control.sh "offline 37002".
build/bin/DeviceSimulator --world "$world" --control-port "$control_port" </dev/null &
sim_pid=$!
# Ready once the control port answers; a simulator that is already running serves as well.
for _ in $(seq 1 50); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$control_port") 2>/dev/null; then
    break
  fi
  if ! kill -0 "$sim_pid" 2>/dev/null; then
    echo "run.sh: the device simulator did not start; using one that already runs, if any" >&2
    sim_pid=""
    break
  fi
  sleep 0.1
done

status=0
build/bin/"$program" "$@" || status=$?
exit "$status"
