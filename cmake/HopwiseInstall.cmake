# Installation: the library, its public headers, a CMake package
# (hopwise::hopwise) with a version file, a pkg-config file and the hopwise
# command. The round-trip programs print a fixed report and are installed
# only with HOPWISE_INSTALL_ROUNDTRIP.
#
# Components: Runtime holds what a program needs to run (the shared library
# or DLL, the command, its man page and its shell completion), Development what building against
# hopwise needs (headers, the static or import library, the namelink, the
# CMake and pkg-config files).
include(CMakePackageConfigHelpers)

# Whether the library folder is one the linkers search anyway
# (/usr/lib/<triplet>): installed programs need no run path to it.
set(_hopwise_system_dirs ${CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES}
    ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES})
set(HOPWISE_SYSTEM_LIBDIR OFF)
if(CMAKE_INSTALL_FULL_LIBDIR IN_LIST _hopwise_system_dirs)
  set(HOPWISE_SYSTEM_LIBDIR ON)
endif()

install(TARGETS hopwise EXPORT hopwiseTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
install(FILES
  ${PROJECT_SOURCE_DIR}/include/hopwise/hopwise.h
  ${PROJECT_SOURCE_DIR}/include/hopwise/path.h
  ${PROJECT_SOURCE_DIR}/include/hopwise/strings.h
  ${PROJECT_SOURCE_DIR}/include/hopwise/hopwise_c.h
  ${PROJECT_SOURCE_DIR}/include/hopwise/export.h
  ${PROJECT_BINARY_DIR}/include/hopwise/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/hopwise COMPONENT Development)

if(TARGET hopwise-cli)
  set(_hopwise_programs hopwise-cli)
  if(HOPWISE_INSTALL_ROUNDTRIP)
    foreach(program IN ITEMS hopwise-posix hopwise-win32)
      if(TARGET ${program})
        list(APPEND _hopwise_programs ${program})
      endif()
    endforeach()
  endif()
  # Installed programs find a shared library through a run path relative to
  # their own location, wherever the prefix is moved; in a system folder
  # they need none.
  if(APPLE)
    set(_hopwise_origin @loader_path)
  else()
    set(_hopwise_origin $ORIGIN)
  endif()
  if(NOT HOPWISE_SYSTEM_LIBDIR)
    file(RELATIVE_PATH _hopwise_bin_to_lib
      /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
    set_target_properties(${_hopwise_programs} PROPERTIES
      INSTALL_RPATH "${_hopwise_origin}/${_hopwise_bin_to_lib}")
  endif()
  install(TARGETS ${_hopwise_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    COMPONENT Runtime)
  install(FILES ${PROJECT_BINARY_DIR}/apps/hopwise.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT Runtime)
  # The command's shell completion, where bash-completion loads it on
  # demand, and for zsh in its folder for other packages' functions
  # (Debian's is vendor-completions).
  if(NOT WIN32)
    set(HOPWISE_ZSH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/zsh/site-functions CACHE STRING
      "Where the zsh completion of the hopwise command is installed")
    install(FILES ${PROJECT_SOURCE_DIR}/apps/cli/completion/hopwise.bash
      DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME hopwise
      COMPONENT Runtime)
    install(FILES ${PROJECT_SOURCE_DIR}/apps/cli/completion/_hopwise
      DESTINATION ${HOPWISE_ZSH_COMPLETION_DIR} COMPONENT Runtime)
  endif()
endif()

set(_hopwise_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/hopwise)
install(EXPORT hopwiseTargets NAMESPACE hopwise:: DESTINATION ${_hopwise_cmake_dir}
  COMPONENT Development)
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
  ${PROJECT_BINARY_DIR}/hopwiseConfigVersion.cmake DESTINATION ${_hopwise_cmake_dir}
  COMPONENT Development)

# pkg-config, with the definitions that consumers must share. Its folders
# are absolute paths under the prefix of the install (cmake --install
# --prefix included), written when installing: pkg-config leaves the
# system's own folders out of its output only when they are written as such.
# A space in a folder is escaped with a backslash, as pkg-config reads it.
set(HOPWISE_PC_DEFINES "")
if(BUILD_SHARED_LIBS AND WIN32)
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
foreach(dir IN ITEMS LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    string(REPLACE " " "\\ " HOPWISE_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(HOPWISE_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
# Filled in when installing: the prefix, and the library's name for the
# configuration installed.
set(HOPWISE_PC_PREFIX "@HOPWISE_PC_PREFIX@")
set(HOPWISE_PC_POSTFIX "@HOPWISE_PC_POSTFIX@")
configure_file(${PROJECT_SOURCE_DIR}/cmake/hopwise.pc.in ${PROJECT_BINARY_DIR}/hopwise.pc.in @ONLY)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(_hopwise_pc_dir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
else()
  set(_hopwise_pc_dir "\${_hopwise_prefix}/${CMAKE_INSTALL_LIBDIR}/pkgconfig")
endif()
# Written straight to its place (the build tree may not be writable by the
# one who installs), and listed in the install manifest like any other file.
install(CODE "
  # cmake --install --prefix takes a folder relative to where it runs.
  get_filename_component(_hopwise_prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  string(REPLACE \" \" \"\\\\ \" HOPWISE_PC_PREFIX \"\${_hopwise_prefix}\")
  string(TOUPPER \"\${CMAKE_INSTALL_CONFIG_NAME}\" _hopwise_config)
  set(HOPWISE_PC_POSTFIX \"\")
  if(_hopwise_config STREQUAL DEBUG)
    set(HOPWISE_PC_POSTFIX \"${HOPWISE_DEBUG_POSTFIX}\")
  endif()
  set(_hopwise_pc \"${_hopwise_pc_dir}/hopwise.pc\")
  message(STATUS \"Installing: \$ENV{DESTDIR}\${_hopwise_pc}\")
  configure_file(\"${PROJECT_BINARY_DIR}/hopwise.pc.in\" \"\$ENV{DESTDIR}\${_hopwise_pc}\" @ONLY)
  # The manifest names files as installed, without DESTDIR, as for the others.
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_hopwise_pc}\")
" COMPONENT Development)
