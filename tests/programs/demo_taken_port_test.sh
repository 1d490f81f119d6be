#!/bin/sh
# The demo while another viewer holds UDP 5555: the demo must say so and fail, and its stand-in
# must not feed the other viewer. It runs in a folder of the test's own and leaves the demo
# folders of a user's runs, with their screenshots, as they were.
# Usage: demo_taken_port_test.sh SOURCE_DIR BUILD_DIR
set -eu
tmp=$(mktemp -d)
other=""
cleanup() {
  if [ -n "$other" ]; then kill -TERM "$other" 2>/dev/null || true; wait "$other" || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
# shellcheck source=tests/programs/user_demo_folders.sh
. "$(dirname "$0")/user_demo_folders.sh"
stand_in_build "$tmp/build" "$2"
kept=$(demo_folders "$tmp/build")
(cd "$2/data" && exec "$2/bin/tavril3d" -video=null) > "$tmp/other.txt" 2>&1 &
other=$!
end=$(($(date +%s) + 30))
until grep -q "^UDP ready" "$tmp/other.txt" || [ "$(date +%s)" -ge "$end" ]; do
  sleep 0.05
done
grep -q "^UDP ready" "$tmp/other.txt" || { cat "$tmp/other.txt"; echo "the other viewer did not take the port"; exit 1; }
status=0
TAVRIL_BUILD_DIR=$tmp/build TAVRIL_DEMO_DIR=$tmp/run "$1/scripts/demo" --no-build --headless 10 \
  > "$tmp/demo.txt" 2>&1 || status=$?
cat "$tmp/demo.txt"
demo_folders_kept "$tmp/build" "$kept"
[ $status -ne 0 ] || { echo "the demo passed while another viewer held the port"; exit 1; }
grep -qx "demo: UDP port 5555 is taken by another program: close the other viewer" "$tmp/demo.txt" ||
  { echo "the demo did not say that the port is taken"; exit 1; }
if grep -q "^TCP connected" "$tmp/other.txt"; then echo "the demo's stand-in fed the other viewer"; exit 1; fi
