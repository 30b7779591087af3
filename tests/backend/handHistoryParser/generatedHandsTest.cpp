// Oracle: random legal hands of three to six players are written as hand-history text, parsed
// and converted; the tree must replay the hand that was written, player by player and action by
// action with the same amounts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "backend/evFe/orchestrator.h"
#include "backend/intensiveCalculations/cards.h"
#include "handHistoryTestSupport.h"

namespace {

using handHistoryTest::amountText;
using handHistoryTest::canonicalCards;
using handHistoryTest::lineOfPlay;

// Generates reproducible random hands and checks the parser and the tree conversion against them.
// While Write plays a hand, each step appends a line of text and, nearly always in the same
// branch, the entries expected from lineOfPlay, so the two descriptions come from one set of
// decisions. setUpTable draws the table first, then the streets are played until the river is done
// or one player is left. The test parses the text, converts it and compares the resulting tree's
// line with the recorded one.
struct GeneratedHand {
    std::string text;
    // What lineOfPlay must give for the converted tree.
    std::vector<std::string> line;
};

// All randomness comes from the one generator, in call order, so a seed fixes the whole hand.
// Adding, removing or moving a pick or a shuffle changes the hands of every seed.
class HandWriter {
public:
    explicit HandWriter(unsigned seed) : rng(seed) {}

