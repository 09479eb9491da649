#!/usr/bin/env bash
# tests/platform/msdos/dos_versions.sh GPA_EXE GPA: the MS-DOS GPA_EXE under the DOS
# versions that DOSBox reports with VER SET (tests/support/dosbox_launcher).
#
# Under DOS 2.11 the program refuses to start with one line and exit status
# 0, and makes no file. Under DOS 3.30, the oldest it runs on, a session of
# every option shows the same screen (CR LF read as LF) and leaves the same
# files as GPA, this system's build.
#
# Needs dosbox.
source "$(dirname "$0")/preamble.sh"
take_programs "$@"

status=0
GPA_DOSBOX_DOS_VERSION="2 11" in_dosbox "$scratch/old" $'a\r\n85\r\n3\r\ng\r\n' >"$scratch/old.out" ||
  status=$?
if [ "$status" -ne 0 ] || [ "$(cat "$scratch/old.out")" != 'GPA needs MS-DOS 3.0 or later.' ] ||
  [ -n "$(ls -A "$scratch/old")" ]; then
  echo "under DOS 2.11 the program showed (status $status):" >&2
  cat -A "$scratch/dosbox.crlf" >&2
  ls -A "$scratch/old" >&2
  exit 1
fi
echo "DOS 2.11: the one line, status 0, no file"

session=$'a\n85\n3\na\n92\n4\nb\nc\ne\n9\n3\nc\nd\nf\nb\na 70 2\nc\nd\ne 1 3 e\nd\ng\n'
on_host "$scratch/host" "$session" >"$scratch/host.out"
GPA_DOSBOX_DOS_VERSION="3 30" in_dosbox "$scratch/dos" "$session" >"$scratch/dos.out"
cmp "$scratch/host.out" "$scratch/dos.out"
for name in HOURS GPTS GPA; do
  if [ -e "$scratch/host/$name" ] || [ -e "$scratch/dos/$name" ]; then
    cmp "$scratch/host/$name" "$scratch/dos/$name"
  fi
done
echo "DOS 3.30: the same screen and files as this system's build"
