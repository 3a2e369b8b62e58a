# `cmake --install` puts splashpic on the PATH: installed into a fresh
# prefix, it runs from PREFIX/bin by its name alone.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... -P install_test.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE installed OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${installed}):\n${said}")
endif()
if(NOT EXISTS "${PREFIX}/bin/splashpic")
  message(FATAL_ERROR "cmake --install did not put splashpic in ${PREFIX}/bin:\n${said}")
endif()
# Only the PREFIX/bin that a user adds to the PATH, and the system's own
# folders, which hold no splashpic.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PATH=${PREFIX}/bin:/usr/bin:/bin" splashpic --version
  RESULT_VARIABLE ran OUTPUT_VARIABLE version ERROR_VARIABLE problem)
file(REMOVE_RECURSE "${PREFIX}")
if(NOT ran EQUAL 0 OR NOT version STREQUAL "splashpic ${VERSION}\n")
  message(FATAL_ERROR "splashpic --version from the PATH gave (${ran}) \"${version}\" ${problem}")
endif()
