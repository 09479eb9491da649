#!/usr/bin/env bash
# tests/platform/msdos/directories.sh GPA_EXE GPA: a directory named HOURS, GPTS
# or GPA on a FAT disk in DOSBox counts as a file that cannot be opened, and
# is never created over.
#
# For each name, a 1.44 MB floppy image (mkfs.fat) holds a directory of that
# name; the MS-DOS GPA_EXE runs every option on it (tests/support/
# dosbox_launcher, the image as drive A:), the one that fails on the
# directory last. The screen and the data files must be those of GPA, this
# system's build, run in a folder with the same directory; the image must
# still hold the directory, once, and pass fsck.fat -n.
#
# Needs dosbox, dosfstools and mtools.
source "$(dirname "$0")/preamble.sh"
take_programs "$@"

failed=0
disk=$scratch/disk.img
for name in HOURS GPTS GPA; do
  # B, C, E, D, F, then A; with GPA a directory, D fails, so it comes last.
  session=$'b\r\nc\r\ne\r\n9\r\n3\r\nc\r\nd\r\nf\r\na\r\n85\r\n3\r\ng\r\n'
  [ "$name" != GPA ] || session=$'b\r\nc\r\ne\r\n9\r\n3\r\nc\r\nf\r\na\r\n85\r\n3\r\nd\r\ng\r\n'
  rm -rf "$disk" "$scratch/host"
  mkfs.fat -C "$disk" 1440 >/dev/null
  mmd -i "$disk" "::$name"
  mkdir -p "$scratch/host/$name"
  expected=$(on_host "$scratch/host" "${session//$'\r'/}"; printf x)
  screen=$(GPA_DOSBOX_FLOPPY="$disk" in_dosbox "$scratch/run" "$session"; printf x)
  if [ "$screen" != "$expected" ]; then
    printf 'a directory %s: the screen ends:\n%s\n' "$name" "${screen: -160}" >&2
    failed=1
    continue
  fi
  for file in HOURS GPTS GPA; do
    [ "$file" != "$name" ] || continue
    if [ -e "$scratch/host/$file" ]; then
      want=$(cat "$scratch/host/$file"; printf x)
      got=$(mtype -i "$disk" "::$file" 2>/dev/null; printf x)
    else
      want=missing
      got=$(mdir -b -i "$disk" "::$file" >/dev/null 2>&1 && echo present || echo missing)
    fi
    if [ "$got" != "$want" ]; then
      printf 'a directory %s: %s holds %q, not %q\n' "$name" "$file" "${got%x}" "${want%x}" >&2
      failed=1
    fi
  done
  entries=$(mdir -i "$disk" :: | grep -cE "^$name +<DIR>" || true)
  others=$(mdir -i "$disk" :: | grep -cE "^$name( |$)" || true)
  if [ "$entries" != 1 ] || [ "$others" != 1 ]; then
    printf 'a directory %s: %d directories and %d entries of the name on the image:\n' \
      "$name" "$entries" "$others" >&2
    mdir -i "$disk" :: >&2
    failed=1
  elif ! image_is_sound "$disk"; then
    failed=1
  else
    echo "a directory $name: every option as on this system, the directory kept once"
  fi
done
exit "$failed"
