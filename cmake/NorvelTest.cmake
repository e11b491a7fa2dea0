# norvel_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Builds one QtTest executable and registers it with CTest in a fixed environment, so no test
# depends on the machine's locale, time zone or display, nor writes into the user's own folders
# (settings, the shared thumbnail cache, the recently used files).
set(NORVEL_TEST_ENVIRONMENT "NORVEL_CHECK_STEPS=1;QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;TZ=UTC;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data;NORVEL_JOURNAL_DIR=${CMAKE_BINARY_DIR}/test-journals")

function(norvel_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test norvel_testsupport ${T_LIBS})
    target_compile_definitions(${name} PRIVATE
        NORVEL_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
        NORVEL_SAMPLES="${PROJECT_SOURCE_DIR}/tests/data/samples")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${NORVEL_TEST_ENVIRONMENT}" TIMEOUT 600)
endfunction()

# norvel_add_test_again(<name> <suffix> <VARIABLE=value...>)
# Registers the test <name> once more as <name>_<suffix>, in the same environment and the
# given variables besides.
function(norvel_add_test_again name suffix)
    add_test(NAME ${name}_${suffix} COMMAND ${name})
    set_tests_properties(${name}_${suffix} PROPERTIES
        ENVIRONMENT "${NORVEL_TEST_ENVIRONMENT};${ARGN}" TIMEOUT 600)
endfunction()
