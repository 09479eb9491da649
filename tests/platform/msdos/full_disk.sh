#!/usr/bin/env bash
# tests/platform/msdos/full_disk.sh GPA_EXE GPA: additions on a full FAT disk in DOSBox.
#
# Each case is a 1.44 MB floppy image (mkfs.fat) holding HOURS and GPTS and a
# filler file that takes every free cluster; the MS-DOS GPA_EXE adds a course
# on it (tests/support/dosbox_launcher, the image as drive A:). A record fits
# only in the room left in its file's last cluster of 512 bytes. When
# HOURS's or GPTS's does not fit, the screen must end with that file's
# message and both files must be as they were; when both fit, both are
# added. The opening of the screen is that of GPA, this system's build. Each
# image must pass fsck.fat afterwards. Last, option E must replace an older
# GPA on an image.
#
# Needs dosbox, dosfstools and mtools.
set -euo pipefail
exe=$(realpath "$1")
host=$(realpath "$2")
here=$(cd "$(dirname "$0")/../../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

opening=$(cd "$scratch" && printf 'g\n' | "$host"; printf x)
opening=${opening%x}
asked=$'\nInput grade Input hours '
no_hours=$'\nUnable to create hours data file\n'
no_points=$'\nUnable to create grade points data file\n'

# records COUNT VALUE: COUNT records of the one-digit VALUE, 2 bytes each.
records() { local i; for ((i = 0; i < $1; i++)); do printf '%s ' "$2"; done; }

failed=0
# check NAME HOURS GPTS SCREEN HOURS_AFTER GPTS_AFTER
check() {
  local name=$1 image="$scratch/$1.img" free
  mkfs.fat -C "$image" 1440 >/dev/null
  printf '%s' "$2" >"$scratch/HOURS"
  printf '%s' "$3" >"$scratch/GPTS"
  mcopy -i "$image" "$scratch/HOURS" "$scratch/GPTS" ::
  free=$(mdir -i "$image" :: | sed -n 's/^ *\([0-9][0-9 ]*\) bytes free$/\1/p' | tr -d ' ')
  head -c "$free" /dev/zero >"$scratch/FILLER"
  mcopy -i "$image" "$scratch/FILLER" ::
  free=$(mdir -i "$image" :: | sed -n 's/^ *\([0-9][0-9 ]*\) bytes free$/\1/p' | tr -d ' ')
  [ "$free" = 0 ] || { echo "$name: $free bytes still free on the image" >&2; exit 1; }

  local screen
  screen=$(cd "$scratch" && printf 'a\r\n85\r\n3\r\ng\r\n' |
    GPA_DOSBOX_FLOPPY="$image" "$here/tests/support/dosbox_launcher" "$exe" | sed 's/\r$//'; printf x)
  screen=${screen%x}
  local hours gpts
  hours=$(mtype -i "$image" ::HOURS; printf x)
  gpts=$(mtype -i "$image" ::GPTS; printf x)
  if [ "$screen" != "$opening$4" ]; then
    printf '%s: the screen ends:\n%s\n' "$name" "${screen: -120}" >&2
    failed=1
  elif [ "${hours%x}" != "$5" ] || [ "${gpts%x}" != "$6" ]; then
    printf '%s: HOURS holds %d bytes, GPTS %d\n' "$name" $((${#hours} - 1)) $((${#gpts} - 1)) >&2
    failed=1
  elif ! fsck.fat -n "$image" >"$scratch/fsck.log" 2>&1; then
    printf '%s: fsck.fat finds fault with the image:\n' "$name" >&2
    cat "$scratch/fsck.log" >&2
    failed=1
  else
    echo "$name: as expected"
  fi
}

full=$(records 256 3)   # 512 bytes: no room in the last cluster
part=$(records 100 9)   # 200 bytes: room for a record
check "HOURS's record does not fit" "$full" "$part" "$asked$no_hours" "$full" "$part"
check "GPTS's record does not fit" "$part" "$full" "$asked$no_points" "$part" "$full"
check "both fit in their last clusters" "$part" "$part" "$asked${opening#$'\nGrade Point Average Calculator\n'}" \
  "$part""3 " "$part""9 "
# Option E on an image whose GPA holds an older text: DOSBox's images cut no
# file with a write of no bytes, so GPA is made anew, and holds the new text
# alone.
image="$scratch/gpa.img"
mkfs.fat -C "$image" 1440 >/dev/null
printf '1.2345' >"$scratch/GPA"
mcopy -i "$image" "$scratch/GPA" ::
(cd "$scratch" && printf 'e\r\n9\r\n3\r\nc\r\ng\r\n' |
  GPA_DOSBOX_FLOPPY="$image" "$here/tests/support/dosbox_launcher" "$exe" >/dev/null)
gpa=$(mtype -i "$image" ::GPA; printf x)
if [ "${gpa%x}" != 3.00 ] || ! fsck.fat -n "$image" >"$scratch/fsck.log" 2>&1; then
  printf 'option E on an image left GPA holding %q\n' "${gpa%x}" >&2
  cat "$scratch/fsck.log" >&2
  failed=1
else
  echo "option E on an image: GPA holds the new text alone"
fi
exit "$failed"
