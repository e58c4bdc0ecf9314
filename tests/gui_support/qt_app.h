#pragma once
// The one application object that widget tests need; made on first use.
class QApplication;

namespace testing_support {

QApplication& EnsureApplication();

}  // namespace testing_support
