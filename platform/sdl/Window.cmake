# The window side of the SDL frontend: window, input, lifecycle, sound. The engine never
# links it; the desktop runner and its tests do.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
set(_window_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(caucora_window STATIC
  ${_window_dir}/InputMapper.cpp
  ${_window_dir}/SdlAudio.cpp
  ${_window_dir}/SdlWindow.cpp
  ${_window_dir}/WindowGeometry.cpp
  ${_window_dir}/WindowLifecycle.cpp)
target_include_directories(caucora_window PUBLIC ${_window_dir})
target_link_libraries(caucora_window PUBLIC caucora_engine PkgConfig::SDL2 PkgConfig::SDL2_MIXER)
caucora_warnings(caucora_window)
