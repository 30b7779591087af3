// Hand histories as the site writes them: antes before or after the blinds, table events among
// the posts and actions, posts of joining players, names with colons, blanks and brackets,
// doubled line breaks, thousands separators. Each fixture with its record and tree; an oracle that
// replays the tree of every fixture that converts against the hand; and changes to the texts that
// must leave the record as it is.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/evFe/nodes.h"
#include "backend/evFe/orchestrator.h"
#include "backend/handHistoryParser/parserExceptions.h"
#include "handHistoryTestSupport.h"
#include "support/sourceRoot.h"

namespace {

using backend::handHistoryParser::ParsedHandHistory;
using backend::handHistoryParser::ParseError;
using backend::handHistoryParser::PlayerAction;
using backend::handHistoryParser::TextTooLong;
using handHistoryTest::amountText;
using handHistoryTest::boardLine;
using handHistoryTest::describe;
using handHistoryTest::fixtureText;
using handHistoryTest::lineOfPlay;
using handHistoryTest::parseFixture;
using handHistoryTest::parseText;
using Lines = std::vector<std::string>;

// The amount is passed as text with six decimals, the form in which describe prints it.
std::string ante(const std::string& name, const std::string& amount) {
    return name + " post (ante) " + amount;
}

TEST(SiteHands, RecordAndTreeOfEachFixture) {
    // The extra postings are dead money: they count in the pot but are no actions, while the
    // blinds open the tree as raises. The tree is its single path written line by line, with a
    // player's number and name before each action and raises given as totals for the street.
    struct Case {
        const char* fixture;
        const char* currency;
        float smallBlind;
        float bigBlind;
        Lines extraPostings;
        float potAfterPostings;
        float potAfterPreflop;
        Lines tree;
    };
    // The pots can be worked out from the rows. In the first, four antes of 10 and blinds of 50
    // and 100 give 190; Ann then puts in 300 and Dee 200 more on top of the big blind, which makes
    // 690. In the row of the joining players the pot starts at 0.1 + 0.2 + 0.2 + 0.3 = 0.8. Two
    // board lines in a row mean that nobody acts between the cards.
    const Case cases[] = {
        // Tournament: every player's ante first, then the blinds; a raise all-in on the flop.
        {"tournamentAntes.txt",
         "",
         50,
         100,
         {ante("Ann", "10.000000"), ante("Bob", "10.000000"), ante("Cid", "10.000000"),
          ante("Dee", "10.000000")},
         190,
         690,
         {"P0 Cid",
          "raise 50 [1326]",
          "P1 Dee",
          "raise 100 [1326]",
          "P2 Ann",
          "raise 300 [1]",
          "P3 Bob",
          "fold [1326]",
          "P0 Cid",
          "fold [1326]",
          "P1 Dee",
          "call [1326]",
          boardLine("7c4d2s", 3),
          "P1 Dee",
          "check [1326]",
          "P2 Ann",
          "raise 450 [1]",
          "P1 Dee",
          "raise 1505 [1326]",
          "P2 Ann",
          "call [1]",
          boardLine("7c4d2sKh", 4),
          boardLine("7c4d2sKh9c", 5),
          "end"}},
        // Cash table: the antes after the blinds, none of them an action.
        {"cashAntesAfterBlinds.txt",
         "$",
         0.05f,
         0.1f,
         {ante("Eli", "0.020000"), ante("Fay", "0.020000"), ante("Gus", "0.020000"),
          ante("Hal", "0.020000"), ante("Ivy", "0.020000")},
         0.25f,
         1.05f,
         {"P0 Gus",
          "raise 0.05 [1326]",
          "P1 Hal",
          "raise 0.1 [1326]",
          "P2 Ivy",
          "raise 0.3 [1]",
          "P3 Eli",
          "fold [1326]",
          "P4 Fay",
          "call [1326]",
          "P0 Gus",
          "fold [1326]",
          "P1 Hal",
          "call [1326]",
          boardLine("Jd8s3h", 3),
          "P1 Hal",
          "check [1326]",
          "P2 Ivy",
          "raise 0.55 [1]",
          "P4 Fay",
          "fold [1326]",
          "P1 Hal",
          "fold [1326]",
          "end"}},
        // Heads-up: the big blind posts blind and ante and stays one player.
        {"headsUpAntes.txt",
         "",
         20,
         40,
         {ante("Kai", "10.000000")},
         70,
         650,
         {"P0 Jo", "raise 20 [1326]", "P1 Kai", "raise 40 [1]", "P0 Jo", "raise 100 [1326]",
          "P1 Kai", "raise 320 [1]", "P0 Jo", "call [1326]", boardLine("Ks6c2d", 3), "P1 Kai",
          "raise 250 [1]", "P0 Jo", "fold [1326]", "end"}},
        // Sitting-out, join, leave, time-out and chat lines between the blinds and the actions;
        // the seat of the player sitting out gets no number.
        {"sittingOutBetweenBlinds.txt",
         "$",
         0.25f,
         0.5f,
         {},
         0.75f,
         9.75f,
         {"P0 Pia",
          "raise 0.25 [1326]",
          "P1 Lea",
          "raise 0.5 [1326]",
          "P2 Max",
          "raise 1.5 [1326]",
          "P3 Ola",
          "raise 4.5 [1]",
          "P0 Pia",
          "fold [1326]",
          "P1 Lea",
          "fold [1326]",
          "P2 Max",
          "call [1326]",
          boardLine("Kd9h4c", 3),
          "P2 Max",
          "check [1326]",
          "P3 Ola",
          "raise 6 [1]",
          "P2 Max",
          "fold [1326]",
          "end"}},
        // A big blind and a small-and-big-blind post of joining players: dead money.
        {"joiningPlayerPosts.txt",
         "\xE2\x82\xAC",
         0.1f,
         0.2f,
         {"Vic post (big blind) 0.200000", "Wes post (big blind) 0.300000"},
         0.8f,
         1.8f,
         {"P0 Tia",
          "raise 0.1 [1326]",
          "P1 Uma",
          "raise 0.2 [1326]",
          "P2 Vic",
          "fold [1326]",
          "P3 Wes",
          "fold [1326]",
          "P4 Sam",
          "raise 0.6 [1]",
          "P0 Tia",
          "fold [1326]",
          "P1 Uma",
          "call [1326]",
          boardLine("Qc8h5s", 3),
          "P1 Uma",
          "check [1326]",
          "P4 Sam",
          "raise 0.9 [1]",
          "P1 Uma",
          "fold [1326]",
          "end"}},
        // "Mo :)" holds a colon and begins with "Mo"; brackets, a "$" and a non-ASCII letter.
        {"namesWithColons.txt",
         "\xC2\xA3",
         0.5f,
         1,
         {},
         1.5f,
         6.5f,
         {"P0 Zo\xC3\xAB $",
          "raise 0.5 [1326]",
          "P1 Mo :)",
          "raise 1 [1326]",
          "P2 Mo",
          "raise 3 [1]",
          "P3 [Lu] Ray",
          "fold [1326]",
          "P0 Zo\xC3\xAB $",
          "fold [1326]",
          "P1 Mo :)",
          "call [1326]",
          boardLine("QdTc3s", 3),
          "P1 Mo :)",
          "check [1326]",
          "P2 Mo",
          "raise 4.5 [1]",
          "P1 Mo :)",
          "raise 13.5 [1326]",
          "P2 Mo",
          "call [1]",
          boardLine("QdTc3s2c", 4),
          "P1 Mo :)",
          "check [1326]",
          "P2 Mo",
          "check [1]",
          boardLine("QdTc3s2c7h", 5),
          "P1 Mo :)",
          "raise 20 [1326]",
          "P2 Mo",
          "fold [1]",
          "end"}},
        // Every line break doubled, with carriage returns.
        {"doubledLineBreaks.txt",
         "$",
         0.5f,
         1,
         {},
         1.5f,
         7,
         {"P0 Cyd",
          "raise 0.5 [1326]",
          "P1 Ada",
          "raise 1 [1326]",
          "P2 Ben",
          "raise 3 [1]",
          "P0 Cyd",
          "call [1326]",
          "P1 Ada",
          "fold [1326]",
          boardLine("9c6h2s", 3),
          "P0 Cyd",
          "check [1326]",
          "P2 Ben",
          "raise 4 [1]",
          "P0 Cyd",
          "call [1326]",
          boardLine("9c6h2sJd", 4),
          "P0 Cyd",
          "check [1326]",
          "P2 Ben",
          "check [1]",
          boardLine("9c6h2sJd3c", 5),
          "P0 Cyd",
          "raise 10 [1326]",
          "P2 Ben",
          "fold [1]",
          "end"}},
        // Stacks and amounts above 1,000 with thousands separators.
        {"bigStacks.txt",
         "$",
         10,
         20,
         {},
         30,
         4820,
         {"P0 Bea",
          "raise 10 [1326]",
          "P1 Cal",
          "raise 20 [1326]",
          "P2 Abe",
          "raise 60 [1]",
          "P0 Bea",
          "raise 200 [1326]",
          "P1 Cal",
          "fold [1326]",
          "P2 Abe",
          "raise 1200 [1]",
          "P0 Bea",
          "raise 2400 [1326]",
          "P2 Abe",
          "call [1]",
          boardLine("Jh7d2c", 3),
          "P0 Bea",
          "raise 20 [1326]",
          "P2 Abe",
          "call [1]",
          boardLine("Jh7d2c5s", 4),
          boardLine("Jh7d2c5sQh", 5),
          "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const ParsedHandHistory record = parseFixture(c.fixture);
        EXPECT_EQ(record.currencySymbol, c.currency);
        EXPECT_FLOAT_EQ(record.smallBlind, c.smallBlind);
        EXPECT_FLOAT_EQ(record.bigBlind, c.bigBlind);
        EXPECT_EQ(describe(record.extraPostings), c.extraPostings);
        // Pots are float sums of amounts such as 0.02 that have no exact binary form, so they are
        // compared within a margin and not bit by bit.
        EXPECT_NEAR(record.potAfterPostings, c.potAfterPostings, 1e-4);
        EXPECT_NEAR(record.potAfterPreflop, c.potAfterPreflop, 1e-3);
        // Only the two blinds are postings among the actions.
        ASSERT_GE(record.preflopActions.size(), 2u);
        // Starts behind the two blinds, which are actions by rule. An ante or a joining player's
        // post found from here on would have been counted as play.
        for (std::size_t i = 2; i < record.preflopActions.size(); ++i)
            EXPECT_NE(record.preflopActions[i].actionName, "post");
        EXPECT_EQ(lineOfPlay(*record.ConvertToEVFEOrchestrator()), c.tree);
    }
}

TEST(SiteHands, SeatLinesWithSeparatorsAndNames) {
    const ParsedHandHistory big = parseFixture("bigStacks.txt");
    // The cents matter for the tree of this hand: after putting in 2400 preflop Abe has 18.66
    // left, so his call of the flop bet of 20 is all-in for less.
    EXPECT_FLOAT_EQ(big.initialStacks.at("Abe"), 2418.66f);
    EXPECT_FLOAT_EQ(big.initialStacks.at("Cal"), 1987.25f);
    EXPECT_FLOAT_EQ(parseFixture("tournamentAntes.txt").initialStacks.at("Cid"), 6400.0f);
    const ParsedHandHistory names = parseFixture("namesWithColons.txt");
    // The hero's name is the beginning of another player's, "Mo" and "Mo :)". In this hand's tree
    // above, the lines of Mo are the ones ending in [1].
    EXPECT_EQ(names.hero, "Mo");
    EXPECT_EQ(names.heroCards, "AhQh");
    EXPECT_EQ(
        describe(names.preflopActions),
        (Lines{"Zo\xC3\xAB $ post (small blind) 0.500000", "Mo :) post (big blind) 1.000000",
               "Mo raise 3.000000", "[Lu] Ray fold", "Zo\xC3\xAB $ fold", "Mo :) call 2.000000"}));
    // Antes come off the stacks before the first action.
    const ParsedHandHistory antes = parseFixture("cashAntesAfterBlinds.txt");
    // Eli pays just the ante of 0.02, Hal the ante and the big blind, so a player outside the
    // blinds and one inside them are both looked at.
    EXPECT_NEAR(antes.stacksAfterPostings.at("Eli"), 10.35, 1e-5);
    EXPECT_NEAR(antes.stacksAfterPostings.at("Hal"), 4.03, 1e-5);
}

TEST(SiteHands, AmountsWithThousandsSeparators) {
    struct Case {
        const char* line;
        float amount;
    };
    // With two amounts in a line the one after "to" counts, so the first case is 2400 and not
    // 1200. A comma belongs to the number when exactly three digits follow: "1,218.66" is one
    // amount, while "1,2345" ends at 1 because of its fourth digit.
    const Case cases[] = {
        {"Ann: raises $1,200 to $2,400", 2400},
        {"Ann: calls $1,218.66", 1218.66f},
        {"Ann: bets $1,000,000", 1000000},
        {"Ann: bets $2,418.66 and is all-in", 2418.66f},
        // A comma not followed by exactly three digits ends the amount.
        {"Ann: bets $12,50", 12},
        {"Ann: bets $1,2345", 1},
        {"Ann: bets $7, then sighs", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The hand is not legal play: Ann never completes her small blind, and in one case she
        // calls on a flop without a bet. The parser takes the amount as the line gives it and does
        // not measure it against the betting, so every case can use the same surroundings.
        const ParsedHandHistory record = parseText(
            "Seat 1: Ann ($5,000,000 in chips)\nSeat 2: Bob ($3,000 in chips)\n"
            "Ann: posts small blind $5\nBob: posts big blind $10\n*** HOLE CARDS ***\n"
            "Bob: checks\n*** FLOP *** [Ah Kd 2c]\n" +
            std::string(c.line) + "\n*** SUMMARY ***\n");
        EXPECT_FLOAT_EQ(record.initialStacks.at("Ann"), 5000000.0f);
        // Stops the case here if the line was dropped, before the first action is indexed.
        ASSERT_EQ(record.flopActions.size(), 1u);
        EXPECT_FLOAT_EQ(record.flopActions[0].amount, c.amount);
    }
}

// A text's record in one string, to compare whole records.
std::string recordText(const ParsedHandHistory& r) {
    // The signs between the fields keep neighbours from running together, so a character that
    // moves from the hero's name to the cards changes the string. A field takes part in the
    // comparisons of this file once it is added here.
    std::string out = r.currencySymbol + "|" + amountText(r.smallBlind) + "/" +
                      amountText(r.bigBlind) + "|" + r.hero + "|" + r.heroCards + "|" + r.board;
    for (const auto& seat : r.seats)
        out += "|" + seat.playerName + "@" + std::to_string(seat.seatNumber) + "/" +
               std::to_string(seat.blindPosition);
    // Each list starts a new line even when it is empty. An action that slips from the flop to the
    // turn therefore changes the string although the actions as a whole are the same.
    for (const auto* list :
         {&r.preflopActions, &r.flopActions, &r.turnActions, &r.riverActions, &r.extraPostings}) {
        out += "\n";
        for (const std::string& line : describe(*list)) out += line + ";";
    }
    for (const float pot :
         {r.potAfterPostings, r.potAfterPreflop, r.potAfterFlop, r.potAfterTurn, r.potAfterRiver})
        out += " " + amountText(pot);
    // The stacks are maps sorted by name, so equal records give equal strings whatever order the
    // seats were read in.
    for (const auto* stacks : {&r.initialStacks, &r.stacksAfterPostings, &r.stacksAfterPreflop,
                               &r.stacksAfterFlop, &r.stacksAfterTurn, &r.stacksAfterRiver})
        for (const auto& entry : *stacks) out += " " + entry.first + "=" + amountText(entry.second);
    return out;
}

// Parses every text file of the fixture directory and keeps the names of those that are read; a
// hand refused with ParseError, such as the one without seat lines, is left out. Another type of
// exception is not caught and fails the calling test. The directory's order is unspecified, so
// callers must not depend on it.
std::vector<std::string> readableFixtures() {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(
             testSupport::sourcePath(CORVANE_HAND_HISTORY_FIXTURES))) {
        if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
        const std::string name = entry.path().filename().string();
        try {
            parseFixture(name);
            out.push_back(name);
        } catch (const ParseError&) {
        }
    }
    return out;
}

// Searches the original text from left to right and builds the result apart, so what it puts in is
// never searched again. That is why "\n" can be replaced by "\n\n": "a\nb" becomes "a\n\nb" and
// the loop ends. The search text must not be empty, since it would match at the same position over
// and over.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    std::string out;
    std::size_t position = 0;
    for (std::size_t found; (found = text.find(from, position)) != std::string::npos;
         position = found + from.size())
        out += text.substr(position, found - position) + to;
    return out + text.substr(position);
}

TEST(SiteHands, DoubledLineBreaksAndCarriageReturnsChangeNothing) {
    const std::vector<std::string> fixtures = readableFixtures();
    // An empty or shortened list would let the loop pass with little or nothing compared. Fourteen
    // are the six readable fixtures of the main parser tests and the eight of the table above.
    ASSERT_GE(fixtures.size(), 14u);
    for (const std::string& name : fixtures) {
        SCOPED_TRACE(name);
        const std::string text = fixtureText(name);
        const std::string expected = recordText(parseText(text));
        EXPECT_EQ(recordText(parseText(replaceAll(text, "\n", "\n\n"))), expected);
        EXPECT_EQ(recordText(parseText(replaceAll(text, "\n", "\r\n"))), expected);
        // The hardest form: blank lines before the first seat, and after each line a carriage
        // return, a line of blank and tab, and an empty line. A line holding nothing but white
        // space must count as empty, and a carriage return must not stick to the last word of a
        // line.
        EXPECT_EQ(recordText(parseText("\n \n" + replaceAll(text, "\n", "\r\n \t\n\n"))), expected);
    }
}

TEST(SiteHands, TableEventsAnywhereChangeNothing) {
    for (const std::string& name : readableFixtures()) {
        SCOPED_TRACE(name);
        const std::string text = fixtureText(name);
        const ParsedHandHistory plain = parseText(text);
        // Taking the first and last seat needs at least one seat, which holds because a text
        // without seat lines is refused and so is not in the list.
        const std::string someone = plain.seats.front().playerName;
        const std::string other = plain.seats.back().playerName;
        // The events use real players at the start of the line, where an action would have its
        // name, and a newcomer who has no seat. The chat line is the trap: behind the player's
        // name it holds a colon, "raises" and two amounts, and must still not become a raise to 9.
        const std::string events = someone + " is sitting out\n" + other + " sits out\n" +
                                   "Newcomer joins the table at seat #9\n" + someone +
                                   " has timed out\n" + other + " is disconnected\n" + other +
                                   " has returned\n" + someone + " said, \"nh: raises 5 to 9\"\n" +
                                   "Newcomer leaves the table\n";
        // After every line from the first posting or the hole cards up to the summary.
        std::string changed;
        // Turns on at the first posting or at the hole cards and off at the summary. The seat
        // lines before and the summary after stay without events.
        bool inHand = false;
        std::size_t position = 0;
        while (position < text.size()) {
            std::size_t end = text.find('\n', position);
            // The end is set behind the line break, so each piece keeps its own break and the
            // pieces joined give the text again. A last line without a break ends at the end of
            // the text.
            end = end == std::string::npos ? text.size() : end + 1;
            const std::string line = text.substr(position, end - position);
            // The summary is looked for before the events are added, the posting after its line is
            // added: no events follow the summary heading, but they do follow the very first
            // posting.
            if (line.find("*** SUMMARY ***") != std::string::npos) inHand = false;
            changed += line;
            if (line.find("posts") != std::string::npos ||
                line.find("*** HOLE CARDS ***") != std::string::npos)
                inHand = true;
            // A last line without a break gets no events, as the first of them would be joined to
            // it and change its words. The line has at least one character here because the loop
            // runs only while text is left.
            if (inHand && line.back() == '\n') changed += events;
            position = end;
        }
        EXPECT_EQ(recordText(parseText(changed)), recordText(plain));
    }
}

// The bound counts characters: a text of kMaxTextLength characters reads as the hand whatever
// their bytes; one character more is refused at once, and the refusal says the text is too long.
TEST(SiteHands, TextsOverTheHandHistoryBoundAreRefusedAtOnce) {
    const std::string hand = fixtureText("threeHanded.txt");
    using backend::handHistoryParser::mainParser::kMaxTextLength;
    struct Padding {
        const char* name;
        std::string character;  // one character, repeated on a line of its own after the hand
    };
    // The three kinds take one, two and four bytes a character. A bound that counted bytes would
    // refuse the second and third long before their number of characters is reached.
    for (const Padding& padding : {Padding{"blank lines", "\n"}, Padding{"two-byte", "\xC3\xA9"},
                                   Padding{"four-byte", "\xF0\x9F\x82\xA1"}}) {
        SCOPED_TRACE(padding.name);
        std::string full = hand + "\n";
        // The hand and the line break added above are counted by their bytes, so the hand itself
        // has to consist of one-byte characters. The loop then adds one character at a time until
        // the text has exactly kMaxTextLength of them.
        for (std::size_t i = hand.size() + 1; i < kMaxTextLength; ++i) full += padding.character;
        // A text exactly at the bound is still accepted, and the padding leaves no trace in the
        // record.
        EXPECT_EQ(recordText(parseText(full)), recordText(parseText(hand)));
        full += padding.character;
        try {
            parseText(full);
            // Reached only if the overlong text was parsed without an exception.
            ADD_FAILURE() << "read";
        } catch (const TextTooLong& error) {
            EXPECT_EQ(error.message, "A hand history is longer than 1,048,576 characters.");
        } catch (const ParseError&) {
            ADD_FAILURE() << "refused as unreadable, not as too long";
        }
    }
}

// Oracle: the tree's only path replayed by the rules of the game (a raise to an amount pays what
// is missing up to it, a call pays what is missing up to the highest stake or the rest of the
// stack, and when a street ends the part of a bet nobody matched goes back). Every player's stack
// at each street's end (before the return, as the record keeps it) must be the record's; the pot
// at the end the summary's "Total pot"; the root pot the dead money; and the tree's actions the
// hand's, in order, with the same raise-to amounts.
struct Replayed {
    // One entry for each street the path ends, from player name to stack. It holds the players who
    // have had a turn by then; the others are not compared.
    std::vector<std::map<std::string, double>> streetStacks;
    double rootPot = 0;
    // Filled when a player is first met on the path, so seats that never act are missing here.
    std::map<std::string, double> rootStacks;
    // The pot after unmatched bets have gone back, unlike the pots of the record, which keep them.
    double finalPot = 0;
    Lines actions;
};

// Follows the tree from the root down, keeping stacks, stakes of the street and pot by player
// number. A player node says who acts, the action node after it moves the money, and a board card
// or the final evaluation closes the street. The numbers come from the rules of play and the
// root's values, not from the record, so that the two can be compared.
Replayed replay(const backend::evFe::Orchestrator& orchestrator) {
    using namespace backend::evFe;
    Replayed out;
    const auto* root = orchestrator.tree.GetRoot();
    std::vector<double> stacks = root->GetStackSizes();
    // What each player has put in on the current street; it goes back to zero when the street
    // ends.
    std::vector<double> invested(stacks.size(), 0.0);
    // The record keeps returned bets as paid; its stacks are compared without the returns.
    std::vector<double> returned(stacks.size(), 0.0);
    double pot = root->GetPotSize();
    out.rootPot = pot;
    std::map<int, std::string> names;
    // No one acts until the first player node sets this. An action node uses it as an index, so on
    // every path a player node has to come first.
    int actor = -1;
    // Notes the stacks, gives back the unmatched part of the highest stake and clears the stakes,
    // in that order. The stacks are noted first because the record shows them before the return.
    // Returns from earlier streets are taken off for the same reason: a player who got 4 back on
    // the flop still counts as having paid it on the turn.
    auto endStreet = [&]() {
        std::map<std::string, double> byName;
        for (const auto& entry : names)
            byName[entry.second] = stacks[entry.first] - returned[entry.first];
        out.streetStacks.push_back(byName);
        // When two stakes are equally high the first one is taken, and the second highest is then
        // the same amount, so nothing goes back.
        std::size_t top = 0;
        for (std::size_t p = 1; p < invested.size(); ++p)
            if (invested[p] > invested[top]) top = p;
        double second = 0;
        for (std::size_t p = 0; p < invested.size(); ++p)
            if (p != top) second = std::max(second, invested[p]);
        // In the big-stack hand Bea bets 20 and Abe calls with his last 18.66. The second highest
        // stake is 18.66, so 1.34 returns to Bea and the pot falls from 4858.66 to 4857.32. All
        // three values are worked out from the stakes, which is why these are cleared last.
        stacks[top] += invested[top] - second;
        returned[top] += invested[top] - second;
        pot -= invested[top] - second;
        std::fill(invested.begin(), invested.end(), 0.0);
    };
    // Takes the first child at every step, which covers the whole tree because a converted hand
    // has a single path. A root without children leaves the loop at once, and the result holds
    // just the root's pot.
    for (const TreeNode* node = root->GetChildren().empty() ? nullptr
                                                            : root->GetChildren().front().get();
         node; node = node->GetChildren().empty() ? nullptr : node->GetChildren().front().get()) {
        switch (node->GetNodeType()) {
            case NodeType::Player: {
                const auto* player = static_cast<const PlayerNode*>(node);
                actor = player->GetPlayer();
                names[actor] = player->GetName().value_or("?");
                // Reads the stack from the root and not from the running stacks, which have
                // changed by the time a player acts for the first time behind others.
                if (!out.rootStacks.count(names[actor]))
                    out.rootStacks[names[actor]] = root->GetStackSize(actor);
                break;
            }
            case NodeType::Action: {
                const auto* action = static_cast<const ActionNode*>(node);
                const auto p = static_cast<std::size_t>(actor);
                double pay = 0;
                std::string text = names[actor] + " ";
                switch (action->GetActionType()) {
                    case ActionType::Raise: {
                        // The node holds the total for the street, so the player pays the
                        // difference. Heads-up with antes, Jo has 20 in as small blind and raises
                        // to 100: he pays 80.
                        const double to = static_cast<const RaiseNode*>(action)->GetRaiseTo();
                        pay = to - invested[p];
                        text += "raise " + amountText(to);
                        break;
                    }
                    case ActionType::Call:
                        // The highest stake on the street less the caller's own, but no more than
                        // the stack. After Kai's raise to 320 Jo has 100 in and pays 220; a short
                        // stack pays what is left and is all-in.
                        pay = std::min(
                            *std::max_element(invested.begin(), invested.end()) - invested[p],
                            stacks[p]);
                        text += "call";
                        break;
                    case ActionType::Check:
                        text += "check";
                        break;
                    case ActionType::Fold:
                        text += "fold";
                        break;
                }
                // The same amount leaves the stack and enters both stake and pot, so the stacks
                // and the pot together stay constant. Checks and folds get here with 0 and change
                // nothing but the list of actions.
                stacks[p] -= pay;
                invested[p] += pay;
                pot += pay;
                out.actions.push_back(text);
                break;
            }
            // When no one can act any more, several of these nodes follow each other. Each still
            // adds an entry, with unchanged stacks and nothing to give back, so the entries stay
            // in step with the record's streets.
            case NodeType::BoardCard:
            case NodeType::EquityEvaluation:
                endStreet();
                break;
            case NodeType::Root:
                break;
        }
    }
    out.finalPot = pot;
    return out;
}

Lines handActions(const ParsedHandHistory& record) {
    Lines out;
    const std::vector<PlayerAction>* streets[] = {&record.preflopActions, &record.flopActions,
                                                  &record.turnActions, &record.riverActions};
    // A card takes two characters, so 6, 8 and 10 are flop, turn and river. Without a board just
    // the preflop actions are used, and a hand that ends on the flop is compared for two streets.
    const std::size_t used = record.board.size() >= 10  ? 4
                             : record.board.size() >= 8 ? 3
                             : record.board.size() >= 6 ? 2
                                                        : 1;
    for (std::size_t s = 0; s < used; ++s) {
        for (const PlayerAction& action : *streets[s]) {
            const std::string& name = action.actionName;
            // The tree knows posts and bets only as raises to an amount, so all three are written
            // the same way here. A call is written without its amount because the record stores
            // what was added and the replay works it out for itself.
            const bool raise = name == "raise" || name == "bet" || name == "post";
            out.push_back(action.playerName + " " +
                          (raise ? "raise " + amountText(action.amount) : name));
        }
    }
    return out;
}

// The summary's "Total pot" amount, or -1 when the text has none.
double totalPotOf(const std::string& text) {
    const std::size_t at = text.find("Total pot ");
    if (at == std::string::npos) return -1;
    // Looks for the first digit, which skips a currency sign of any length in bytes.
    std::size_t position = text.find_first_of("0123456789", at);
    std::string digits;
    for (; position < text.size(); ++position) {
        const char c = text[position];
        // Thousands separators are passed over, and the first character that is neither digit nor
        // point ends the number: "$4,857.32 |" gives 4857.32. At least one digit has to follow
        // "Total pot ", since std::stod throws on an empty string.
        if (c == ',') continue;
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') break;
        digits.push_back(c);
    }
    return std::stod(digits);
}

TEST(SiteHands, EveryConvertedFixtureReplaysTheHand) {
    int converted = 0;
    for (const std::string& name : readableFixtures()) {
        SCOPED_TRACE(name);
        const ParsedHandHistory record = parseFixture(name);
        const auto orchestrator = record.ConvertToEVFEOrchestrator();
        ++converted;
        const Replayed tree = replay(*orchestrator);
        // Compared first, because the money below means little if the path has other actions than
        // the hand.
        EXPECT_EQ(tree.actions, handActions(record));

        // Antes and the posts of joining players are in the pot before the tree begins and belong
        // to no stake. They are added up per player as well, since one player may have more than
        // one.
        double dead = 0;
        std::map<std::string, double> deadOf;
        for (const PlayerAction& posting : record.extraPostings) {
            dead += posting.amount;
            deadOf[posting.playerName] += posting.amount;
        }
        // The blinds must not be in the root pot, as the tree plays them as raises. For the
        // tournament hand this is 40, the four antes, and not 190.
        EXPECT_NEAR(tree.rootPot, dead, 1e-4);
        // A player's stack at the root is the starting stack less that player's own dead money.
        // Looking up a name without any creates an entry of 0, so nothing is taken off.
        for (const auto& entry : tree.rootStacks)
            EXPECT_NEAR(entry.second, record.initialStacks.at(entry.first) - deadOf[entry.first],
                        1e-3)
                << entry.first;

        const std::map<std::string, float>* recordStreets[] = {
            &record.stacksAfterPreflop, &record.stacksAfterFlop, &record.stacksAfterTurn,
            &record.stacksAfterRiver};
        // The list of record streets has four entries, and the loop below uses the tree's street
        // number as its index.
        ASSERT_LE(tree.streetStacks.size(), 4u);
        for (std::size_t s = 0; s < tree.streetStacks.size(); ++s)
            for (const auto& entry : tree.streetStacks[s])
                EXPECT_NEAR(entry.second, recordStreets[s]->at(entry.first), 1e-3)
                    << entry.first << " after street " << s;

        const double total = totalPotOf(fixtureText(name));
        // A hand without a total in its text gives -1 and skips this comparison; a total of 0
        // would still be compared.
        if (total >= 0) {
            EXPECT_NEAR(tree.finalPot, total, 1e-3);
        }
    }
    // Keeps the test from passing on an empty directory or on fixtures that are no longer read.
    EXPECT_GE(converted, 14);
}

}  // namespace

namespace {

// Heads-up, the two blinds and then raises by the minimum, so many that the street holds the
// given number of bets and raises (the posts included).
std::string raiseWar(int raises) {
    // Stacks of 100,000 are far above the highest raise used here, so no raise is all-in and the
    // number of raises is the only thing that varies.
    std::string text =
        "Seat 1: Ann (100,000 in chips)\nSeat 2: Bob (100,000 in chips)\n"
        "Ann: posts small blind 1\nBob: posts big blind 2\n*** HOLE CARDS ***\n";
    // The two posts count as raises, so two fewer are written. Ann takes the odd ones: raise 1 is
    // hers to 4, raise 2 is Bob's to 6. For 30 the last is number 28, Bob's to 58.
    for (int r = 1; r <= raises - 2; ++r)
        text += std::string(r % 2 ? "Ann" : "Bob") + ": raises 2 to " + std::to_string(2 + 2 * r) +
                "\n";
    // The player who did not raise last folds. With 28 raises written that is Ann, with 29 it is
    // Bob. The argument has to be at least 2; at 2 Ann folds her small blind at once.
    return text + std::string((raises - 2) % 2 ? "Bob" : "Ann") + ": folds\n*** SUMMARY ***\n";
}

}  // namespace

TEST(SiteHands, RaiseWarsConvertUpToThirtyRaisesAStreet) {
    // Thirty is the highest number allowed in a street. Replaying it shows that a street at the
    // limit comes through with every raise in place, not merely that the conversion does not
    // throw.
    const ParsedHandHistory allowed = parseText(raiseWar(30));
    const auto orchestrator = allowed.ConvertToEVFEOrchestrator();
    EXPECT_EQ(replay(*orchestrator).actions, handActions(allowed));
    try {
        parseText(raiseWar(31)).ConvertToEVFEOrchestrator();
        // Reached only when 31 were accepted, which would mean the limit had moved or the posts
        // were no longer counted.
        ADD_FAILURE();
    } catch (const backend::handHistoryParser::EvFeConversionError& error) {
        // The error carries the reason and the line apart, so a user can be shown which action
        // went over the limit.
        EXPECT_EQ(error.message, "more than 30 bets and raises in one street");
        // The 31st, the posts being the first two.
        EXPECT_EQ(error.line, "Ann: raises 2 to 60");
    }
}
