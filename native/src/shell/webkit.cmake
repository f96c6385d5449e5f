# The WebKitGTK layer of the desktop program: window, document scheme, bridge
# and event delivery. Included from this directory's CMakeLists.txt when the
# desktop program is built.
pkg_check_modules(WEBKITGTK REQUIRED IMPORTED_TARGET webkit2gtk-4.1 gtk+-3.0 libsoup-3.0)

# The window icon goes into the program as bytes, so nothing is read from
# disk at run time.
set(window_icon_png "${PROJECT_SOURCE_DIR}/icons/32x32.png")
set(window_icon_cpp "${CMAKE_CURRENT_BINARY_DIR}/window_icon_png.cpp")
add_custom_command(
  OUTPUT "${window_icon_cpp}"
  COMMAND ${CMAKE_COMMAND} -DINPUT=${window_icon_png} -DOUTPUT=${window_icon_cpp}
          -DNAMESPACE=vortak::shell -DFUNCTION=window_icon_png
          -P "${CMAKE_CURRENT_SOURCE_DIR}/embed_file.cmake"
  DEPENDS "${window_icon_png}" "${CMAKE_CURRENT_SOURCE_DIR}/embed_file.cmake"
  COMMENT "Embedding the window icon"
  VERBATIM)

add_library(vortak_shell STATIC
  bridge.cpp
  document_scheme.cpp
  main_loop.cpp
  main_window.cpp
  page_events.cpp
  web_context.cpp
  window_icon.cpp
  "${window_icon_cpp}")
target_include_directories(vortak_shell PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(vortak_shell PUBLIC vortak_bridge vortak_assets Boost::json PkgConfig::WEBKITGTK)
if(VORTAK_AUTOMATION)
  target_compile_definitions(vortak_shell PRIVATE VORTAK_AUTOMATION)
endif()
