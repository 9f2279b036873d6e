# Rastrum's own code is built with these warnings; third-party headers come in as system headers.
# They stop the build only with RASTRUM_WERROR (the tests and CI set it): a user's or a packager's
# build with another compiler or other flags must not fail on a new warning.
function(rastrum_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  if(RASTRUM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One library per source folder: every .cpp of the folder, headers found from src/. A folder whose
# code is all in headers still gets a library, so that targets can link it either way. Since every
# folder is found from src/, the include check (cmake/RastrumCheckIncludes.cmake) holds each folder
# to the headers of the folders its library links.
function(rastrum_library name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_headers_only.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  rastrum_source_folder(${name} ${folder})
  rastrum_warnings(${name})
endfunction()
