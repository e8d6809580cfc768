# Run by CPack on the staged tree, just before it is packed into the .deb: what Debian's own
# packaging tools do to a package's files, for every program and manual page the tree installs.
#  - The compiler's version stamp (.comment) leaves every binary; the installed ones are already
#    stripped of symbols and debug information by CPACK_STRIP_FILES.
#  - Manual pages and the changelog are compressed with gzip -9n: no name and no time stamp in the
#    header, so the same sources give the same package.
#  - The package's lintian overrides go where lintian reads them.
# CPack passes the CPACK_* settings of packaging/CMakeLists.txt and the staging folder.

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT IS_DIRECTORY "${root}")
    message(FATAL_ERROR "DebianTidy: no staged tree at '${root}'")
endif()
set(prefix "${root}${CPACK_PACKAGING_INSTALL_PREFIX}")

file(GLOB_RECURSE candidates LIST_DIRECTORIES false "${root}/*")
foreach(file IN LISTS candidates)
    if(IS_SYMLINK "${file}")
        continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        execute_process(COMMAND "${CPACK_ROTAGLEN_OBJCOPY}" --remove-section=.comment "${file}"
                        RESULT_VARIABLE result ERROR_VARIABLE error)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "DebianTidy: objcopy failed on ${file}: ${error}")
        endif()
    endif()
endforeach()

file(GLOB_RECURSE pages LIST_DIRECTORIES false "${prefix}/share/man/*")
file(GLOB changelogs LIST_DIRECTORIES false "${prefix}/share/doc/*/changelog*")
foreach(file IN LISTS pages changelogs)
    if(file MATCHES "\\.gz$" OR IS_SYMLINK "${file}")
        continue()
    endif()
    execute_process(COMMAND "${CPACK_ROTAGLEN_GZIP}" -9n "${file}" RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "DebianTidy: gzip failed on ${file}: ${error}")
    endif()
endforeach()

set(overrides "${prefix}/share/lintian/overrides/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${prefix}/share/lintian/overrides")
file(COPY_FILE "${CPACK_ROTAGLEN_LINTIAN_OVERRIDES}" "${overrides}")
file(CHMOD "${overrides}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
