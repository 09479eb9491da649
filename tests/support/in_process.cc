#include "support/in_process.h"

#include <utility>

#include "console/console.h"
#include "menu/exit_program.h"
#include "menu/run_menu.h"
#include "platform/process.h"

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

InProcessProgram::InProcessProgram(std::string typed, ByteSink& sink, FileSystem* files,
                                   std::size_t chunk)
    : source_(std::move(typed), chunk),
      output_(std::make_unique<ConsoleOutput>(sink)),
      keyboard_(source_, *output_) {
  bind_console(keyboard_, *output_);
  use_file_system(files);
  set_process_end(end_by_throwing);
}

InProcessProgram::~InProcessProgram() {
  set_process_end(end_process);
  use_file_system(nullptr);
}

bool InProcessProgram::run() {
  try {
    run_menu();
  } catch (const ProgramEnded&) {
    return true;
  }
  return false;
}

Dialogue run_dialogue(std::string_view typed, MemoryFileSystem& files) {
  Dialogue dialogue;
  WatchingSink sink(files, dialogue);
  InProcessProgram program{std::string(typed), sink, &files};
  dialogue.ended = program.run();
  return dialogue;
}

}  // namespace gpa::testing
