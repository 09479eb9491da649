// The program's hot paths, timed one call at a time: the GPA's fixed
// notation and the three keyboard reads over an input that never ends. A
// change that slows any of them shows here before it shows in a whole session.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "console/console_output.h"
#include "console/keyboard_input.h"
#include "console/number_writers.h"
#include "platform/byte_streams.h"

namespace gpa {
namespace {

// Serves the same answers over and over, filling each read whole, as a pipe
// with a long session typed ahead does; the block edge falls anywhere.
class RepeatingSource final : public ByteSource {
 public:
  explicit RepeatingSource(std::string answers) : answers_(std::move(answers)) {}
  std::size_t read(char* buffer, std::size_t size) override {
    for (std::size_t i = 0; i < size; ++i) {
      buffer[i] = answers_[pos_];
      if (++pos_ == answers_.size()) pos_ = 0;
    }
    return size;
  }

 private:
  std::string answers_;
  std::size_t pos_ = 0;
};

// Takes every byte and keeps none; the console that the reads flush.
class NullSink final : public ByteSink {
 public:
  std::size_t write(std::string_view bytes) override {
    benchmark::DoNotOptimize(bytes.data());
    return bytes.size();
  }
};

// Takes the text of write_fixed and keeps only its length.
class CountingText final : public TextOutput {
 public:
  void write(std::string_view text) override {
    benchmark::DoNotOptimize(text.data());
    size_ += text.size();
  }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_ = 0;
};

// GPAs as option E makes them, from whole and fractional totals.
constexpr float kGpas[] = {3.0f, 2.75f, 3.1428571f, 0.0f, 4.0f, 2.4615385f, 1.0e20f, 0.00012f};

void BM_WriteFixed(benchmark::State& state) {
  const int places = static_cast<int>(state.range(0));
  CountingText out;
  std::size_t i = 0;
  for (auto _ : state) {
    write_fixed(out, kGpas[i], places);
    i = (i + 1) % std::size(kGpas);
  }
  benchmark::DoNotOptimize(out.size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteFixed)->DenseRange(0, 4);

void BM_FixedText(benchmark::State& state) {
  const int places = static_cast<int>(state.range(0));
  std::size_t i = 0;
  for (auto _ : state) {
    const FixedText text = fixed_text(kGpas[i], places);
    benchmark::DoNotOptimize(text.view().data());
    i = (i + 1) % std::size(kGpas);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FixedText)->Arg(2)->Arg(4);

// Runs `read` once an iteration over `answers`, typed ahead without end;
// with `prompt`, each read first has a prompt to flush, as in the dialogue.
template <typename Read>
void run_reads(benchmark::State& state, const char* answers, bool prompt, Read read) {
  RepeatingSource source(answers);
  NullSink sink;
  ConsoleOutput console(sink);
  KeyboardInput in(source, console);
  for (auto _ : state) {
    if (prompt) console.write("\nInput grade ");
    if (!read(in)) {
      state.SkipWithError("a read failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ReadOption(benchmark::State& state) {
  run_reads(state, "a\nB\n", state.range(0) != 0, [](KeyboardInput& in) {
    char option = 0;
    const bool ok = read_option(in, option);
    benchmark::DoNotOptimize(option);
    return ok;
  });
}
BENCHMARK(BM_ReadOption)->ArgName("prompt")->Arg(0)->Arg(1);

void BM_ReadWholeNumber(benchmark::State& state) {
  // The answers of option A, and the other bases a whole number may be typed in.
  static const char* const kAnswers[] = {"85\n3\n100\n0\n", "0x55 0X3\n", "0125 03\n"};
  run_reads(state, kAnswers[state.range(0)], state.range(1) != 0, [](KeyboardInput& in) {
    std::uint16_t value = 0;
    const bool ok = read_whole_number(in, value);
    benchmark::DoNotOptimize(value);
    return ok;
  });
}
BENCHMARK(BM_ReadWholeNumber)
    ->ArgNames({"base", "prompt"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({2, 0});

void BM_ReadReal(benchmark::State& state) {
  // Totals as option E is given them: whole, with a fraction, with an exponent.
  static const char* const kAnswers[] = {"35\n14\n", "35.5\n14.25\n", "1e2\n2.5E-1\n"};
  run_reads(state, kAnswers[state.range(0)], state.range(1) != 0, [](KeyboardInput& in) {
    float value = 0;
    const bool ok = read_real(in, value);
    benchmark::DoNotOptimize(value);
    return ok;
  });
}
BENCHMARK(BM_ReadReal)
    ->ArgNames({"form", "prompt"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({2, 0});

}  // namespace
}  // namespace gpa
