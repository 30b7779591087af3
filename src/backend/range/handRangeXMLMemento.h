#pragma once

// The stored form of a range: part of the range model (HandRange::CreateXMLMemento and
// RestoreFromMemento build and read it), so it is built with the range model, in the namespace
// of the documents that keep it. The documents and the history (src/backend/serialization)
// link the range model and never the other way round.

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
