# Sanitizers as an interface target, linked into our own targets.
add_library(tavo_sanitizers INTERFACE)
if(TAVO_SANITIZE)
  target_compile_options(tavo_sanitizers INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tavo_sanitizers INTERFACE -fsanitize=address,undefined)
elseif(TAVO_SANITIZE_THREAD)
  target_compile_options(tavo_sanitizers INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tavo_sanitizers INTERFACE -fsanitize=thread)
endif()

# Our targets link this one interface for both warnings and sanitizers.
add_library(tavo_project_options INTERFACE)
target_link_libraries(tavo_project_options INTERFACE tavo_warnings tavo_sanitizers)
if(TAVO_NATIVE)
  target_compile_options(tavo_project_options INTERFACE -march=native)
endif()
