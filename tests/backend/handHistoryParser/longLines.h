#pragma once

// Long multi-way hand histories written as text: ten players with deep stacks, every bet or raise
// answered by eight calls before the next player raises by the big blind, the last one called by
// all; a street without raises is checked through. The shape whose tree used to take steeply
// longer to build with every raise.

#include <array>
#include <string>

namespace longLines {

// Raises per street: preflop (after the blinds), flop, turn, river; 0 checks the street through.
using RaisesPerStreet = std::array<int, 4>;

inline std::string tenPlayerLine(const RaisesPerStreet& raises) {
    constexpr int kPlayers = 10;
    auto name = [](int p) { return "Pl" + std::to_string(p); };
    auto money = [](long amount) { return "$" + std::to_string(amount); };
    std::string t = "Corvane practice hand 4242: Hold'em No Limit ($1/$2) - table Birch\n";
    t += "Seat 10 is the button\n";
    for (int p = 0; p < kPlayers; ++p)
        t += "Seat " + std::to_string(p + 1) + ": " + name(p) + " ($1,000,000 in chips)\n";
    t += "Pl0: posts small blind $1\nPl1: posts big blind $2\n*** HOLE CARDS ***\n";
    const char* headers[] = {"", "*** FLOP *** [Qs 7h 2d]\n", "*** TURN *** [Qs 7h 2d] [Th]\n",
                             "*** RIVER *** [Qs 7h 2d Th] [3c]\n"};
    long pot = 0;
    for (int street = 0; street < 4; ++street) {
        t += headers[street];
        std::array<long, kPlayers> in{};
        long bet = 0;
        int actor = 0;
        if (street == 0) {
            in[0] = 1;
            in[1] = 2;
            bet = 2;
            actor = 2;
        }
        if (raises[static_cast<std::size_t>(street)] == 0 && street > 0) {
            for (int p = 0; p < kPlayers; ++p) t += name(p) + ": checks\n";
        }
        for (int r = 0; r < raises[static_cast<std::size_t>(street)]; ++r) {
            const long to = bet + 2;
            if (bet == 0)
                t += name(actor) + ": bets " + money(to) + "\n";
            else
                t += name(actor) + ": raises " + money(to - bet) + " to " + money(to) + "\n";
            bet = to;
            in[static_cast<std::size_t>(actor)] = to;
            const bool last = r + 1 == raises[static_cast<std::size_t>(street)];
            const int callers = last ? kPlayers - 1 : kPlayers - 2;
            for (int k = 1; k <= callers; ++k) {
                const int p = (actor + k) % kPlayers;
                t += name(p) + ": calls " + money(bet - in[static_cast<std::size_t>(p)]) + "\n";
                in[static_cast<std::size_t>(p)] = bet;
            }
            actor = (actor + kPlayers - 1) % kPlayers;
        }
        if (street == 0 && raises[0] == 0) {
            for (int k = 2; k < kPlayers; ++k) t += name(k) + ": calls $2\n";
            t += "Pl0: calls $1\nPl1: checks\n";
            in.fill(2);
        }
        for (const long amount : in) pot += amount;
    }
    t += "*** SUMMARY ***\nTotal pot " + money(pot) + "\n";
    return t;
}

// The four-street line whose tree comes close to the node limit.
inline const RaisesPerStreet kNearTheNodeLimit = {28, 30, 30, 22};

}  // namespace longLines
