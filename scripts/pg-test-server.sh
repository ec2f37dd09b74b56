#!/usr/bin/env bash
# A private PostgreSQL server for the store tests, in a temporary folder of its own.
#   scripts/pg-test-server.sh start <state dir>   starts it; writes <state dir>/store.ini
#   scripts/pg-test-server.sh stop <state dir>    stops it and removes its folder
# The server listens on a Unix socket in its folder only (no TCP port, so nothing to choose or
# collide on), trusts local connections and keeps nothing after a stop. Without the server
# binaries (/usr/lib/postgresql/*/bin) start says so, writes no store.ini and exits 0: the
# PostgreSQL runs of the store tests then report themselves skipped. PostgreSQL refuses to run
# as root: as root the server runs as the user "nobody".
set -euo pipefail
action="${1:-}"
state="${2:-}"
if [ -z "$action" ] || [ -z "$state" ]; then
  echo "usage: $0 start|stop <state dir>" >&2
  exit 2
fi
mkdir -p "$state"
state="$(cd "$state" && pwd)"

bindir=""
for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V); do
  [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ] && bindir="$d"
done

as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

stop() {
  local dir
  dir="$(cat "$state/folder" 2>/dev/null || true)"
  rm -f "$state/store.ini" "$state/folder"
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  if [ -n "$bindir" ] && [ -f "$dir/data/postmaster.pid" ]; then
    as_server "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "$action" in
stop)
  stop
  ;;
start)
  stop # one a killed run left behind
  if [ -z "$bindir" ]; then
    echo "PostgreSQL server binaries are not installed (/usr/lib/postgresql/*/bin):" \
         "the store tests run on SQLite only (scripts/install-deps.sh installs them)"
    exit 0
  fi
  # Under /tmp: the socket path must stay short.
  dir="$(mktemp -d /tmp/dorn-pg.XXXXXX)"
  echo "$dir" >"$state/folder"
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$dir"
  fi
  as_server "$bindir/initdb" -D "$dir/data" -U dorn --auth=trust -E UTF8 --locale=C.UTF-8 -N \
    >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; stop; exit 1; }
  cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$dir'
port = 5432
max_connections = 400
fsync = off
synchronous_commit = off
full_page_writes = off
CONF
  as_server "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null ||
    { cat "$dir/server.log" >&2; stop; exit 1; }
  cat >"$state/store.ini" <<INI
[Store]
driver=QPSQL
host=$dir
port=5432
database=postgres
user=dorn
INI
  echo "PostgreSQL $("$bindir/pg_ctl" --version | awk '{print $3}') for the store tests: socket in $dir"
  ;;
*)
  echo "usage: $0 start|stop <state dir>" >&2
  exit 2
  ;;
esac
