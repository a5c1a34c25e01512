#pragma once

#include <stdexcept>

/// Bytes or text that do not hold what they should (bad Base64, a broken object form).
class DataFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
