#include "support/in_process.h"

#include "console/console.h"
#include "menu/exit_program.h"
#include "menu/run_menu.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "support/string_io.h"

namespace gpa::testing {
namespace {

struct ProgramEnded {};

[[noreturn]] void end_by_throwing() { throw ProgramEnded{}; }

// Collects the screen and notes how many files are open at each write.
class WatchingSink final : public ByteSink {
 public:
  WatchingSink(const MemoryFileSystem& files, Dialogue& dialogue)
      : files_(files), dialogue_(dialogue) {}
  std::size_t write(std::string_view bytes) override {
    dialogue_.open_at_flushes.push_back(files_.open_now());
    dialogue_.screen.append(bytes);
    return bytes.size();
  }

 private:
  const MemoryFileSystem& files_;
  Dialogue& dialogue_;
};

}  // namespace

Dialogue run_dialogue(std::string_view typed, MemoryFileSystem& files) {
  Dialogue dialogue;
  StringByteSource source{std::string(typed)};
  WatchingSink sink(files, dialogue);
  ConsoleOutput output(sink);
  KeyboardInput keyboard(source, output);
  bind_console(keyboard, output);
  use_file_system(&files);
  set_process_end(end_by_throwing);
  try {
    run_menu();
  } catch (const ProgramEnded&) {
    dialogue.ended = true;
  }
  set_process_end(end_process);
  use_file_system(nullptr);
  return dialogue;
}

}  // namespace gpa::testing
