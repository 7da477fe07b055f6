# The editor's pictures: tools/make_editor_art draws them from assets/editor
# and writes them into a source compiled into the given target.
function(add_editor_art target root)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/editor_art)
  set(out_cpp ${out_dir}/editor_resources.cpp)
  pkg_check_modules(EDITOR_ART_PNG REQUIRED IMPORTED_TARGET libpng)
  if(NOT TARGET make_editor_art)
    add_executable(make_editor_art ${root}/tools/make_editor_art.cpp)
    target_link_libraries(make_editor_art PRIVATE PkgConfig::EDITOR_ART_PNG)
  endif()
  add_custom_command(OUTPUT ${out_cpp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND make_editor_art ${root}/assets/editor/glyphs.txt ${out_cpp} ${out_dir}
    DEPENDS make_editor_art ${root}/assets/editor/glyphs.txt
    COMMENT "Drawing the editor's pictures")
  target_sources(${target} PRIVATE ${out_cpp})
  # Without debug information: the compiler would describe each picture's
  # bytes there as the constant's value, a second copy of every picture in
  # the library.
  set_source_files_properties(${out_cpp} PROPERTIES COMPILE_OPTIONS -g0)
endfunction()
