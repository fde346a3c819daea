function(caucora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Screens are made by create(args) -> init(args), which hides the node's init() on
    # purpose: a screen cannot be initialised without its arguments.
    target_compile_options(${target} PRIVATE -Wno-overloaded-virtual)
  endif()
  if(CAUCORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
