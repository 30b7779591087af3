// Oracle: long random multi-way hands (two to ten players, up to twenty raises a street) are
// written as text, parsed and converted; after every action the tree's stacks and pot must equal
// a direct sum of the amounts the text names, and at the showdown every player's eligible money
// must equal the sum over the streets of what he could win from each other player's money.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backend/evFe/moneyFunctions.h"
#include "backend/evFe/nodes.h"
#include "backend/evFe/orchestrator.h"
#include "backend/handHistoryParser/parserExceptions.h"
#include "handHistoryTestSupport.h"
#include "longLines.h"

namespace {

using namespace backend::evFe;

struct MoneyAfterAction {
    std::vector<double> stacks;
    double pot = 0.0;
};

struct WrittenHand {
    std::string text;
    int players = 0;
    // After each action of the text, the blind posts included, in order.
    std::vector<MoneyAfterAction> afterActions;
    // What each player can win at the showdown; empty when the hand ended without one.
    std::vector<double> eligible;
};

// What a player can win at the showdown: on every street, from every player (himself included),
// up to what he put in himself; nothing once he folded.
std::vector<double> lineMoneyEligible(const std::vector<std::vector<double>>& streets,
                                      const std::vector<bool>& active) {
    std::vector<double> eligible;
    for (std::size_t p = 0; p < active.size(); ++p) {
        double can = 0.0;
        if (active[p])
            for (const auto& in : streets)
                for (const double other : in) can += std::min(in[p], other);
        eligible.push_back(can);
    }
    return eligible;
}

// Players Pl0 (small blind), Pl1 (big blind), ... in seat order; whole dollars, stacks deeper
// than any line can reach.
class MultiWayWriter {
public:
    explicit MultiWayWriter(unsigned seed) : rng(seed) {}

