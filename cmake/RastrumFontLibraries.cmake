# FreeType and fontconfig for the engine, as one link target: their shared libraries, or their
# archives for a program whose property RASTRUM_STATIC_FONT_LIBRARIES is on. A program started
# once per font (rastrum-cli) spends a large part of its run loading and relocating shared
# libraries; linked into it, the same code costs neither. A program that also loads them through
# another library (the desktop program, through Qt) keeps the shared ones: one copy in a process.

find_package(ZLIB REQUIRED)  # the checksum of the fonts installed

# The archives of fontconfig and FreeType and of what they use, in pkg-config's static order, as
# one linker argument (so that the order stands), with the system libraries they need after it.
function(rastrum_static_font_link out)
  set(archives "")
  foreach(library ${FONTCONFIG_STATIC_LIBRARIES} ${FREETYPE_STATIC_LIBRARIES})
    if(NOT library STREQUAL "m")
      list(REMOVE_ITEM archives ${library})  # kept at its last place: after all that use it
      list(APPEND archives ${library})
    endif()
  endforeach()
  list(JOIN archives ",-l" joined)
  set(${out} "-Wl,--push-state,-Bstatic,-l${joined},--pop-state;m" PARENT_SCOPE)
endfunction()

rastrum_static_font_link(rastrum_static_font_libraries)
set(rastrum_wants_static $<BOOL:$<TARGET_PROPERTY:RASTRUM_STATIC_FONT_LIBRARIES>>)
add_library(rastrum_font_libraries INTERFACE)
target_include_directories(rastrum_font_libraries INTERFACE ${FREETYPE_INCLUDE_DIRS} ${FONTCONFIG_INCLUDE_DIRS})
target_link_libraries(rastrum_font_libraries INTERFACE
  "$<${rastrum_wants_static}:${rastrum_static_font_libraries}>"
  "$<$<NOT:${rastrum_wants_static}>:PkgConfig::FREETYPE;PkgConfig::FONTCONFIG;ZLIB::ZLIB>")

# The C++ runtime linked into a program in the same way, for the same reason. The program's
# FreeType functions are exported: HarfBuzz, loaded at run time, then calls them on the program's
# faces, not those of the shared FreeType it brings along.
function(rastrum_static_runtime target)
  set_target_properties(${target} PROPERTIES RASTRUM_STATIC_FONT_LIBRARIES ON)
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc "LINKER:--export-dynamic-symbol=FT_*")
endfunction()
