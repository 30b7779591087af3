#pragma once

// Seats and actions of a six-handed preflop spot, and the text names they are stored and shown
// with.

#include <optional>
#include <string>

namespace backend::rangeTrainer {

// The seats in the order of play preflop; ANY is a wildcard for one of the six.
enum Position : int {
    UTG = 0,
    MP = 1,
    CO = 2,
    BTN = 3,
    SB = 4,
    BB = 5,
    ANY = 6,
};

enum Action : int {
    BLIND = 0,
    CHECK = 1,
    RAISE = 2,
    CALL = 3,
    FOLD = 4,
};

// Number of concrete seats (UTG to BB).
inline constexpr int kSeats = 6;

// The name of a value ("UTG", "RAISE", ...); the empty text for a value outside the enumeration.
std::string nameOf(Position position);
std::string nameOf(Action action);

// The value of a name: exact and case-sensitive; nothing for any other text.
std::optional<Position> positionFromName(const std::string& name);
std::optional<Action> actionFromName(const std::string& name);

// Whether the value is one of the six seats of the table (not ANY, not outside the enumeration).
inline bool isConcreteSeat(Position position) {
    return static_cast<int>(position) >= 0 && static_cast<int>(position) < kSeats;
}

// One action taken before the hero acts. size is the amount raised to in big blinds (for a
// RAISE); it is kept for every action.
struct PlayerAction {
    Position position = UTG;
    Action action = FOLD;
    double size = 0.0;
};

}  // namespace backend::rangeTrainer