    WrittenHand Write() {
        WrittenHand hand;
        const int n = pick(2, 10);
        hand.players = n;
        std::vector<double> stacks;
        for (int p = 0; p < n; ++p) stacks.push_back(pick(200000, 1000000));
        std::string& t = hand.text;
        t = "Corvane practice hand 77: Hold'em No Limit ($1/$2) - table Elm\n";
        t += "Seat " + std::to_string(n) + " is the button\n";
        for (int p = 0; p < n; ++p)
            t += "Seat " + std::to_string(p + 1) + ": " + name(p) + " ($" + amount(stacks[p]) +
                 " in chips)\n";
        double pot = 0.0;
        auto put = [&](int p, double money) {
            stacks[static_cast<std::size_t>(p)] -= money;
            pot += money;
            hand.afterActions.push_back({stacks, pot});
        };
        t += "Pl0: posts small blind $1\nPl1: posts big blind $2\n*** HOLE CARDS ***\n";
        put(0, 1);
        put(1, 2);

        std::vector<bool> active(static_cast<std::size_t>(n), true);
        int activeCount = n;
        // Each street's investments, for the showdown money.
        std::vector<std::vector<double>> streets;
        const char* headers[] = {"", "*** FLOP *** [Qs 7h 2d]\n", "*** TURN *** [Qs 7h 2d] [Th]\n",
                                 "*** RIVER *** [Qs 7h 2d Th] [3c]\n"};
        for (int street = 0; street < 4 && activeCount > 1; ++street) {
            t += headers[street];
            std::vector<double> in(static_cast<std::size_t>(n), 0.0);
            double bet = 0.0;
            double lastRaise = 2.0;
            int first = 0;
            if (street == 0) {
                in[0] = 1;
                in[1] = 2;
                bet = 2;
                first = 2 % n;
            } else if (n == 2) {
                first = 1;  // heads-up the big blind acts first after the flop
            }
            const int raiseBound = pick(0, 20);
            int raises = 0;
            std::vector<int> toAct = order(first, active, -1, n);
            while (!toAct.empty() && activeCount > 1) {
                const int p = toAct.front();
                toAct.erase(toAct.begin());
                const std::size_t s = static_cast<std::size_t>(p);
                const double facing = bet - in[s];
                const int roll = pick(0, 99);
                // The street's raises come at random places, the last player to answer raising
                // when the street still owes some.
                if (raises < raiseBound && (roll < 12 || toAct.empty())) {
                    // At least the last raise (the least a raise may add), growing slowly.
                    const double to = bet + lastRaise + (pick(0, 1) ? pick(1, 20) : 0);
                    t += name(p) +
                         (bet == 0 ? ": bets $" + amount(to)
                                   : ": raises $" + amount(to - bet) + " to $" + amount(to)) +
                         "\n";
                    lastRaise = to - bet;
                    bet = to;
                    put(p, to - in[s]);
                    in[s] = to;
                    ++raises;
                    toAct = order((p + 1) % n, active, p, n);
                } else if (facing > 0 && roll < 16) {
                    t += name(p) + ": folds\n";
                    active[s] = false;
                    --activeCount;
                    hand.afterActions.push_back({stacks, pot});
                } else if (facing > 0) {
                    t += name(p) + ": calls $" + amount(facing) + "\n";
                    put(p, facing);
                    in[s] = bet;
                } else {
                    t += name(p) + ": checks\n";
                    hand.afterActions.push_back({stacks, pot});
                }
            }
            streets.push_back(in);
        }
        t += "*** SUMMARY ***\nTotal pot $" + amount(pot) + "\n";
        if (activeCount > 1 && streets.size() == 4)
            hand.eligible = lineMoneyEligible(streets, active);
        return hand;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    static std::string name(int p) { return "Pl" + std::to_string(p); }
    static std::string amount(double money) { return std::to_string(static_cast<long>(money)); }

    // The active players from first on around the table, without the one excluded.
    static std::vector<int> order(int first, const std::vector<bool>& active, int excluded, int n) {
        std::vector<int> out;
        for (int k = 0; k < n; ++k) {
            const int p = (first + k) % n;
            if (active[static_cast<std::size_t>(p)] && p != excluded) out.push_back(p);
        }
        return out;
    }

    std::mt19937 rng;
};

// The action nodes of the tree's one line, in order, and the node above its end node.
struct TreeLine {
    std::vector<const ActionNode*> actions;
    const TreeNode* beforeEnd = nullptr;
};

TreeLine walk(const Orchestrator& orchestrator) {
    TreeLine line;
    const TreeNode* node = orchestrator.tree.GetRoot();
    while (node && !node->GetChildren().empty()) {
        const TreeNode* child = node->GetChildren().front().get();
        if (child->GetNodeType() == NodeType::Action)
            line.actions.push_back(static_cast<const ActionNode*>(child));
        if (child->GetNodeType() == NodeType::EquityEvaluation) line.beforeEnd = node;
        node = child;
    }
    return line;
}

void expectTheHandsMoney(const WrittenHand& hand, const Orchestrator& orchestrator) {
    const TreeLine line = walk(orchestrator);
    ASSERT_EQ(line.actions.size(), hand.afterActions.size());
    for (std::size_t a = 0; a < line.actions.size(); ++a) {
        const ActionNode& action = *line.actions[a];
        const MoneyAfterAction& expected = hand.afterActions[a];
        for (int p = 0; p < hand.players; ++p)
            ASSERT_EQ(action.GetStackSizeAfter(p), expected.stacks[static_cast<std::size_t>(p)])
                << "player " << p << " after action " << a;
        ASSERT_EQ(action.GetPotSizeAfter(), expected.pot) << "after action " << a;
    }
    if (hand.eligible.empty()) return;
    ASSERT_NE(line.beforeEnd, nullptr);
    for (int p = 0; p < hand.players; ++p)
        EXPECT_EQ(getEligibleMoney(p, *line.beforeEnd), hand.eligible[static_cast<std::size_t>(p)])
            << "player " << p;
}

TEST(LineMoney, ConvertedMultiWayLinesHoldTheMoneyTheirLinesAddUpTo) {
    int showdowns = 0;
    std::size_t longest = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        MultiWayWriter writer(seed);
        const WrittenHand hand = writer.Write();
        SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + hand.text);
        std::unique_ptr<Orchestrator> orchestrator;
        try {
            orchestrator = handHistoryTest::parseText(hand.text).ConvertToEVFEOrchestrator();
        } catch (const backend::handHistoryParser::EvFeConversionError& error) {
            FAIL() << error.message;
        }
        expectTheHandsMoney(hand, *orchestrator);
        if (!hand.eligible.empty()) ++showdowns;
        longest = std::max(longest, hand.afterActions.size());
    }
    // The table reaches showdowns and long lines.
    EXPECT_GE(showdowns, 5);
    EXPECT_GE(longest, 150u);
}

