#!/bin/sh
# The check of the ThreadSanitizer reports' folder: a process ended by a signal leaves its report
# only there, so a folder holding one must fail the run and show the report; an empty folder
# passes, and a missing one is a mistake of the caller.
# Usage: tsan_reports_test.sh SOURCE_DIR
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/empty" "$tmp/reported"
printf 'WARNING: ThreadSanitizer: data race (pid=4242)\n' > "$tmp/reported/tsan.4242"
failed=0
# folder | exit code | a line of the output
while IFS='|' read -r folder code line; do
  status=0
  "$1/scripts/check_tsan_reports" "$tmp/$folder" > "$tmp/out" 2>&1 || status=$?
  if [ "$status" -ne "$code" ] || ! grep -qxF -- "$line" "$tmp/out"; then
    cat "$tmp/out"
    echo "the $folder folder: exit code $status, expected $code and the line \"$line\""
    failed=1
  fi
done <<'CASES'
empty|0|== no thread sanitizer reports
reported|1|WARNING: ThreadSanitizer: data race (pid=4242)
missing|2|usage: scripts/check_tsan_reports FOLDER (an existing folder)
CASES
exit $failed
