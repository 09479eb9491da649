# Runs Windows programs under wine for the tests: the cross build's
# gpa_tests.exe (as ctest's emulator) and a Linux test build's end-to-end
# tests of gpa.exe (as their launcher).
#
# gpa_wine_launcher(<var>) sets <var> to a script in the build folder that
# runs a Windows program under wine quietly: its own wine prefix inside the
# build folder, or the one GPA_WINE_PREFIX names (made once, by the target
# wine_prefix), its debug output off
# so that standard error holds only the program's, no display and no
# installer of wine's add-ons asked for. The same script with --start-server
# or --stop-server starts or ends the prefix's wine server, which the tests
# keep running through the whole ctest run (the ctest fixture "wine").
# Debian: package wine64.
function(gpa_wine_launcher out_var)
  find_program(GPA_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH
               DOC "wine's loader, which runs a Windows program")
  find_program(GPA_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH
               DOC "wine's server")
  if(NOT GPA_WINE OR NOT GPA_WINESERVER)
    message(FATAL_ERROR "The Windows program's tests run under wine, which was not found "
                        "(Debian: wine64). Give -DGPA_WINE=PATH and -DGPA_WINESERVER=PATH.")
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
    # The first program of a new server starts wine's own services, which
    # live on with the descriptors they were given: give them none of a
    # test's pipes.
    '${GPA_WINESERVER}' -p </dev/null >/dev/null 2>&1
    '${GPA_WINE}' cmd /c exit </dev/null >/dev/null 2>&1
    exit 0 ;;
  --stop-server) '${GPA_WINESERVER}' -k 2>/dev/null; exit 0 ;;
  --make-prefix) '${GPA_WINE}' wineboot -i >/dev/null 2>&1; '${GPA_WINESERVER}' -w; exit 0 ;;
esac
exec '${GPA_WINE}' \"$@\"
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
