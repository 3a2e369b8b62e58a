# The comparison of the two walks, shared by the differential tests and the
# differential fuzz target; included from both, defined once.
if(NOT TARGET splash_walk_compare)
  add_library(splash_walk_compare STATIC ${CMAKE_CURRENT_LIST_DIR}/same_decode.cpp)
  target_include_directories(splash_walk_compare PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(splash_walk_compare PUBLIC splash_jpeg_internal splash_platform PRIVATE splash_warnings)
endif()
