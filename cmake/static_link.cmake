# How the program is linked: as a static position-independent program where
# the compiler and library can make one, with the C++ library linked
# statically where they cannot, and dynamically otherwise.
#
# A static program starts without the dynamic loader's opens and maps (about
# 45 system calls and 1 MiB of resident memory saved on every run).
# -static-pie keeps address randomisation. The sanitizers need the shared
# runtime. -DGPA_STATIC=OFF always links dynamically.
option(GPA_STATIC "Link the program statically" ON)

# Each way is tried on a program that throws a std::string's exception, so
# that the C++ library, its ABI library and the unwinder must all link that
# way too (a static libc++ without its ABI library does not, and macOS has no
# static program at all); the first that links is taken, else none.
if(NOT WIN32 AND GPA_STATIC AND NOT GPA_SANITIZE)
  include(CheckCXXSourceCompiles)
  set(static_probe [[
#include <stdexcept>
#include <string>
int main(int argc, char**) {
  try {
    if (argc > 5) throw std::runtime_error(std::string(static_cast<unsigned>(argc), 'x'));
  } catch (const std::exception& e) {
    return e.what()[0];
  }
  return 0;
}
]])
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles("${static_probe}" GPA_HAVE_STATIC_PIE)
  if(NOT GPA_HAVE_STATIC_PIE)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-libstdc++ -static-libgcc)
    check_cxx_source_compiles("${static_probe}" GPA_HAVE_STATIC_CXX_LIBRARY)
  endif()
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  unset(static_probe)
endif()

# Links `target` the way found above. gpa.exe needs no DLL beside it: on
# Windows the C++ and GCC runtimes and the thread library are always linked
# in (the tests' too, so that wine finds all they need).
function(gpa_link_statically target)
  if(WIN32)
    target_link_options(${target} PRIVATE -static)
  elseif(NOT GPA_STATIC OR GPA_SANITIZE)
    return()
  elseif(GPA_HAVE_STATIC_PIE)
    target_link_options(${target} PRIVATE -static-pie)
  elseif(GPA_HAVE_STATIC_CXX_LIBRARY)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
