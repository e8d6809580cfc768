# The manual, made when rotaglen-cli is built: the sentence on the catalogue names its makers and
# counts its rotors as the tool's own description does, from the catalogue's rows, so that a maker
# added there is in the manual too. Run as cmake -P with CLI, SOURCE, OUTPUT, PROJECT_VERSION and
# ROTAGLEN_RELEASE_DATE.
execute_process(COMMAND "${CLI}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CLI} --help failed (${status}): the manual takes its makers from it")
endif()
string(REPLACE "\n" " " help "${help}")
if(NOT help MATCHES "catalogue of ([^:]+) rotors and the lab's own:")
    message(FATAL_ERROR "${CLI} --help names no catalogue of rotors for the manual")
endif()
set(CATALOGUE_ROTORS "${CMAKE_MATCH_1}")
configure_file("${SOURCE}" "${OUTPUT}" @ONLY)
