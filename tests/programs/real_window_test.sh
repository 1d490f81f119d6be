#!/bin/sh
# Runs the shell's test application in a real X window of an X server of its own (Xvfb) and
# drives it with xdotool: a right click opens the popup menu, a left click chooses its second
# item, a key goes to the key hook and ESC ends the run with the orderly tear-down and exit code
# 0. Each input waits for the console line of the one before, so a busy machine only makes the
# run slower.
# Usage: real_window_test.sh PATH_TO_shell_test_app
set -eu
app=$1
work=$(mktemp -d)
server=""
pid=""
# Ends a process started here while it is still this script's child: a process id that the shell
# has reaped may belong to another program by now.
stop() { if [ -n "$1" ] && [ "$(ps -o ppid= -p "$1")" -eq $$ ] 2>/dev/null; then kill "$1"; fi; }
cleanup() {
  stop "$pid"
  stop "$server"
  wait || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
printf 'FPS=25\nAPPLICATION_TITLE=Tavril shell test\nMAX_OBJECT_COUNT=16\nUSE_NETWORK=false\nFONT_TEST=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\nSPRITE_TEST=sprite.tga\n' > testapp.cfg
# A 1 x 1 opaque white picture in the uncompressed TGA format.
printf '\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\40\10\377\377\377\377' > sprite.tga
: > out.txt

# Fails the test when the condition (a command) has not held within 30 s; $1 says what it waits
# for.
within() {
  what=$1
  shift
  end=$(($(date +%s) + 30))
  until "$@"; do
    if [ "$(date +%s)" -ge "$end" ]; then
      cat out.txt
      echo "no $what in time"
      exit 1
    fi
    sleep 0.05
  done
}
# Waits for a line of the application's that starts with the text.
await() { within "line \"$1\"" grep -q "^$1" out.txt; }
find_window() { win=$(xdotool search --name "Tavril shell test" 2>/dev/null | head -1) && [ -n "$win" ]; }

# An X server of its own: it takes the first free display and writes its number once it takes
# connections. Without -noreset it would start afresh each time its last client leaves, as each
# xdotool search below does, and the application connecting at that moment would find no server.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3> display.txt 2> server.txt &
server=$!
within "X server" test -s display.txt
DISPLAY=:$(cat display.txt)
export DISPLAY
# SDL drops a click that it reads within 10 ms of the focus event, which a busy machine makes
# likely when it reads both in one go.
SDL_MOUSE_FOCUS_CLICKTHROUGH=1 "$app" -video=opengl -canvas=x11 -mode=640x480 > out.txt 2>&1 &
pid=$!
within window find_window
await "Resources loaded."
xdotool windowfocus --sync "$win"
xdotool mousemove --window "$win" 300 200
await "Mouse move 300 200"
xdotool click 3
await "Mouse down 300 200 2"
xdotool mousemove --window "$win" 310 225 click 1
await "Menu command 2"
xdotool key a
await "Key 97"
xdotool key Escape
await "Application deleted after"
status=0
wait "$pid" || status=$?
pid=""
cat out.txt
[ $status -eq 0 ] || { echo "the application ended with $status"; exit 1; }
if grep -q "^Mouse down 310 225" out.txt; then echo "the menu did not take its click"; exit 1; fi
