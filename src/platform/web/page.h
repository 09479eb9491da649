// What the web platform's C++ asks of the page: the functions of the
// program's worker script (gpa_worker.js) that the wasm imports. Sizes and
// offsets travel as doubles, which hold every length a file of the browser
// has; the names are the program's data file names.
//
// The calls marked "waits" may let the page's event loop run before they
// answer (an open of a file, a lock, a keyboard read, a pause): the worker
// script suspends the program there and resumes it with the answer. Every
// other call answers at once.
#pragma once

#include <cstddef>

extern "C" {

// Console: up to `size` bytes typed (waits while there are none yet), 0 once
// the input has ended; the program's output bytes, handed to the page.
std::size_t gpa_page_read_input(char* buffer, std::size_t size);
void gpa_page_write_output(const char* bytes, std::size_t size);
// Ends the program: the page is told its exit status once all its output is
// out. Never returns.
[[noreturn]] void gpa_page_exit(int status);

// Milliseconds since the worker began, never less than the last answer; a
// pause of about `ms` milliseconds in which the program takes no processor
// (waits).
double gpa_page_now_ms();
void gpa_page_pause(double ms);

// The data files in the site's folder of the browser. gpa_page_open answers
// a handle (0 or more), kPageRefused or kPageBusy, and sets `*created` to
// whether it made the file (waits).
int gpa_page_open(const char* name, int mode, int* created);
std::size_t gpa_page_read(int file, char* buffer, std::size_t size);
// How many of the bytes the file took, at its end for an append open.
std::size_t gpa_page_write(int file, const char* bytes, std::size_t size);
int gpa_page_seek(int file, double offset);  // 1 when done
double gpa_page_position(int file);          // -1: cannot tell
double gpa_page_length(int file);            // -1: cannot tell
int gpa_page_cut(int file, double length);   // 1 when done
int gpa_page_close(int file);                // 1 when no error was reported
// The lock of the open file, tried once (waits): a FileSystem::Lock value.
int gpa_page_lock(int file, const char* name, int shared);
// Whether `name` gives the open file now (waits): 1, 0, or -1 when the
// browser cannot tell.
int gpa_page_names(const char* name, int file);
// Deletes `name`, tried once (waits): a FileSystem::Removal value.
int gpa_page_remove(const char* name);
}

namespace gpa::web {

inline constexpr int kPageRefused = -1;
inline constexpr int kPageBusy = -2;

}  // namespace gpa::web
