#pragma once
// Failures our platform layer raises. Messages are UTF-8 and read as the
// operator would see them in the default error box.
#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Cannot open file "%s". %s"
class FileOpenError : public Error {
public:
    using Error::Error;
};

// "Cannot create file "%s". %s"
class FileCreateError : public Error {
public:
    using Error::Error;
};

// "Unable to write to %s"
class ProfileWriteError : public Error {
public:
    using Error::Error;
};

}  // namespace platform
