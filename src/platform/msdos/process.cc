// The process on MS-DOS: its start (after start.S), handles 0 and 1 as the
// console, its end, and the breaks held back while the records are written.
#include "platform/process.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/clock.h"
#include "platform/line_end_sink.h"
#include "platform/msdos/dos.h"
#include "platform/msdos/msdos.h"
#include "platform/msdos/streams.h"

// The program's own main, with C linkage under its own name: C++ lets no
// code call main by that name.
extern "C" int program_main(int argc, char** argv) asm("main");

extern "C" {
std::uint16_t msdos_prefix;
unsigned char msdos_command_tail[128];
volatile std::uint16_t msdos_breaks_held;
volatile std::uint8_t msdos_break_came;
std::uint16_t msdos_previous_break[2];

// The pieces of start.S and the linker script that this code calls or reads.
[[noreturn]] void msdos_end_by_prefix();
void msdos_critical_error();
void msdos_break();
extern void (*msdos_init_array_start[])();
extern void (*msdos_init_array_end[])();

[[noreturn]] void msdos_start();
}

namespace gpa {
namespace msdos {
namespace {

// Writes a text that ends in '$' with the one call that every DOS has (09h).
void say(const char* text) {
  Registers r;
  r.ax = 0x0900;
  r.dx = offset_of(text);
  call_dos(r);
}

[[noreturn]] void end_with(std::uint8_t status) {
  Registers r;
  r.ax = static_cast<std::uint16_t>(0x4c00 | status);
  call_dos(r);
  __builtin_unreachable();
}

// The vector of interrupt `number`, offset then segment (35h).
void get_vector(std::uint8_t number, std::uint16_t (&vector)[2]) {
  std::uint16_t offset = 0;
  std::uint16_t segment = 0;
  asm volatile(
      "pushw %%es\n\t"
      "int $0x21\n\t"
      "mov %%es, %1\n\t"
      "popw %%es"
      : "=b"(offset), "=r"(segment)
      : "a"(static_cast<std::uint16_t>(0x3500 | number))
      : "memory");
  vector[0] = offset;
  vector[1] = segment;
}

// Points interrupt `number` at `handler`, which is in the code segment (25h).
// DOS puts the vectors of int 22h, 23h and 24h back when the program ends.
void set_vector(std::uint8_t number, void (*handler)()) {
  const auto offset = static_cast<std::uint16_t>(std::bit_cast<std::uintptr_t>(handler));
  asm volatile(
      "pushw %%ds\n\t"
      "pushw %%cs\n\t"
      "popw %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      :
      : "a"(static_cast<std::uint16_t>(0x2500 | number)), "d"(offset)
      : "memory");
}

// The command tail as arguments, after the name "GPA": split at spaces and
// tabs outside double quotes, the quotes taken out, so that "" is an empty
// argument and "a b" one with a space, as the C libraries of DOS read it.
// DOS keeps at most 126 characters of the tail.
constexpr std::size_t kMostArguments = 64;
char* arguments[kMostArguments + 2];
char program_name[] = "GPA";

int split_command_tail() {
  int count = 0;
  arguments[count++] = program_name;
  const std::size_t length = msdos_command_tail[0] < 127 ? msdos_command_tail[0] : 126;
  char* const tail = reinterpret_cast<char*>(msdos_command_tail + 1);
  std::size_t read = 0;
  std::size_t written = 0;  // an argument's characters, moved over its quotes
  while (read < length) {
    while (read < length && (tail[read] == ' ' || tail[read] == '\t')) ++read;
    if (read == length) break;
    char* const argument = tail + written;
    bool quoted = false;
    while (read < length && (quoted || (tail[read] != ' ' && tail[read] != '\t'))) {
      if (tail[read] == '"') {
        quoted = !quoted;
      } else {
        tail[written++] = tail[read];
      }
      ++read;
    }
    // The argument's end takes the place of a character already read: the
    // separator after it, skipped first, or the CR at the end of the tail.
    if (read < length) ++read;
    tail[written++] = '\0';
    if (count <= static_cast<int>(kMostArguments)) arguments[count++] = argument;
  }
  arguments[count] = nullptr;
  return count;
}

// The BIOS's count of timer ticks since midnight (int 1Ah, 00h), about 18.2
// a second, and the days it has rolled over since the program began.
class TickClock final : public Clock {
 public:
  std::int64_t now_ns() override {
    std::uint16_t high = 0;
    std::uint16_t low = 0;
    std::uint8_t rolled = 0;
    asm volatile("int $0x1a" : "=c"(high), "=d"(low), "=a"(rolled) : "a"(0) : "cc");
    if ((rolled & 0xff) != 0) ++days_;
    const std::int64_t ticks = static_cast<std::int64_t>(high) << 16 | low;
    return (days_ * kTicksADay + ticks) * kTickNs;
  }
  // DOS runs one program at a time, so nothing else could end a pause
  // early: it waits for the ticks to pass.
  void pause(std::int64_t ns) override {
    const std::int64_t until = now_ns() + ns;
    while (now_ns() < until) {
    }
  }

 private:
  static constexpr std::int64_t kTickNs = 54'925'494;
  static constexpr std::int64_t kTicksADay = 0x1800b0;
  std::int64_t days_ = 0;
};

}  // namespace

}  // namespace msdos

Clock& native_clock() {
  static msdos::TickClock clock;
  return clock;
}

void start_process() {}

ByteSource& standard_input() {
  static HandleByteSource input(0);
  return input;
}

ByteSink& standard_output() {
  // Each line feed reaches the console, or a file it is redirected to, as
  // CR LF.
  static HandleByteSink handle(1);
  static LineEndSink output(handle);
  return output;
}

void end_process() { msdos::end_with(0); }

namespace {

// The break's interrupt (Ctrl-C and Ctrl-Break alike), the one interruption
// held.
constexpr int kBreaks[] = {0x23};

// What ends the program when a held break takes effect: the end DOS gives a
// program that a break ends, or a test's stand-in, which returns.
InterruptionEnd ending = nullptr;

}  // namespace

HeldInterruptions::HeldInterruptions() { msdos_breaks_held = msdos_breaks_held + 1; }

// A break that came while held ends the program now, with the exit status 0
// that DOS gives a program that a break ends.
HeldInterruptions::~HeldInterruptions() {
  msdos_breaks_held = msdos_breaks_held - 1;
  if (msdos_breaks_held == 0 && msdos_break_came != 0) {
    msdos_break_came = 0;
    if (ending == nullptr) msdos::end_with(0);
    ending(kBreaks[0]);
  }
}

std::span<const int> held_interruption_kinds() { return kBreaks; }

// The break as DOS raises it: held by the program's handler, or handed on to
// DOS's, which ends the program.
void deliver_interruption(int /*interruption*/) { asm volatile("int $0x23" : : : "memory"); }

void end_interruptions_with(InterruptionEnd end) { ending = end; }

}  // namespace gpa

// After start.S: DS = ES = SS, the zeroed storage zeroed. A DOS before 3.0
// (which has no failing of a critical error) gets one line and exit status 0.
void msdos_start() {
  using namespace gpa::msdos;
  if (dos_version() < 0x0300) {
    say("GPA needs MS-DOS 3.0 or later.\r\n$");
    msdos_end_by_prefix();
  }
  get_vector(0x23, msdos_previous_break);
  set_vector(0x23, msdos_break);
  set_vector(0x24, msdos_critical_error);
  for (void (**init)() = msdos_init_array_start; init != msdos_init_array_end; ++init) (*init)();
  const int argc = split_command_tail();
  end_with(static_cast<std::uint8_t>(program_main(argc, arguments)));
}
