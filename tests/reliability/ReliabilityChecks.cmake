# The checks every press is held to: a library of its own, since the property tests and the fuzz
# targets apply the same ones. Included by both builds, so its sources are listed only here.
add_library(rotaglen_reliability_checks STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ReferenceNumbers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PressChecks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostileTexts.cpp
)
target_link_libraries(rotaglen_reliability_checks PUBLIC rotaglen_calculator PRIVATE rotaglen_warnings)
target_include_directories(rotaglen_reliability_checks PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../..)
