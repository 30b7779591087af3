#pragma once

#include <string>
#include <utility>

namespace backend::serialization {

// Carries the user text of a range inside the documents.
class HandRangeXMLMemento {
public:
    HandRangeXMLMemento() = default;
    // Takes the text by value and moves it in.
    HandRangeXMLMemento(std::string text);  // NOLINT(google-explicit-constructor)

    const std::string& GetString() const;

private:
    std::string text;
};

}  // namespace backend::serialization
