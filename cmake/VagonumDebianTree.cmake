# Run by CPack on the package's tree before it packs it (CPACK_PRE_BUILD_SCRIPTS).
file(GLOB_RECURSE vagonum_licences "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/vagonum/LICENSE")
if(NOT vagonum_licences)
    message(FATAL_ERROR "No LICENSE in the package's tree ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
file(REMOVE ${vagonum_licences})
