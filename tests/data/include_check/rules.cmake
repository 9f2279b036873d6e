# The include check's own test: four folders in a line (top links middle, which links base) and
# one beside them (side), as CMake writes the rules of the real ones (cmake/RastrumFolders.cmake).
# stray/ has no library.
set(rastrum_folders base middle top side)
set(rastrum_library_of_base rastrum_base)
set(rastrum_links_of_base )
set(rastrum_library_of_middle rastrum_middle)
set(rastrum_links_of_middle base)
set(rastrum_library_of_top rastrum_top)
set(rastrum_links_of_top middle)
set(rastrum_library_of_side rastrum_side)
set(rastrum_links_of_side base)
