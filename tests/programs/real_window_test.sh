#!/bin/sh
# Runs the shell's test application in a real X window under Xvfb and drives it with xdotool:
# a right click opens the popup menu, a left click chooses its second item, a key goes to the
# key hook and ESC ends the run with the orderly tear-down and exit code 0.
# Usage: real_window_test.sh PATH_TO_shell_test_app
set -eu
app=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'FPS=25\nAPPLICATION_TITLE=Tavril shell test\nMAX_OBJECT_COUNT=16\nUSE_NETWORK=false\nFONT_TEST=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\nSPRITE_TEST=sprite.tga\n' > testapp.cfg
# A 1 x 1 opaque white picture in the uncompressed TGA format.
printf '\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\40\10\377\377\377\377' > sprite.tga

cat > drive.sh <<'DRIVE'
#!/bin/sh
"$1" -video=opengl -mode=640x480 > out.txt 2>&1 &
pid=$!
win=""
for _ in $(seq 50); do
  win=$(xdotool search --name "Tavril shell test" 2>/dev/null | head -1) && [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { kill $pid; echo "no window"; exit 1; }
xdotool windowfocus --sync "$win"
xdotool mousemove --window "$win" 300 200 click 3
sleep 0.3
xdotool mousemove --window "$win" 310 225 click 1
sleep 0.3
xdotool key a
sleep 0.3
xdotool key Escape
wait $pid
DRIVE
chmod +x drive.sh
xvfb-run -a -s "-screen 0 800x600x24" ./drive.sh "$app"
cat out.txt
for line in "Resources loaded." "Mouse down 300 200 2" "Menu command 2" "Key 97" "Application deleted after"; do
  grep -q "^$line" out.txt || { echo "missing: $line"; exit 1; }
done
if grep -q "^Mouse down 310 225" out.txt; then echo "the menu did not take its click"; exit 1; fi
