# corvane_glyph_strip(SOURCE drawing.glyphs ID id [HEADER ids.h] RC_VAR var)
# Turns a text drawing of toolbar glyphs (see controls/toolbar/glyphs) into a
# 16-colour .bmp strip in the build folder, with a small resource script
# that names it "id BITMAP"; `var` receives that script, for the FILES of the
# caller's corvane_resources. HEADER, when given, is #included first, so that
# `id` may be a macro of it (found as corvane_resources finds includes).
function(corvane_glyph_strip)
  cmake_parse_arguments(G "" "SOURCE;ID;HEADER;RC_VAR" "" ${ARGN})
  get_filename_component(drawing ${G_SOURCE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(stem ${G_SOURCE} NAME_WE)
  set(bmp ${CMAKE_CURRENT_BINARY_DIR}/${stem}.bmp)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${stem}_strip.rc)
  set(text "// Made by corvane_glyph_strip from ${G_SOURCE}.\n")
  if(G_HEADER)
    string(APPEND text "#include \"${G_HEADER}\"\n")
  endif()
  string(APPEND text "${G_ID} BITMAP \"${stem}.bmp\"\n")
  file(WRITE ${rc}.in "${text}")
  # The script is an output of the same step as the strip, so the resource
  # compiler never runs before the strip exists.
  add_custom_command(
    OUTPUT ${bmp} ${rc}
    COMMAND corvane-glyphs ${drawing} ${bmp}
    COMMAND ${CMAKE_COMMAND} -E copy ${rc}.in ${rc}
    DEPENDS corvane-glyphs ${drawing} ${rc}.in
    COMMENT "Drawing glyph strip ${G_SOURCE}"
    VERBATIM)
  set(${G_RC_VAR} ${rc} PARENT_SCOPE)
endfunction()
