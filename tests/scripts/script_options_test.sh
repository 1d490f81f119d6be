#!/bin/sh
# scripts/test and scripts/demo read their command line before they build anything: --help
# prints their usage, a mistake prints it and ends with exit code 2, options after -- reach the
# viewer, and scripts/test names the stage that failed and how to run it alone. They run as
# copies in a folder of their own, with every program they start stood in for: cmake and ctest
# note each call and succeed unless STUB_FAIL names them, ctest notes as well which labels of
# tests it runs in which folder and whether AddressSanitizer looks for leaks there, and with
# STUB_REPORT=1 ctest leaves a ThreadSanitizer report where TSAN_OPTIONS sends it, as a process
# ended by a signal does; the
# viewers, simpeer and xvfb-run note their arguments, and every descriptor of a lock file they
# inherited, which no row allows: an orphan holding the demo's lock would hold up every later
# demo.
# Usage: script_options_test.sh SOURCE_DIR
set -eu
unset TAVRIL_BUILD_DIR DISPLAY WAYLAND_DISPLAY ASAN_OPTIONS
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/src/scripts" "$tmp/src/fuzz" "$tmp/bin"
cp "$1/scripts/test" "$1/scripts/demo" "$1/scripts/check_tsan_reports" \
  "$1/scripts/scenario_folder" "$tmp/src/scripts/"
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
folder="" pattern=""
while [ $# -gt 0 ]; do
  case $1 in
    --test-dir) folder=${2:-}; shift ;;
    -L) pattern=${2:-}; shift ;;
  esac
  shift
done
# Each of the project's labels that -L selects (a pattern, as ctest reads it), every one without.
for label in unit threaded program picture heavy bench fuzz; do
  if printf '%s\n' "$label" | grep -qE -- "$pattern"; then
    echo "ctest runs the $label tests of $folder" >> "$STUB_CALLS"
  fi
done
# AddressSanitizer looks for leaks unless ASAN_OPTIONS turns it off; the last setting counts.
leaks="looks for leaks"
for setting in $(echo "${ASAN_OPTIONS:-}" | tr ':,' '  '); do
  case $setting in
    detect_leaks=0 | detect_leaks=false | detect_leaks=no) leaks="looks for no leaks" ;;
    detect_leaks=*) leaks="looks for leaks" ;;
  esac
