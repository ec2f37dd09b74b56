#!/usr/bin/env bash
# Sends one command to the running device simulator's control port and prints the answer, e.g.
#   scripts/devsim-control.sh "offline 127.0.0.3"   scripts/devsim-control.sh list
#   scripts/devsim-control.sh "password 127.0.0.2 n3w-Pass"   scripts/devsim-control.sh "event 127.0.0.2 motion 1"
set -euo pipefail
port="${DEVSIM_CONTROL_PORT:-36999}"
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf '%s\n' "$*" >&3
# The answer is one line, or "ok N devices" and N lines for list.
IFS= read -r -t 5 first <&3 || { echo "no answer" >&2; exit 1; }
echo "$first"
if [[ "$first" =~ ^ok\ ([0-9]+)\ devices$ ]]; then
  for _ in $(seq 1 "${BASH_REMATCH[1]}"); do
    IFS= read -r -t 5 line <&3 && echo "$line"
  done
fi
[[ "$first" == ok* ]]
