# Which library builds each source folder under src/, so that the include check
# (cmake/RastrumCheckIncludes.cmake) can hold every folder to the folders its library links.

# Records that `target` is the library of src/`folder`.
function(rastrum_source_folder target folder)
  set_property(GLOBAL APPEND PROPERTY RASTRUM_SOURCE_FOLDERS ${folder})
  set_property(GLOBAL PROPERTY RASTRUM_LIBRARY_OF_${folder} ${target})
endfunction()

# Writes to `path` what the include check reads: the source folders, each folder's library and the
# folders of the libraries it links directly (the check follows the links further).
function(rastrum_write_include_rules path)
  get_property(folders GLOBAL PROPERTY RASTRUM_SOURCE_FOLDERS)
  foreach(folder ${folders})
    get_property(library GLOBAL PROPERTY RASTRUM_LIBRARY_OF_${folder})
    set(folder_of_${library} ${folder})
  endforeach()
  set(rules "# Written by CMake (cmake/RastrumFolders.cmake) from the links in src/CMakeLists.txt.\n")
  string(APPEND rules "set(rastrum_folders ${folders})\n")
  foreach(folder ${folders})
    get_property(library GLOBAL PROPERTY RASTRUM_LIBRARY_OF_${folder})
    get_target_property(links ${library} LINK_LIBRARIES)
    set(linked_folders "")
    foreach(link ${links})
      if(DEFINED folder_of_${link})
        list(APPEND linked_folders ${folder_of_${link}})
      endif()
    endforeach()
    string(APPEND rules "set(rastrum_library_of_${folder} ${library})\n")
    string(APPEND rules "set(rastrum_links_of_${folder} ${linked_folders})\n")
  endforeach()
  file(CONFIGURE OUTPUT ${path} CONTENT "${rules}" @ONLY)
endfunction()
