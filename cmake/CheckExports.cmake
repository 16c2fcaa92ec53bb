# cmake -DNM=nm -DFILE=path -DSYMBOLS=a,b,c [-DLIBRARY_NAMESPACES=std,httplib,Qt]
#       -P CheckExports.cmake
#
# Fails unless the file's dynamic symbol table defines exactly the listed
# symbols. An executable's table also holds the linker's own markers
# (_edata, _end, __bss_start), which are always accepted, and in a sanitizer
# build the runtime's own symbols (__asan_..., __ubsan_...).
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
string(REPLACE "," ";" LIBRARY_NAMESPACES "${LIBRARY_NAMESPACES}")
# The library namespaces as the start of a mangled name: an optional special
# name (vtable, typeinfo, typeinfo name, VTT, thread-local init and wrapper,
# guard variable, reference temporary), then either a nested name (N with its
# qualifiers) or a plain one, whose first component is the namespace: "St"
# or one of the standard abbreviations (Sa allocator, Sb basic_string,
# Ss string, Si istream, So ostream, Sd iostream) for std, the length and
# name for any other. Judged by the mangled name, a function template's
# return type, which the demangled text puts first ("void std::..."), does
# not hide the namespace.
set(namespaces "")
foreach(namespace IN LISTS LIBRARY_NAMESPACES)
    if(namespace STREQUAL "std")
        list(APPEND namespaces "St|S[abdios]")
    elseif(namespace STREQUAL "Qt")
        # Qt is built without a namespace: its classes are the names that
        # start with Q and a capital letter (ours never do).
        list(APPEND namespaces "[1-9][0-9]*Q[A-Z]")
    else()
        string(LENGTH "${namespace}" length)
        list(APPEND namespaces "${length}${namespace}")
    endif()
endforeach()
list(JOIN namespaces "|" namespaces)
set(libraryName "^_Z(T[VISTHW]|GV|GR)?Z?(N[rVK]*[RO]?)?(${namespaces})")
# The standard's inline placement new and delete (<new>) stand in the global
# namespace.
if("std" IN_LIST LIBRARY_NAMESPACES)
    string(APPEND libraryName "|^_Z(nw|na)mPv$|^_Z(dl|da)PvS_$")
endif()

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
    elseif(name MATCHES "^(_edata|_end|__bss_start)$" OR name MATCHES "^__(asan|lsan|ubsan|sanitizer)_")
        # the linker's markers, and the sanitizer runtime linked into the
        # executables of a sanitizer build
    elseif(namespaces AND (line MATCHES "@" OR type MATCHES "^[WVu]$") AND name MATCHES "${libraryName}")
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
