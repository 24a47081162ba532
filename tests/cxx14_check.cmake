# cmake -DCXX=... -DINCLUDES=dir;dir -DHEADERS=h;h -P cxx14_check.cmake:
# each public header compiled as C++14 fails with hopwise.h's one error,
# which names C++17, and no other.
set(_include_flags "")
foreach(dir IN LISTS INCLUDES)
  list(APPEND _include_flags "-I${dir}")
endforeach()
foreach(header IN LISTS HEADERS)
  execute_process(COMMAND ${CXX} -std=c++14 -fsyntax-only -x c++ ${_include_flags} ${header}
    RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  string(REGEX MATCHALL "error:" _errors "${_out}")
  list(LENGTH _errors _count)
  if(_status EQUAL 0 OR NOT _count EQUAL 1 OR NOT _out MATCHES "hopwise needs C\\+\\+17")
    message(FATAL_ERROR "${header} as C++14: expected the one error naming C++17, got "
      "${_count} (status ${_status}):\n${_out}")
  endif()
endforeach()
message(STATUS "ok: ${HEADERS}")
