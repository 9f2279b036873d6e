# Warnings are errors in Rastrum's own code; third-party headers come in as system headers.
function(rastrum_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
endfunction()

# One library per source folder: every .cpp of the folder, headers found from src/. A folder whose
# code is all in headers still gets a library, so that targets can link it either way.
function(rastrum_library name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_headers_only.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  rastrum_warnings(${name})
endfunction()
