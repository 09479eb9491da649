# Runs Windows programs under wine for the tests: the cross build's
# gpa_tests.exe (as ctest's emulator) and a Linux test build's end-to-end
# tests of gpa.exe (as their launcher).
#
# gpa_wine_launcher(<var>) sets <var> to a script in the build folder that
# runs a Windows program under wine quietly: its own wine prefix inside the
# build folder, or the one GPA_WINE_PREFIX names (made once, by the target
# wine_prefix), its debug output off so that standard error holds only the
# program's, no display and no installer of wine's add-ons asked for, and
# the address space laid out without randomisation (below). The same script
# with --start-server or --stop-server starts or ends the prefix's wine
# server, which the tests keep running through the whole ctest run (the ctest
# fixture "wine").
#
# Why no randomisation: Debian's wine64 has no preloader (wine64-preloader),
# which elsewhere keeps the addresses Windows programs need free before
# anything else is loaded. Its loader is linked at 0x7d000000, and the
# system's heap of a process (brk) starts at a random place up to 1 GiB
# above the end of the program, so now and then the loader's first heap
# (some 130 KiB) lands on 0x7ffe0000, where wine must map the page that
# Windows shares with every program. wine64 then ends with status 1 within
# a few milliseconds, before the program runs ("failed to map the shared
# user data: c0000018" under WINEDEBUG=err+all): 14 starts in 130,000,
# none in 90,000 under setarch -R. setarch -R turns the randomisation off
# for wine and what it starts; where the system refuses that (a container
# may), the tests run without it and the warning below says what to expect.
# Debian: package wine64; setarch is util-linux's.
function(gpa_wine_launcher out_var)
  find_program(GPA_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH
               DOC "wine's loader, which runs a Windows program")
  find_program(GPA_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH
               DOC "wine's server")
  if(NOT GPA_WINE OR NOT GPA_WINESERVER)
    message(FATAL_ERROR "The Windows program's tests run under wine, which was not found "
                        "(Debian: wine64). Give -DGPA_WINE=PATH and -DGPA_WINESERVER=PATH.")
  endif()
  find_program(GPA_SETARCH setarch NO_CMAKE_FIND_ROOT_PATH
               DOC "util-linux's setarch, which starts wine without address randomisation")
  set(wine "'${GPA_WINE}'")
  if(GPA_SETARCH)
    execute_process(COMMAND "${GPA_SETARCH}" -R true RESULT_VARIABLE no_randomisation OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(GPA_SETARCH AND no_randomisation EQUAL 0)
    set(wine "'${GPA_SETARCH}' -R '${GPA_WINE}'")
  else()
    message(WARNING "setarch -R cannot turn address randomisation off here: about one start of "
                    "wine in 9,000 will end at once with status 1 and fail its test (cmake/wine.cmake).")
  endif()
  # A prefix takes some 700 MB; builds given the same one share it (one
  # ctest run at a time, as each starts and ends its server).
  set(GPA_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine/prefix" CACHE PATH
      "The wine prefix the Windows program's tests run in")
  set(folder "${CMAKE_BINARY_DIR}/wine")
  set(prefix "${GPA_WINE_PREFIX}")
  set(script "${folder}/run")
  file(MAKE_DIRECTORY "${folder}")
  file(WRITE "${script}" "#!/bin/sh
# Made by CMake: runs a Windows program under wine, in this build's prefix.
WINEPREFIX='${prefix}'
WINEDEBUG=-all
WINEDLLOVERRIDES='mscoree,mshtml='
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
unset DISPLAY WAYLAND_DISPLAY
case \"$1\" in
  --start-server)
    # A persistent server, started and checked. One still running (the
    # build's listing of the tests leaves one that ends a little after its
    # last program) is ended first, as wineserver -p answers 2 to it and
    # leaves it as it is.
    '${GPA_WINESERVER}' -k 2>/dev/null
    '${GPA_WINESERVER}' -w
    '${GPA_WINESERVER}' -p </dev/null >/dev/null 2>&1 ||
      { echo \"wineserver -p ended with status $?\" >&2; exit 1; }
    # The first program of a new server starts wine's own services, which
    # live on with the descriptors they were given: give them none of a
    # test's pipes.
    ${wine} cmd /c exit </dev/null >/dev/null 2>&1 ||
      { echo \"the first program under the new server ended with status $?\" >&2; exit 1; }
    '${GPA_WINESERVER}' -p </dev/null >/dev/null 2>&1
    status=$?
    [ \"$status\" -eq 2 ] ||
      { echo \"wineserver -p answered $status, not 2 for the server it started\" >&2; exit 1; }
    exit 0 ;;
  --stop-server)
    # The server was started persistent: gone now, it ended during the tests.
    '${GPA_WINESERVER}' -k 2>/dev/null ||
      { echo 'no wine server was running at the end of the tests' >&2; exit 1; }
    exec '${GPA_WINESERVER}' -w ;;
  --make-prefix) ${wine} wineboot -i >/dev/null 2>&1; exec '${GPA_WINESERVER}' -w ;;
esac
exec ${wine} \"$@\"
")
  file(CHMOD "${script}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                     WORLD_READ WORLD_EXECUTE)
  if(NOT TARGET wine_prefix)
    add_custom_command(OUTPUT "${prefix}/system.reg"
                       COMMAND "${script}" --make-prefix
                       COMMAND "${CMAKE_COMMAND}" -E touch "${prefix}/system.reg"
                       COMMENT "Making the wine prefix of the tests"
                       VERBATIM)
    add_custom_target(wine_prefix ALL DEPENDS "${prefix}/system.reg")
  endif()
  set(${out_var} "${script}" PARENT_SCOPE)
endfunction()

# The ctest fixture "wine": the server is started before the first test that
# requires it and ended after the last.
function(gpa_wine_fixture launcher)
  add_test(NAME wine_server_start COMMAND "${launcher}" --start-server)
  set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine)
  add_test(NAME wine_server_stop COMMAND "${launcher}" --stop-server)
  set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine)
endfunction()
