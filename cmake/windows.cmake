# The Windows build (scripts/windows.sh): the libraries are linked statically, so the
# programs need no DLL beside them.
if(NOT TARGET SDL2::SDL2 AND TARGET SDL2::SDL2-static)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
# The game has its own main(); SDL's would take the place of it.
add_compile_definitions(SDL_MAIN_HANDLED UNICODE _UNICODE)
# localtime_r and the other re-entrant calls of the C library, as mingw-w64 offers them.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS)
# mingw-w64's g++ 12 at -O3 warns wrongly inside std::string and of a loop bounded by
# std::min(SIZE_MAX, size()).
add_compile_options(-Wno-restrict -Wno-aggressive-loop-optimizations)
