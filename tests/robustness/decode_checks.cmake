# The checked decode shared by the robustness tests and the fuzz targets;
# included from both, defined once.
if(NOT TARGET splash_decode_checks)
  add_library(splash_decode_checks STATIC
    ${CMAKE_CURRENT_LIST_DIR}/decode_checks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/work_bound.cpp
  )
  target_include_directories(splash_decode_checks PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(splash_decode_checks PUBLIC splash_jpeg_internal splash_platform PRIVATE splash_warnings)
endif()
