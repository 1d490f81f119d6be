#!/bin/sh
# The demo as a newcomer runs it, without a window: 20 seconds of the viewer fed by simpeer's
# living world, from what the build made. It must end with exit code 0, its own viewer must have
# received simpeer's stream (the demo checks both) and no error line may show. The run starts in
# a fresh folder of its own, build/demo/3d/ (or 2d/), without an older run's files.
# Usage: demo_test.sh SOURCE_DIR BUILD_DIR [--2d]
set -eu
out=$(mktemp)
trap 'rm -f "$out"' EXIT
[ "${3:-}" = --2d ] && run=$2/demo/2d || run=$2/demo/3d
# The folder is prepared and read under the demo's own lock, so that a demo of another run on
# this build does not remove it meanwhile.
mkdir -p "$2/demo"
exec 9>"$run.lock"
flock 9
mkdir -p "$run"
touch "$run/older.png"
flock -u 9
status=0
TAVRIL_BUILD_DIR=$2 "$1/scripts/demo" ${3:-} --no-build --headless 20 > "$out" 2>&1 || status=$?
cat "$out"
[ $status -eq 0 ] || { echo "demo ended with $status"; exit 1; }
if grep -q "Error:" "$out"; then echo "an error line showed"; exit 1; fi
grep -q "^TCP connected" "$out" || { echo "the viewer saw no connection"; exit 1; }
flock 9
[ ! -e "$run/older.png" ] || { echo "an older run's file stayed in $run"; exit 1; }
grep -q "^TCP connected" "$run/viewer.log" || { echo "no viewer console in $run"; exit 1; }
