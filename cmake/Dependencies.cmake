# Every dependency is a Debian package installed by scripts/setup-deps.
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(SODIUM IMPORTED_TARGET libsodium)

# RapidJSON is header only; Debian's config file names no target, so make one.
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
add_library(RapidJSON::RapidJSON INTERFACE IMPORTED)
target_include_directories(RapidJSON::RapidJSON INTERFACE ${RAPIDJSON_INCLUDE_DIR})
target_compile_definitions(RapidJSON::RapidJSON INTERFACE RAPIDJSON_HAS_STDSTRING=1)

# cpp-httplib: Debian builds it as a compiled library whose class layout depends on its
# feature macros, so users take its flags from pkg-config (cpp-httplib), not just the header.
find_path(HTTPLIB_INCLUDE_DIR httplib.h)
pkg_check_modules(CPPHTTPLIB IMPORTED_TARGET cpp-httplib)

# Boost (header only: Beast and Asio) for the reference server's HTTP front.
find_package(Boost 1.74 REQUIRED)

if(CAUCORA_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(CAUCORA_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The window frontend: SDL2 for the window, context and input, SDL2_mixer for sound,
# OpenGL ES 2 for drawing.
pkg_check_modules(SDL2 IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(GLESV2 IMPORTED_TARGET glesv2)
