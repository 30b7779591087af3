#pragma once

// Errors of the JSON readers and writers of training sets and range trees; what() gives the
// message.

#include <exception>
#include <string>
#include <utility>

namespace backend::serialization {

class JSONFileContainsInvalidValues : public std::exception {
public:
    explicit JSONFileContainsInvalidValues(std::string text) : message(std::move(text)) {}
    const char* what() const noexcept override { return message.c_str(); }

    std::string message;
};

class JSONRangeTreeContainsInvalidNodesError : public std::exception {
public:
    explicit JSONRangeTreeContainsInvalidNodesError(std::string text) : message(std::move(text)) {}
    const char* what() const noexcept override { return message.c_str(); }

    std::string message;
};

}  // namespace backend::serialization
