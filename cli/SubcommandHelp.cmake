# Writes each subcommand's --help as a section of the manual, for help2man --include.
#   cmake -DPROGRAM=<rotaglen-cli> -DOUTPUT=<file.h2m> -P SubcommandHelp.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed (${result})")
endif()
set(text "[SUBCOMMANDS]\n")

# One section a subcommand: its help without the tool's footer (the number form and the exit
# statuses have their own sections in the manual), made safe for roff. A group of subcommands
# ("rotor") is followed by a section for each of its own ("rotor add").
function(append_help words)
    string(REPLACE ";" " " title "${words}")
    execute_process(COMMAND ${PROGRAM} ${words} --help OUTPUT_VARIABLE sub RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${PROGRAM} ${title} --help failed (${result})")
    endif()
    set(nested "")
    if(sub MATCHES "\nSubcommands:\n")
        string(REGEX REPLACE ".*\nSubcommands:\n" "" nested "${sub}")
        string(REGEX MATCHALL "(^|\n)  [a-z-]+" nested "${nested}")
    endif()
    string(REGEX REPLACE "\nEvery subcommand takes[^\n]*\nExit status:[^\n]*\n" "" sub "${sub}")
    # roff: a leading "." or "'" would start a request, and "\" an escape.
    string(REPLACE "\\" "\\e" sub "${sub}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" sub "${sub}")
    if(title MATCHES " ")
        set(title "\"${title}\"")
    endif()
    string(APPEND text ".SS ${title}\n.nf\n${sub}.fi\n")
    foreach(name IN LISTS nested)
        string(STRIP "${name}" name)
        append_help("${words};${name}")
    endforeach()
    set(text "${text}" PARENT_SCOPE)
endfunction()

# The subcommands are the indented words under "Subcommands:" in the tool's own help.
string(REGEX REPLACE ".*\nSubcommands:\n" "" listing "${help}")
string(REGEX MATCHALL "(^|\n)  [a-z-]+" names "${listing}")
foreach(name IN LISTS names)
    string(STRIP "${name}" name)
    append_help("${name}")
endforeach()
file(WRITE ${OUTPUT} "${text}")
