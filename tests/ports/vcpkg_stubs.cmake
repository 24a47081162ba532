# cmake -DPORT_DIR=... -DWORK=... -DFEATURES=core;tools -P vcpkg_stubs.cmake:
# runs a vcpkg portfile with vcpkg's helpers stood in for by small ones that
# do the same in outline (a Release and a Debug build, installed into
# WORK/packages and WORK/packages/debug), and checks each call's arguments
# where vcpkg would. What vcpkg checks after a port is not repeated here.
cmake_minimum_required(VERSION 3.25)
set(CURRENT_PACKAGES_DIR "${WORK}/packages")
set(VCPKG_LIBRARY_LINKAGE static)
set(VCPKG_CRT_LINKAGE dynamic)
file(REMOVE_RECURSE "${WORK}")

function(_stub_fail)
  message(FATAL_ERROR "portfile: ${ARGN}")
endfunction()

function(vcpkg_check_features)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUT_FEATURE_OPTIONS" "FEATURES")
  set(options "")
  list(LENGTH arg_FEATURES count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET arg_FEATURES ${i} feature)
    list(GET arg_FEATURES ${j} variable)
    if(feature IN_LIST FEATURES)
      list(APPEND options "-D${variable}=ON")
    else()
      list(APPEND options "-D${variable}=OFF")
    endif()
  endforeach()
  set(${arg_OUT_FEATURE_OPTIONS} "${options}" PARENT_SCOPE)
endfunction()

function(vcpkg_cmake_configure)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "SOURCE_PATH" "OPTIONS")
  if(NOT EXISTS "${arg_SOURCE_PATH}/CMakeLists.txt")
    _stub_fail("SOURCE_PATH ${arg_SOURCE_PATH} holds no CMakeLists.txt")
  endif()
  foreach(config IN ITEMS Release Debug)
    execute_process(COMMAND ${CMAKE_COMMAND} -S "${arg_SOURCE_PATH}" -B "${WORK}/${config}"
      -DCMAKE_BUILD_TYPE=${config} ${arg_OPTIONS}
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    # An option that the project does not know is a misspelt one.
    if(NOT status EQUAL 0 OR out MATCHES "Manually-specified variables were not used")
      _stub_fail("configuring ${config}: ${out}")
    endif()
  endforeach()
endfunction()

function(vcpkg_cmake_install)
  foreach(config IN ITEMS Release Debug)
    set(prefix "${CURRENT_PACKAGES_DIR}")
    if(config STREQUAL "Debug")
      set(prefix "${CURRENT_PACKAGES_DIR}/debug")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK}/${config}"
      COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
    execute_process(COMMAND ${CMAKE_COMMAND} --install "${WORK}/${config}" --prefix "${prefix}"
      COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
  endforeach()
endfunction()

function(vcpkg_cmake_config_fixup)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "CONFIG_PATH" "")
  foreach(prefix IN ITEMS "${CURRENT_PACKAGES_DIR}" "${CURRENT_PACKAGES_DIR}/debug")
    if(NOT EXISTS "${prefix}/${arg_CONFIG_PATH}/hopwiseConfig.cmake")
      _stub_fail("no hopwiseConfig.cmake in ${prefix}/${arg_CONFIG_PATH}")
    endif()
  endforeach()
  file(GLOB debug_targets "${CURRENT_PACKAGES_DIR}/debug/${arg_CONFIG_PATH}/*-debug.cmake")
  file(COPY "${CURRENT_PACKAGES_DIR}/${arg_CONFIG_PATH}/" ${debug_targets}
    DESTINATION "${CURRENT_PACKAGES_DIR}/share/hopwise")
  file(REMOVE_RECURSE "${CURRENT_PACKAGES_DIR}/${arg_CONFIG_PATH}"
    "${CURRENT_PACKAGES_DIR}/debug/${arg_CONFIG_PATH}")
endfunction()

function(vcpkg_fixup_pkgconfig)
  foreach(prefix IN ITEMS "${CURRENT_PACKAGES_DIR}" "${CURRENT_PACKAGES_DIR}/debug")
    if(NOT EXISTS "${prefix}/lib/pkgconfig/hopwise.pc")
      _stub_fail("no lib/pkgconfig/hopwise.pc in ${prefix}")
    endif()
  endforeach()
endfunction()

function(vcpkg_copy_tools)
  cmake_parse_arguments(PARSE_ARGV 0 arg "AUTO_CLEAN" "" "TOOL_NAMES")
  foreach(tool IN LISTS arg_TOOL_NAMES)
    if(NOT EXISTS "${CURRENT_PACKAGES_DIR}/bin/${tool}")
      _stub_fail("no bin/${tool} to copy")
    endif()
    file(COPY "${CURRENT_PACKAGES_DIR}/bin/${tool}" DESTINATION "${CURRENT_PACKAGES_DIR}/tools/hopwise")
    file(REMOVE "${CURRENT_PACKAGES_DIR}/bin/${tool}" "${CURRENT_PACKAGES_DIR}/debug/bin/${tool}")
  endforeach()
endfunction()

function(vcpkg_install_copyright)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "FILE_LIST")
  foreach(file IN LISTS arg_FILE_LIST)
    if(NOT EXISTS "${file}")
      _stub_fail("no ${file} for the copyright")
    endif()
  endforeach()
  file(COPY_FILE "${arg_FILE_LIST}" "${CURRENT_PACKAGES_DIR}/share/hopwise/copyright")
endfunction()

include("${PORT_DIR}/portfile.cmake")

# What the port leaves: the layout that vcpkg's checks ask for.
file(GLOB_RECURSE installed RELATIVE "${CURRENT_PACKAGES_DIR}" "${CURRENT_PACKAGES_DIR}/*")
list(SORT installed)
string(REPLACE ";" "\n" installed "${installed}")
message(STATUS "installed:\n${installed}")