done
echo "ctest $leaks in $folder" >> "$STUB_CALLS"
[ "${STUB_FAIL:-}" != ctest ]
STUB
# The viewers, simpeer and the virtual display, by the name they are called with. A viewer says
# it was fed once simpeer has noted its call (within 10 s), as a real one hears from a running
# simpeer; xvfb-run runs its command.
cat > "$tmp/program" <<'STUB'
#!/bin/sh
name=${0##*/}
echo "$name $*" >> "$STUB_CALLS"
for fd in /proc/$$/fd/*; do
  target=$(readlink "$fd") || continue
  case $target in
    *.lock) echo "$name holds $target" >> "$STUB_CALLS" ;;
  esac
done
case $name in
  tavril3d | tavril2d)
    tenths=0
    while [ $tenths -lt 100 ]; do
      if grep -q '^simpeer ' "$STUB_CALLS"; then
        echo "TCP connected"
        break
      fi
      sleep 0.1
      tenths=$((tenths + 1))
    done ;;
  xvfb-run)
    while [ $# -gt 0 ]; do
      case $1 in
        -a) shift ;;
        -s) shift 2 ;;
        *) break ;;
      esac
    done
    exec "$@" ;;
esac
STUB
chmod +x "$tmp/bin/cmake" "$tmp/bin/ctest" "$tmp/program"
ln -s "$tmp/program" "$tmp/bin/xvfb-run"

failed=0
# script | settings | arguments | exit code | out, err or calls | a line there | the build folders
# made. The arguments are read as the shell reads them, quotes and all.
while IFS='|' read -r script settings arguments code stream line folders; do
  rm -rf "$tmp/src/build" "$tmp/src/build-tsan"
  # What a build of the viewers would have made: the programs and the data set.
  mkdir -p "$tmp/src/build/bin" "$tmp/src/build/data"
  for program in tavril3d tavril2d simpeer; do
    ln -s "$tmp/program" "$tmp/src/build/bin/$program"
  done
  : > "$tmp/src/build/data/tavril3d.cfg"
  : > "$tmp/src/build/data/tavril2d.cfg"
  : > "$tmp/calls"
  eval "set -- $arguments"
  status=0
  # The settings are split into words on purpose.
  # shellcheck disable=SC2086
  env PATH="$tmp/bin:$PATH" STUB_CALLS="$tmp/calls" $settings \
    "$tmp/src/scripts/$script" "$@" > "$tmp/out" 2> "$tmp/err" || status=$?
  made=$(sed -n 's/^cmake .*-B \([^ ]*\).*/\1/p' "$tmp/calls" | tr '\n' ' ' | sed 's/ $//')
  problem=""
  [ "$status" -eq "$code" ] || problem="exit code $status, expected $code"
  grep -qxF -- "$line" "$tmp/$stream" || problem="$problem; no line \"$line\" in its $stream"
  [ "$made" = "$folders" ] || problem="$problem; built in \"$made\", expected \"$folders\""
  if [ "$code" -eq 2 ] && ! grep -q "^Usage: scripts/$script " "$tmp/err"; then
    problem="$problem; no usage with the mistake"
  fi
  if grep -q ' holds ' "$tmp/calls"; then
    problem="$problem; $(grep ' holds ' "$tmp/calls" | tr '\n' ' ')"
  fi
  if [ -n "$problem" ]; then
    echo "scripts/$script $arguments ($settings): $problem"
    cat "$tmp/out" "$tmp/err" "$tmp/calls"
    failed=1
  fi
done <<'CASES'
test||--help|0|out|Usage: scripts/test [--quick] [--stage NAME]|
test||--no-such-option|2|err|test: unknown option --no-such-option|
test||--quick --verbose|2|err|test: unknown option --verbose|
test||--stage|2|err|test: --stage needs a stage name|
test||--stage nosuch|2|err|test: no stage "nosuch"|
test||--stage "plain asan"|2|err|test: no stage "plain asan"|
test|STUB_FAIL=cmake||1|out|== the plain stage failed; to run it alone: scripts/test --stage plain|build
test|STUB_FAIL=ctest|--stage plain|1|out|== the plain stage failed; to run it alone: scripts/test --stage plain|build
test|STUB_FAIL=ctest|--stage asan|1|out|== the asan stage failed; to run it alone: scripts/test --stage asan|build-asan
test|STUB_FAIL=ctest|--stage tsan|1|out|== the tsan stage failed; to run it alone: scripts/test --stage tsan|build-tsan
test|STUB_REPORT=1|--stage tsan|1|out|== the tsan stage failed; to run it alone: scripts/test --stage tsan|build-tsan
test|STUB_FAIL=ctest|--stage fuzz|1|out|== the fuzz stage failed; to run it alone: scripts/test --stage fuzz|build-fuzz
test||--stage tsan|0|out|== the tsan stage passed|build-tsan
test||--stage tsan|0|calls|ctest runs the threaded tests of build-tsan|build-tsan
test||--stage tsan|0|calls|ctest runs the program tests of build-tsan|build-tsan
test||--stage asan|0|calls|ctest runs the unit tests of build-asan|build-asan
test||--stage asan|0|calls|ctest looks for leaks in build-asan|build-asan
test||--quick|0|out|== the plain stage passed|build
test|||0|out|== all tests passed|build build-asan build-tsan build-fuzz
demo||--help|0|out|Usage: scripts/demo [--2d] [--headless SECONDS] [--no-build] [-- VIEWER OPTIONS]|
demo||--no-such-option|2|err|demo: unknown option --no-such-option|
demo||-mode=800x600|2|err|demo: unknown option -mode=800x600|
demo||--2d --headless|2|err|demo: --headless needs a number of seconds|
demo||--headless 1.5|2|err|demo: --headless needs a whole number of seconds, not "1.5"|
demo||--no-build --headless 20 -- -mode=800x600 -verbose|0|calls|tavril3d -video=null -mode=800x600 -verbose|
demo|DISPLAY=:99|--no-build --2d -- -mode=800x600|0|calls|tavril2d -mode=800x600|
demo||--no-build -- -mode=800x600|0|calls|tavril3d -mode=1024x768 -mode=800x600|
CASES
exit $failed
