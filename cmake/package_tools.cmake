# Read by cpack when it packs (CPACK_PROJECT_CONFIG_FILE, from install.cmake),
# once for each generator. A Debian package gets its Depends from
# dpkg-shlibdeps, which CPack runs on the files that `file` says are ELF
# programs: without either it would make a package with no Depends at all, so
# cpack stops instead and names what to install.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(gpa_dpkg_shlibdeps dpkg-shlibdeps)
  find_program(gpa_file file)
  set(missing "")
  if(NOT gpa_dpkg_shlibdeps)
    string(APPEND missing " dpkg-shlibdeps (Debian package dpkg-dev)")
  endif()
  if(NOT gpa_file)
    string(APPEND missing " file (Debian package file)")
  endif()
  if(missing)
    message(FATAL_ERROR "The Debian package's Depends are worked out by dpkg-shlibdeps and file, "
                        "and these are missing:${missing}. Install them (apt-get install dpkg-dev "
                        "file) and run cpack -G DEB again.")
  endif()
endif()
