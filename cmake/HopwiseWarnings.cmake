# Warnings for the project's own targets (not propagated to consumers),
# with HOPWISE_WARNINGS: by default only when hopwise is the top-level
# project, so that a parent's build, which may make every warning an error,
# compiles hopwise with its own flags alone. Whether they are errors is the
# COMPILE_WARNING_AS_ERROR property, which the top-level project sets in CI
# and in its presets.
function(hopwise_warnings target)
  if(NOT HOPWISE_WARNINGS)
    return()
  endif()
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  else()
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
      -Wnon-virtual-dtor -Woverloaded-virtual)
  endif()
endfunction()
