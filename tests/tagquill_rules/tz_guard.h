#pragma once
// Sets the process's time zone for one test and puts the former one back.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace tagquill_test {

class TzGuard {
  public:
    explicit TzGuard(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TzGuard() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

}  // namespace tagquill_test
