# quorvane_add_test(NAME SOURCES tst_x.cpp b.cpp LIBS quorvane_core ... [ENV A=B ...]
#                   [WRAPPER cmd args...] [LABELS extra...] [TIMEOUT seconds])
# Registers a QtTest executable with ctest. Every test gets its own XDG folders and no session bus
# unless the wrapper brings one, so nothing touches the real home or autolaunches a bus.
#
# One naming scheme, checked here: a test in tests/KIND/AREA/ (KIND is unit, ui or integration)
# is named KIND_AREA_STEM and its first source is tst_STEM.cpp; a variant of the same source adds
# a suffix to the stem (integration_shell_xfcetrayscaled runs tst_xfcetray.cpp). KIND becomes
# the test's ctest label, so `ctest -L unit` runs exactly the unit tests; LABELS adds more (x11).
set(QUORVANE_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR})

function(quorvane_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV;WRAPPER;LABELS" ${ARGN})

    file(RELATIVE_PATH folder ${QUORVANE_TESTS_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" ";" folder_parts "${folder}")
    list(LENGTH folder_parts depth)
    if(depth LESS 2)
        message(FATAL_ERROR "Test ${name}: tests live in tests/KIND/AREA/, not in tests/${folder}")
    endif()
    list(GET folder_parts 0 kind)
    list(GET folder_parts 1 area)
    if(NOT kind MATCHES "^(unit|ui|integration)$")
        message(FATAL_ERROR "Test ${name}: tests/${kind} is not a test kind (unit, ui, integration)")
    endif()
    list(GET T_SOURCES 0 first_source)
    get_filename_component(first_source ${first_source} NAME)
    string(REGEX REPLACE "^tst_(.*)\\.cpp$" "\\1" stem "${first_source}")
    if(stem STREQUAL first_source OR NOT name MATCHES "^${kind}_${area}_${stem}[a-z0-9_]*$")
        message(FATAL_ERROR "Test ${name} in tests/${folder}: name it ${kind}_${area}_STEM, with "
                            "tst_STEM.cpp as its first source (found ${first_source})")
    endif()

    add_executable(${name} ${T_SOURCES} $<TARGET_OBJECTS:quorvane_test_init>)
    target_link_libraries(${name} PRIVATE quorvane_options quorvane_test_support Qt6::Test ${T_LIBS})
    add_test(NAME ${name} COMMAND ${T_WRAPPER} $<TARGET_FILE:${name}>)
    set(env
        QT_QPA_PLATFORM=offscreen
        DBUS_SESSION_BUS_ADDRESS=disabled:
        QUORVANE_TEST_TMP=${CMAKE_CURRENT_BINARY_DIR}/${name}.tmp
        QUORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}
        ${T_ENV})
    if(QUORVANE_SANITIZE)
        # Any finding fails the test (and the programs it starts); leaks that libraries keep on
        # purpose are listed, with their reasons, in the suppressions file. QUORVANE_SANITIZED tells
        # the tests that read a process's memory figures, which the sanitizer's allocator skews.
        list(APPEND env
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
            LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp
            QUORVANE_SANITIZED=1)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set(labels ${kind} ${T_LABELS})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${env}"
        TIMEOUT ${T_TIMEOUT}
        LABELS "${labels}")
endfunction()
