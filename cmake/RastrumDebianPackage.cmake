# The Debian package (`make deb`), made by CPack's DEB generator from the install rules, so the
# package holds what `cmake --install` puts under the prefix (/usr), plus what Debian asks of every
# package: a copyright file, a changelog, man pages and changelog compressed, and
# /etc/profile.d/rastrum.sh, a conffile that puts Rastrum's mktexpk and mktextfm first in PATH for
# login shells.
# The version and the maintainer come from data/debian/changelog, whose top entry must name the
# project's version.
set(rastrum_changelog ${PROJECT_SOURCE_DIR}/data/debian/changelog)
foreach(field Version Maintainer)
  execute_process(COMMAND dpkg-parsechangelog -l ${rastrum_changelog} -S ${field}
                  OUTPUT_VARIABLE rastrum_changelog_${field} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()
if(NOT rastrum_changelog_Version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "data/debian/changelog's top entry is ${rastrum_changelog_Version}, the project is ${PROJECT_VERSION}")
endif()

set(rastrum_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/rastrum)
set(RASTRUM_MKTEX_DIR ${CMAKE_INSTALL_FULL_DATADIR}/rastrum/mktex)
set(rastrum_profile_script ${CMAKE_INSTALL_FULL_SYSCONFDIR}/profile.d/rastrum.sh)
configure_file(data/debian/rastrum.sh.in ${PROJECT_BINARY_DIR}/debian/rastrum.sh @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/debian/rastrum.sh DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/profile.d)
install(FILES data/debian/copyright ${rastrum_changelog} DESTINATION ${rastrum_doc_dir})
file(WRITE ${PROJECT_BINARY_DIR}/debian/conffiles "${rastrum_profile_script}\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rastrum)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${rastrum_changelog_Maintainer})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TrueType faces as TeX bitmap fonts (GF, PK, PL, TFM)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Rastrum renders every character of an installed TrueType face at an output
device's resolution and magnification and writes GF bitmaps and PL metrics,
which gftopk and pltotf turn into PK and TFM fonts. It installs fonts into a
TEXMF tree, where TeX, dvips and dvipng find them, and makes every other size
of them on demand. It comes as a Qt desktop program (rastrum) and a command
line (rastrum-cli).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION tex)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the TeX programs Rastrum starts are named here:
# gftopk, pltotf and kpsewhich (texlive-binaries), mktexlsr and TeX's own mktexpk and mktextfm
# (texlive-base).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# HarfBuzz is opened at run time (dlopen), so dpkg-shlibdeps cannot see it: its dependency is the
# one the shlibs file of the package holding the library declares, as dpkg-shlibdeps would give.
execute_process(COMMAND dpkg-query -S "*/${RASTRUM_HARFBUZZ_SONAME}"
                OUTPUT_VARIABLE rastrum_harfbuzz_owner OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE ":.*" "" rastrum_harfbuzz_package "${rastrum_harfbuzz_owner}")
execute_process(COMMAND dpkg-query --control-show ${rastrum_harfbuzz_package} shlibs
                OUTPUT_VARIABLE rastrum_harfbuzz_shlibs COMMAND_ERROR_IS_FATAL ANY)
# A shlibs line reads "NAME VERSION DEPENDENCY" for the soname NAME.so.VERSION.
string(REGEX REPLACE "^(.+)\\.so\\.(.+)$" "\\1 \\2" rastrum_harfbuzz_key "${RASTRUM_HARFBUZZ_SONAME}")
string(REGEX MATCH "(^|\n)${rastrum_harfbuzz_key} ([^\n]+)" rastrum_harfbuzz_line "${rastrum_harfbuzz_shlibs}")
if(NOT CMAKE_MATCH_2)
  message(FATAL_ERROR "${rastrum_harfbuzz_package}'s shlibs file names no dependency for ${RASTRUM_HARFBUZZ_SONAME}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_2}, texlive-binaries, texlive-base")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "texlive-latex-base")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/RastrumDebianCompress.cmake)
set(CPACK_RASTRUM_MAN_DIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_RASTRUM_CHANGELOG ${rastrum_doc_dir}/changelog)
include(CPack)
