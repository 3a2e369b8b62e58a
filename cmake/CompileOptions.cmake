# Warnings are errors on every compiler we build with (g++, clang, mingw-w64).
add_library(splash_warnings INTERFACE)
target_compile_options(splash_warnings INTERFACE -Wall -Wextra -Werror)

# The library itself never throws and needs no RTTI; tests and tools may.
add_library(splash_library_options INTERFACE)
target_link_libraries(splash_library_options INTERFACE splash_warnings)
target_compile_options(splash_library_options INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)

# In the 32-bit DLL, a host built with the platform's own compiler promises
# only 4-byte stack alignment when it calls us, not the 16 bytes GCC assumes:
# every function that needs more (SSE spills, aligned locals) realigns its
# own frame. Nothing unwinds through the DLL, so it carries no unwind tables.
if(WIN32 AND CMAKE_SYSTEM_PROCESSOR MATCHES "X86|x86|i686")
  target_compile_options(splash_library_options INTERFACE
    -mincoming-stack-boundary=2 -fno-asynchronous-unwind-tables)
endif()

option(SPLASH_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(SPLASH_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