    GeneratedHand Write() {
        GeneratedHand hand;
        // Must come first: everything below reads the seats, stacks, blinds and cards it draws.
        setUpTable();
        std::string& t = hand.text;
        t += "Corvane practice hand " + std::to_string(pick(1000, 9999)) +
             ": Hold'em No Limit - table Oak\n";
        t += "Seat " + std::to_string(seatNumbers[button]) + " is the button\n";
        for (int p = 0; p < n; ++p)
            t += "Seat " + std::to_string(seatNumbers[p]) + ": " + names[p] + " (" +
                 money(stacks[p]) + " in chips)\n";
        // Players are indices in seat order, so the next index is the next seat. With at least
        // three players the button, small blind and big blind are three different players.
        const int small = (button + 1) % n;
        const int big = (button + 2) % n;
        t += names[small] + ": posts small blind " + money(smallBlind) + "\n";
        t += names[big] + ": posts big blind " + money(2 * smallBlind) + "\n";
        t += "*** HOLE CARDS ***\n";
        t += "Dealt to " + names[hero] + " [" + cards[0] + " " + cards[1] + "]\n";
        // The tree holds the blind posts as raises: a small blind of 25 cents is expected as
        // "raise 0.25" and the big blind as "raise 0.5".
        expectAction(hand, small, "raise " + amountText(smallBlind / 100.0));
        expectAction(hand, big, "raise " + amountText(2 * smallBlind / 100.0));

        std::vector<bool> active(static_cast<std::size_t>(n), true);
        int activeCount = n;
        const char* streetNames[] = {"FLOP", "TURN", "RIVER"};
        std::string board;
        for (int street = 0; street < 4 && activeCount > 1; ++street) {
            std::vector<long> invested(static_cast<std::size_t>(n), 0);
            long currentBet = 0;
            // The smallest raise starts each street at one big blind and then follows the size of
            // the last raise.
            long lastRaise = 2 * smallBlind;
            int first = (button + 1) % n;
            if (street == 0) {
                // The blinds already count towards the first bet, so the big blind faces nothing
                // when everyone just calls and may check or raise.
                invested[static_cast<std::size_t>(small)] = smallBlind;
                invested[static_cast<std::size_t>(big)] = 2 * smallBlind;
                currentBet = 2 * smallBlind;
                first = (big + 1) % n;
            } else {
                // Cards 0 and 1 are the hero's, 2 to 4 the flop; street 2 takes card 5 and street
                // 3 card 6. The header shows only the new cards, while board gathers all of them
                // for the expected entry.
                const std::string shown =
                    street == 1 ? "[" + cards[2] + " " + cards[3] + " " + cards[4] + "]"
                                : "[" + cards[street + 3] + "]";
                board += street == 1 ? cards[2] + cards[3] + cards[4] : cards[street + 3];
                t += std::string("*** ") + streetNames[street - 1] + " *** " + shown + "\n";
                // The count is that of the whole board: 3 on the flop, 4 on the turn, 5 on the
                // river.
                hand.line.push_back("board " + canonicalCards(board) + "/" +
                                    std::to_string(street + 2));
            }
            std::vector<int> toAct = inOrderFrom(first, active, -1);
            int raises = 0;
            // Stops as soon as one player is left, even if he is still queued: when all fold to
            // the big blind, he gets no action.
            while (!toAct.empty() && activeCount > 1) {
                const int p = toAct.front();
                toAct.erase(toAct.begin());
                const long facing = currentBet - invested[static_cast<std::size_t>(p)];
                const int roll = pick(0, 99);
                // At most three raises a street, blinds not counted, which bounds both the
                // street's length and the money put in.
                const bool raise = raises < 3 && roll < (facing > 0 ? 25 : 40);
                if (raise) {
                    // The total the player raises to, not what he adds. With a bet of 200, a last
                    // raise of 200 and a pick of 2 it is 600, written as "raises 4.00 to 6.00",
                    // and the next raise adds at least 400.
                    const long to = currentBet + lastRaise * pick(1, 3);
                    if (currentBet == 0)
                        t += line(p, "bets " + money(to));
                    else
                        t += line(p, "raises " + money(to - currentBet) + " to " + money(to));
                    lastRaise = to - currentBet;
                    currentBet = to;
                    invested[static_cast<std::size_t>(p)] = to;
                    ++raises;
                    // A raise reopens the action: everyone still in must answer, including those
                    // who had already acted, but not the raiser.
                    toAct = inOrderFrom((p + 1) % n, active, p);
                    expectAction(hand, p, "raise " + amountText(to / 100.0));
                } else if (facing > 0 && roll < 55) {
                    t += line(p, "folds");
                    active[static_cast<std::size_t>(p)] = false;
                    --activeCount;
                    expectAction(hand, p, "fold");
                } else if (facing > 0) {
                    // The text names what the caller adds, not the level he calls to.
                    t += line(p, "calls " + money(facing));
                    invested[static_cast<std::size_t>(p)] = currentBet;
                    expectAction(hand, p, "call");
                } else {
                    t += line(p, "checks");
                    expectAction(hand, p, "check");
                }
            }
        }
        // Only a hand won by folds gets a collected line. The amounts from here on are three small
        // blinds whatever was bet; the expected line has no entry for the pot.
        for (int p = 0; p < n; ++p)
            if (active[static_cast<std::size_t>(p)] && activeCount == 1)
                t += names[p] + " collected " + money(smallBlind * 3) + " from pot\n";
        t += "*** SUMMARY ***\nTotal pot " + money(smallBlind * 3) + "\n";
        // Expected after every hand, whether it ended by folds or after the river.
        hand.line.push_back("end");
        return hand;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

    void setUpTable() {
        n = pick(3, 6);
        // Names that begin other names sit together often.
        std::vector<std::string> pool = {"Ann", "Bob",     "Bobby", "Cid",
                                         "Dee", "Dee Ann", "Eli",   "Fay"};
        std::shuffle(pool.begin(), pool.end(), rng);
        names.assign(pool.begin(), pool.begin() + n);
        std::vector<int> numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        std::shuffle(numbers.begin(), numbers.end(), rng);
        seatNumbers.assign(numbers.begin(), numbers.begin() + n);
        // Sorting makes index order the order around the table, while the numbers may still have
        // gaps, such as 2, 5 and 9.
        std::sort(seatNumbers.begin(), seatNumbers.end());
        button = pick(0, n - 1);
        hero = pick(0, n - 1);
        const long blinds[] = {25, 50, 100, 200};
        smallBlind = blinds[pick(0, 3)];
        currency = pick(0, 1) ? "$" : "";
        colons = pick(0, 1) == 1;
        stacks.clear();
        // From 300 to 600 big blinds, so nobody can run out. The largest line raises to 4, 13 and
        // 40 big blinds before the flop and to 3, 12 and 39 on each later street, 157 in all.
        for (int p = 0; p < n; ++p) stacks.push_back(2 * smallBlind * pick(300, 600));
        std::string deck = backend::intensiveCalculations::kAllCardTexts;
        std::vector<std::string> all;
        for (std::size_t i = 0; i < deck.size(); i += 2) all.push_back(deck.substr(i, 2));
        std::shuffle(all.begin(), all.end(), rng);
        // Two cards for the hero and five for the board, all different because they come from one
        // shuffled deck.
        cards.assign(all.begin(), all.begin() + 7);
    }

    // Amounts are kept in cents.
    std::string money(long cents) const {
        char buffer[32];
        // Two digits for the cents keep 1205 as "12.05" rather than "12.5".
        std::snprintf(buffer, sizeof buffer, "%ld.%02ld", cents / 100, cents % 100);
        return currency + buffer;
    }

    std::string line(int p, const std::string& action) {
        // Half of the tables write the colon after the name, the others leave it to the parser.
        return names[static_cast<std::size_t>(p)] + (colons ? ": " : " ") + action + "\n";
    }

    // The active players from first on, around the table, without the one excluded.
    std::vector<int> inOrderFrom(int first, const std::vector<bool>& active, int excluded) const {
        std::vector<int> order;
        // With four active players, first 3 and excluded 2, the order is 3, 0, 1. An excluded of
        // -1 matches nobody.
        for (int k = 0; k < n; ++k) {
            const int p = (first + k) % n;
            if (active[static_cast<std::size_t>(p)] && p != excluded) order.push_back(p);
        }
        return order;
    }

    void expectAction(GeneratedHand& hand, int p, const std::string& action) const {
        // The tree numbers players from the small blind. With five players and button 3, the small
        // blind is index 4 and becomes P0, and index 1 becomes (1 - 4 + 5) % 5 = P2. Adding n
        // keeps the remainder from going negative.
        const int number = (p - (button + 1) % n + n) % n;
        hand.line.push_back("P" + std::to_string(number) + " " +
                            names[static_cast<std::size_t>(p)]);
        // The hero's two cards are known, so his range is one combination; any other player keeps
        // all 52 * 51 / 2 = 1326.
        hand.line.push_back(action + (p == hero ? " [1]" : " [1326]"));
    }

    std::mt19937 rng;
    int n = 0;
    // An index into names and seatNumbers, not a seat number.
    int button = 0;
    int hero = 0;
    long smallBlind = 0;
    bool colons = true;
    std::string currency;
    std::vector<std::string> names;
    std::vector<int> seatNumbers;
    std::vector<long> stacks;
    std::vector<std::string> cards;
};

TEST(GeneratedHands, ParsedAndConvertedTreeReplaysTheHand) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        HandWriter writer(seed);
        const GeneratedHand hand = writer.Write();
        // A failure prints the seed and the full text, enough to replay the hand; the ASSERT then
        // ends the test at that seed.
        SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + hand.text);
        const auto record = handHistoryTest::parseText(hand.text);
        const auto orchestrator = record.ConvertToEVFEOrchestrator();
        ASSERT_EQ(lineOfPlay(*orchestrator), hand.line);
    }
}

}  // namespace
