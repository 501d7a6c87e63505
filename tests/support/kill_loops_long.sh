#!/bin/sh
# The kill loops at every frame of their roads (CI runs them at every 4th,
# and the run's road at every frame around its charge and draw):
# the way from a cleared run to the gacha, and one more draw by ticket; and
# the kills inside the writes at every change of their roads' files and
# cloud requests (CI kills at a few chosen ones). Run from the build
# folder's parent: sh tests/support/kill_loops_long.sh [BUILD]
set -eu
build=${1:-build}
VESK_KILL_STRIDE=1 "$build/tests/run/vesk_tests_run" --gtest_filter='*AKillAtAnyFrame*'
VESK_KILL_STRIDE=1 "$build/tests/run_entry/vesk_tests_run_entry" --gtest_filter='*AKillAtAnyFrame*'
VESK_KILL_ALL=1 VESK_KILL_OPEN=1 "$build/tests/main/vesk_tests_main" --gtest_filter='*KillAtWrite*'
echo "kill loops at every frame and every write passed"
