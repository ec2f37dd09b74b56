#!/usr/bin/env bash
# A private PostgreSQL server for the store tests, in a temporary folder of its own.
#   scripts/pg-test-server.sh start <state dir>   starts it; writes <state dir>/store.ini
#   scripts/pg-test-server.sh stop <state dir>    stops it and removes its folder
#   scripts/pg-test-server.sh kill <state dir>    stops it whoever still uses it
# Two test runs on one build tree share the server (each store has a schema of its own): a start
# while it runs counts one more user, a stop one less, and the last stop ends it.
# The server listens on a Unix socket in its folder only (no TCP port, so nothing to choose or
# collide on), trusts local connections and keeps nothing after a stop. Without the server
# binaries (/usr/lib/postgresql/*/bin) start says so, writes no store.ini and exits 0: the
# PostgreSQL runs of the store tests then report themselves skipped. PostgreSQL refuses to run
# as root: as root the server runs as the user "nobody".
set -euo pipefail
action="${1:-}"
state="${2:-}"
if [ -z "$action" ] || [ -z "$state" ]; then
  echo "usage: $0 start|stop|kill <state dir>" >&2
  exit 2
fi
if [ "$action" != start ] && [ ! -d "$state" ]; then
  exit 0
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

running() {
  local dir
  dir="$(cat "$state/folder" 2>/dev/null || true)"
  [ -n "$bindir" ] && [ -n "$dir" ] && [ -f "$state/store.ini" ] &&
    as_server "$bindir/pg_ctl" -D "$dir/data" status >/dev/null 2>&1
}

users() { cat "$state/users" 2>/dev/null || echo 0; }

stop() {
  local dir
  dir="$(cat "$state/folder" 2>/dev/null || true)"
  rm -f "$state/store.ini" "$state/folder" "$state/users"
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  if [ -n "$bindir" ] && [ -f "$dir/data/postmaster.pid" ]; then
    as_server "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

# One of these at a time per state folder.
exec 9>"$state/lock"
flock 9

case "$action" in
kill)
  stop
  ;;
stop)
  n=$(($(users) - 1))
  if [ "$n" -gt 0 ]; then
    echo "$n" >"$state/users"
  else
    stop
  fi
  ;;
start)
  if running; then
    echo $(($(users) + 1)) >"$state/users"
    echo "PostgreSQL for the store tests: shared with a run that started it ($(cat "$state/folder"))"
    exit 0
  fi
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
  # (The server must not inherit the lock.)
  as_server "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null 9>&- ||
    { cat "$dir/server.log" >&2; stop; exit 1; }
  cat >"$state/store.ini" <<INI
[Store]
driver=QPSQL
host=$dir
port=5432
database=postgres
user=dorn
INI
  echo 1 >"$state/users"
  echo "PostgreSQL $("$bindir/pg_ctl" --version | awk '{print $3}') for the store tests: socket in $dir"
  ;;
*)
  echo "usage: $0 start|stop|kill <state dir>" >&2
  exit 2
  ;;
esac
