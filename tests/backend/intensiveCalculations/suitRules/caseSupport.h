#pragma once

// Hand / hand / flop cases over every suit assignment of given ranks, written as case strings.

#include <cstdint>
#include <string>
#include <vector>

namespace suitRuleTest {

using Mask = std::uint64_t;

inline Mask cardMask(int rank, int suit) {
    return Mask{1} << (13 * suit + rank);
}
inline std::string cardText(int rank, int suit) {
    return {"23456789TJQKA"[rank], "dhsc"[suit]};
}

inline bool repeatsSuit(Mask flop) {
    for (int s = 0; s < 4; ++s)
        if (__builtin_popcountll((flop >> (13 * s)) & 0x1FFF) >= 2) return true;
    return false;
}

struct SuitCase {
    Mask hand1 = 0, hand2 = 0, flop = 0;
    std::string text;  // "AhKd QsJc 9h6d3s"
    char missing = 0, repeated = 0, other = 0;
};

// Every assignment of suits to hand 1 (ranks a1, b1), hand 2 (a2, b2) and the flop (ranks f0 >=
// f1 >= f2) with seven different cards. Hands are written in the given rank order, the flop from
// its high to its low card with equal ranks in the suit order d, h, s, c.
inline std::vector<SuitCase> allSuitCases(int a1, int b1, int a2, int b2, int f0, int f1, int f2) {
    static const char kSuits[] = "dhsc";
    std::vector<SuitCase> cases;
    const int ranks[7] = {a1, b1, a2, b2, f0, f1, f2};
    for (int code = 0; code < (1 << 14); ++code) {
        int suits[7];
        for (int i = 0; i < 7; ++i) suits[i] = (code >> (2 * i)) & 3;
        Mask all = 0;
        bool distinct = true;
        for (int i = 0; i < 7; ++i) {
            const Mask c = cardMask(ranks[i], suits[i]);
            distinct = distinct && !(all & c);
            all |= c;
        }
        if (!distinct) continue;
        // Flop cards of equal rank in ascending suit order: skip the other orders.
        if ((f0 == f1 && suits[4] > suits[5]) || (f1 == f2 && suits[5] > suits[6])) continue;

        SuitCase c;
        c.hand1 = cardMask(a1, suits[0]) | cardMask(b1, suits[1]);
        c.hand2 = cardMask(a2, suits[2]) | cardMask(b2, suits[3]);
        c.flop = cardMask(f0, suits[4]) | cardMask(f1, suits[5]) | cardMask(f2, suits[6]);
        c.text = cardText(a1, suits[0]) + cardText(b1, suits[1]) + " " + cardText(a2, suits[2]) +
                 cardText(b2, suits[3]) + " " + cardText(f0, suits[4]) + cardText(f1, suits[5]) +
                 cardText(f2, suits[6]);
        int count[4] = {};
        for (int i = 4; i < 7; ++i) ++count[suits[i]];
        for (char s : std::string("cdhs"))
            if (!c.missing && count[std::string(kSuits).find(s)] == 0) c.missing = s;
        for (int s = 0; s < 4; ++s)
            if (count[s] >= 2) c.repeated = kSuits[s];
        for (int s = 0; s < 4; ++s)
            if (count[s] == 1) c.other = kSuits[s];
        if (!c.repeated) c.repeated = kSuits[suits[4]];
        if (count[suits[4]] == 3) c.other = kSuits[suits[4]];
        cases.push_back(c);
    }
    return cases;
}

}  // namespace suitRuleTest
