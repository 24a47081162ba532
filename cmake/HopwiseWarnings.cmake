# Warnings for the project's own targets (not propagated to consumers).
function(hopwise_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${HOPWISE_WARNINGS_AS_ERRORS}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
      -Wnon-virtual-dtor -Woverloaded-virtual
      $<$<BOOL:${HOPWISE_WARNINGS_AS_ERRORS}>:-Werror>)
  endif()
endfunction()
