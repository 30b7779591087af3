# corvane_add_quick_test(<target> MAIN <file.cpp> SCENES <folder> [LIBS <libraries...>])
# Builds a Qt Quick Test executable (QUICK_TEST_MAIN) that runs every tst_*.qml of the folder with
# the application's resources, offscreen with Qt Quick's software renderer, and registers it with
# CTest.
function(corvane_add_quick_test target)
  cmake_parse_arguments(ARG "" "MAIN;SCENES" "LIBS" ${ARGN})
  add_executable(${target} ${ARG_MAIN})
  # Compiled like the Qt tests: their level, their Qt modules and precompiled header.
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} ui_resources Qt5::QuickTest
                        ${CORVANE_QT_TEST_MODULES})
  target_compile_options(${target} PRIVATE ${CORVANE_TEST_OPTIONS} ${CORVANE_QT_TEST_LEVEL})
  if(CORVANE_TEST_PCH)
    target_precompile_headers(${target} REUSE_FROM corvane_qt_test_pch)
  endif()
  target_compile_definitions(${target} PRIVATE QUICK_TEST_SOURCE_DIR="${ARG_SCENES}")
  add_test(NAME ${target} COMMAND ${target} -input ${ARG_SCENES})
  set_tests_properties(${target} PROPERTIES LABELS frame
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
endfunction()
