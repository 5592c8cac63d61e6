// main() for suites that build widgets: a QApplication on the offscreen
// platform (set here too, so a suite run by hand needs no environment).
#include <gtest/gtest.h>

#include <cstdlib>
#include "platform/qt/application.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The program's own application object, so that suites see its exception handling.
  kd::KordalaApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
