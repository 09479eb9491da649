/* The program's first instructions, and the two interrupt handlers that must
   be plain 16-bit code. DOS starts the program with CS:IP and SS:SP from the
   header (gpa_exe.ld), DS and ES at the program segment prefix. */
        .code16

        .section .text.start, "ax", @progbits
        .globl _start
_start:
        cld
        mov     %ss, %ax                /* the data segment */
        mov     %ax, %es
        /* Zero the zeroed storage. */
        mov     $__bss_start, %di
        mov     $__bss_end, %cx
        sub     %di, %cx
        xor     %al, %al
        rep stosb
        /* The command tail (a length byte, the text and a CR) and the
           prefix's segment, from DS, which is still the prefix's. */
        mov     $0x80, %si
        mov     $msdos_command_tail, %di
        mov     $128, %cx
        rep movsb
        mov     %ds, %es:msdos_prefix
        mov     %es, %ax
        mov     %ax, %ds
        /* The compiled code addresses memory through 32-bit registers: the
           stack pointer's upper half must be 0. */
        cli
        movl    $__stack_top, %esp
        sti
        xorl    %ebp, %ebp
        calll   msdos_start             /* never returns */

/* Ends the program the way every DOS ends one, the first included: a far
   jump to the prefix's int 20h, with CS at the prefix. Exit status 0. */
        .text
        .globl msdos_end_by_prefix
msdos_end_by_prefix:
        pushw   msdos_prefix
        pushw   $0
        lret

/* int 24h, a critical error (a disk that is full, missing or write-protected):
   the call fails, and the program gives its own message. Where DOS does not
   allow that for the call, the error is ignored instead; where neither is
   allowed, the answer stays "fail", which DOS then takes as the end of the
   program: never a retry that could go on for ever, never DOS's question. */
        .globl msdos_critical_error
msdos_critical_error:
        mov     $3, %al                 /* fail */
        test    $0x08, %ah
        jnz     1f
        test    $0x20, %ah
        jz      1f
        mov     $0, %al                 /* ignore */
1:      iret

/* int 23h, Ctrl-C or Ctrl-Break, which DOS raises during one of its calls
   with the registers of that call, DS the program's own. While a break is
   held, it is noted and the call goes on; otherwise the handler that was in
   place before the program's ends the program as it always does. */
        .globl msdos_break
msdos_break:
        cmpw    $0, msdos_breaks_held
        je      1f
        movb    $1, msdos_break_came
        iret
1:      ljmp    *msdos_previous_break

/* The stack is never executed. */
        .section .note.GNU-stack, "", @progbits
