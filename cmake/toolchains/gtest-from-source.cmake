# For the cross builds (CMAKE_PROJECT_TOP_LEVEL_INCLUDES): the build
# machine's GoogleTest is for the build machine, so find_package(GTest) is
# answered by building it for the target from Debian's sources
# (libgtest-dev installs them under /usr/src/googletest). Any other package
# is looked for as usual.
set(HOPWISE_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the target")

macro(hopwise_gtest_from_source method package)
  if("${package}" STREQUAL "GTest")
    if(NOT TARGET GTest::gtest_main)
      set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
      set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
      add_subdirectory(${HOPWISE_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL)
      # Its own code; hopwise's warnings-as-errors are for hopwise.
      set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
    endif()
    set(GTest_FOUND TRUE)
  endif()
endmacro()
cmake_language(SET_DEPENDENCY_PROVIDER hopwise_gtest_from_source SUPPORTED_METHODS FIND_PACKAGE)
