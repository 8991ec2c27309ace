# Fails unless LIBRARY's dynamic symbol table defines exactly nimbconfig::GetConfig(char const*).
execute_process(COMMAND ${NM} -D --defined-only --demangle ${LIBRARY}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX REPLACE "[0-9a-fA-F]+ [A-Za-z] " "" names "${symbols}")
string(STRIP "${names}" names)
if(NOT names STREQUAL "nimbconfig::GetConfig(char const*)")
    message(FATAL_ERROR "unexpected exports of ${LIBRARY}:\n${symbols}")
endif()
