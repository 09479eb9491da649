// The texts every run shows: the banner, the main menu with its prompt, and
// the menu of decimal places.
#pragma once

#include <string>
#include <string_view>

namespace gpa::testing {

// The screen pieces: the opening of every run (banner and first menu), and
// the menu that starts every later turn.
inline constexpr std::string_view kBanner = "\nGrade Point Average Calculator\n";
inline constexpr std::string_view kMenu =
    "\n(A) Add grade points and hours\n"
    "(B) Display grade points\n"
    "(C) Display hours\n"
    "(D) Display previously calculated GPA\n"
    "(E) Calculate GPA\n"
    "(F) Delete all user files\n"
    "(G) Exit program\n"
    "\nInput option ";
inline constexpr std::string_view kPlacesMenu =
    "\n(A) Display GPA to 0 places past decimal point\n"
    "(B) Display GPA to 1 place past decimal point\n"
    "(C) Display GPA to 2 places past decimal point\n"
    "(D) Display GPA to 3 places past decimal point\n"
    "(E) Display GPA to 4 places past decimal point\n"
    "\nInput option ";
// The banner and the first menu.
inline std::string opening() { return std::string(kBanner) + std::string(kMenu); }

}  // namespace gpa::testing
