#pragma once
// Set the time zone or a locale category that a test depends on for one
// scope and put the former one back, so a test never relies on the
// environment it was started in.
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace test_support {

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
    TzGuard(const TzGuard&) = delete;
    TzGuard& operator=(const TzGuard&) = delete;

  private:
    std::optional<std::string> old_;
};

// category as for std::setlocale; LC_ALL sets every category.
class LocaleGuard {
  public:
    LocaleGuard(int category, const char* name) : category_(category) {
        if (const char* old = std::setlocale(category, nullptr)) old_ = old;
        set_ = std::setlocale(category, name) != nullptr;
    }
    ~LocaleGuard() { std::setlocale(category_, old_.c_str()); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

    // False when the machine lacks the locale.
    bool set() const { return set_; }

  private:
    int category_;
    std::string old_ = "C";
    bool set_ = false;
};

}  // namespace test_support
