# kv_gtest(<name> SOURCES ... [LIBS ...] [LABEL label] [HARNESS <harness.py args>])
# One ctest entry per test executable. In the Win32 build it runs under Wine through the
# emulator that carries the build tree's own WINEPREFIX; in the portable build it runs natively
# (under the sanitizers when KV_SANITIZE is on).
if(KV_WINDOWS)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(KV_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "WINEPREFIX used by tests")
  # Targets copy this variable when created: it is set before any test executable is added.
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${KV_WINEPREFIX} WINEDEBUG=-all ${WINE_EXECUTABLE})
  set(_fx ${PROJECT_SOURCE_DIR}/tests/wine_fixture.sh)
  add_test(NAME wine_setup   COMMAND env WINEPREFIX=${KV_WINEPREFIX} WINEDEBUG=-all sh ${_fx} setup)
  add_test(NAME wine_cleanup COMMAND env WINEPREFIX=${KV_WINEPREFIX} sh ${_fx} cleanup)
  set_tests_properties(wine_setup   PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(wine_cleanup PROPERTIES FIXTURES_CLEANUP wine)
endif()

function(kv_gtest name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS;HARNESS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  add_executable(${name} ${T_SOURCES})
  if(KV_WINDOWS)
    target_link_libraries(${name} PRIVATE kv_win_test_main kv_testsupport ${T_LIBS})
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main kv_testsupport ${T_LIBS})
  endif()
  if(KV_WINDOWS)
    # The string table travels as an object library: a .rc in a static library would be dropped.
    target_link_libraries(${name} PRIVATE kv_strings_res)
    set(props FIXTURES_REQUIRED wine TIMEOUT 300 LABELS ${T_LABEL})
    if(T_HARNESS)
      # A path, not a target: no emulator gets prepended to the harness itself.
      add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/harness.py
               ${T_HARNESS} --prefix ${KV_WINEPREFIX} -- ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/wine_run.py
               ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>
               WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    else()
      # The runner ends a finished test whose Wine process does not go away.
      add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/wine_run.py
               ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}> WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
  else()
    set(props TIMEOUT 600 LABELS ${T_LABEL})
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set_tests_properties(${name} PROPERTIES ${props})
endfunction()
