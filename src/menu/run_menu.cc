#include "menu/run_menu.h"

#include "console/console.h"
#include "gpa/calculate_gpa.h"
#include "menu/exit_program.h"
#include "records/add_course.h"
#include "records/data_file.h"
#include "records/listings.h"

namespace gpa {
namespace {

struct MenuEntry {
  char letter;
  void (*handler)();
};

constexpr MenuEntry kMainMenu[] = {
    {'A', add_grade_points_and_hours},
    {'B', display_grade_points},
    {'C', display_hours},
    {'D', display_previous_gpa},
    {'E', calculate_gpa},
    {'F', delete_user_files},
    {'G', exit_program},
};

constexpr const char* kMenuText =
    "\n(A) Add grade points and hours\n"
    "(B) Display grade points\n"
    "(C) Display hours\n"
    "(D) Display previously calculated GPA\n"
    "(E) Calculate GPA\n"
    "(F) Delete all user files\n"
    "(G) Exit program\n"
    "\nInput option ";

}  // namespace

void run_menu() {
  console_output().write("\nGrade Point Average Calculator\n");
  for (;;) {
    console_output().write(kMenuText);
    char option = 0;
    // With no letter to be had the user can choose nothing more: end quietly
    // rather than repeat an earlier option.
    if (!read_option(keyboard(), option)) exit_program();
    const MenuEntry* entry = nullptr;
    for (const MenuEntry& candidate : kMainMenu) {
      if (candidate.letter == option) entry = &candidate;
    }
    if (entry == nullptr) end_program_with("\nInvalid option\n");
    entry->handler();
  }
}

}  // namespace gpa
