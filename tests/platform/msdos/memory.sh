#!/usr/bin/env bash
# tests/platform/msdos/memory.sh GPA_EXE GPA: DOS refuses to start the MS-DOS GPA_EXE
# in too little memory, and runs it in just enough, in DOSBox.
#
# The memory the program needs is the one its header asks for: the load
# image and the minimum allocation past it, with the program segment prefix
# of 256 bytes before them. A small DOS program that stays resident
# (int 21h, 31h) first leaves free 1 KiB less than that, and then 4 KiB more
# (room for the copy of the environment that DOS makes too): the first time
# the program must not start (no screen, no file), the second time it must
# show the same screen as GPA, this system's build, and make the same files.
#
# Needs dosbox and i686-linux-gnu-as (Debian: binutils-i686-linux-gnu).
source "$(dirname "$0")/preamble.sh"
take_programs "$@"

read -r _ last pages _ header_paragraphs min_alloc _ <<<"$(od -An -tu2 -N12 "$exe")"
image=$(( (pages - 1) * 512 + last - header_paragraphs * 16 ))
need=$(( (image + 15) / 16 + min_alloc + 16 ))  # paragraphs
echo "gpa.exe needs $need paragraphs ($((need * 16)) bytes) of conventional memory"

# keeper PARAGRAPHS: a .COM program that stays resident with all the memory
# DOS gave it but PARAGRAPHS, which it leaves free.
keeper() {
  cat >"$scratch/keep.S" <<ASM
        .code16
        mov     2, %ax          /* the segment past this program's memory */
        mov     %cs, %bx
        sub     %bx, %ax
        sub     \$$1, %ax
        mov     %ax, %dx        /* paragraphs kept */
        mov     \$0x3100, %ax
        int     \$0x21
ASM
  i686-linux-gnu-as "$scratch/keep.S" -o "$scratch/keep.o"
  i686-linux-gnu-objcopy -O binary -j .text "$scratch/keep.o" "$scratch/KEEP.COM"
}

input=$'a\n85\n3\nb\ng\n'
on_host "$scratch/host" "$input" >"$scratch/host.out"

keeper $((need - 64))
GPA_DOSBOX_BEFORE="$scratch/KEEP.COM" in_dosbox "$scratch/short" "$input" >"$scratch/short.out"
if [ -s "$scratch/short.out" ] || [ -n "$(ls -A "$scratch/short")" ]; then
  echo "with 1 KiB too little memory the program started:" >&2
  head -c 200 "$scratch/short.out" >&2
  exit 1
fi
echo "1 KiB too little: DOS does not start it"

keeper $((need + 256))
GPA_DOSBOX_BEFORE="$scratch/KEEP.COM" in_dosbox "$scratch/enough" "$input" >"$scratch/enough.out"
cmp "$scratch/host.out" "$scratch/enough.out"
for name in HOURS GPTS; do cmp "$scratch/host/$name" "$scratch/enough/$name"; done
echo "4 KiB to spare: the whole dialogue and its files"
