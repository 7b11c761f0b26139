# Checks that every include between the App library's layers points down:
#   platform <- base <- shell <- push <- web <- desktop <- pushed
# (base: logs, signals, settings, locale and texts, QML glue; push, the app
# side of notifications, needs only the shell, and the pages hand their push
# requests to it; desktop: downloads, printing, find, zoom, permissions,
# context menu and file chooser, over the web views).
# Run as: cmake -DAPP_DIR=<app folder> -P check_layers.cmake

set(rank_platform 0)
set(rank_base 1)
set(rank_shell 2)
set(rank_push 3)
set(rank_web 4)
set(rank_desktop 5)
set(rank_pushed 6)
set(layers platform base shell push web desktop pushed)

set(violations "")
foreach(layer IN LISTS layers)
    file(GLOB sources "${APP_DIR}/${layer}/*.h" "${APP_DIR}/${layer}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^#include \"[^\"]+\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
            if(header MATCHES "^([a-z_]+)/")
                set(target "${CMAKE_MATCH_1}")
            else()
                # A bare name must be a neighbour in the same folder.
                if(NOT EXISTS "${APP_DIR}/${layer}/${header}" AND NOT header STREQUAL "ordalis_build_config.h")
                    list(APPEND violations "${source}: \"${header}\" is not in ${layer}/")
                endif()
                continue()
            endif()
            if(NOT DEFINED rank_${target})
                continue()
            endif()
            if(target STREQUAL layer)
                continue()
            endif()
            if(NOT rank_${target} LESS rank_${layer})
                list(APPEND violations "${source}: ${layer} must not include ${header}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n" text)
    message(FATAL_ERROR "Includes against the layers:\n${text}")
endif()
message(STATUS "Layers: every include points down")
