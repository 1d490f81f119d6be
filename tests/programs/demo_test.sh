#!/bin/sh
# The demo as a newcomer runs it, without a window: 20 seconds of the viewer fed by simpeer's
# living world, from what the build made. It must end with exit code 0, simpeer must have found
# the viewer (the demo checks both) and no error line may show.
# Usage: demo_test.sh SOURCE_DIR BUILD_DIR [--2d]
set -eu
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
TAVRIL_BUILD_DIR=$2 "$1/scripts/demo" ${3:-} --no-build --headless 20 > "$out" 2>&1 || status=$?
cat "$out"
[ $status -eq 0 ] || { echo "demo ended with $status"; exit 1; }
if grep -q "Error:" "$out"; then echo "an error line showed"; exit 1; fi
grep -q "^TCP connected" "$out" || { echo "the viewer saw no connection"; exit 1; }
