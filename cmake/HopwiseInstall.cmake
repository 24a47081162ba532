# Installation: the library, its headers, a CMake package (hopwise::hopwise)
# with a version file, a pkg-config file, and the three programs.
include(CMakePackageConfigHelpers)

install(TARGETS hopwise EXPORT hopwiseTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/hopwise
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS hopwise-posix hopwise-win32 hopwise-cli
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(_hopwise_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/hopwise)
install(EXPORT hopwiseTargets NAMESPACE hopwise:: DESTINATION ${_hopwise_cmake_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/hopwiseConfig.cmake.in
  ${PROJECT_BINARY_DIR}/hopwiseConfig.cmake INSTALL_DESTINATION ${_hopwise_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/hopwiseConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/hopwiseConfig.cmake
  ${PROJECT_BINARY_DIR}/hopwiseConfigVersion.cmake DESTINATION ${_hopwise_cmake_dir})

# pkg-config: relocatable, with the definitions that consumers must share.
set(HOPWISE_PC_DEFINES "")
if(BUILD_SHARED_LIBS)
  string(APPEND HOPWISE_PC_DEFINES " -DHOPWISE_SHARED")
endif()
if(HOPWISE_PROFILE STREQUAL "win32")
  string(APPEND HOPWISE_PC_DEFINES " -DHOPWISE_DEFAULT_PROFILE_WIN32")
elseif(HOPWISE_PROFILE STREQUAL "posix")
  string(APPEND HOPWISE_PC_DEFINES " -DHOPWISE_DEFAULT_PROFILE_POSIX")
endif()
file(RELATIVE_PATH HOPWISE_PC_TO_PREFIX
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" HOPWISE_PC_TO_PREFIX "${HOPWISE_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/hopwise.pc.in ${PROJECT_BINARY_DIR}/hopwise.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/hopwise.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
