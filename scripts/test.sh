#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (offscreen), then builds the suite again
# with AddressSanitizer and UndefinedBehaviorSanitizer (Debug, in build-asan/) and runs every test
# under them. Fails when any test fails or a sanitizer reports anything.
#   SIGHT_SANITIZE=0 scripts/test.sh    the plain pass only
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# A fresh CI machine has no cache to hit, and filling one costs disk it may not have.
if [ -n "${CI:-}" ]; then export CCACHE_DISABLE=1; fi
scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600

if [ "${SIGHT_SANITIZE:-1}" != 0 ]; then
  # A CI machine's disk may not hold both build trees: the plain one has done its work.
  if [ -n "${CI:-}" ]; then rm -rf build; fi
  # Line tables are all the sanitizer reports need; with light optimisation they keep the build small
  # and the tests quick.
  BUILD_DIR=build-asan BUILD_TYPE=Debug scripts/build.sh -DSIGHT_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
  # Every report ends the program with an error. Leak detection is off: Qt keeps its one-time
  # allocations (plugins, fonts, the style) until exit, which would drown real reports.
  export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0:strict_string_checks=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/scripts/ubsan.supp"
  ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" --timeout 900
fi
