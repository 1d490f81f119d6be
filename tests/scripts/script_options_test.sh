#!/bin/sh
# scripts/test and scripts/demo read their command line before they build anything: --help
# prints their usage, a mistake prints it and ends with exit code 2, options after -- go to the
# viewer, and scripts/test names the stage that failed and how to run it alone. They run as
# copies in a folder of their own, with cmake and ctest stood in for: the stand-ins note each
# call, succeed unless STUB_FAIL names them, and with STUB_REPORT=1 ctest leaves a
# ThreadSanitizer report where TSAN_OPTIONS sends it, as a process ended by a signal does.
# Usage: script_options_test.sh SOURCE_DIR
set -eu
unset TAVRIL_BUILD_DIR
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/src/scripts" "$tmp/bin"
cp "$1/scripts/test" "$1/scripts/demo" "$1/scripts/check_tsan_reports" "$tmp/src/scripts/"
cat > "$tmp/bin/cmake" <<'STUB'
#!/bin/sh
echo "cmake $*" >> "$STUB_CALLS"
[ "${STUB_FAIL:-}" != cmake ]
STUB
cat > "$tmp/bin/ctest" <<'STUB'
#!/bin/sh
echo "ctest $*" >> "$STUB_CALLS"
case "${STUB_REPORT:-}|${TSAN_OPTIONS:-}" in
  1\|*log_path=*)
    path=${TSAN_OPTIONS#*log_path=}
    echo "WARNING: ThreadSanitizer: data race" > "${path%% *}.4242" ;;
esac
[ "${STUB_FAIL:-}" != ctest ]
STUB
chmod +x "$tmp/bin/cmake" "$tmp/bin/ctest"

failed=0
# script | settings | arguments | exit code | out or err | a line there | the build folders made
while IFS='|' read -r script settings arguments code stream line folders; do
  rm -rf "$tmp/src/build" "$tmp/src/build-tsan"
  : > "$tmp/calls"
  status=0
  # The settings and arguments are split into words on purpose.
  # shellcheck disable=SC2086
  env PATH="$tmp/bin:$PATH" STUB_CALLS="$tmp/calls" $settings \
    "$tmp/src/scripts/$script" $arguments > "$tmp/out" 2> "$tmp/err" || status=$?
  made=$(sed -n 's/^cmake .*-B \([^ ]*\).*/\1/p' "$tmp/calls" | tr '\n' ' ' | sed 's/ $//')
  problem=""
  [ "$status" -eq "$code" ] || problem="exit code $status, expected $code"
  grep -qxF -- "$line" "$tmp/$stream" || problem="$problem; no line \"$line\" in its $stream"
  [ "$made" = "$folders" ] || problem="$problem; built in \"$made\", expected \"$folders\""
  if [ "$code" -eq 2 ] && ! grep -q "^Usage: scripts/$script " "$tmp/err"; then
    problem="$problem; no usage with the mistake"
  fi
  if [ -n "$problem" ]; then
    echo "scripts/$script $arguments ($settings): $problem"
    cat "$tmp/out" "$tmp/err"
    failed=1
  fi
done <<'CASES'
test||--help|0|out|Usage: scripts/test [--quick] [--stage NAME]|
test||--no-such-option|2|err|test: unknown option --no-such-option|
test||--quick --verbose|2|err|test: unknown option --verbose|
test||--stage|2|err|test: --stage needs a stage name|
test||--stage nosuch|2|err|test: no stage "nosuch"|
test|STUB_FAIL=cmake||1|out|== the plain stage failed; to run it alone: scripts/test --stage plain|build
test|STUB_FAIL=ctest|--stage asan|1|out|== the asan stage failed; to run it alone: scripts/test --stage asan|build-asan
test|STUB_REPORT=1|--stage tsan|1|out|== the tsan stage failed; to run it alone: scripts/test --stage tsan|build-tsan
test||--stage tsan|0|out|== the tsan stage passed|build-tsan
test||--quick|0|out|== the plain stage passed|build
demo||--help|0|out|Usage: scripts/demo [--2d] [--headless SECONDS] [--no-build] [-- VIEWER OPTIONS]|
demo||--no-such-option|2|err|demo: unknown option --no-such-option|
demo||-mode=800x600|2|err|demo: unknown option -mode=800x600|
demo||--2d --headless|2|err|demo: --headless needs a number of seconds|
demo||--headless 1.5|2|err|demo: --headless needs a whole number of seconds, not "1.5"|
CASES
exit $failed
