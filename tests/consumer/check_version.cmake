# cmake -DVERSION_FILE=... -P check_version.cmake: the installed version file
# accepts a request for this minor version and refuses any other minor.
function(hopwise_check request expected)
  set(PACKAGE_FIND_VERSION ${request})
  string(REPLACE "." ";" _parts ${request})
  list(GET _parts 0 PACKAGE_FIND_VERSION_MAJOR)
  list(GET _parts 1 PACKAGE_FIND_VERSION_MINOR)
  set(PACKAGE_FIND_VERSION_PATCH 0)
  set(PACKAGE_FIND_VERSION_COUNT 2)
  set(CMAKE_SIZEOF_VOID_P 8)
  include(${VERSION_FILE})
  if(NOT PACKAGE_VERSION_COMPATIBLE STREQUAL expected)
    message(FATAL_ERROR "hopwise ${PACKAGE_VERSION} for a request of ${request}: "
                        "compatible is ${PACKAGE_VERSION_COMPATIBLE}, expected ${expected}")
  endif()
endfunction()

hopwise_check(0.1 TRUE)
hopwise_check(0.0 FALSE)
hopwise_check(0.2 FALSE)
hopwise_check(1.1 FALSE)
