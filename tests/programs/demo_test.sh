#!/bin/sh
# The demo as a newcomer runs it, without a window: 20 seconds of the viewer fed by simpeer's
# living world, from what the build made. It must end with exit code 0, its own viewer must have
# received simpeer's stream (the demo checks both) and no error line may show. The run starts
# afresh, without an older run's files, in a folder of the test's own, and leaves the demo
# folders of a user's runs, with their screenshots, as they were.
# Usage: demo_test.sh SOURCE_DIR BUILD_DIR [--2d]
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck source=tests/programs/user_demo_folders.sh
. "$(dirname "$0")/user_demo_folders.sh"
stand_in_build "$tmp/build" "$2"
kept=$(demo_folders "$tmp/build")
run=$tmp/run
mkdir "$run"
touch "$run/older.png"
status=0
TAVRIL_BUILD_DIR=$tmp/build TAVRIL_DEMO_DIR=$run "$1/scripts/demo" ${3:-} --no-build --headless 20 \
  > "$tmp/out" 2>&1 || status=$?
cat "$tmp/out"
demo_folders_kept "$tmp/build" "$kept"
[ $status -eq 0 ] || { echo "demo ended with $status"; exit 1; }
if grep -q "Error:" "$tmp/out"; then echo "an error line showed"; exit 1; fi
grep -q "^TCP connected" "$tmp/out" || { echo "the viewer saw no connection"; exit 1; }
[ ! -e "$run/older.png" ] || { echo "an older run's file stayed in $run"; exit 1; }
grep -q "^TCP connected" "$run/viewer.log" || { echo "no viewer console in $run"; exit 1; }
