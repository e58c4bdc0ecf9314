/*
 * Each test gets a fresh TempDir, config.ini's path in it and a Profile on that path; Given sets
 * the file's bytes and OnDisk reads them back.
 */
#pragma once
// A settings file in a temporary folder.
#include <gtest/gtest.h>

#include <string>

#include "platform/profile.h"
#include "support/temp_dir.h"

namespace testing_support {

class ProfileTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::string ini = dir.file("config.ini");
    // Must follow dir and ini, which are initialised first.
    platform::Profile profile{ini};

    void Given(const std::string& bytes) { dir.write("config.ini", bytes); }
    std::string OnDisk() const { return TempDir::read(ini); }
};

}  // namespace testing_support
