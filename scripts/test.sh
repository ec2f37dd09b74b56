#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (offscreen), then builds the suite again
# with AddressSanitizer and UndefinedBehaviorSanitizer (Debug, in build-asan/) and runs every test
# under them. The second pass runs whatever the first gave; the script fails at the end when a
# build failed, any test failed or a sanitizer reported anything, with one summary line a pass.
#   SIGHT_SANITIZE=0 scripts/test.sh    the plain pass only
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh || exit 1
# A fresh CI machine has no cache to hit, and filling one costs disk it may not have.
if [ -n "${CI:-}" ]; then export CCACHE_DISABLE=1; fi
# The simulated devices say why they counted a wrong password or locked an account; ctest shows
# it with the output of a failed test only.
export QT_LOGGING_RULES="${QT_LOGGING_RULES:-sight.devsim.account.info=true}"

# The store tests also run on PostgreSQL: CTest starts a private server per build tree
# (scripts/pg-test-server.sh, test pg_store_start) and stops it after the last of them; one that
# a cut-short run left is stopped on the way out.
trap 'for d in build build-asan; do scripts/pg-test-server.sh kill "$d/tests/pgstore" >/dev/null 2>&1; done' EXIT
if ! ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
  echo "PostgreSQL server binaries are not installed: the store tests run on SQLite only"
fi

summaries=()
all_passed=0
all_failed=0
status=0

# run_pass <name> <build dir> <timeout>: ctest over the build, its summary kept.
run_pass() {
  local name="$1" dir="$2" timeout="$3" log
  log="$(mktemp)"
  ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout "$timeout" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local line total failed passed names
  line="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)"
  if [ -n "$line" ]; then
    total="$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")"
    failed="$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")"
  else
    total=0
    failed=0
  fi
  passed=$((total - failed))
  # ctest lists the failed tests as "  12 - tst_name (Failed)".
  names="$(sed -n '/The following tests FAILED:/,$p' "$log" | sed -nE 's/^[[:space:]]+[0-9]+ - ([^ ]+) .*/\1/p' | tr '\n' ' ')"
  rm -f "$log"
  all_passed=$((all_passed + passed))
  all_failed=$((all_failed + failed))
  if [ "$rc" -ne 0 ] || [ "$total" -eq 0 ]; then
    status=1
    if [ "$failed" -eq 0 ]; then failed_note="ctest exit $rc"; else failed_note="failed: ${names% }"; fi
    summaries+=("$name pass: $passed/$total passed, $failed_note")
  else
    summaries+=("$name pass: $passed/$total passed")
  fi
}

if scripts/build.sh; then
  run_pass plain build 600
else
  status=1
  summaries+=("plain pass: build failed")
fi

if [ "${SIGHT_SANITIZE:-1}" != 0 ]; then
  # A CI machine's disk may not hold both build trees: the plain one has done its work.
  if [ -n "${CI:-}" ]; then rm -rf build; fi
  # Line tables are all the sanitizer reports need; with light optimisation they keep the build small
  # and the tests quick. No test runs a benchmark program, so the pass builds none.
  if BUILD_DIR=build-asan BUILD_TYPE=Debug scripts/build.sh -DSIGHT_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
       -DSIGHT_BENCHMARKS=OFF; then
    # Every report ends the program with an error. Leak detection is off: Qt keeps its one-time
    # allocations (plugins, fonts, the style) until exit, which would drown real reports.
    export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$PWD/scripts/asan.supp"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/scripts/ubsan.supp"
    run_pass sanitizer build-asan 900
  else
    status=1
    summaries+=("sanitizer pass: build failed")
  fi
fi

echo
for s in "${summaries[@]}"; do echo "$s"; done
echo "tests: $all_passed passed, $all_failed failed"
exit "$status"