// The longest lines of the benchmark: every raise called by eight players, every street.
TEST(LineMoney, TenPlayerRaiseChainsHoldTheMoneyTheirLinesAddUpTo) {
    const longLines::RaisesPerStreet shapes[] = {{11, 0, 0, 0}, longLines::kNearTheNodeLimit};
    for (const auto& raises : shapes) {
        const std::string text = longLines::tenPlayerLine(raises);
        SCOPED_TRACE(text.substr(0, 200));
        const auto orchestrator = handHistoryTest::parseText(text).ConvertToEVFEOrchestrator();
        const TreeLine line = walk(*orchestrator);
        ASSERT_NE(line.beforeEnd, nullptr);
        // Everybody put in the same on every street: each can win the whole pot.
        const double pot = line.actions.back()->GetPotSizeAfter();
        long sum = 0;
        for (int p = 0; p < 10; ++p) {
            sum += 1000000 - static_cast<long>(line.actions.back()->GetStackSizeAfter(p));
            EXPECT_EQ(getEligibleMoney(p, *line.beforeEnd), pot) << "player " << p;
        }
        EXPECT_EQ(static_cast<double>(sum), pot);
    }
}

// Seats in order from the small blind ($1) and the big blind ($2); each street's actions, the
// preflop ones after the blinds, as words of the seat's index and the action: "3r300" a bet or
// raise to $300, "3c" a call (all in when the stack is short of the bet), "3k" a check, "3f" a
// fold.
struct LineMoneyScript {
    const char* what;
    std::vector<long> stacks;
    std::vector<std::string> streets;
};

// The scripted hand as a site writes it ("and is all-in" where an action takes the last chip of
// a stack, the part of a street's bet nobody matched returned, the board dealt to the river
// while two players are left) with the sums of the amounts it names.
WrittenHand writeScripted(const LineMoneyScript& script) {
    static const char* const names[] = {"Sid", "Bea", "Ann", "Bob", "Cid", "Dee", "Eve", "Fay"};
    auto money = [](double amount) { return "$" + std::to_string(static_cast<long>(amount)); };
    WrittenHand hand;
    const std::size_t n = script.stacks.size();
    hand.players = static_cast<int>(n);
    std::vector<double> stacks(script.stacks.begin(), script.stacks.end());
    std::string& t = hand.text;
    t = "Corvane practice hand 78: Hold'em No Limit ($1/$2) - table Ash\n";
    t += "Seat " + std::to_string(n) + " is the button\n";
    for (std::size_t p = 0; p < n; ++p)
        t += "Seat " + std::to_string(p + 1) + ": " + names[p] + " (" + money(stacks[p]) +
             " in chips)\n";
    double pot = 0.0;
    auto put = [&](std::size_t p, double paid) {
        stacks[p] -= paid;
        pot += paid;
        hand.afterActions.push_back({stacks, pot});
    };
    t += "Sid: posts small blind $1\nBea: posts big blind $2\n*** HOLE CARDS ***\n";
    put(0, 1);
    put(1, 2);
    std::vector<bool> active(n, true);
    std::size_t activeCount = n;
    std::vector<std::vector<double>> streets;
    const char* headers[] = {"", "*** FLOP *** [Qs 7h 2d]\n", "*** TURN *** [Qs 7h 2d] [Th]\n",
                             "*** RIVER *** [Qs 7h 2d Th] [3c]\n"};
    for (std::size_t street = 0; street < 4 && activeCount > 1; ++street) {
        t += headers[street];
        std::vector<double> in(n, 0.0);
        double bet = 0.0;
        if (street == 0) {
            in[0] = 1;
            in[1] = 2;
            bet = 2;
        }
        std::istringstream words(street < script.streets.size() ? script.streets[street] : "");
        for (std::string word; words >> word;) {
            const auto p = static_cast<std::size_t>(word[0] - '0');
            const char kind = word[1];
            const double to = kind == 'r' ? std::stod(word.substr(2)) : 0.0;
            std::string line = std::string(names[p]) + ": ";
            double paid = 0.0;
            if (kind == 'r') {
                paid = to - in[p];
                line += bet == 0.0 ? "bets " + money(paid)
                                   : "raises " + money(to - bet) + " to " + money(to);
                bet = to;
            } else if (kind == 'c') {
                paid = std::min(bet - in[p], stacks[p]);
                line += "calls " + money(paid);
            } else if (kind == 'k') {
                line += "checks";
            } else {
                line += "folds";
                active[p] = false;
                --activeCount;
            }
            if (paid > 0.0 && paid == stacks[p]) line += " and is all-in";
            t += line + "\n";
            in[p] += paid;
            put(p, paid);
        }
        std::vector<double> sorted = in;
        std::sort(sorted.rbegin(), sorted.rend());
        if (sorted[0] > sorted[1]) {
            const auto top =
                static_cast<std::size_t>(std::max_element(in.begin(), in.end()) - in.begin());
            t += "Uncalled bet (" + money(sorted[0] - sorted[1]) + ") returned to " + names[top] +
                 "\n";
        }
        streets.push_back(in);
    }
    t += "*** SUMMARY ***\nTotal pot " + money(pot) + "\n";
    if (activeCount > 1) hand.eligible = lineMoneyEligible(streets, active);
    return hand;
}

