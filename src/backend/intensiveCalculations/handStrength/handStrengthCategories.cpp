/*
 * Sorts a two-card hand on a board into category bits. evaluateHandInDetail joins two independent
 * words, the overcards and the made hand, while evaluateBoardForDraws grades straight and flush
 * draws on its own. Cards are split into four 13-bit rank masks, one per suit, and table lookups
 * give counts, highest ranks, straights and draw classes. A single rank is kept as a one-bit mask,
 * so ranks compare as plain integers. Nothing is stored between calls. Most decisions are chains
 * in which the first match returns, so the order of the tests is part of the rules.
 */
#include "backend/intensiveCalculations/handStrength/handStrengthCategories.h"

#include <cassert>

namespace backend::intensiveCalculations {

namespace {

namespace f = handStrengthFlags;

inline int count(int m) {
    return rankCountByMask[m];
}
inline int high(int m) {
    return highestRankByMask[m];
}
inline int low(int m) {
    return lowestRankByMask[m];
}
inline int topFive(int m) {
    return topFiveRanksByMask[m];
}
inline int straight(int m) {
    return straightHighByMask[m];
}

inline int field(std::uint64_t cards, int suit) {
    return static_cast<int>(suitField(cards, suit));
}

// Number of ranks of m strictly above the one-bit rank r.
inline int ranksAbove(int m, int r) {
    // (r << 1) - 1 covers r and everything below it. For the queen (0x400) it is 0x7FF, which
    // leaves the king and the ace to be counted.
    return count(m & ~((r << 1) - 1) & 0x1FFF);
}

// Height of a one-bit rank: ace 1, king 2, ... deuce 13.
inline int height(int r) {
    assert(r > 0 && r < 0x2000 && (r & (r - 1)) == 0);
    return 13 - __builtin_ctz(static_cast<unsigned>(r));
}

// Level of a one-bit rank among the ranks not on the board: 1 + the unseen ranks above it.
inline int level(int r, int boardRanks) {
    // A queen on a board with a king but no ace has height 3 and one board rank above it, hence
    // level 2: the ace is the one unseen rank that beats it.
    return height(r) - ranksAbove(boardRanks, r);
}

// Levels index the flag table from 1 to 5; a lower-placed card (level 6 and up) adds no strength
// bit.
inline std::uint64_t flushDrawLevelFlag(int lvl) {
    return lvl >= 1 && lvl <= 5 ? kFlushDrawLevelFlags[lvl] : 0;
}
inline std::uint64_t flushLevelFlag(int lvl) {
    return lvl >= 1 && lvl <= 5 ? kFlushLevelFlags[lvl] : 0;
}

// Bit 55 when the board plus one of the hole cards already holds the draw of the table, else 56.
inline std::uint64_t oneCardBit(const RankMaskTable& table, int boardRanks, int handRanks) {
    // A pocket pair has the same highest and lowest rank, so both lookups then test the same card.
    return table[boardRanks | high(handRanks)] || table[boardRanks | low(handRanks)]
               ? f::StraightDrawOneHoleCard
               : f::StraightDrawTwoHoleCards;
}

// The three highest ranks of m, 0 where m has fewer.
inline void topThree(int m, int& t1, int& t2, int& t3) {
    t1 = high(m);
    t2 = high(m ^ t1);
    t3 = high(m ^ t1 ^ t2);
}

// The overcard word, computed against the board's highest rank alone.
std::uint64_t overcardWord(std::uint64_t board, std::uint64_t hand) {
    // The two cards of a pocket pair share a rank bit in different suits, so the XOR cancels them
    // and the count is 0 instead of 2.
    const int handXor = field(hand, 0) ^ field(hand, 1) ^ field(hand, 2) ^ field(hand, 3);
    if (count(handXor) != 2) return f::NoOvercard;  // a pocket pair
    const int all = static_cast<int>(rankSet(board | hand));
    const int boardHigh = high(static_cast<int>(rankSet(board)));
    const int allHigh = high(all);
    if (boardHigh >= allHigh) return f::NoOvercard;
    // With the top rank removed, the next one decides. On J-7-2, A-K leaves the king above the
    // jack (two overcards), while A-9 leaves the jack itself (one).
    std::uint64_t word = boardHigh < high(all ^ allHigh) ? f::TwoOvercards : f::OneOvercard;
    if (allHigh == 0x1000) word |= f::AceOvercard;
    return word;
}

// Finds the made hand from strongest to weakest where hands can overlap, then splits the rest by
// the number of duplicated ranks. The case analysis relies on two hole cards and on boardCardCount
// matching the cards in board.
std::uint64_t madeHand(std::uint64_t board, std::uint64_t hand, unsigned int boardCardCount) {
    const std::uint64_t all = board | hand;
    const int a[4] = {field(all, 0), field(all, 1), field(all, 2), field(all, 3)};
    const int b[4] = {field(board, 0), field(board, 1), field(board, 2), field(board, 3)};
    const int U = a[0] | a[1] | a[2] | a[3];
    const int D = b[0] | b[1] | b[2] | b[3];
    const int n = static_cast<int>(boardCardCount) + 2;
    const int v = count(U);

    // Flushes and straights need five distinct ranks. With at most seven cards that leaves no more
    // than two duplicates, so neither a full house nor quads can be passed over by returning here.
    if (v > 4) {
        for (int s = 0; s < 4; ++s) {
            // Seven cards hold five of one suit at most once, so the first suit found settles the
            // result.
            if (count(a[s]) < 5) continue;
            if (straight(a[s]) != 0) return f::StraightFlush;
            return f::Flush | getFlushStrength(topFive(a[s]), b[s]);
        }
        // Straights carry no detail: which hole cards a straight uses is not graded, so the
        // words of straight categories with bits 14, 16 or 17 receive no hands.
        if (straight(U) != 0) return f::Straight;
    }

    // Cards minus distinct ranks: 1 is a pair, 2 is two pair or trips, 3 or more is a full house,
    // quads or three pairs.
    const int duplicates = n - v;
    // XOR keeps ranks held once or three times. Trips therefore never show up in P, which is what
    // separates them from two pair below.
    const int odd = a[0] ^ a[1] ^ a[2] ^ a[3];
    const int P = odd ^ U;  // ranks held an even number of times
    const int BX = b[0] ^ b[1] ^ b[2] ^ b[3];
    const int BP = BX ^ D;  // the board's paired ranks

    if (duplicates <= 0) return f::Highcard;

    if (duplicates == 1) {
        int t1, t2, t3;
        topThree(D, t1, t2, t3);
        // When one hole card pairs the board, this is the other hole card's single bit. For a
        // pocket pair it is the pair itself, and those branches do not use it.
        const unsigned kicker = static_cast<unsigned>(U ^ D);
        const unsigned boardRanks = static_cast<unsigned>(D);
        if (P == BP) return f::OnBoard | f::Pair;
        // A pair above every board rank can come only from a pocket pair. The tests run downwards
        // from here, so each later comparison already knows that P lies below the ranks tested
        // before it.
        if (P > t1) return f::Overpair | f::Pair;
        if (P == t1) return f::Rank1 | f::Pair | getKickerValue(kicker, boardRanks);
        if (P == t2) return f::Rank2 | f::Pair | getKickerValue(kicker, boardRanks);
        if (P > t2) return f::PocketPairBetween1stAnd2nd | f::Pair;
        if (P == t3) return f::Rank3 | f::Pair | getKickerValue(kicker, boardRanks);
        if (P > t3) return f::PocketPairBetween2ndAnd3rd | f::Pair;
        if ((P & D) == 0) return f::PocketPairBelow3rd | f::Pair;
        // The pair uses a board rank below the third highest, as with A-5 on K-J-8-5; it gets a
        // kicker but no rank bit.
        return f::Pair | getKickerValue(kicker, boardRanks);
    }

    if (duplicates == 2 && P != 0) {
        if (P == BP) return f::OnBoard | f::TwoPair;
        if (BP != 0) {
            // X is the pair the hand contributes next to the board's own pair.
            const int X = P ^ BP;
            if (X & D) {
                // The rank is counted among the board's unpaired cards: on K-K-9-5 a nine is
                // Rank1, although the king is higher.
                const int first = high(BX);
                const int second = high(BX ^ first);
                const std::uint64_t rank = X == first    ? f::Rank1
                                           : X == second ? f::Rank2
                                                         : f::Rank3;
                return f::OneHoleCard | f::TwoPair | rank;
            }
            std::uint64_t word = f::PocketPairTwoPair | f::TwoPair;
            // The comparison is with the board's pair, not with its highest card.
            if (X > BP) return word | f::Overpair;
            if (X < low(D)) return word | f::PocketPairUnder;
            return word | f::PocketPairMiddle;
        }
        // With no board pair, each hole card pairs a different board card, so U equals the board's
        // ranks.
        const int T = high(P);
        const int L = P ^ T;
        const int u1 = high(U);
        if (T == u1) {
            const int u2 = high(U ^ u1);
            const int u3 = high(U ^ u1 ^ u2);
            const int u4 = high(U ^ u1 ^ u2 ^ u3);
            const std::uint64_t base = f::TwoHoleCards | f::TwoPair;
            // On K-9-5-2, K-9 is Rank1, K-5 is Rank2 and K-2 is Rank3. The top card with the fifth
            // rank of a river board gets no rank bit.
            if (L == u2) return base | f::Rank1;
            if (L == u3) return base | f::Rank2;
            if (L == u4) return base | f::Rank3;
            return base;
        }
        // Without the top board card, the only two pair on a flop is second and third; on later
        // streets this case stays unranked.
        return n == 5 ? f::TwoHoleCards | f::TwoPair | f::Rank3 : f::TwoHoleCards | f::TwoPair;
    }

    if (duplicates == 2) {
        // As many distinct ranks as cards means an unpaired board, so the trips come from a pocket
        // pair.
        if (count(D) == static_cast<int>(boardCardCount)) return f::TwoHoleCards | f::ThreeOfAKind;
        return f::OneHoleCard | f::ThreeOfAKind |
               getKickerValue(static_cast<unsigned>(high(D ^ U)), static_cast<unsigned>(D));
    }

    // Three or more duplicates.
    const int quads = a[0] & a[1] & a[2] & a[3];
    // Quads must be tested first, because the trips expression below is also true for them.
    if (quads != 0) {
        const int boardQuads = b[0] & b[1] & b[2] & b[3];
        return boardQuads != 0 ? f::OnBoard | f::FourOfAKind : f::FourOfAKind;
    }
    // Any three of four suits include both suits of one half (0 and 1, or 2 and 3) plus one of the
    // other half. With three duplicates, trips imply a further pair.
    const int trips = (a[1] & a[0] & (a[3] | a[2])) | (a[3] & a[2] & (a[0] | a[1]));
    if (trips != 0) return f::FullHouse;

    // Three pairs (turn or river).
    const int Pt = high(P);
    // Only the two highest of the three pairs play. The board holds at least one pair, since two
    // hole cards can complete at most two.
    const int Ps = high(P ^ Pt);
    const int BPt = high(BP);
    const int BPs = high(BP ^ BPt);
    if (BPs == 0) {
        // The board's pair is the lowest and does not play, so both hole cards do. The best rank
        // outside the two pairs grades them: with K-9 on K-J-9-4-4 it is the jack, between the
        // pairs, giving Rank2.
        if (BPt < Ps) {
            const int o = high(U & ~(Pt | Ps));
            if (o < Ps) return f::TwoHoleCards | f::TwoPair | f::Rank1;
            if (o < Pt) return f::TwoHoleCards | f::TwoPair | f::Rank2;
            return f::TwoHoleCards | f::TwoPair | f::Rank3;
        }
        const int d1 = high(D);
        // The board's pair is the middle one, so the higher pair made by a hole card plays with
        // it.
        if (BPt == Ps) return f::OneHoleCard | f::TwoPair | (Pt == d1 ? f::Rank1 : f::Rank2);
        // The board pair is the highest pair.
        const int d2 = high(D ^ d1);
        return f::OneHoleCard | f::TwoPair | (Pt == d1 && Ps == d2 ? f::Rank1 : f::Rank2);
    }
    // From here the board has two pairs and the hand adds the third. If it is lowest, the board's
    // pairs play alone; otherwise its place and its origin, pocket pair or one hole card, choose
    // the word.
    if (Pt == BPt) {
        if (Ps <= BPs) return f::OnBoard | f::TwoPair;
        if ((Ps & D) == 0) return f::PocketPairTwoPair | f::PocketPairMiddle | f::TwoPair;
        return f::OneHoleCard | f::TwoPair;
    }
    if ((Pt & D) == 0) return f::PocketPairTwoPair | f::Overpair | f::TwoPair;
    return f::OneHoleCard | f::TwoPair | f::Rank1;
}

}  // namespace

// Expects a single rank bit. An ace is top outright; king to ten start at their height and move up
// one level per higher board rank, so a queen on A-K-5 gets 3 - 2 = 1. A nine or lower, or a mask
// of several ranks, gives 0.
std::uint64_t getKickerValue(unsigned int kicker, unsigned int boardRanks) {
    if (kicker == 0x1000) return f::TopKicker;
    int start = 0;
    switch (kicker) {
        case 0x800:
            start = 2;
            break;  // king
        case 0x400:
            start = 3;
            break;  // queen
        case 0x200:
            start = 4;
            break;  // jack
        case 0x100:
            start = 5;
            break;  // ten
        default:
            return 0;
    }
    const int lvl =
        start - ranksAbove(static_cast<int>(boardRanks & 0x1FFF), static_cast<int>(kicker));
    return lvl >= 1 && lvl <= 3 ? kKickerLevelFlags[lvl] : 0;
}

std::uint64_t getAceOver(int allRanks, int boardRanks) {
    return high(allRanks & 0x1FFF) == 0x1000 && high(boardRanks & 0x1FFF) != 0x1000 ? f::AceOvercard
                                                                                    : 0;
}

std::uint64_t getFlushStrength(int topFiveOfSuit, int boardSuitCards) {
    const int boardTop = topFive(boardSuitCards & 0x1FFF);
    // The highest difference is the best hole card in the flush: a hole card that enters the top
    // five outranks the board card it pushes out. No difference means the board's own five cards
    // play.
    const int g = high((topFiveOfSuit ^ boardTop) & 0x1FFF);
    if (g == 0) return f::OnBoard;
    return flushLevelFlag(level(g, boardTop));
}

std::uint64_t getFlushdrawStrength(int suitCards, int boardSuitCards) {
    // Removing the board's cards leaves the hand's cards of the suit; the highest sets the level.
    const int g = high((suitCards ^ boardSuitCards) & 0x1FFF);
    if (g == 0) return 0;
    return flushDrawLevelFlag(level(g, boardSuitCards & 0x1FFF));
}

std::uint64_t getFlushDrawCardNumber(int boardSuitCount) {
    return boardSuitCount == 3 ? f::FlushDrawOneHoleCard : f::FlushDrawTwoHoleCards;
}

// Returns the class that all ranks together reach, unless the board alone is already in that same
// class. The shift by k requires the four class flags to occupy consecutive bits in table order.
std::uint64_t getBackdoorStraightDraw(int allRanks, int boardRanks, int handRanks) {
    const RankMaskTable* tables[4] = {&backdoorStraight1ByMask, &backdoorStraight2ByMask,
                                      &backdoorStraight3ByMask, &backdoorStraight4ByMask};
    allRanks &= 0x1FFF;
    boardRanks &= 0x1FFF;
    handRanks &= 0x1FFF;
    for (int k = 0; k < 4; ++k) {
        const RankMaskTable& t = *tables[k];
        if (t[allRanks] && !t[boardRanks])
            return (f::Backdoor2Oesd2Gutshot << k) | oneCardBit(t, boardRanks, handRanks);
    }
    return 0;
}

std::uint64_t evaluateHandInDetail(std::uint64_t board, std::uint64_t hand,
                                   unsigned int boardCardCount) {
    return overcardWord(board, hand) | madeHand(board, hand, boardCardCount);
}

// cards must hold board and hand together; the board is recovered by removing the hand. Seven
// cards leave none to come, hence no draws.
std::uint64_t evaluateBoardForDraws(std::uint64_t cards, std::uint64_t hand) {
    const int cardCount = __builtin_popcountll(cards);
    if (cardCount >= 7) return 0;
    const std::uint64_t board = cards & ~hand;
    const int H = static_cast<int>(rankSet(hand));
    const int BR = static_cast<int>(rankSet(board));
    const int U = static_cast<int>(rankSet(cards));
    const int uCount = count(U);

    if (uCount >= 4) {
        for (int s = 0; s < 4; ++s) {
            const int ai = field(cards, s);
            const int bi = field(board, s);
            // Exactly four of the suit, at least one from the hand. Five or more is a made flush
            // and falls through to the straight draws.
            if (count(ai) != 4 || count(bi) == 4) continue;
            const std::uint64_t c = getFlushDrawCardNumber(count(bi));
            // Straight draws within the suit come before those over all ranks, and carry no
            // flush-draw strength.
            if (straight(ai) == 0 && oesdByMask[ai])
                return f::OESD | f::FlushDraw | c | oneCardBit(oesdByMask, BR, H);
            if (straight(ai) == 0 && gutshotByMask[ai])
                return f::GutshotDraw | f::FlushDraw | c | oneCardBit(gutshotByMask, BR, H);
            const std::uint64_t strength = getFlushdrawStrength(ai, bi);
            if (straight(U) == 0 && oesdByMask[U])
                return f::OESD | f::FlushDraw | c | strength | oneCardBit(oesdByMask, BR, H);
            if (straight(U) == 0 && gutshotByMask[U])
                return f::GutshotDraw | f::FlushDraw | c | strength |
                       oneCardBit(gutshotByMask, BR, H);
            return f::FlushDraw | c | strength | getBackdoorStraightDraw(ai, bi, H);
        }
    }

    std::uint64_t S = 0;
    if (uCount >= 4 && straight(U) == 0) {
        if (oesdByMask[U])
            S = f::OESD | oneCardBit(oesdByMask, BR, H);
        else if (gutshotByMask[U])
            S = f::GutshotDraw | oneCardBit(gutshotByMask, BR, H);
    }
    // With six cards one is still to come, too few for a backdoor draw, which needs two.
    if (cardCount == 6) return S;
    if (uCount < 3) return 0;
    // A direct straight draw rules out a backdoor one, but a backdoor flush draw can still be
    // added to either.
    if (S == 0) {
        const std::uint64_t backdoor = getBackdoorStraightDraw(U, BR, H);
        if (backdoor != 0) S = backdoor | f::BackdoorStraightDraw;
    }
    for (int s = 0; s < 4; ++s) {
        const int ai = field(cards, s);
        const int bi = field(board, s);
        // Three of the suit, not all on the board. Two on the board therefore mean one hole card
        // here, where a four-card flush draw needs three.
        if (count(ai) != 3 || count(bi) == 3) continue;
        return S | f::BackdoorFlushDraw |
               (count(bi) == 2 ? f::FlushDrawOneHoleCard : f::FlushDrawTwoHoleCards) |
               getFlushdrawStrength(ai, bi);
    }
    return S;
}

}  // namespace backend::intensiveCalculations
