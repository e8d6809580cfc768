# Installs rotaglen-cli's component of the build into a fresh staging prefix.
#   cmake -DBUILD_DIR=<build> -DSTAGE_DIR=<prefix> -P StageCliInstall.cmake
file(REMOVE_RECURSE "${STAGE_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${STAGE_DIR}" --component rotaglen-cli
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()
