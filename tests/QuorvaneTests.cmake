# quorvane_add_test(NAME SOURCES a.cpp b.cpp LIBS quorvane_core ... [ENV A=B ...] [WRAPPER cmd args...] [LABELS l])
# Registers a QtTest/GoogleTest executable with ctest. Every test gets its own XDG folders and no
# session bus unless the wrapper brings one, so nothing touches the real home or autolaunches a bus.
function(quorvane_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV;WRAPPER;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES} $<TARGET_OBJECTS:quorvane_test_init>)
    target_link_libraries(${name} PRIVATE quorvane_options quorvane_test_support Qt6::Test ${T_LIBS})
    add_test(NAME ${name} COMMAND ${T_WRAPPER} $<TARGET_FILE:${name}>)
    set(env
        QT_QPA_PLATFORM=offscreen
        DBUS_SESSION_BUS_ADDRESS=disabled:
        QUORVANE_TEST_TMP=${CMAKE_CURRENT_BINARY_DIR}/${name}.tmp
        QUORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}
        ${T_ENV})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    if(T_TIMEOUT)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
    else()
        set_tests_properties(${name} PROPERTIES TIMEOUT 120)
    endif()
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()
