# Builds the Debian package into a fresh folder for the package tests.
#   cmake -DCPACK=<cpack> -DBUILD_DIR=<build> -DDEB_DIR=<folder> -P BuildDeb.cmake
file(REMOVE_RECURSE "${DEB_DIR}")
execute_process(COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${DEB_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack -G DEB failed (${result}):\n${output}")
endif()
