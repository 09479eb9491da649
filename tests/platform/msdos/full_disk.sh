#!/usr/bin/env bash
# tests/platform/msdos/full_disk.sh GPA_EXE GPA: additions and option E on a full
# FAT disk in DOSBox.
#
# Each case is a 1.44 MB floppy image (mkfs.fat) holding the data files and
# a filler file that takes every free cluster, or all but one; the MS-DOS
# GPA_EXE runs on it (tests/support/dosbox_launcher, the image as drive A:).
#
# An addition's records fit only in the room left in their files' last
# clusters and in the clusters still free, HOURS's first: when HOURS's or
# GPTS's does not fit, the screen must end with that file's message and
# both files must be as they were; when both fit, both are added. Among the
# cases: one free cluster, which HOURS's record takes, so that GPTS's no
# longer fits; and clusters of 4 sectors, where files of whole sectors still
# have room in their last clusters.
#
# Option E on a full disk shows the GPA as GPA, this system's build, does,
# and saves it only where it fits: a missing GPA stays missing, an empty one
# empty, and one holding a text takes the new one, which it holds from its
# start: in the room of its last cluster, or in the clusters it has.
# On a disk with room, E replaces an older, longer GPA with the new text
# alone.
#
# Every image must pass fsck.fat -n afterwards.
#
# Needs dosbox, dosfstools and mtools.
source "$(dirname "$0")/preamble.sh"
take_programs "$@"

opening=$(on_host "$scratch/host" $'g\n'; printf x)
opening=${opening%x}
menu=${opening#$'\nGrade Point Average Calculator\n'}
asked=$'\nInput grade Input hours '
no_hours=$'\nUnable to create hours data file\n'
no_points=$'\nUnable to create grade points data file\n'

# records COUNT VALUE: COUNT records of the one-digit VALUE, 2 bytes each.
records() { local i; for ((i = 0; i < $1; i++)); do printf '%s ' "$2"; done; }

failed=0
disk=$scratch/disk.img

# image SECTORS FREE FILE=TEXT...: a new image, $disk, of clusters of
# SECTORS sectors holding each FILE with its TEXT, every cluster taken but
# FREE.
image() {
  local sectors=$1 free=$2 file
  shift 2
  rm -f "$disk"
  mkfs.fat -C -s "$sectors" "$disk" 1440 >/dev/null
  for file in "$@"; do
    printf '%s' "${file#*=}" >"$scratch/${file%%=*}"
    mcopy -i "$disk" "$scratch/${file%%=*}" ::
  done
  fill_image "$disk" "$free"
}

# content IMAGE FILE: the file's bytes, or "(missing)".
content() {
  if mdir -b -i "$1" "::$2" >/dev/null 2>&1; then
    mtype -i "$1" "::$2"
  else
    printf '(missing)'
  fi
}

# addition NAME SECTORS FREE HOURS GPTS SCREEN HOURS_AFTER GPTS_AFTER: an
# addition of grade 85 and 3 hours on an image of SECTORS-sector clusters
# holding HOURS and GPTS with FREE clusters free shows the opening, then
# SCREEN, and leaves HOURS_AFTER and GPTS_AFTER.
addition() {
  local name=$1 screen hours gpts
  image "$2" "$3" HOURS="$4" GPTS="$5"
  screen=$(GPA_DOSBOX_FLOPPY="$disk" in_dosbox "$scratch/run" $'a\r\n85\r\n3\r\ng\r\n'; printf x)
  screen=${screen%x}
  hours=$(content "$disk" HOURS; printf x)
  gpts=$(content "$disk" GPTS; printf x)
  if [ "$screen" != "$opening$6" ]; then
    printf '%s: the screen ends:\n%s\n' "$name" "${screen: -120}" >&2
    failed=1
  elif [ "${hours%x}" != "$7" ] || [ "${gpts%x}" != "$8" ]; then
    printf '%s: HOURS holds %d bytes, GPTS %d\n' "$name" $((${#hours} - 1)) $((${#gpts} - 1)) >&2
    failed=1
  elif ! image_is_sound "$disk"; then
    failed=1
  else
    echo "$name: as expected"
  fi
}

full=$(records 256 3)   # 512 bytes: no room in the last cluster of 512
part=$(records 100 9)   # 200 bytes: room for a record
addition "HOURS's record does not fit" 1 0 "$full" "$part" "$asked$no_hours" "$full" "$part"
addition "GPTS's record does not fit" 1 0 "$part" "$full" "$asked$no_points" "$part" "$full"
addition "both fit in their last clusters" 1 0 "$part" "$part" "$asked$menu" "$part""3 " "$part""9 "
addition "HOURS's record takes the one free cluster, GPTS's does not fit" 1 1 "$full" "$full" \
  "$asked$no_points" "$full" "$full"
addition "one free cluster: HOURS's record fits in its last one, GPTS's takes the free one" 1 1 \
  "$part" "$full" "$asked$menu" "$part""3 " "$full""9 "
# 1024 bytes, two whole sectors: room in a cluster of 4.
whole=$(records 512 3)
addition "4-sector clusters: both fit in their last clusters" 4 0 "$whole" "$whole" "$asked$menu" \
  "$whole""3 " "$whole""9 "

# gpa NAME FREE GPA_BEFORE GPA_AFTER: option E (9 and 3 at 2 places) on an
# image with FREE clusters free, GPA as GPA_BEFORE ("(missing)" for none),
# shows what GPA shows and leaves GPA as GPA_AFTER.
gpa() {
  local name=$1 screen expected after
  if [ "$3" = "(missing)" ]; then
    image 1 "$2"
  else
    image 1 "$2" GPA="$3"
  fi
  local session=$'e\r\n9\r\n3\r\nc\r\ng\r\n'
  expected=$(on_host "$scratch/host-e" "$session"; printf x)
  screen=$(GPA_DOSBOX_FLOPPY="$disk" in_dosbox "$scratch/run" "$session"; printf x)
  after=$(content "$disk" GPA; printf x)
  if [ "$screen" != "$expected" ]; then
    printf '%s: the screen ends:\n%s\n' "$name" "${screen: -120}" >&2
    failed=1
  elif [ "${after%x}" != "$4" ]; then
    printf '%s: GPA holds %d bytes, %q, not %q\n' "$name" $((${#after} - 1)) "${after:0:16}" "$4" >&2
    failed=1
  elif ! image_is_sound "$disk"; then
    failed=1
  else
    echo "$name: as expected"
  fi
}

gpa "option E on a full disk without GPA: none made" 0 "(missing)" "(missing)"
gpa "option E on a full disk with an empty GPA: it stays empty" 0 "" ""
gpa "option E on a full disk with a GPA: the new text in its cluster" 0 1.2345 3.00
gpa "option E on a full disk with a GPA of a whole cluster: the new text in it" 0 \
  "$(records 256 1)" 3.00
# DOSBox's images cut no file with a write of no bytes, so GPA is made anew.
gpa "option E on a disk with room: GPA holds the new text alone" 100 1.2345 3.00
exit "$failed"
