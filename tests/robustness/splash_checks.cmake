# The checked splash run shared by the robustness tests and the splash fuzz
# target; included from both, defined once.
include(${CMAKE_CURRENT_LIST_DIR}/decode_checks.cmake)
if(NOT TARGET splash_splash_checks)
  add_library(splash_splash_checks STATIC ${CMAKE_CURRENT_LIST_DIR}/splash_checks.cpp)
  target_include_directories(splash_splash_checks PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(splash_splash_checks PUBLIC splash_decode_checks splash_startup splash_window
    splash_platform PRIVATE splash_warnings)
endif()
