# Headers precompiled once per target (KORDALA_PCH): the standard headers for every module, Qt's
# for modules with the QT flag, GoogleTest's for the suites. Qt headers make up most of what a
# window unit parses, so these cut the compile of the Qt-heavy units the most. A module without Qt
# gets no Qt header here either, so the rule that it must not see Qt still holds.
set(KORDALA_PCH_STD <algorithm> <array> <cstdint> <cstring> <functional> <map> <memory> <optional>
    <string> <string_view> <vector>)
set(KORDALA_PCH_QT <QAction> <QApplication> <QDialog> <QImage> <QKeyEvent> <QLabel> <QMenu>
    <QMouseEvent> <QPainter> <QPushButton> <QScrollBar> <QTimer> <QWidget>)

# kordala_precompile(TARGET [QT] [TEST])
function(kordala_precompile target)
  if(NOT KORDALA_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "QT;TEST" "" "" ${ARGN})
  set(headers ${KORDALA_PCH_STD})
  if(ARG_QT)
    list(APPEND headers ${KORDALA_PCH_QT})
  endif()
  if(ARG_TEST)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  # GCC 12 inlines std::string's copies differently when <string> comes precompiled and then reports
  # out-of-bounds memcpy inside char_traits for ordinary concatenations and moves (the same units
  # compile without the warning when the header is parsed). Only these memcpy checks are turned off,
  # and only where the precompiled header is used with that compiler.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()

# kordala_module(NAME [QT] [SOURCES files...] DEPS ...)
#
# A static library from the given sources, or from every .cpp of the calling
# folder when SOURCES is not given; an interface library while there are none. Modules without the
# QT flag must not see Qt: they get no Qt include paths, so a stray Qt include
# fails the build (model, geometry and the platform core stay display-free).
function(kordala_module name)
  cmake_parse_arguments(ARG "QT" "" "DEPS;SOURCES" ${ARGN})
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
    target_link_libraries(${name} ${scope} Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
  endif()
  if(sources)
    list(LENGTH sources source_count)
    # A precompiled header pays off from a few units on.
    if(source_count GREATER 3)
      if(ARG_QT)
        kordala_precompile(${name} QT)
      else()
        kordala_precompile(${name})
      endif()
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
  list(LENGTH sources source_count)
  if(source_count GREATER 3)
    if(ARG_QT)
      kordala_precompile(${name} QT TEST)
    else()
      kordala_precompile(${name} TEST)
    endif()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${name}."
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
