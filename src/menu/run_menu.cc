#include "menu/run_menu.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "console/world.h"
#include "gpa/calculate_gpa.h"
#include "records/add_course.h"
#include "records/data_file.h"
#include "records/listings.h"

namespace gpa {
namespace {

// One option of the main menu: its letter, the line that offers it and what
// runs when it is chosen, which returns whether the program goes on.
struct MenuEntry {
  char letter;
  std::string_view label;
  bool (*handler)();
};

// Option G: the program ends, with nothing more written.
bool exit_option() { return false; }

constexpr MenuEntry kMainMenu[] = {
    {'A', "Add grade points and hours", add_grade_points_and_hours},
    {'B', "Display grade points", display_grade_points},
    {'C', "Display hours", display_hours},
    {'D', "Display previously calculated GPA", display_previous_gpa},
    {'E', "Calculate GPA", calculate_gpa},
    {'F', "Delete all user files", delete_user_files},
    {'G', "Exit program", exit_option},
};

// The menu's text: an empty line, a line "(letter) label" for each option,
// an empty line and the prompt. Made from the table when the program is
// built, so that each turn writes it in one piece.
constexpr std::string_view kPrompt = "\nInput option ";

constexpr std::size_t menu_length() {
  std::size_t length = 1 + kPrompt.size();
  for (const MenuEntry& entry : kMainMenu) length += entry.label.size() + 5;
  return length;
}

constexpr std::array<char, menu_length()> kMenuText = [] {
  std::array<char, menu_length()> text{};
  std::size_t at = 0;
  const auto put = [&](std::string_view piece) {
    for (const char c : piece) text[at++] = c;
  };
  put("\n");
  for (const MenuEntry& entry : kMainMenu) {
    put("(");
    put({&entry.letter, 1});
    put(") ");
    put(entry.label);
    put("\n");
  }
  put(kPrompt);
  return text;
}();

void write_menu(ConsoleOutput& out) { out.write({kMenuText.data(), kMenuText.size()}); }

}  // namespace

void run_menu() {
  console_output().write("\nGrade Point Average Calculator\n");
  for (;;) {
    write_menu(console_output());
    char option = 0;
    // With no letter to be had the user can choose nothing more: end quietly
    // rather than repeat an earlier option.
    if (!read_option(keyboard(), option)) return;
    const MenuEntry* entry = nullptr;
    for (const MenuEntry& candidate : kMainMenu) {
      if (candidate.letter == option) entry = &candidate;
    }
    if (entry == nullptr) {
      fail_with("\nInvalid option\n");
      return;
    }
    if (!entry->handler()) return;
  }
}

}  // namespace gpa
