# corvane_add_quick_scene_test(<target> SOURCES <main.cpp...> QML_DIR <folder> [LIBS <libraries...>]
#                        [LABELS <labels...>])
# Builds one Qt Quick Test executable that runs every tst_*.qml of QML_DIR with the application's
# resources (the scenes load from "qrc:/resources/qml/...") and registers it with CTest (labels: ui
# unless given), run offscreen with Qt Quick's software renderer. The main names the folder with
# CORVANE_QUICK_TEST_DIR, its path below the checkout's root (support/quickTestMain.h,
# support/sourceRoot.h).
find_package(Qt5 REQUIRED COMPONENTS Qml Quick QuickTest)

# The QML test cases' wait bound (import CorvaneTest 1.0; TestWait.bound): the Qt tests' bound,
# read from support/waitBound.h, so that it lives in one place.
file(STRINGS ${PROJECT_SOURCE_DIR}/tests/support/waitBound.h corvane_wait_bound_line
     REGEX "kWaitBoundMs = [0-9]+")
string(REGEX REPLACE ".*kWaitBoundMs = ([0-9]+).*" "\\1" CORVANE_WAIT_BOUND_MS
       "${corvane_wait_bound_line}")
if(NOT CORVANE_WAIT_BOUND_MS MATCHES "^[0-9]+$")
  message(FATAL_ERROR "tests/support/waitBound.h: no kWaitBoundMs found")
endif()
set(CORVANE_QML_TEST_IMPORTS ${PROJECT_BINARY_DIR}/tests/qmlImports)
file(WRITE ${CORVANE_QML_TEST_IMPORTS}/CorvaneTest/qmldir.new
     "module CorvaneTest\nsingleton TestWait 1.0 TestWait.qml\n")
file(WRITE ${CORVANE_QML_TEST_IMPORTS}/CorvaneTest/TestWait.qml.new
     "pragma Singleton\nimport QtQml 2.15\n\n"
     "// How long a QML test case waits at most for something bound to happen (tryCompare, "
     "tryVerify, SignalSpy.wait); made from tests/support/waitBound.h.\n"
     "QtObject {\n    readonly property int bound: ${CORVANE_WAIT_BOUND_MS}\n}\n")
foreach(file qmldir TestWait.qml)
  configure_file(${CORVANE_QML_TEST_IMPORTS}/CorvaneTest/${file}.new
                 ${CORVANE_QML_TEST_IMPORTS}/CorvaneTest/${file} COPYONLY)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/tests/support/waitBound.h)

function(corvane_add_quick_scene_test target)
  cmake_parse_arguments(ARG "" "QML_DIR" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  # The folder below the checkout's root (support/sourceRoot.h).
  file(RELATIVE_PATH qml_dir ${PROJECT_SOURCE_DIR} ${ARG_QML_DIR})
  target_compile_definitions(${target} PRIVATE CORVANE_QUICK_TEST_DIR="${qml_dir}")
  # Compiled like the Qt tests: their level, their Qt modules and precompiled header.
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} ui_resources corvane_test_source_root
                        Qt5::QuickTest
                        ${CORVANE_QT_TEST_MODULES} Threads::Threads)
  target_compile_options(${target} PRIVATE ${CORVANE_TEST_OPTIONS} ${CORVANE_QT_TEST_LEVEL})
  if(CORVANE_TEST_PCH)
    target_precompile_headers(${target} REUSE_FROM corvane_qt_test_pch)
    corvane_plain_moc_compilation(${target})
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  set(labels ui)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES LABELS "${labels}"
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QML2_IMPORT_PATH=${CORVANE_QML_TEST_IMPORTS}")
  corvane_window_tests_first(${target} "${labels}")
endfunction()
