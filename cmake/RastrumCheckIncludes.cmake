# The include check: every source folder under SOURCE_DIR includes only its own headers and those
# of the folders its library links, directly or through the libraries those link. Every library
# has SOURCE_DIR as its include root, so an include of a folder it does not link compiles
# unnoticed; this check is what refuses it. RULES names the file of folders and links that CMake
# writes (cmake/RastrumFolders.cmake).
#
#   cmake -DSOURCE_DIR=src -DRULES=build/include_rules.cmake -P cmake/RastrumCheckIncludes.cmake
#
# Includes of headers outside SOURCE_DIR's folders (the C++ library, FreeType, Qt) are not its
# concern. Every folder under SOURCE_DIR must have a library.
cmake_minimum_required(VERSION 3.25)
foreach(parameter SOURCE_DIR RULES)
  if(NOT DEFINED ${parameter})
    message(FATAL_ERROR "The include check needs -D${parameter}=...")
  endif()
endforeach()
include(${RULES})

# The folders `folder` may include: itself and every folder its links reach.
function(reachable_folders folder result)
  set(reached ${folder})
  set(pending ${folder})
  while(pending)
    list(POP_FRONT pending current)
    foreach(linked ${rastrum_links_of_${current}})
      if(NOT linked IN_LIST reached)
        list(APPEND reached ${linked})
        list(APPEND pending ${linked})
      endif()
    endforeach()
  endwhile()
  set(${result} ${reached} PARENT_SCOPE)
endfunction()

# The source folder that `header`, as written in an include of `file`, lies in; empty for a header
# outside SOURCE_DIR's folders.
function(folder_of_include file header result)
  if(header MATCHES "^\\.")
    get_filename_component(directory ${file} DIRECTORY)
    get_filename_component(resolved ${header} ABSOLUTE BASE_DIR ${directory})
    file(RELATIVE_PATH header ${SOURCE_DIR} ${resolved})
  elseif(NOT header MATCHES "/")
    get_filename_component(directory ${file} DIRECTORY)
    file(RELATIVE_PATH header ${SOURCE_DIR} ${directory}/${header})
  endif()
  string(REGEX MATCH "^[^/]+" first ${header})
  if(first IN_LIST rastrum_folders)
    set(${result} ${first} PARENT_SCOPE)
  else()
    set(${result} "" PARENT_SCOPE)
  endif()
endfunction()

get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)
set(problems "")
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(entry ${entries})
  if(IS_DIRECTORY ${SOURCE_DIR}/${entry} AND NOT entry IN_LIST rastrum_folders)
    string(APPEND problems "\n  ${entry}/ is built by no library that the build records (rastrum_source_folder)")
  endif()
endforeach()

set(checked 0)
foreach(folder ${rastrum_folders})
  reachable_folders(${folder} allowed)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.hpp
       ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.cc)
  list(SORT sources)
  foreach(source ${sources})
    math(EXPR checked "${checked} + 1")
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
      folder_of_include(${source} ${header} included)
      if(included AND NOT included IN_LIST allowed)
        list(REMOVE_ITEM allowed ${folder})
        list(JOIN allowed " " reach)
        string(APPEND problems "\n  ${shown} includes \"${header}\", but ${rastrum_library_of_${folder}} does not "
               "link ${rastrum_library_of_${included}} (${folder}/ may include: ${reach})")
        list(APPEND allowed ${folder})
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes that the libraries' links do not declare:${problems}\n"
          "Link the library in src/CMakeLists.txt, or move the header to a folder the including one links.")
endif()
list(LENGTH rastrum_folders folder_count)
message("The includes of ${checked} files in ${folder_count} folders keep to their libraries' links.")
