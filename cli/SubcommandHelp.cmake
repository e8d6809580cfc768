# Writes each subcommand's --help as a section of the manual, for help2man --include.
#   cmake -DPROGRAM=<rotaglen-cli> -DOUTPUT=<file.h2m> -P SubcommandHelp.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed (${result})")
endif()
# The subcommands are the indented words under "Subcommands:" in the tool's own help.
string(REGEX REPLACE ".*\nSubcommands:\n" "" listing "${help}")
string(REGEX MATCHALL "(^|\n)  [a-z-]+" names "${listing}")
set(text "[SUBCOMMANDS]\n")
foreach(name IN LISTS names)
    string(STRIP "${name}" name)
    execute_process(COMMAND ${PROGRAM} ${name} --help OUTPUT_VARIABLE sub RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${PROGRAM} ${name} --help failed (${result})")
    endif()
    # The tool's footer (number form, exit statuses) has its own sections in the manual.
    string(REGEX REPLACE "\nEvery subcommand takes[^\n]*\nExit status:[^\n]*\n" "" sub "${sub}")
    # roff: a leading "." or "'" would start a request, and "\" an escape.
    string(REPLACE "\\" "\\e" sub "${sub}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" sub "${sub}")
    string(APPEND text ".SS ${name}\n.nf\n${sub}.fi\n")
endforeach()
file(WRITE ${OUTPUT} "${text}")
