/*
 * Builds a console program around typed text and runs its menu in the test's own process.
 * run_dialogue joins the parts: a sink that gathers the screen and samples how many files are
 * open, the program that writes to that sink, and a last sample once run() has returned.
 */
#include "support/in_process.h"

#include <memory>
#include <utility>

#include "console/world.h"
#include "menu/run_menu.h"

namespace gpa::testing {
namespace {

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

// Members are initialised in the order the header declares them, and this relies on it: the
// keyboard takes `*output_`, and the world takes the addresses of both and of `fake_clock_`.
InProcessProgram::InProcessProgram(std::string typed, ByteSink& sink, FileSystem* files,
                                   std::size_t chunk, Clock* clock)
    : source_(std::move(typed), chunk),
      output_(std::make_unique<ConsoleOutput>(sink)),
      keyboard_(std::make_unique<KeyboardInput>(source_, *output_)),
      world_({keyboard_.get(), output_.get(), files != nullptr ? files : &native_file_system(),
              clock != nullptr ? clock : &fake_clock_}) {}

void InProcessProgram::run() {
  run_menu();
  output_->flush();
}

Dialogue run_dialogue(std::string_view typed, MemoryFileSystem& files, Clock* clock) {
  Dialogue dialogue;
  WatchingSink sink(files, dialogue);
  InProcessProgram program{std::string(typed), sink, &files, std::string::npos, clock};
  program.run();
  dialogue.open_at_end = files.open_now();
  return dialogue;
}

}  // namespace gpa::testing
