# One helper per kind of target, so that a component's CMakeLists.txt is a
# handful of lines: its sources, its dependencies, its tests.

set(VM_WARNINGS -Wall -Wextra)

# vm_add_components(dir...): adds each component folder. A folder that is
# named but missing (or has no build file) is an error: a misspelt or
# forgotten folder must not leave a component out of the build unnoticed.
# VM_COMPONENTS (a list of folders relative to the source
# root) narrows a developer build to the components named there.
set(VM_COMPONENTS "" CACHE STRING "Build only these component folders (empty: all)")
# A named folder that is missing stops the configuration at once, as a
# misspelt one would otherwise build nothing of what was meant.
set(_vm_missing_components "")
foreach(named IN LISTS VM_COMPONENTS)
    if(IS_ABSOLUTE "${named}" OR NOT EXISTS "${CMAKE_SOURCE_DIR}/${named}/CMakeLists.txt")
        list(APPEND _vm_missing_components "${named}")
    endif()
endforeach()
if(_vm_missing_components)
    list(JOIN _vm_missing_components ", " _vm_missing_components)
    message(FATAL_ERROR "VM_COMPONENTS names ${_vm_missing_components}, which is no component folder "
                        "(a folder below the source root with a CMakeLists.txt)")
endif()
function(vm_add_components)
    file(RELATIVE_PATH prefix ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(dir IN LISTS ARGN)
        if(prefix)
            set(path ${prefix}/${dir})
        else()
            set(path ${dir})
        endif()
        # The benchmark folders are always configured: a benchmark names the
        # libraries it measures, which the developer builds anyway.
        # The Qt-free foundation is always configured (with the interfaces
        # that its print document draws through, and the sample-data generator that
        # the service and every benchmark use): it is small, and most
        # components link some of it.
        if(VM_COMPONENTS AND NOT dir STREQUAL "bench" AND NOT prefix STREQUAL "bench"
           AND NOT path MATCHES "^Shared/(Foundation/|Toolkit/|Interfaces$|SampleData$|Platform/Collation$)")
            # A folder is wanted when it is named or holds a named folder.
            set(wanted OFF)
            foreach(named IN LISTS VM_COMPONENTS)
                string(FIND "${named}/" "${path}/" at)
                if(at EQUAL 0)
                    set(wanted ON)
                endif()
            endforeach()
            if(NOT wanted)
                continue()
            endif()
        endif()
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            message(FATAL_ERROR "vm_add_components: the component folder ${path} is named but has no "
                                "CMakeLists.txt (${CMAKE_CURRENT_SOURCE_DIR}/${dir})")
        endif()
        add_subdirectory(${dir})
    endforeach()
endfunction()

function(_vm_target_defaults target)
    target_compile_options(${target} PRIVATE ${VM_WARNINGS})
    target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()

# vm_add_library(name [QT] SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...])
# A static library whose public headers are found from the component folder.
# QT turns on moc, uic and rcc for the target.
function(vm_add_library name)
    cmake_parse_arguments(ARG "QT;INTERFACE" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    if(ARG_INTERFACE)
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
        return()
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
    endif()
    _vm_target_defaults(${name})
endfunction()

# _vm_unity_build(target [separate_source...]): the target's sources are
# compiled in batches of eight, each batch one translation unit. A test source
# spends most of its compile time on the same GoogleTest, Qt and standard
# headers and their templates; a batch parses and instantiates them once
# (a plan drawing test program of nine sources: 61 s of processor time
# separately, 8 s as one unit). Helpers in a source's anonymous namespace
# must therefore be unique within its program; the few sources that
# cannot share a unit (macros of their own, a file-wide using) are named
# SEPARATE. VM_UNITY_BUILD=OFF compiles every source on its own.
option(VM_UNITY_BUILD "Compile test programs in batches of sources (unity build)" ON)
function(_vm_unity_build target)
    if(NOT VM_UNITY_BUILD)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # GCC treats the sources a batch includes as headers and warns of every
    # test whose fixture lives in the source's anonymous namespace, which is
    # right for a source of its own and harmless in its batch.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    foreach(source IN LISTS ARGN)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
endfunction()

# Test programs that run the program, the service or whole reports take
# minutes on a busy machine: each gets the time-out of its slowest honest run
# with four times as many jobs as processors, half an hour; the others ten
# minutes. Either only ends a hang.
set(VM_LONG_TESTS vm_program_runs_tests vm_frame_tests vm_report_run_tests vm_backup_tests
    vm_import_service_tests vm_account_service_tests vm_rest_tests vm_server_tests vm_server_data_tests
    vm_server_process_tests)

# vm_add_test(name [QT] SOURCES ... [DEPENDS ...] [ENVIRONMENT ...] [SEPARATE ...])
# A GoogleTest program registered with CTest. Qt tests run offscreen. Its
# sources are compiled in batches (_vm_unity_build); SEPARATE names those
# compiled on their own.
function(vm_add_test name)
    if(NOT VM_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "QT" "WORKING_DIRECTORY" "SOURCES;DEPENDS;ENVIRONMENT;SEPARATE" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
    endif()
    _vm_target_defaults(${name})
    _vm_unity_build(${name} ${ARG_SEPARATE})
    if(NOT ARG_WORKING_DIRECTORY)
        set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    endif()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
    set(timeout 600)
    if(name IN_LIST VM_LONG_TESTS)
        set(timeout 1800)
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VM_BINARY_DIR=${CMAKE_BINARY_DIR}/bin;${ARG_ENVIRONMENT}"
        TIMEOUT ${timeout})
endfunction()

# vm_add_file_check(name PROGRAM_SOURCES ... [DEPENDS ...] SCRIPT script)
# Files written by the system, checked by the programs users open them with:
# the program <name>_writer writes sample files into a folder, the Python
# script (run by /usr/bin/python3 with the writer's path and the folder)
# checks them with those programs. Labelled "files"; a missing program
# fails the check.
function(vm_add_file_check name)
    if(NOT VM_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "SCRIPT" "PROGRAM_SOURCES;DEPENDS" ${ARGN})
    add_executable(${name}_writer ${ARG_PROGRAM_SOURCES})
    target_link_libraries(${name}_writer PRIVATE ${ARG_DEPENDS})
    set_target_properties(${name}_writer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    _vm_target_defaults(${name}_writer)
    add_test(NAME ${name}
        COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SCRIPT} $<TARGET_FILE:${name}_writer>
                ${CMAKE_CURRENT_BINARY_DIR}/${name}_files)
    set_tests_properties(${name} PROPERTIES LABELS files TIMEOUT 1800)
endfunction()

# vm_add_benchmark(name SOURCES ... [DEPENDS ...])
function(vm_add_benchmark name)
    if(NOT VM_BUILD_BENCHMARKS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    _vm_target_defaults(${name})
endfunction()

# vm_add_module(name SOURCES ... [DEPENDS ...]): a library loaded at run time
# with dlopen (the data module and the plug-ins). Hidden visibility: only the
# entry points marked with VM_EXPORT are visible. No "lib" prefix, so that the
# file carries the deliverable's own name (VM6Data.so).
function(vm_add_module name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(${name} MODULE ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL)
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
    endif()
    _vm_target_defaults(${name})
    vm_add_version_record(${name})
endfunction()

# vm_add_executable(name [QT] SOURCES ... [DEPENDS ...] [DYNAMIC_LIST file]
#                   [FILE_DESCRIPTION text] [COMPANY_NAME text])
# A program in bin/ with its version record. It exports nothing but the
# version record, unless DYNAMIC_LIST names a linker dynamic list (relative
# to the component folder) of further symbols that loaded modules look up
# with dlsym (the host functions of Velmora6).
function(vm_add_executable name)
    cmake_parse_arguments(ARG "QT" "DYNAMIC_LIST;FILE_DESCRIPTION;COMPANY_NAME" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
    endif()
    _vm_target_defaults(${name})
    if(ARG_DYNAMIC_LIST)
        set(list ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DYNAMIC_LIST})
        target_link_options(${name} PRIVATE "LINKER:--dynamic-list=${list}")
        set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${list})
    endif()
    set(record_arguments "")
    if(ARG_FILE_DESCRIPTION)
        list(APPEND record_arguments FILE_DESCRIPTION "${ARG_FILE_DESCRIPTION}")
    endif()
    if(ARG_COMPANY_NAME)
        list(APPEND record_arguments COMPANY_NAME "${ARG_COMPANY_NAME}")
    endif()
    vm_add_version_record(${name} ${record_arguments})
endfunction()

# vm_add_exports_test(target SYMBOLS name... [LIBRARY_NAMESPACES ns...]): a
# test that the file of the target exports exactly these symbols in its
# dynamic symbol table (nm -D). LIBRARY_NAMESPACES lets an executable also
# carry what the linker must export of those C++ namespaces for the shared
# libraries it links (see CheckExports.cmake).
function(vm_add_exports_test target)
    if(NOT VM_BUILD_TESTS OR NOT TARGET ${target})
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SYMBOLS;LIBRARY_NAMESPACES" ${ARGN})
    list(JOIN ARG_SYMBOLS "," symbols)
    list(JOIN ARG_LIBRARY_NAMESPACES "," namespaces)
    add_test(NAME exports_${target}
        COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DFILE=$<TARGET_FILE:${target}> -DSYMBOLS=${symbols}
                -DLIBRARY_NAMESPACES=${namespaces}
                -P ${CMAKE_SOURCE_DIR}/cmake/CheckExports.cmake)
endfunction()
