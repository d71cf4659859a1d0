# The browser build, configured by emcmake: the game's library and its web host, linked
# to WebAssembly with the bundled data packed beside it, laid out as a static site in
# ${CMAKE_BINARY_DIR}/site. The data is built by a native build (runeward-databuild runs
# on the build machine), whose data directory RUNEWARD_WEB_DATA names.

set(RUNEWARD_WEB_DATA "" CACHE PATH "the data directory of a native build, packed into the site")
if(NOT IS_DIRECTORY "${RUNEWARD_WEB_DATA}")
  message(FATAL_ERROR "RUNEWARD_WEB_DATA must name a built data directory (scripts/web.sh makes one)")
endif()

# The game ends its runs by exceptions, also from inside the loops that wait.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The double overloads of from_chars and to_chars that Emscripten's C++ library lacks.
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/src/hosts/web/float_charconv.h")

# nlohmann's JSON is header-only; its headers are copied out of the system's include
# directory, which must not be seen as a whole (its C library is not Emscripten's).
find_path(RUNEWARD_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          NO_DEFAULT_PATH)
if(NOT RUNEWARD_JSON_INCLUDE)
  message(FATAL_ERROR "nlohmann/json.hpp not found (Debian: nlohmann-json3-dev)")
endif()
file(COPY ${RUNEWARD_JSON_INCLUDE}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/host-headers)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${CMAKE_BINARY_DIR}/host-headers)

add_subdirectory(src)
