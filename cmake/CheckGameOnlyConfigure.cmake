# cmake -DSOURCE_DIR=. -DWORK_DIR=build/dev/game-only -DPKG_CONFIG=/usr/bin/pkg-config -P CheckGameOnlyConfigure.cmake
# Configures the tree as the Android build does (ANDROID on, so QEL_DESKTOP off and no JDK), with every
# package that only the desktop programs and tests use hidden: CMAKE_DISABLE_FIND_PACKAGE_X for CMake's
# packages (a REQUIRED look-up of one fails the configure) and a pkg-config that knows no cpp-httplib or
# libzip. Fails unless the configure succeeds and builds the game's libraries and nothing else of ours.
# Without an NDK this checks CMake's side only, with the host's compiler and the host's game libraries.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/pkg-config "#!/bin/sh
for a in \"$@\"; do case \"$a\" in cpp-httplib*|libzip*) exit 1 ;; esac; done
exec ${PKG_CONFIG} \"$@\"
")
file(CHMOD ${WORK_DIR}/pkg-config PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(hidden "")
foreach(package CLI11 Java JNI GTest benchmark nlohmann_json)
    list(APPEND hidden -DCMAKE_DISABLE_FIND_PACKAGE_${package}=ON)
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G Ninja -DANDROID=ON
                        -DCMAKE_BUILD_TYPE=Release -DPKG_CONFIG_EXECUTABLE=${WORK_DIR}/pkg-config ${hidden}
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status TIMEOUT 100)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the game-only configure failed (${status}):\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build --target help
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 100)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "listing the game-only build's targets failed (${status})")
endif()
string(REGEX MATCHALL "(^|\n)(qel[A-Za-z0-9_-]*):" lines "${listing}")
set(targets "")
foreach(line ${lines})
    string(REGEX REPLACE "^\n?(.*):$" "\\1" target "${line}")
    list(APPEND targets ${target})
endforeach()
list(SORT targets)
message(STATUS "game-only targets: ${targets}")
foreach(expected qel_base qel_platform qel_model qel_scene)
    if(NOT expected IN_LIST targets)
        message(FATAL_ERROR "the game-only build lacks ${expected}: ${targets}")
    endif()
endforeach()
foreach(target ${targets})
    if(target MATCHES "^(qel|qel-content|qel_app|qel_tools|qel_tests.*|qel_bench.*|qel_idle_floor|qel_web.*)$")
        message(FATAL_ERROR "the game-only build has the desktop target ${target}: ${targets}")
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
