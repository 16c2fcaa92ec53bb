# cmake -DNM=nm -DFILE=path -DSYMBOLS=a,b,c [-DLIBRARY_NAMESPACES=std,httplib]
#       -P CheckExports.cmake
#
# Fails unless the file's dynamic symbol table defines exactly the listed
# symbols. An executable's table also holds the linker's own markers
# (_edata, _end, __bss_start), which are always accepted.
#
# An executable also exports what a linked shared library refers to or
# defines itself: the linker has to, so that one definition wins in the whole
# process. With SHARED_LIBRARY_REFERENCES those are accepted: copies of a
# library's data (they carry the library's symbol version, std::cout@...) and
# weak or unique ("vague linkage") definitions of inline code and type
# information. Our own functions leaking out would still show as strong
# definitions and fail the test.
cmake_minimum_required(VERSION 3.25)
if(NOT NM OR NOT FILE)
    message(FATAL_ERROR "usage: cmake -DNM=nm -DFILE=path -DSYMBOLS=a,b -P CheckExports.cmake")
endif()
string(REPLACE "," ";" allowed "${SYMBOLS}")
string(REPLACE "," "|" namespaces "${LIBRARY_NAMESPACES}")

execute_process(COMMAND ${NM} -D --defined-only ${FILE}
    OUTPUT_VARIABLE table RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} -D ${FILE} failed: ${error}")
endif()
execute_process(COMMAND ${NM} -D --defined-only --demangle ${FILE} OUTPUT_VARIABLE demangled)

string(REPLACE "\n" ";" lines "${table}")
string(REPLACE "\n" ";" demangledLines "${demangled}")
set(found "")
set(unexpected "")
set(index 0)
foreach(line IN LISTS lines)
    if(line STREQUAL "")
        continue()
    endif()
    list(GET demangledLines ${index} readable)
    math(EXPR index "${index} + 1")
    # "address type name", the name with an optional @version.
    if(NOT line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) ([^@ ]+)")
        message(FATAL_ERROR "unreadable line of ${NM}: ${line}")
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    list(FIND allowed "${name}" at)
    if(NOT at EQUAL -1)
        list(APPEND found "${name}")
    elseif(name MATCHES "^(_edata|_end|__bss_start)$")
        # the linker's markers
    elseif(namespaces AND (line MATCHES "@" OR type MATCHES "^[WVu]$") AND readable MATCHES
           "^[0-9a-fA-F]* *[A-Za-z] ((guard variable|typeinfo|typeinfo name|vtable|VTT) for )?(${namespaces})::")
        # what a linked shared library needs: see above
    else()
        list(APPEND unexpected "${readable}")
    endif()
endforeach()

set(missing "")
foreach(name IN LISTS allowed)
    list(FIND found "${name}" at)
    if(at EQUAL -1)
        list(APPEND missing "${name}")
    endif()
endforeach()

if(unexpected OR missing)
    list(JOIN unexpected "\n  " unexpectedText)
    list(JOIN missing "\n  " missingText)
    message(FATAL_ERROR "${FILE}:\nexports that are not allowed:\n  ${unexpectedText}\n"
                        "allowed exports that are missing:\n  ${missingText}")
endif()
list(LENGTH found count)
message(STATUS "${FILE}: exactly the ${count} allowed exports")