// A raise over a short all-in while the players who could answer it have not acted yet, and
// all-ins of different sizes with side pots: every action's stacks and pot and every player's
// money at the showdown are the sums of the line.
TEST(LineMoney, ShortAllInsHoldTheMoneyTheirLinesAddUpTo) {
    const LineMoneyScript scripts[] = {
        {"an isolation raise over a short all-in, the rest fold, the blinds short",
         {60, 80, 100, 1000, 1000, 1000},
         {"2r100 3r300 4f 5f 0f 1f"}},
        {"the same with the big blind deep",
         {60, 1000, 100, 1000, 1000, 1000},
         {"2r100 3r300 4f 5f 0f 1f"}},
        {"the big blind deep calls the isolation raise and plays on",
         {60, 1000, 100, 1000, 1000, 1000},
         {"2r100 3r300 4f 5f 0f 1c", "1k 3r150 1c", "1k 3k", "1r400 3f"}},
        {"the big blind short calls all in",
         {50, 150, 100, 1000, 1000, 1000},
         {"2r100 3r300 4f 5f 0f 1c"}},
        {"a later player calls the isolation raise",
         {60, 80, 100, 1000, 1000, 1000},
         {"2r100 3r300 4c 5f 0f 1f", "3r200 4c", "3k 4k", "3r500 4f"}},
        {"three all-ins of different sizes and a call, the blinds deep",
         {1000, 1000, 50, 150, 400, 1000},
         {"2r50 3r150 4r400 5c 0f 1f"}},
        {"five all-ins of different sizes, the blinds short",
         {30, 40, 50, 150, 400, 1000},
         {"2r50 3r150 4r400 5c 0c 1c"}},
        {"a short all-in that is no full raise, raised again",
         {60, 80, 1000, 7, 1000, 1000},
         {"2r6 3r7 4r20 5f 0f 1f 2c", "2k 4r30 2f"}},
        {"a raise over a short all-in bet on the flop",
         {1000, 1000, 1000, 1000, 40, 1000},
         {"2c 3c 4c 5f 0c 1k", "0k 1k 2k 3r10 4r38 0r120 1f 2f 3c"}},
    };
    // The sums themselves, by hand: Ann's all-in against Bob's $300; five all-ins of $30 to
    // $400 and a call (the main pot of six times $30 and five side pots).
    EXPECT_EQ(writeScripted(scripts[0]).eligible, (std::vector<double>{0, 0, 203, 403, 0, 0}));
    EXPECT_EQ(writeScripted(scripts[6]).eligible,
              (std::vector<double>{180, 230, 270, 570, 1070, 1070}));
    for (const LineMoneyScript& script : scripts) {
        const WrittenHand hand = writeScripted(script);
        SCOPED_TRACE(std::string(script.what) + "\n" + hand.text);
        ASSERT_FALSE(hand.eligible.empty());
        std::unique_ptr<Orchestrator> orchestrator;
        try {
            orchestrator = handHistoryTest::parseText(hand.text).ConvertToEVFEOrchestrator();
        } catch (const backend::handHistoryParser::EvFeConversionError& error) {
            ADD_FAILURE() << error.message << " at \"" << error.line << "\"";
            continue;
        }
        expectTheHandsMoney(hand, *orchestrator);
    }
}

}  // namespace
