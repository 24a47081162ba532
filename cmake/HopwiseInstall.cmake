# Installation: the library, its public headers, a CMake package
# (hopwise::hopwise) with a version file, a pkg-config file and the hopwise
# command. The round-trip programs print a fixed report and are installed
# only with HOPWISE_INSTALL_ROUNDTRIP.
include(CMakePackageConfigHelpers)

install(TARGETS hopwise EXPORT hopwiseTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES
  ${PROJECT_SOURCE_DIR}/include/hopwise/hopwise.h
  ${PROJECT_SOURCE_DIR}/include/hopwise/path.h
  ${PROJECT_SOURCE_DIR}/include/hopwise/strings.h
  ${PROJECT_SOURCE_DIR}/include/hopwise/hopwise_c.h
  ${PROJECT_SOURCE_DIR}/include/hopwise/export.h
  ${PROJECT_BINARY_DIR}/include/hopwise/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/hopwise)

if(HOPWISE_BUILD_PROGRAMS)
  set(_hopwise_programs hopwise-cli)
  if(HOPWISE_INSTALL_ROUNDTRIP)
    foreach(program IN ITEMS hopwise-posix hopwise-win32)
      if(TARGET ${program})
        list(APPEND _hopwise_programs ${program})
      endif()
    endforeach()
  endif()
  # Installed programs find a shared library through a run path relative to
  # their own location, wherever the prefix is moved.
  if(APPLE)
    set(_hopwise_origin @loader_path)
  else()
    set(_hopwise_origin $ORIGIN)
  endif()
  file(RELATIVE_PATH _hopwise_bin_to_lib
    /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
  set_target_properties(${_hopwise_programs} PROPERTIES
    INSTALL_RPATH "${_hopwise_origin}/${_hopwise_bin_to_lib}")
  install(TARGETS ${_hopwise_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/apps/hopwise.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(_hopwise_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/hopwise)
install(EXPORT hopwiseTargets NAMESPACE hopwise:: DESTINATION ${_hopwise_cmake_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/hopwiseConfig.cmake.in
  ${PROJECT_BINARY_DIR}/hopwiseConfig.cmake INSTALL_DESTINATION ${_hopwise_cmake_dir})
# Before 1.0 a minor version may break compatibility.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(_hopwise_compatibility SameMinorVersion)
else()
  set(_hopwise_compatibility SameMajorVersion)
endif()
write_basic_package_version_file(${PROJECT_BINARY_DIR}/hopwiseConfigVersion.cmake
  COMPATIBILITY ${_hopwise_compatibility})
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
# The static library is C++: a C program linking it needs the C++ runtime.
set(HOPWISE_PC_LIBS_PRIVATE "")
foreach(lib IN LISTS HOPWISE_CXX_RUNTIME)
  string(APPEND HOPWISE_PC_LIBS_PRIVATE " -l${lib}")
endforeach()
string(STRIP "${HOPWISE_PC_LIBS_PRIVATE}" HOPWISE_PC_LIBS_PRIVATE)
file(RELATIVE_PATH HOPWISE_PC_TO_PREFIX
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" HOPWISE_PC_TO_PREFIX "${HOPWISE_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/hopwise.pc.in ${PROJECT_BINARY_DIR}/hopwise.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/hopwise.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
