#pragma once

// The money of the line from the root down to one node of an EV/FE tree: every player's stack,
// the pot, the street's raise and investments, who folded and what each player can win at a
// showdown. A node's figures are made once from its parent's and kept with the node until an edit
// above it (a raise size, the root's stacks or pot, the node's place in the tree) drops them, so
// that every money question about a line costs a constant amount of work, whatever its length.

#include <array>

namespace backend::evFe {

class TreeNode;
class RaiseNode;

struct LineMoney {
    // Seats 0 to 9: a table has at most ten players.
    static constexpr int kSeats = 10;
    using PerSeat = std::array<double, kSeats>;

    // The stack at the node: the root's initial stack, a player or board-card node's stack, an
    // action's stack after it; 0 at an end node.
    PerSeat stack{};
    double pot = 0.0;
    // Whether the player folded at or above the node (the walk stops at the root or an end node).
    std::array<bool, kSeats> folded{};

    // The street's nearest raise at or above the node and the node where that walk stopped (the
    // raise, or the root, board-card or end node that began the street; null when the line has
    // no such node), and the street's raise-to (0 without a raise).
    const TreeNode* raiseWalkEnd = nullptr;
    const RaiseNode* raise = nullptr;
    double raiseTo = 0.0;
    // The first root, board-card or end node at or above the node; null when there is none.
    const TreeNode* streetStart = nullptr;
    // Each player's investment on the street as his latest action in it shows it, and the node
    // of that action (the street's start when he has not acted on it).
    PerSeat investment{};
    std::array<const TreeNode*, kSeats> investmentNode{};

    // An action's own figures: what the actor adds (a raise's part beyond his investment, a
    // call's amount) and a call's investment after it.
    double paid = 0.0;
    double callTo = 0.0;

    // Showdown money: each player's largest raise-to or call-to on the street so far, whether he
    // folded on it, and what he can win from the streets before it (the root's pot, or the money
    // he could win at the node above the street's board-card node) with how it adds up.
    PerSeat streetSlots{};
    std::array<bool, kSeats> foldedOnStreet{};
    enum class Base { None, Add, StreetOnly };
    Base baseKind = Base::None;
    PerSeat base{};
    // What the player can win at a showdown reached through the node.
    PerSeat eligible{};
};

// The figures of the node, made from its ancestors' where they are not kept. Safe to call from
// several threads at once, as long as nobody edits the tree meanwhile.
const LineMoney& lineMoneyAt(const TreeNode& node);

}  // namespace backend::evFe
