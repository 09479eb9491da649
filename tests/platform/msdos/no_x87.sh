#!/usr/bin/env bash
# tests/platform/msdos/no_x87.sh GPA_ELF: the code of the MS-DOS program (the ELF
# file it is copied out of, gpa.elf) holds no x87 instruction, so that it
# runs on a 386 or 486SX without a coprocessor.
#
# DOSBox always has a coprocessor, so no run there could show one. Instead
# the code segment is disassembled as the 16-bit code it is, and each
# instruction's opcode, past its prefixes, must be none of the x87 escape
# bytes D8h to DFh, nor WAIT (9Bh), which waits for a coprocessor. The
# disassembly must cover the code segment byte for byte.
#
# Needs i686-linux-gnu-objdump (Debian: binutils-i686-linux-gnu).
source "$(dirname "$0")/preamble.sh"
if [ $# -ne 1 ]; then
  echo "usage: $0 GPA_ELF" >&2
  exit 2
fi

i686-linux-gnu-objdump -d -m i8086 --insn-width=16 -j .text "$1" >"$scratch/code.s"
size=$((16#$(i686-linux-gnu-objdump -h -j .text "$1" | awk '$2 == ".text" { print $3 }')))
# An instruction's line: its address, its bytes and its text, tab-separated.
awk -F'\t' -v size="$size" '
  NF >= 3 && $1 ~ /^ *[0-9a-f]+:$/ {
    count = split($2, bytes, " ")
    total += count
    instructions++
    if ($3 ~ /\(bad\)/) { bad++; print "not an instruction: " $0 }
    i = 1
    while (i < count && bytes[i] ~ /^(26|2e|36|3e|64|65|66|67|f0|f2|f3)$/) i++
    if (bytes[i] ~ /^d[89a-f]$/ || bytes[i] == "9b") { x87++; print "x87: " $0 }
  }
  END {
    if (total != size) { print "the disassembly covers " total " of the " size " bytes of code"; exit 1 }
    if (x87 > 0 || bad > 0) { print x87 + 0 " x87 instructions among " instructions; exit 1 }
    print "no x87 instruction among the " instructions " instructions (" size " bytes) of the code"
  }' "$scratch/code.s"
