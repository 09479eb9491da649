#!/usr/bin/env bash
# tests/platform/msdos/break.sh GPA_EXE GPA: a Ctrl-C that DOS raises (int 23h) while
# the MS-DOS GPA_EXE writes an addition's first record waits until both
# records are written, then ends the program, in DOSBox.
#
# A headless DOSBox takes no typed Ctrl-C, so a small resident DOS program
# of this test's own, run first, raises it: it hooks int 21h and, at the
# first write of some bytes to a handle past the five standard ones (HOURS's
# record), calls int 23h as DOS does when it sees a break, with the
# program's registers, then lets the write go on. The screen must stop right
# after the addition's prompts, HOURS and GPTS must hold one whole record
# each, and the exit status must be 0. GPA, this system's build, gives the
# screen up to there.
#
# Needs dosbox and i686-linux-gnu-as and -ld (Debian: binutils-i686-linux-gnu).
source "$(dirname "$0")/preamble.sh"
take_programs "$@"

cat >"$scratch/break.S" <<'ASM'
        .code16
        .text
        .globl _start
_start:
        jmp     install
old21:  .word   0, 0
fired:  .byte   0
/* int 21h: the first write of some bytes to a handle past 4 raises int 23h
   first, once. */
hook:
        cmp     $0x40, %ah
        jne     chain
        cmp     $5, %bx
        jb      chain
        jcxz    chain
        cmpb    $0, %cs:fired
        jne     chain
        movb    $1, %cs:fired
        int     $0x23
chain:
        ljmp    *%cs:old21
/* Hooks int 21h and stays resident up to here. */
install:
        mov     $0x3521, %ax
        int     $0x21
        mov     %bx, old21
        mov     %es, old21+2
        mov     $0x2521, %ax
        mov     $hook, %dx
        int     $0x21
        mov     $install, %dx
        add     $15, %dx
        shr     $4, %dx
        mov     $0x3100, %ax
        int     $0x21
ASM
i686-linux-gnu-as "$scratch/break.S" -o "$scratch/break.o"
i686-linux-gnu-ld -m elf_i386 -Ttext=0x100 --oformat binary -e _start "$scratch/break.o" -o "$scratch/BREAK.COM"

expected=$(on_host "$scratch/host" $'g\n'; printf x)
expected="${expected%x}"$'\nInput grade Input hours '
status=0
DOSBOX_TIMEOUT=30 GPA_DOSBOX_BEFORE="$scratch/BREAK.COM" in_dosbox "$scratch/run" $'a\n85\n3\nb\ng\n' \
  >"$scratch/run.out" || status=$?
screen=$(cat "$scratch/run.out"; printf x)
screen=${screen%x}
hours=$(cat "$scratch/run/HOURS" 2>/dev/null; printf x)
gpts=$(cat "$scratch/run/GPTS" 2>/dev/null; printf x)
if [ "$status" -ne 0 ] || [ "$screen" != "$expected" ] || [ "$hours" != "3 x" ] || [ "$gpts" != "9 x" ]; then
  printf 'a break during the addition: status %d, HOURS %q, GPTS %q, the screen ends:\n%s\n' \
    "$status" "${hours%x}" "${gpts%x}" "${screen: -80}" >&2
  exit 1
fi
echo "a break during the addition: both records written, then the end, status 0"
