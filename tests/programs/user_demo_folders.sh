# shellcheck shell=sh
# Sourced by the demo's tests, whose demo runs in a folder of the test's own and must leave a
# user's demo folders as they were.
#
# stand_in_build FOLDER BUILD makes FOLDER a build folder of the test's own: BUILD's programs and
# data set, and the demo folders that a user's runs left there, each with a screenshot and a lock.
stand_in_build() {
  mkdir -p "$1/demo/3d" "$1/demo/2d"
  ln -s "$2/bin" "$2/data" "$1/"
  for viewer in 3d 2d; do
    printf 'the last %s demo' "$viewer" > "$1/demo/$viewer/screen-001.png"
    : > "$1/demo/$viewer.lock"
  done
}

# demo_folders FOLDER lists the demo folders of a stand-in build, every entry with its size and
# time of change, to compare before and after the test's demo.
demo_folders() {
  ls -lR --time-style=full-iso "$1/demo"
}

# demo_folders_kept FOLDER LISTING says whether the demo folders of a stand-in build are as the
# listing, taken before the test's demo, shows them, and shows both listings when not.
demo_folders_kept() {
  now=$(demo_folders "$1")
  [ "$now" = "$2" ] && return 0
  printf "a user's demo folder changed; before:\n%s\nafter:\n%s\n" "$2" "$now"
  return 1
}
