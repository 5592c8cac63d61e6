# Precompiled headers (KORDALA_PCH): the standard headers for every target, Qt's for targets with
# the QT flag, GoogleTest's for the suites. Qt headers make up most of what a window unit parses.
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
set(KORDALA_QT_LIBS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport)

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
# asks for it: kd_pch_std, kd_pch_qt, kd_pch_test or kd_pch_qt_test.
function(kordala_pch_host host qt test)
  if(TARGET ${host})
    return()
  endif()
  set(headers ${KORDALA_PCH_STD})
  if(qt)
    list(APPEND headers ${KORDALA_PCH_QT})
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
  if(qt)
    target_link_libraries(${host} PRIVATE ${KORDALA_QT_LIBS})
  endif()
  target_precompile_headers(${host} PRIVATE ${headers})
  kordala_pch_warnings(${host})
endfunction()

# kordala_precompile(TARGET [QT] [TEST])
function(kordala_precompile target)
  if(NOT KORDALA_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "QT;TEST" "" "" ${ARGN})
  set(host kd_pch)
  if(ARG_QT)
    string(APPEND host _qt)
  endif()
  if(ARG_TEST)
    string(APPEND host _test)
  endif()
  if(host STREQUAL "kd_pch")
    set(host kd_pch_std)
  endif()
  kordala_pch_host(${host} "${ARG_QT}" "${ARG_TEST}")
  target_precompile_headers(${target} REUSE_FROM ${host})
  kordala_pch_warnings(${target})
endfunction()

# kordala_module(NAME [QT] [SOURCES files...] DEPS ...)
#
# A static library from the given sources, or from every .cpp of the calling
# folder when SOURCES is not given; an interface library while there are none. Modules without the
# QT flag must not see Qt: they get no Qt include paths, so a stray Qt include
# fails the build (model, geometry, the platform core and the cores of render, the table model, the
# library, the lists and the main window stay display-free). Such a module may depend only on modules
# without the flag, or Qt's include paths would reach it through them: that is refused here.
function(kordala_module name)
  cmake_parse_arguments(ARG "QT" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_QT)
    foreach(dep IN LISTS ARG_DEPS)
      set(dep_qt FALSE)
      if(dep MATCHES "^Qt6?::")
        set(dep_qt TRUE)
      elseif(TARGET ${dep})
        get_target_property(dep_qt ${dep} KORDALA_QT)
      endif()
      if(dep_qt)
        message(FATAL_ERROR "${name} uses no Qt and must not depend on ${dep}, which does")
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
  if(ARG_QT)
    target_link_libraries(${name} ${scope} ${KORDALA_QT_LIBS})
    set_target_properties(${name} PROPERTIES KORDALA_QT TRUE)
  endif()
  if(sources)
    if(ARG_QT)
      kordala_precompile(${name} QT)
    else()
      kordala_precompile(${name})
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
