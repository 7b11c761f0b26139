# Run by cpack once the .deb is built (CPACK_POST_BUILD_SCRIPTS). cpack
# gives the package postinst and postrm scripts that run ldconfig whenever a
# shared library lies under /usr/lib, a program's private folder
# (lib/ordalis) included, where the dynamic linker's cache has no business:
# the executable finds its library through its run path. The package is
# built again without them; any other line in them stops the build.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(tree "${deb}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb -R "${deb}" "${tree}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-deb -R ${deb}: ${status}")
    endif()
    foreach(script postinst postrm)
        set(path "${tree}/DEBIAN/${script}")
        if(NOT EXISTS "${path}")
            continue()
        endif()
        file(STRINGS "${path}" lines)
        foreach(line IN LISTS lines)
            string(STRIP "${line}" line)
            if(NOT line STREQUAL "" AND NOT line MATCHES "^(#!/bin/sh|set -e|if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then|ldconfig|fi)$")
                message(FATAL_ERROR "${script} does more than run ldconfig: ${line}")
            endif()
        endforeach()
        file(REMOVE "${path}")
    endforeach()
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b "${tree}" "${deb}"
                    RESULT_VARIABLE status OUTPUT_QUIET)
    file(REMOVE_RECURSE "${tree}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-deb -b ${deb}: ${status}")
    endif()
endforeach()
