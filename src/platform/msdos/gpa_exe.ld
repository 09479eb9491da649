/* gpa.exe: an MZ program of the small model, written whole by this script so
   that it needs no relocation. The code is one segment at the start of the
   load image, its offsets starting at 0; the data, the zeroed storage and the
   stack are one segment of at most 64 KiB, DS = ES = SS, that starts at the
   first paragraph after the code. The header's stack segment is that
   paragraph: DOS adds the load segment to it, and the start-up code
   (start.S) takes DS and ES from SS.

   The first 16 bytes of the data segment are left unused, so that no object
   has the address 0, a null pointer.

   objcopy -O binary copies everything from the header to the end of the
   initialised data into gpa.exe. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

HEADER_SIZE = 32;
/* The stack's room above the zeroed storage. */
STACK_SIZE = 0x2000;

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                       /* "MZ" */
    SHORT(__file_size % 512)            /* bytes in the last 512-byte page */
    SHORT((__file_size + 511) / 512)    /* pages, the last one counted */
    SHORT(0)                            /* relocations: none */
    SHORT(HEADER_SIZE / 16)             /* the header in paragraphs */
    SHORT(__min_alloc)                  /* paragraphs needed past the image */
    SHORT(__min_alloc)                  /* and the most asked for */
    SHORT(__data_paragraph)             /* SS, from the load segment */
    SHORT(__stack_top)                  /* SP */
    SHORT(0)                            /* checksum: unused */
    SHORT(_start)                       /* IP */
    SHORT(0)                            /* CS, from the load segment */
    SHORT(0x1C)                         /* where the relocations would be */
    SHORT(0)                            /* overlay: the main program */
    LONG(0)
  }

  .text 0 : AT(HEADER_SIZE)
  {
    KEEP(*(.text.start))
    *(.text .text.*)
  }
  __code_end = SIZEOF(.text);
  ASSERT(__code_end <= 0x10000, "the code does not fit one 64 KiB segment")
  __data_paragraph = (__code_end + 15) / 16;

  .data 16 : AT(HEADER_SIZE + __data_paragraph * 16 + 16)
  {
    *(.rodata .rodata.*)
    *(.data .data.*)
    . = ALIGN(4);
    msdos_init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    msdos_init_array_end = .;
    . = ALIGN(16);
  }
  __file_size = HEADER_SIZE + __data_paragraph * 16 + 16 + SIZEOF(.data);

  .bss (NOLOAD) :
  {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }
  __stack_top = __bss_end + STACK_SIZE;
  ASSERT(__stack_top <= 0xFFF0, "the data, the zeroed storage and the stack do not fit 64 KiB")
  __min_alloc = (__data_paragraph * 16 + __stack_top - (__file_size - HEADER_SIZE) + 15) / 16;

  /DISCARD/ :
  {
    *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array .fini_array.*)
    *(.got .got.plt .igot.plt .iplt .plt .rel.* .interp .dynsym .dynstr .hash .gnu.hash .dynamic)
  }
}
