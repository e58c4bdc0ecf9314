#pragma once
// The shared time zone guard under its older name.
#include "support/tz_guard.h"

namespace tagquill_test {

using TzGuard = test_support::TzGuard;

}  // namespace tagquill_test
