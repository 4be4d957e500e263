# Warnings as an interface target: linked into our own targets only, never into third-party code.
add_library(tavo_warnings INTERFACE)
target_compile_options(tavo_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  -Wnull-dereference -Wimplicit-fallthrough -Wformat=2
  $<$<BOOL:${TAVO_WARNINGS_AS_ERRORS}>:-Werror>)
