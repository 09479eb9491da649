#include "support/in_process.h"

#include <memory>
#include <utility>

#include "console/world.h"
#include "menu/run_menu.h"

namespace gpa::testing {
namespace {

struct ProgramEnded {};

// The program whose run() is under way.
InProcessProgram* running = nullptr;

// The end of the process, in process: the program's hook, then an exception
// that unwinds to run().
[[noreturn]] void end_by_throwing() {
  if (running != nullptr && running->at_end) running->at_end();
  throw ProgramEnded{};
}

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
      keyboard_(std::make_unique<KeyboardInput>(source_, *output_)),
      world_({keyboard_.get(), output_.get(), files != nullptr ? files : &native_file_system(),
              end_by_throwing}) {}

bool InProcessProgram::run() {
  InProcessProgram* const outer = running;
  running = this;
  bool ended = false;
  try {
    run_menu();
  } catch (const ProgramEnded&) {
    ended = true;
  }
  running = outer;
  return ended;
}

Dialogue run_dialogue(std::string_view typed, MemoryFileSystem& files) {
  Dialogue dialogue;
  WatchingSink sink(files, dialogue);
  InProcessProgram program{std::string(typed), sink, &files};
  program.at_end = [&] { dialogue.open_at_end = files.open_now(); };
  dialogue.ended = program.run();
  return dialogue;
}

}  // namespace gpa::testing
