# A German locale for the tests that hold the figures to a "." where the user's locale writes ",".
# Debian installs no compiled locale but C, here and in CI alike, so the build compiles de_DE.UTF-8
# from the locale sources of the locales package into its own folder, and those tests find it
# through LOCPATH. Without localedef or the sources they skip, as on a machine without the locale.
#
# Included from tests/CMakeLists.txt, it gives the target rotaglen_test_locales and
# ROTAGLEN_TEST_LOCALE_PROPERTIES, the arguments that hand LOCPATH to gtest_discover_tests (empty
# when no locale can be made); run with cmake -P, it makes the locale.

set(rotaglen_locale_sources /usr/share/i18n)

if(CMAKE_SCRIPT_MODE_FILE)
    # localedef exits 1 for a warning it still writes the locale for; only a missing locale counts.
    execute_process(COMMAND ${LOCALEDEF} -i de_DE -f UTF-8 ${LOCALE_DIR}/de_DE.UTF-8
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT EXISTS ${LOCALE_DIR}/de_DE.UTF-8/LC_NUMERIC)
        message(FATAL_ERROR "localedef made no de_DE.UTF-8 (exit ${result}):\n${output}")
    endif()
    file(TOUCH ${LOCALE_DIR}/de_DE.UTF-8.made)
    return()
endif()

set(ROTAGLEN_TEST_LOCALE_PROPERTIES "")
find_program(ROTAGLEN_LOCALEDEF localedef)
if(ROTAGLEN_LOCALEDEF AND EXISTS ${rotaglen_locale_sources}/locales/de_DE
   AND EXISTS ${rotaglen_locale_sources}/charmaps/UTF-8.gz)
    set(rotaglen_locale_dir ${CMAKE_BINARY_DIR}/locale)
    add_custom_command(
        OUTPUT ${rotaglen_locale_dir}/de_DE.UTF-8.made
        COMMAND ${CMAKE_COMMAND} -E make_directory ${rotaglen_locale_dir}
        COMMAND ${CMAKE_COMMAND} -DLOCALEDEF=${ROTAGLEN_LOCALEDEF} -DLOCALE_DIR=${rotaglen_locale_dir} -P
                ${CMAKE_CURRENT_LIST_FILE}
        DEPENDS ${CMAKE_CURRENT_LIST_FILE}
        COMMENT "Compiling the de_DE.UTF-8 locale for the tests"
        VERBATIM)
    add_custom_target(rotaglen_test_locales DEPENDS ${rotaglen_locale_dir}/de_DE.UTF-8.made)
    # Only where the folder holds the locale: LOCPATH hides the system's own locale archive.
    set(ROTAGLEN_TEST_LOCALE_PROPERTIES PROPERTIES ENVIRONMENT "LOCPATH=${rotaglen_locale_dir}")
else()
    add_custom_target(rotaglen_test_locales)
    message(STATUS "No localedef or locale sources (Debian's locales package): the German-locale tests skip")
endif()
