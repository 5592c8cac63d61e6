# Precompiled headers (KORDALA_PCH): the standard headers for every target, Qt's for targets with
# the QT flag (QtGui's alone with the GUI flag), GoogleTest's for the suites. Qt headers make up most of what a window unit parses.
# Each kind of target reuses one precompiled header, made once by a small host target of that kind
# (a library for the modules, an executable for the suites, so position-independent code matches):
# making it per target cost about as much as it saved. A host defines only what every user defines
# as well (GCC refuses a precompiled header whose macros are defined differently at its use, and a
# suite's own definitions, such as Qt test's build folder, differ per suite). A module without Qt
# gets no Qt header here either, so the rule that it must not see Qt still holds.
set(KORDALA_PCH_STD <algorithm> <array> <cstdint> <cstring> <functional> <map> <memory> <optional>
    <string> <string_view> <vector>)
set(KORDALA_PCH_QT <QAction> <QApplication> <QDialog> <QImage> <QKeyEvent> <QLabel> <QMenu>
    <QMouseEvent> <QPainter> <QPushButton> <QScrollBar> <QTimer> <QWidget>)
set(KORDALA_PCH_GUI <QImage> <QPainter> <QString>)
set(KORDALA_QT_LIBS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
set(KORDALA_GUI_LIBS Qt6::Core Qt6::Gui)

# A module with the GUI flag still sees the root of Qt's include folder (QtGui's include path carries it),
# through which <QtWidgets/QWidget> would be found. Every QtWidgets header includes
# <QtWidgets/qtwidgetsglobal.h>; this folder, searched first by such modules' own sources only, answers that
# include with an error.
set(KORDALA_NO_WIDGETS_DIR ${CMAKE_BINARY_DIR}/no_widgets)
file(WRITE ${KORDALA_NO_WIDGETS_DIR}/QtWidgets/qtwidgetsglobal.h
     "#error \"a module without QtWidgets includes a QtWidgets header\"\n")

# The suites' own code is compiled without optimisation: it runs once per test run, while the
# optimiser took about a quarter of a test unit's compile. The code under test keeps the build
# type's optimisation (it is compiled in the libraries).
function(kordala_test_code target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# GCC 12 inlines std::string's copies differently when <string> comes precompiled and then reports
# out-of-bounds memcpy inside char_traits for ordinary concatenations and moves (the same units
# compile without the warning when the header is parsed). Only these memcpy checks are turned off,
# and only where the precompiled header is used with that compiler.
function(kordala_pch_warnings target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()

# The host target of one kind of precompiled header, made the first time a target of that kind
# asks for it: kd_pch_std, kd_pch_qt, kd_pch_gui, kd_pch_test or kd_pch_qt_test. `qt` is QT, GUI or empty.
function(kordala_pch_host host qt test)
  if(TARGET ${host})
    return()
  endif()
  set(headers ${KORDALA_PCH_STD})
  if(qt STREQUAL "QT")
    list(APPEND headers ${KORDALA_PCH_QT})
  elseif(qt STREQUAL "GUI")
    list(APPEND headers ${KORDALA_PCH_GUI})
  endif()
  if(test)
    list(APPEND headers <gtest/gtest.h>)
    set(stub ${CMAKE_BINARY_DIR}/pch_hosts/${host}.cpp)
    file(WRITE ${stub} "int main() { return 0; }\n")
    add_executable(${host} EXCLUDE_FROM_ALL ${stub})
    target_link_libraries(${host} PRIVATE GTest::gtest GTest::gmock)
    kordala_test_code(${host})
  else()
    set(stub ${CMAKE_BINARY_DIR}/pch_hosts/${host}.cpp)
    file(WRITE ${stub} "int kordala_${host}() { return 0; }\n")
    add_library(${host} STATIC EXCLUDE_FROM_ALL ${stub})
  endif()
  if(qt STREQUAL "QT")
    target_link_libraries(${host} PRIVATE ${KORDALA_QT_LIBS})
  elseif(qt STREQUAL "GUI")
    target_link_libraries(${host} PRIVATE ${KORDALA_GUI_LIBS})
    target_include_directories(${host} BEFORE PRIVATE ${KORDALA_NO_WIDGETS_DIR})
  endif()
  target_precompile_headers(${host} PRIVATE ${headers})
  kordala_pch_warnings(${host})
endfunction()

# kordala_precompile(TARGET [QT | GUI] [TEST])
function(kordala_precompile target)
  if(NOT KORDALA_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "QT;GUI;TEST" "" "" ${ARGN})
  set(host kd_pch)
  set(qt "")
  if(ARG_QT)
    string(APPEND host _qt)
    set(qt QT)
  elseif(ARG_GUI)
    string(APPEND host _gui)
    set(qt GUI)
  endif()
  if(ARG_TEST)
    string(APPEND host _test)
  endif()
  if(host STREQUAL "kd_pch")
    set(host kd_pch_std)
  endif()
  kordala_pch_host(${host} "${qt}" "${ARG_TEST}")
  target_precompile_headers(${target} REUSE_FROM ${host})
  kordala_pch_warnings(${target})
endfunction()

# kordala_module(NAME [QT | GUI] [SOURCES files...] DEPS ...)
#
# A static library from the given sources, or from every .cpp of the calling
# folder when SOURCES is not given; an interface library while there are none. Modules without the
# QT flag must not see Qt: they get no Qt include paths, so a stray Qt include
# fails the build (model, geometry, the platform core and the cores of render, the table control, the
# library and the lists stay display-free). A module with the GUI flag gets QtCore and QtGui (a core that
# draws on the platform canvas) and no QtWidgets: a QtWidgets include fails its build. A module may
# depend only on modules that see no more of Qt than it does, or Qt's include paths would reach it through
# them: that is refused here.
function(kordala_module name)
  cmake_parse_arguments(ARG "QT;GUI" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_QT)
    set(mode QT)
  elseif(ARG_GUI)
    set(mode GUI)
  else()
    set(mode NONE)
  endif()
  if(NOT mode STREQUAL "QT")
    foreach(dep IN LISTS ARG_DEPS)
      set(dep_mode NONE)
      if(dep MATCHES "^Qt6?::(Core|Gui)$")
        set(dep_mode GUI)
      elseif(dep MATCHES "^Qt6?::")
        set(dep_mode QT)
      elseif(TARGET ${dep})
        get_target_property(dep_mode ${dep} KORDALA_QT_MODE)
      endif()
      if(dep_mode STREQUAL "QT" OR (mode STREQUAL "NONE" AND dep_mode STREQUAL "GUI"))
        message(FATAL_ERROR "${name} (Qt: ${mode}) must not depend on ${dep} (Qt: ${dep_mode})")
      endif()
    endforeach()
  endif()
  if("SOURCES" IN_LIST ARGN)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  if(ARG_DEPS)
    target_link_libraries(${name} ${scope} ${ARG_DEPS})
  endif()
  if(mode STREQUAL "QT")
    target_link_libraries(${name} ${scope} ${KORDALA_QT_LIBS})
  elseif(mode STREQUAL "GUI")
    target_link_libraries(${name} ${scope} ${KORDALA_GUI_LIBS})
    if(sources)
      target_include_directories(${name} BEFORE PRIVATE ${KORDALA_NO_WIDGETS_DIR})
    endif()
  endif()
  set_target_properties(${name} PROPERTIES KORDALA_QT_MODE ${mode})
  if(sources)
    if(mode STREQUAL "NONE")
      kordala_precompile(${name})
    else()
      kordala_precompile(${name} ${mode})
    endif()
  endif()
endfunction()

# kordala_test_suite(NAME [QT] DEPS ...)
#
# One GoogleTest executable from every *_test.cpp of the calling folder. Suites
# with QT get a main that creates a QApplication on the offscreen platform.
function(kordala_test_suite name)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  # test_environment.cpp keeps every suite away from the real user's data and settings folders.
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/test_environment.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} kd_test_support GTest::gtest GTest::gmock)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE kd_test_main_qt)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE KORDALA_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  kordala_test_code(${name})
  # A test unit spent most of its compile parsing the headers it shares with the other units of its
  # suite; in batches of eight they are parsed once a batch. Units of one batch share a translation
  # unit, so their helpers in unnamed namespaces must have names of their own.
  if(KORDALA_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  if(ARG_QT)
    kordala_precompile(${name} QT TEST)
  else()
    kordala_precompile(${name} TEST)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${name}."
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
