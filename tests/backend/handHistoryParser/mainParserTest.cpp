// The parser on the fixtures of tests/data/handHistory: seats, blinds, postings, hero cards,
// boards and the actions of each street.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/handHistoryParser/parserExceptions.h"
#include "handHistoryTestSupport.h"

namespace {

using backend::handHistoryParser::ParsedHandHistory;
using backend::handHistoryParser::ParseError;
using backend::handHistoryParser::PlayerAction;
using backend::handHistoryParser::PlayerSeatPosition;
using handHistoryTest::describe;
using handHistoryTest::parseFixture;
using handHistoryTest::parseText;

// Writes each seat as number, name and blind position with a blank behind it, in the vector's own
// order, so one string comparison covers order, names and positions together. The expected strings
// therefore end in a blank, and an empty list gives an empty string.
std::string seatsOf(const std::vector<PlayerSeatPosition>& seats) {
    std::string out;
    for (const PlayerSeatPosition& seat : seats)
        out += std::to_string(seat.seatNumber) + ":" + seat.playerName + "/" +
               std::to_string(seat.blindPosition) + " ";
    return out;
}

// A button on seat 4 makes the blinds wrap round the table: seat 6 gets position 0, seat 1
// position 1 and the button itself 2. The list stays in seat order, so the positions in it read 1,
// 2, 0.
TEST(HandHistoryParser, ThreeHandedButtonLineFirst) {
    const ParsedHandHistory record = parseFixture("threeHanded.txt");
    // Seats 1, 4 and 6 with the button on 4: seat 6 posts the small blind, seat 1 the big one.
    EXPECT_EQ(seatsOf(record.seats), "1:Ann/1 4:Cid/2 6:Bob/0 ");
    EXPECT_EQ(record.currencySymbol, "");
    EXPECT_FLOAT_EQ(record.initialStacks.at("Bob"), 120.0f);
    EXPECT_FLOAT_EQ(record.smallBlind, 0.5f);
    EXPECT_FLOAT_EQ(record.bigBlind, 1.0f);
    EXPECT_EQ(record.hero, "Cid");
    EXPECT_EQ(record.heroCards, "AdAs");
    EXPECT_EQ(record.board, "AhKd2c");
    // A post or raise carries the player's total for the street, a call only what it adds: Ann has
    // 1 in, Cid raises to 3, so her call is 2.
    EXPECT_EQ(describe(record.preflopActions),
              (std::vector<std::string>{"Bob post (small blind) 0.500000",
                                        "Ann post (big blind) 1.000000", "Cid raise 3.000000",
                                        "Bob fold", "Ann call 2.000000"}));
    EXPECT_EQ(describe(record.flopActions),
              (std::vector<std::string>{"Ann check", "Cid bet 4.000000", "Ann fold"}));
    EXPECT_TRUE(record.turnActions.empty());
    EXPECT_TRUE(record.riverActions.empty());
    // Pots: 1.5 posted, 3 + 2 preflop, 4 on the flop.
    EXPECT_FLOAT_EQ(record.potAfterPostings, 1.5f);
    EXPECT_FLOAT_EQ(record.potAfterPreflop, 6.5f);
    // Cid's bet of 4 finds no caller, yet the record keeps it as paid: 6.5 + 4 = 10.5 in the pot,
    // and the 4 is also gone from his stack below.
    EXPECT_FLOAT_EQ(record.potAfterFlop, 10.5f);
    EXPECT_FLOAT_EQ(record.stacksAfterPreflop.at("Ann"), 97.0f);
    EXPECT_FLOAT_EQ(record.stacksAfterFlop.at("Cid"), 73.0f);
    // Folded players leave the list, but the others keep the position they had at the start. With
    // Bob gone the positions begin at 1, so they can't be used as indexes into this list.
    EXPECT_EQ(seatsOf(record.playersAfterPreflop), "1:Ann/1 4:Cid/2 ");
    EXPECT_EQ(seatsOf(record.playersAfterFlop), "4:Cid/2 ");
}

TEST(HandHistoryParser, DollarsHeadsUpToTheRiver) {
    const ParsedHandHistory record = parseFixture("dollarsHeadsUp.txt");
    EXPECT_EQ(record.currencySymbol, "$");
    EXPECT_FLOAT_EQ(record.initialStacks.at("Bob"), 12.5f);
    // The seats are ordered by seat number, so seat 3 comes before seat 5 and Bob is at index 0.
    EXPECT_EQ(record.seats.at(0).playerName, "Bob");
    EXPECT_EQ(record.seats.at(0).seatNumber, 3u);
    // Heads-up the button posts the small blind.
    EXPECT_EQ(seatsOf(record.seats), "3:Bob/0 5:Ann/1 ");
    EXPECT_EQ(record.hero, "Ann");
    EXPECT_EQ(record.heroCards, "AhKd");
    EXPECT_EQ(record.board, "Qs7h2dTh3c");
    // Bob's call is 6 - 1.5 = 4.5. His post of 0.25 is already inside the 1.5 he raised to and
    // must not be taken off a second time.
    EXPECT_EQ(describe(record.preflopActions),
              (std::vector<std::string>{"Bob post (small blind) 0.250000",
                                        "Ann post (big blind) 0.500000", "Bob raise 1.500000",
                                        "Ann raise 6.000000", "Bob call 4.500000"}));
    // Index 3 is Ann's raise to 6, behind the two posts and Bob's raise.
    EXPECT_TRUE(record.preflopActions.at(3).hasTo);
    EXPECT_EQ(describe(record.riverActions),
              (std::vector<std::string>{"Ann bet 9.000000", "Bob fold"}));
    // Ann's raise to 6 counts 5.5 after her post of 0.5; Bob's 1.5 minus 0.25 plus his call.
    EXPECT_FLOAT_EQ(record.stacksAfterPreflop.at("Ann"), 20.0f - 0.5f - 5.5f);
    EXPECT_FLOAT_EQ(record.stacksAfterPreflop.at("Bob"), 12.5f - 0.25f - 1.25f - 4.5f);
    // The turn adds no money, so its pot equals the one after the flop.
    EXPECT_FLOAT_EQ(record.potAfterTurn, record.potAfterFlop);
}

TEST(HandHistoryParser, BigBlindRaiseCountsWhatItAdds) {
    // Preflop the big blind Ann, who posted 1, raises to 6: 5 for the street and for her stack.
    const ParsedHandHistory record = parseText(
        "Seat 1 is the button\nSeat 1: Bob (50 in chips)\nSeat 2: Ann (40 in chips)\n"
        "Bob: posts small blind 0.50\nAnn: posts big blind 1\n*** HOLE CARDS ***\n"
        "Bob: calls 0.50\nAnn: raises 4 to 6\nBob: folds\n*** SUMMARY ***\n");
    // 40 - 1 posted - 5 for the raise = 34. Neither the 4 nor the 6 of the line is what she pays:
    // the payment is the raise-to amount less what she already has in on this street.
    EXPECT_FLOAT_EQ(record.stacksAfterPreflop.at("Ann"), 34.0f);
    EXPECT_FLOAT_EQ(record.potAfterPreflop, 1.5f + 0.5f + 5.0f);
    EXPECT_EQ(record.preflopActions.at(3).actionName, "raise");
    // The action keeps the raise-to amount of 6 although pot and stack move by 5. Code that adds
    // up action amounts has to take off the earlier stake itself.
    EXPECT_FLOAT_EQ(record.preflopActions.at(3).amount, 6.0f);
}

// The posts must look like posts read from lines of their own: first among the preflop actions,
// counted in the pot as 1 + 2 = 3, and taken into account by the calls. Cid's call is 6 - 2 = 4
// because his big blind is already in.
TEST(HandHistoryParser, BlindsHeaderMakesUpThePostsHeadsUp) {
    const ParsedHandHistory record = parseFixture("blindsHeaderHeadsUp.txt");
    EXPECT_FLOAT_EQ(record.smallBlind, 1.0f);
    EXPECT_FLOAT_EQ(record.bigBlind, 2.0f);
    EXPECT_EQ(seatsOf(record.seats), "2:Dee/0 7:Cid/1 ");
    // The small blind's post comes first, the button's in a heads-up hand.
    EXPECT_EQ(describe(record.preflopActions),
              (std::vector<std::string>{"Dee post (small blind) 1.000000",
                                        "Cid post (big blind) 2.000000", "Dee raise 6.000000",
                                        "Cid call 4.000000"}));
    EXPECT_FLOAT_EQ(record.potAfterPostings, 3.0f);
    // Eight characters are four cards, flop and turn: Dee folds on the turn, so no river card is
    // expected.
    EXPECT_EQ(record.board, "9s8s2hJd");
    EXPECT_EQ(describe(record.turnActions),
              (std::vector<std::string>{"Cid bet 10.000000", "Dee fold"}));
}

// The record has one notation for cards, rank and then suit, whatever order the text uses.
TEST(HandHistoryParser, SuitFirstCards) {
    const ParsedHandHistory record = parseFixture("suitFirstCards.txt");
    EXPECT_EQ(record.hero, "Hero");
    EXPECT_EQ(record.heroCards, "AhKs");
    EXPECT_EQ(record.board, "Td9c2s");
}

TEST(HandHistoryParser, HeroCardsInEveryNotation) {
    struct Case {
        const char* line;
        const char* cards;
    };
    // Beyond the notation, the two cards are put in order: the higher rank first, so "Kd Ah"
    // becomes "AhKd", and within a pair the diamond before the club, so "Ac, Ad" becomes "AdAc". A
    // ten is shortened from "S10" to "Ts". Lower-case ranks are left in the order and spelling of
    // the text, which is why "kd ah" stays "kdah".
    const Case cases[] = {
        {"Dealt to Hero [Kd Ah]", "AhKd"},  {"Dealt to Hero [HA SK]", "AhKs"},
        {"Dealt to Hero [AhKd]", "AhKd"},   {"Dealt to Hero [ Ac, Ad ]", "AdAc"},
        {"Dealt to Hero [S10 D9]", "Ts9d"}, {"Dealt to Hero [kd ah]", "kdah"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The text has neither a button line nor a "HOLE CARDS" heading, so the "Dealt to" line
        // has to be found without either of them.
        const ParsedHandHistory record =
            parseText(std::string("Seat 1: Hero (10 in chips)\nSeat 2: Ann (10 in chips)\n"
                                  "Hero: posts small blind 1\nAnn: posts big blind 2\n") +
                      c.line + "\nHero: folds\n*** SUMMARY ***\n");
        EXPECT_EQ(record.hero, "Hero");
        EXPECT_EQ(record.heroCards, c.cards);
    }
}

TEST(HandHistoryParser, BoardGrowsStreetByStreet) {
    // Both players have 2 in when this part ends, so preflop is closed and a street heading can
    // follow directly.
    const std::string head =
        "Seat 1: Bob (10 in chips)\nSeat 2: Ann (10 in chips)\nBob: posts small blind 1\n"
        "Ann: posts big blind 2\n*** HOLE CARDS ***\nBob: calls 1\nAnn: checks\n";
    EXPECT_EQ(parseText(head + "*** FLOP *** [Ah Kd 2c]\n*** SUMMARY ***\n").board, "AhKd2c");
    // The usual turn heading repeats the flop in its first bracket and has the new card in the
    // second. The next case has the new card alone. Both must give the same eight characters, so
    // the flop may not be added twice.
    EXPECT_EQ(
        parseText(head + "*** FLOP *** [Ah Kd 2c]\n*** TURN *** [Ah Kd 2c] [Th]\n*** SUMMARY ***\n")
            .board,
        "AhKd2cTh");
    EXPECT_EQ(
        parseText(head + "*** FLOP *** [Ah Kd 2c]\n*** TURN *** [Th]\n*** SUMMARY ***\n").board,
        "AhKd2cTh");
    // A "[" without a later "]" takes the rest of the line.
    EXPECT_EQ(parseText(head + "*** FLOP *** [Ah Kd 2c\n*** SUMMARY ***\n").board, "AhKd2c");
}

TEST(HandHistoryParser, HandEndingAfterTheFlopWithoutSummary) {
    const ParsedHandHistory record = parseFixture("endsAfterFlop.txt");
    EXPECT_EQ(record.board, "AhKd2c");
    EXPECT_EQ(describe(record.flopActions),
              (std::vector<std::string>{"Bob check", "Ann bet 2.000000", "Cid call 2.000000",
                                        "Bob fold"}));
    EXPECT_TRUE(record.turnActions.empty());
    EXPECT_TRUE(record.riverActions.empty());
    // Streets that were not played take over the last pot, so the later pots can be read whatever
    // street the hand ended on.
    EXPECT_FLOAT_EQ(record.potAfterTurn, record.potAfterFlop);
    // 3 from before the flop, then Ann's bet of 2 and Cid's call of 2.
    EXPECT_FLOAT_EQ(record.potAfterFlop, 3.0f + 4.0f);
}

// A text without seats is refused with an exception, not returned as an empty record. Callers may
// count on at least one seat in a record they get.
TEST(HandHistoryParser, TextWithoutSeatLines) {
    EXPECT_THROW(parseFixture("noSeatLines.txt"), ParseError);
    EXPECT_THROW(parseText(""), ParseError);
}

TEST(HandHistoryParser, NamesThatBeginOtherNames) {
    std::string text = handHistoryTest::fixtureText("bobAndBobby.txt");
    ParsedHandHistory record;
    // The parser is called directly and not through parseText because it takes the text by
    // reference, and the text is looked at again afterwards: the lines must have their colon
    // behind the whole name.
    backend::handHistoryParser::mainParser::parseHandHistory(text, record);
    EXPECT_NE(text.find("\nBobby: calls 6\n"), std::string::npos);
    EXPECT_NE(text.find("\nBob Smith: checks\n"), std::string::npos);
    EXPECT_NE(text.find("\nBob: folds\n"), std::string::npos);
    EXPECT_EQ(record.heroCards, "QhQc");
    // If a shorter name won, the call of 6 would go to Bob instead of Bobby, and Bob Smith's call
    // of 4 to Bob as well.
    EXPECT_EQ(
        describe(record.preflopActions),
        (std::vector<std::string>{"Bob post (small blind) 1.000000",
                                  "Bob Smith post (big blind) 2.000000", "Ann raise 6.000000",
                                  "Bobby call 6.000000", "Bob fold", "Bob Smith call 4.000000"}));
    EXPECT_EQ(describe(record.flopActions),
              (std::vector<std::string>{"Bob Smith check", "Ann bet 10.000000",
                                        "Bobby raise 30.000000", "Bob Smith fold", "Ann fold"}));
    EXPECT_EQ(seatsOf(record.playersAfterFlop), "1:Bobby/2 ");
}

TEST(HandHistoryParser, ColonStepTakesTheLongestNameOnly) {
    ParsedHandHistory record;
    // The stacks are the one part of the record filled in, so they are where the step gets its
    // names. They are a map sorted by name, in which "Bob" comes before "Bob Smith": taking the
    // first name that fits would give "Bob: Smith folds".
    record.initialStacks = {{"Bob", 1.0f}, {"Bobby", 1.0f}, {"Bob Smith", 1.0f}};
    struct Case {
        const char* before;
        const char* after;
    };
    // A name counts at the start of a line, or of the text, and with a blank behind it. In "Bob
    // Smithers" the longer "Bob Smith" fails on the letters that follow, so "Bob" is taken.
    // "Bobcat", a name with nothing after it, a name in mid-line and one that has its colon stay
    // as they are.
    const Case cases[] = {
        {"x\nBob folds\n", "x\nBob: folds\n"},
        {"x\nBobby folds\n", "x\nBobby: folds\n"},
        {"x\nBob Smith folds\n", "x\nBob Smith: folds\n"},
        {"x\nBob Smithers folds\n", "x\nBob: Smithers folds\n"},
        {"x\nBob: folds\n", "x\nBob: folds\n"},
        {"x\nBobcat folds\n", "x\nBobcat folds\n"},
        {"x\nBob\n", "x\nBob\n"},
        {"x folds Bob calls\n", "x folds Bob calls\n"},
        {"Bob folds", "Bob: folds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // The step edits the string in place, so each case works on a fresh copy.
        std::string text = c.before;
        backend::handHistoryParser::mainParser::addColonToPlayerNames(text, record);
        EXPECT_EQ(text, c.after);
    }
}

TEST(HandHistoryParser, NamelessFoldLinesGoToTheCurrentActor) {
    // "fold" alone on a line folds the player whose turn it is.
    const ParsedHandHistory record = parseText(
        "Seat 1 is the button\nSeat 1: Bob (10 in chips)\nSeat 2: Ann (10 in chips)\n"
        "Seat 3: Cid (10 in chips)\nAnn: posts small blind 1\nCid: posts big blind 2\n"
        "*** HOLE CARDS ***\nfold\nfold\n*** SUMMARY ***\n");
    // With the button on seat 1, Bob opens preflop and Ann in the small blind is next. The turn
    // has to move on after the first nameless fold, or both would go to Bob.
    EXPECT_EQ(describe(record.preflopActions),
              (std::vector<std::string>{"Ann post (small blind) 1.000000",
                                        "Cid post (big blind) 2.000000", "Bob fold", "Ann fold"}));
}

TEST(HandHistoryParser, TolerantLineHandling) {
    // Lines it cannot read are dropped: a bet without amount, words it does not know.
    const ParsedHandHistory record = parseText(
        "Seat 1: Bob (10 in chips)\nSeat 2: Ann (10 in chips)\nBob: posts small blind 1\n"
        "Ann: posts big blind 2\n*** HOLE CARDS ***\nBob: raises\nBob: shows [Ah Kd]\n"
        "Bob: Allin 10\nAnn: calls 8\nAnn collected 20 from pot\n*** SUMMARY ***\n");
    // "Allin 10" is read as a raise to 10, Bob's whole stack with the 1 he posted, so Ann's call
    // is 10 - 2 = 8. The raise without an amount just before leaves no action behind.
    EXPECT_EQ(describe(record.preflopActions),
              (std::vector<std::string>{"Bob post (small blind) 1.000000",
                                        "Ann post (big blind) 2.000000", "Bob raise 10.000000",
                                        "Ann call 8.000000"}));
}

TEST(HandHistoryParser, SeatLinesWithAndWithoutCurrency) {
    struct Case {
        const char* seat;
        const char* name;
        const char* currency;
        float stack;
    };
    // The literals with a currency sign of several bytes are split after the last escape because a
    // hex escape takes every hex digit that follows: written in one piece, "\xAC7" would be read
    // as a single escape.
    const Case cases[] = {
        {"Seat 3: Bob ($12.50 in chips)", "Bob", "$", 12.5f},
        {"Seat 3: Bob (1500 in chips)", "Bob", "", 1500.0f},
        {"Seat 3: Bob (\xE2\x82\xAC"
         "7.25 in chips)",
         "Bob", "\xE2\x82\xAC", 7.25f},
        {"Seat 3: Bob (\xC2\xA3"
         "40 in chips)",
         "Bob", "\xC2\xA3", 40.0f},
        {"Seat 3: Bob (\xC2\xA5"
         "900 in chips)",
         "Bob", "\xC2\xA5", 900.0f},
        {"Seat 3: Bob (.5 in chips)", "Bob", "", 0.5f},
        // The blank after the colon and one more blank at each end of the name go.
        {"Seat 3:  Bob  (20 in chips)", "Bob ", "", 20.0f},
        // The stack's bracket is the last before "in chips"; names may hold brackets and digits.
        {"Seat 3: Bob (UK) ($5 in chips)", "Bob (UK)", "$", 5.0f},
        {"Seat 3: Bob (2) (1,500 in chips) is sitting out", "Bob (2)", "", 1500.0f},
    };
    // Ann's seat line has no currency and comes first, so a symbol in the record can only stem
    // from the line under test. No one posts, and the blinds come from the "Game Blinds" header.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seat);
        // The currency is the one of the last seat line.
        const ParsedHandHistory record =
            parseText("Seat 1: Ann (30 in chips)\n" + std::string(c.seat) +
                      "\nGame Blinds(1/2)\n*** HOLE CARDS ***\n");
        // An assertion, since the lines below index the second seat.
        ASSERT_EQ(record.seats.size(), 2u);
        EXPECT_EQ(record.currencySymbol, c.currency);
        EXPECT_EQ(record.seats[1].seatNumber, 3u);
        EXPECT_EQ(record.seats[1].playerName, c.name);
        EXPECT_FLOAT_EQ(record.initialStacks.at(c.name), c.stack);
    }
}

TEST(HandHistoryParser, NeverSpinsOnAFailedStream) {
    // The amount after "$" cannot be read: the stream fails without reaching the end of the text;
    // the parse ends with what was read before.
    const ParsedHandHistory record = parseText(
        "Seat 1: Bob ($10 in chips)\nSeat 2: Ann ($10 in chips)\nBob: posts small blind $1\n"
        "Ann: posts big blind $2\n*** HOLE CARDS ***\nBob: calls $1\nAnn: raises $x to $6\n"
        "Bob: folds\n*** SUMMARY ***\n");
    // Reading stops at the bad amount, so Bob's fold after it is missing too, while the three
    // actions before it are kept.
    EXPECT_EQ(describe(record.preflopActions),
              (std::vector<std::string>{"Bob post (small blind) 1.000000",
                                        "Ann post (big blind) 2.000000", "Bob call 1.000000"}));
    // Blinds in a header that cannot be read: the stream fails in the header scan.
    EXPECT_THROW(parseText("Seat 1: Bob (10 in chips)\nSeat 2: Ann (10 in chips)\n"
                           "Game Blinds(x/y)\nBob: posts small blind 1\n*** HOLE CARDS ***\n"),
                 ParseError);
}

TEST(HandHistoryParser, NamelessFoldWithoutSmallBlindSeat) {
    // No button line: no seat posts the small blind, so a nameless fold that opens the flop has
    // nobody to go to and is dropped.
    const ParsedHandHistory record = parseText(
        "Seat 1: Bob (10 in chips)\nSeat 2: Ann (10 in chips)\nSeat 3: Cid (10 in chips)\n"
        "Bob: posts small blind 1\nAnn: posts big blind 2\n*** HOLE CARDS ***\nCid: calls 2\n"
        "Bob: calls 1\nAnn: checks\n*** FLOP *** [Ah Kd 2c]\nfold\nAnn: checks\n*** SUMMARY ***\n");
    // The dropped fold must not take Ann's turn or end the street: her check on the next line is
    // still read.
    EXPECT_EQ(describe(record.flopActions), (std::vector<std::string>{"Ann check"}));
    EXPECT_EQ(record.board, "AhKd2c");
}

}  // namespace
