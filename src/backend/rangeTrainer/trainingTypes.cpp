/*
 * Converts seats and actions to their text names and back through two tables indexed by the
 * enumeration value.
 */
#include "backend/rangeTrainer/trainingTypes.h"

#include <cstddef>

namespace backend::rangeTrainer {

namespace {

// Both tables follow the order of their enumerators, since the index is the value: CO is 2, the
// third name.
const char* const positionNames[] = {"UTG", "MP", "CO", "BTN", "SB", "BB", "ANY"};
const char* const actionNames[] = {"BLIND", "CHECK", "RAISE", "CALL", "FOLD"};

template <typename E, std::size_t N>
std::string textOf(E value, const char* const (&texts)[N]) {
    // The sign is tested before the conversion to size_t, so a negative value gives the empty text
    // and never becomes a large index.
    const int v = static_cast<int>(value);
    return v >= 0 && static_cast<std::size_t>(v) < N ? texts[v] : "";
}

template <typename E, std::size_t N>
std::optional<E> valueOf(const std::string& name, const char* const (&texts)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == texts[i]) return static_cast<E>(i);
    }
    return std::nullopt;
}

}  // namespace

std::string nameOf(Position position) {
    return textOf(position, positionNames);
}

std::string nameOf(Action action) {
    return textOf(action, actionNames);
}

std::optional<Position> positionFromName(const std::string& name) {
    return valueOf<Position>(name, positionNames);
}

std::optional<Action> actionFromName(const std::string& name) {
    return valueOf<Action>(name, actionNames);
}

}  // namespace backend::rangeTrainer
