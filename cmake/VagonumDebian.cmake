# The Debian package of the desktop program and the command line: `cpack -G DEB` in a build
# directory writes vagonum_<version>_<architecture>.deb of what `cmake --install` installs there,
# with the binaries stripped and the dependencies found by dpkg-shlibdeps. tools/package.sh makes
# it from the optimised build and checks it with lintian.
set(VAGONUM_MAINTAINER "VAGONUM developers <developers@vagonum.org>")

# Debian's documentation files: the licence in Debian's machine-readable form, the changelog and
# the manual pages, compressed as Debian wants them (gzip -9n: no file name or time inside, which
# lintian finds fault with).
find_program(VAGONUM_GZIP gzip REQUIRED)
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog
    @ONLY)
set(vagonum_debian_docs)
foreach(source IN ITEMS ${CMAKE_BINARY_DIR}/debian/changelog
                        ${PROJECT_SOURCE_DIR}/data/man/vagonum.1
                        ${PROJECT_SOURCE_DIR}/data/man/vagonum-cli.1)
    get_filename_component(name ${source} NAME)
    set(packed ${CMAKE_BINARY_DIR}/debian/${name}.gz)
    add_custom_command(OUTPUT ${packed}
        COMMAND ${VAGONUM_GZIP} -9n -c ${source} > ${packed}
        DEPENDS ${source}
        VERBATIM)
    list(APPEND vagonum_debian_docs ${packed})
endforeach()
add_custom_target(vagonum_debian_docs ALL DEPENDS ${vagonum_debian_docs})

install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/debian/vagonum.1.gz ${CMAKE_BINARY_DIR}/debian/vagonum-cli.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vagonum)
set(CPACK_PACKAGE_VENDOR "VAGONUM developers")
set(CPACK_PACKAGE_CONTACT ${VAGONUM_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "freight wagon numbers and their stencil pictures for modellers")
# Debian shows the description as it stands, so its lines are kept under 80 characters here.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "VAGONUM composes the 7-digit inventory number of a freight wagon from its"
    "type, characteristic and number template, and draws the number as a"
    "black-and-white picture in the stencil shapes painted on real wagons. It"
    "decodes a typed number back to its wagon type, characteristic and brake"
    "equipment, checks and composes the 8-digit numbers with their check digit,"
    "and makes decals at their true size as SVG, PDF or PNG sheets, or prints"
    "them."
    "."
    "The package holds the desktop program vagonum, with its interface in"
    "Russian, and the command line vagonum-cli for scripts and batches.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VAGONUM_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package's own tree, before it is packed: Debian keeps the licence in the copyright file, so
# the LICENSE a plain install puts beside the README goes.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/VagonumDebianTree.cmake)
include(CPack)
