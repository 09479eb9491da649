# tests/platform/msdos/preamble.sh: what the scripts beside it share, sourced
# by each first: strict mode, a scratch folder that goes at the end, the
# DOSBox launcher, and helpers that run the programs and make FAT images.
#
# The scripts that run the program take two arguments, read by
# take_programs: GPA_EXE, the MS-DOS program, and GPA, this system's build,
# whose screens and files are what the MS-DOS program's must be.
set -euo pipefail
repository=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
launcher=$repository/tests/support/dosbox_launcher
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# take_programs "$@": exe and host, the two programs, from the arguments.
take_programs() {
  if [ $# -ne 2 ]; then
    echo "usage: $0 GPA_EXE GPA" >&2
    exit 2
  fi
  exe=$(realpath "$1")
  host=$(realpath "$2")
}

# on_host FOLDER INPUT: GPA's screen for INPUT, run in FOLDER (made when
# missing).
on_host() {
  mkdir -p "$1"
  (cd "$1" && printf '%s' "$2" | "$host")
}

# in_dosbox FOLDER INPUT: GPA_EXE's screen for INPUT in DOSBox, run in FOLDER
# (made when missing; the launcher's variables, such as GPA_DOSBOX_FLOPPY, as
# the caller sets them), each CR LF read as LF. The exit status is the
# program's.
in_dosbox() {
  mkdir -p "$1"
  local status=0
  (cd "$1" && printf '%s' "$2" | "$launcher" "$exe" >"$scratch/dosbox.crlf") || status=$?
  sed 's/\r$//' "$scratch/dosbox.crlf"
  return "$status"
}

# An image's bytes free, as mdir counts them.
free_bytes() {
  mdir -i "$1" :: | sed -n 's/^ *\([0-9][0-9 ]*\) bytes free$/\1/p' | tr -d ' '
}

# fill_image IMAGE [CLUSTERS]: a file FILLER on the FAT image that takes all
# its free clusters but CLUSTERS (0 unless given). Those stay free in front
# of the filler, never at the end of the disk: mtools, which reads the
# image afterwards, takes a chain that leads to the last cluster for a fault
# where it is found near the start of the FAT.
fill_image() {
  local free cluster spare=$((${2:-0}))
  cluster=$(($(od -An -tu1 -j13 -N1 "$1") * $(od -An -tu2 -j11 -N2 "$1")))
  if [ "$spare" -gt 0 ]; then
    head -c $((spare * cluster)) /dev/zero >"$scratch/SPARE"
    mcopy -o -i "$1" "$scratch/SPARE" ::
  fi
  free=$(free_bytes "$1")
  head -c "$free" /dev/zero >"$scratch/FILLER"
  mcopy -o -i "$1" "$scratch/FILLER" ::
  [ "$spare" -eq 0 ] || mdel -i "$1" ::SPARE
  free=$(free_bytes "$1")
  if [ "$free" != $((spare * cluster)) ]; then
    echo "$1: $free bytes free on the image, not $spare clusters" >&2
    exit 1
  fi
}

# image_is_sound IMAGE: fsck.fat finds nothing wrong with the image; what it
# finds is shown otherwise.
image_is_sound() {
  if ! fsck.fat -n "$1" >"$scratch/fsck.log" 2>&1; then
    echo "fsck.fat finds fault with $(basename "$1"):" >&2
    cat "$scratch/fsck.log" >&2
    return 1
  fi
}
