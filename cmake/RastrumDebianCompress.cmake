# Run by CPack on the installed files before it packs them: the man pages and the changelog are
# compressed as Debian keeps them (gzip -9, without a name or time stamp, so the package is the
# same from build to build).
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
file(GLOB_RECURSE pages ${root}/${CPACK_RASTRUM_MAN_DIR}/*)
list(FILTER pages EXCLUDE REGEX "\\.gz$")
foreach(file ${pages} ${root}/${CPACK_RASTRUM_CHANGELOG})
  execute_process(COMMAND gzip -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
