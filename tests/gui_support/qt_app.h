#pragma once
// The one application object that widget tests need; made on first use and
// never destroyed, since Qt's own globals may be gone at process exit.
#include <gtest/gtest.h>

class QApplication;

namespace testing_support {

QApplication& EnsureApplication();

// A fixture whose members may be widgets: the application exists before them.
class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() { EnsureApplication(); }
};

}  // namespace testing_support
