# Warnings and sanitizers for our own targets only.
function(redline_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  # We read no errno and trap on no floating-point flag: knowing so, the compiler inlines square
  # roots whole and picks branch-free selects, with the same results (the link repeats it for
  # link-time optimisation).
  target_compile_options(${target} PRIVATE -fno-math-errno -fno-trapping-math)
  target_link_options(${target} PRIVATE -fno-math-errno -fno-trapping-math)
  if(REDLINE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# One static library per folder group; sources are found by globbing so adding a
# class is adding its two files.
function(redline_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;EXCLUDE;DEPS" ${ARGN})
  set(sources)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${name} STATIC ${sources} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  redline_target_options(${name})
  if(REDLINE_SANITIZE)
    target_link_options(${name} INTERFACE -fsanitize=address,undefined)
  endif()
  if(CMAKE_INTERPROCEDURAL_OPTIMIZATION)
    # g++ 12 reports std::string copies it inlines across files at link time as overflows:
    # false alarms in the standard headers, not in our code.
    target_link_options(${name} INTERFACE -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()
