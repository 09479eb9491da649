#!/usr/bin/env bash
# tests/platform/msdos/break.sh GPA_EXE GPA: a Ctrl-C that DOS raises (int 23h) in
# the middle of a change of the files waits until the change is done, then
# ends the program, in DOSBox: while an addition writes its first record,
# while option F deletes the files, and while option E cuts the old tail of
# GPA after writing its new text over it.
#
# A headless DOSBox takes no typed Ctrl-C, so a small resident DOS program
# of this test's own, run first, raises it: it hooks int 21h and, at the
# first call of the case's kind (a write of some bytes to a handle past the
# five standard ones, a write of no bytes there, which cuts the file, or a
# deletion), calls int 23h as DOS does when it sees a break, with the
# program's registers, then lets the call go on. The screen must stop where
# the program last read the keyboard, before the change (the end of a break
# delivers no console text still held back), the files must show the change
# whole, and the exit status must be 0. GPA, this system's build, gives the
# screen up to there.
#
# Needs dosbox and i686-linux-gnu-as and -ld (Debian: binutils-i686-linux-gnu).
source "$(dirname "$0")/preamble.sh"
take_programs "$@"

# The resident program, for the call kind given as BYTES (a write of some
# bytes), NOTHING (a write of none) or DELETE.
cat >"$scratch/break.S" <<'ASM'
        .code16
        .text
        .globl _start
_start:
        jmp     install
old21:  .word   0, 0
fired:  .byte   0
/* int 21h: the first call of the kind raises int 23h first, once. */
hook:
.if DELETE
        cmp     $0x41, %ah
        jne     chain
.else
        cmp     $0x40, %ah
        jne     chain
        cmp     $5, %bx
        jb      chain
.if BYTES
        jcxz    chain
.else
        test    %cx, %cx
        jnz     chain
.endif
.endif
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
for kind in BYTES NOTHING DELETE; do
  i686-linux-gnu-as --defsym BYTES=$([ $kind = BYTES ] && echo 1 || echo 0) \
    --defsym DELETE=$([ $kind = DELETE ] && echo 1 || echo 0) \
    "$scratch/break.S" -o "$scratch/$kind.o"
  i686-linux-gnu-ld -m elf_i386 -Ttext=0x100 --oformat binary -e _start "$scratch/$kind.o" \
    -o "$scratch/$kind.COM"
done

opening=$(on_host "$scratch/host" $'g\n'; printf x)
opening=${opening%x}
# What GPA shows on INPUT before TEXT.
shown_before() {
  local all
  all=$(on_host "$scratch/host-$RANDOM" "$1"; printf x)
  printf '%s' "${all%%"$2"*}"
}

failed=0
# check NAME KIND INPUT HOURS GPTS GPA SCREEN HOURS_AFTER GPTS_AFTER GPA_AFTER: a
# file's content - for none.
check() {
  local name=$1 kind=$2 input=$3 run="$scratch/run-$2"
  mkdir "$run"
  local file content
  for file in HOURS GPTS GPA; do
    case $file in HOURS) content=$4 ;; GPTS) content=$5 ;; GPA) content=$6 ;; esac
    [ "$content" = - ] || printf '%s' "$content" >"$run/$file"
  done
  local status=0
  DOSBOX_TIMEOUT=30 GPA_DOSBOX_BEFORE="$scratch/$kind.COM" in_dosbox "$run" "$input" \
    >"$scratch/run.out" || status=$?
  local screen
  screen=$(cat "$scratch/run.out"; printf x)
  screen=${screen%x}
  local after=() wrong=""
  for file in HOURS GPTS GPA; do
    if [ -e "$run/$file" ]; then after+=("$(cat "$run/$file")"); else after+=(-); fi
  done
  [ "$status" -eq 0 ] || wrong="status $status"
  [ "$screen" = "$7" ] || wrong+=" the screen ends: ${screen: -80}"
  [ "${after[0]}" = "$8" ] && [ "${after[1]}" = "$9" ] && [ "${after[2]}" = "${10}" ] ||
    wrong+=" HOURS ${after[0]}, GPTS ${after[1]}, GPA ${after[2]}"
  if [ -n "$wrong" ]; then
    printf 'a break %s:%s\n' "$name" "$wrong" >&2
    failed=1
  else
    echo "a break $name: the change made whole, then the end, status 0"
  fi
}

check "while an addition writes its first record" BYTES $'a\n85\n3\nb\ng\n' - - - \
  "$opening"$'\nInput grade Input hours ' "3 " "9 " -
check "while option F deletes the files" DELETE $'f\ng\n' "3 " "9 " "3.00" "$opening" - - -
check "while option E cuts GPA's old tail" NOTHING $'e\n9\n3\nc\ng\n' - - "2.9167" \
  "$(shown_before $'e\n9\n3\nc\ng\n' $'\nGPA is')" - - "3.00"
exit "$failed"
