#!/usr/bin/env bash
# Runs a store test program with its stores on the private PostgreSQL server that
# scripts/pg-test-server.sh started in <state dir>; exit 77 (skipped) when there is none.
#   scripts/pg-test-run.sh <state dir> <program> [arguments...]
set -uo pipefail
state="$1"
shift
if [ ! -f "$state/store.ini" ]; then
  echo "no PostgreSQL server for the store tests (scripts/pg-test-server.sh start $state): skipped"
  exit 77
fi
DORN_TEST_STORE="$state/store.ini" exec "$@"
