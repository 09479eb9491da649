// The program takes no heap memory at all: its start-up sets up storage of
// fixed size only, and every buffer, token and number text it uses lives
// there. The start-up runs in this process as main makes it; whole dialogues
// run in this process on the real file system, their console through the
// line-end translation that the Windows console has; and every operator new
// called meanwhile is counted. Nothing here needs a POSIX system, so the
// Windows test binary runs it too.
//
// The replacements of operator new and delete below count only while
// `counting` is on and otherwise behave as the library's own, so the other
// tests in this binary are unaffected; under the sanitizers they still end in
// malloc and free, which the sanitizers watch.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "console/console_output.h"
#include "console/keyboard_input.h"
#include "console/world.h"
#include "menu/command_line.h"
#include "platform/byte_streams.h"
#include "platform/file_system.h"
#include "platform/line_end_sink.h"
#include "platform/process.h"
#include "support/in_process.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  for (;;) {
    if (void* p = std::malloc(size)) return p;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

// An over-aligned block out of malloc, which every C library has: the
// pointer malloc gave stands just before the aligned block.
void* allocate_aligned(std::size_t size, std::align_val_t alignment) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
  for (;;) {
    if (void* raw = std::malloc(size + align + sizeof(void*))) {
      const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
      void** aligned = reinterpret_cast<void**>((start + align - 1) & ~(align - 1));
      aligned[-1] = raw;
      return aligned;
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void free_aligned(void* p) {
  if (p != nullptr) std::free(static_cast<void**>(p)[-1]);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocate_aligned(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return allocate_aligned(size, alignment);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return allocate_aligned(size, alignment);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { free_aligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { free_aligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { free_aligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { free_aligned(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { free_aligned(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  free_aligned(p);
}

namespace gpa::testing {
namespace {

// Keeps what the console shows in a buffer reserved before the dialogue.
class ReservedSink final : public ByteSink {
 public:
  explicit ReservedSink(std::size_t capacity) : bytes_(new char[capacity]), capacity_(capacity) {}
  std::size_t write(std::string_view bytes) override {
    const std::size_t n = std::min(bytes.size(), capacity_ - size_);
    std::copy_n(bytes.data(), n, bytes_.get() + size_);
    size_ += n;
    return bytes.size();  // what does not fit is lost, and the screen compares unequal
  }
  std::string_view text() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

struct Session {
  std::string screen;
  long allocations = 0;
};

// The screen as the line-end translation shows `text`.
std::string with_cr_lf(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  return shown;
}

// Sets the program up as main does, then runs the menu on `typed`, counting
// allocations from the menu's start to the program's end.
Session run_counted(const std::string& typed, std::size_t screen_capacity) {
  ReservedSink sink(screen_capacity);
  LineEndSink line_ends(sink);
  InProcessProgram program(typed, line_ends);
  Session session;
  allocations = 0;
  counting = true;
  program.run();
  counting = false;
  session.allocations = allocations;
  session.screen = sink.text();
  return session;
}

class NoAllocation : public InTempDir {};

// What main does before the menu: the process set up, the console and the
// keyboard made over the standard streams, the world put in place and the
// command line looked at. An allocation here is one that an address-space
// limit can refuse before the program has said a word.
TEST(NoAllocationAtStartUp, MainsSetUpTakesNoHeapMemory) {
  // Static, as main has them: their buffers are no objects for a stack frame.
  static std::optional<ConsoleOutput> output;
  static std::optional<KeyboardInput> keyboard;
  const char* const arguments[] = {"gpa", nullptr};
  allocations = 0;
  counting = true;
  start_process();
  output.emplace(standard_output());
  keyboard.emplace(standard_input(), *output);
  bool answered = true;
  {
    const UseWorld world({&*keyboard, &*output, &native_file_system(), &native_clock()});
    answered = answer_command_line(1, arguments, *output);
  }
  counting = false;
  EXPECT_FALSE(answered);
  EXPECT_EQ(0, allocations);
}

TEST_F(NoAllocation, ASessionWithEveryOptionAndAOneMebibyteListing) {
  std::string records;
  for (unsigned i = 0; records.size() < (1u << 20); ++i) records += std::to_string(i % 17) + ' ';
  records.resize(1u << 20);
  write_file("HOURS", "4 ");
  write_file("GPTS", records);
  const std::string typed = "b\na\n85\n3\nc\ne\n9\n3\nc\nd\nf\nb\ng\n";
  std::string screen = opening();
  screen += "\nGrade Points\n\n" + records + "\n" + std::string(kMenu);
  screen += "\nInput grade Input hours " + std::string(kMenu);
  screen += "\nHours\n\n4 3 \n" + std::string(kMenu);
  screen += "\nInput total grade point value Input total hours " + std::string(kPlacesMenu) +
            "\nGPA is 3.00\n" + std::string(kMenu);
  screen += "\n3.00\n" + std::string(kMenu);
  screen += std::string(kMenu);  // option F shows nothing
  screen += "\nGrade Points\n\n\n" + std::string(kMenu);

  screen = with_cr_lf(screen);

  const Session session = run_counted(typed, 2 * screen.size());
  EXPECT_EQ(screen.size(), session.screen.size());
  EXPECT_TRUE(screen == session.screen);
  EXPECT_EQ(0, session.allocations);
  EXPECT_FALSE(std::filesystem::exists("HOURS"));
  EXPECT_EQ("", read_file("GPTS"));
  EXPECT_FALSE(std::filesystem::exists("GPA"));
}

TEST_F(NoAllocation, EndsByAFailedCheckOrTheEndOfInput) {
  const std::string menu(kMenu);
  const std::string totals = "\nInput total grade point value Input total hours ";
  const struct {
    const char* name;
    const char* typed;
    std::string shown;  // after the opening
  } kCases[] = {
      // A whole number without a digit gives its three characters back.
      {"grade -0x", "a\n-0x\n", "\nInput grade \nInvalid grade\n"},
      {"hours of 17 digits", "a\n85\n99999999999999999\n",
       "\nInput grade Input hours \nInvalid number of hours\n"},
      // A lone exponent letter is given back, and read again by the next real.
      {"totals 9e and e", "e\n9e\n", totals + "\nInvalid total hours"},
      {"a GPA of 30 digits with 4 places", "e\n1e30\n3\ne\nz\n",
       totals + std::string(kPlacesMenu) + "\nGPA is 333333338349155400000000000000.0000\n" + menu +
           "\nInvalid option\n"},
      {"no GPA to show", "d\n", "\nUnable to open GPA data file\n"},
      {"the input ends", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Session session = run_counted(c.typed, 4096);
    EXPECT_EQ(with_cr_lf(opening() + c.shown), session.screen);
    EXPECT_EQ(0, session.allocations);
    std::remove("GPA");
  }
}

}  // namespace
}  // namespace gpa::testing
