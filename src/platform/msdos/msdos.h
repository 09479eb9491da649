// What the MS-DOS platform's files share with start.S: the state that the
// start-up code and the interrupt handlers keep with the program.
#pragma once

#include <cstdint>

extern "C" {
// The segment of the program segment prefix, and the command tail copied out
// of it (start.S).
extern std::uint16_t msdos_prefix;
extern unsigned char msdos_command_tail[128];
// How many HeldInterruptions live, and whether a break came meanwhile (the
// int 23h handler reads the first and sets the second).
extern volatile std::uint16_t msdos_breaks_held;
extern volatile std::uint8_t msdos_break_came;
// The int 23h handler in place before the program's: offset, then segment.
extern std::uint16_t msdos_previous_break[2];
}
