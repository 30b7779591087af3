// The conversion of parsed hands into EV/FE trees: the line of play on the built tree, ranges,
// stacks and pot, the memento with its copied range trees, and every failure message.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backend/evFe/nodes.h"
#include "backend/evFe/orchestrator.h"
#include "backend/handHistoryParser/parserExceptions.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "backend/serialization/nameLimit.h"
#include "handHistoryTestSupport.h"
#include "support/sourceRoot.h"

namespace {

using backend::evFe::Orchestrator;
using backend::handHistoryParser::EvFeConversionError;
using backend::handHistoryParser::ParsedHandHistory;
using backend::handHistoryParser::ParseError;
using backend::serialization::EvFeInternalTreeMemento;
using handHistoryTest::boardLine;
using handHistoryTest::lineOfPlay;
using handHistoryTest::parseFixture;
using Lines = std::vector<std::string>;

// The Bob, Ann, Cid hand: Cid (hero, a pair of aces) raises, Bob folds, Ann calls; on the flop
// Ann checks, Cid bets, Ann folds.
Lines threeHandedLine() {
    return {"P0 Bob",
            "raise 0.5 [1326]",
            "P1 Ann",
            "raise 1 [1326]",
            "P2 Cid",
            "raise 3 [1]",
            "P0 Bob",
            "fold [1326]",
            "P1 Ann",
            "call [1326]",
            boardLine("AhKd2c", 3),
            "P1 Ann",
            "check [1326]",
            "P2 Cid",
            "raise 4 [1]",
            "P1 Ann",
            "fold [1326]",
            "end"};
}

TEST(HandHistoryConversion, ThreeHandedLineOnTheBuiltTree) {
    const ParsedHandHistory record = parseFixture("threeHanded.txt");
    const std::unique_ptr<Orchestrator> orchestrator = record.ConvertToEVFEOrchestrator();
    EXPECT_EQ(lineOfPlay(*orchestrator), threeHandedLine());
    const auto& root = *orchestrator->tree.GetRoot();
    EXPECT_EQ(root.GetStackSizes(), (std::vector<double>{120, 100, 80}));
    EXPECT_NEAR(root.GetPotSize(), 0.0, 1e-9);
    EXPECT_EQ(orchestrator->tableProperties.numberOfPlayers, 3);
    EXPECT_DOUBLE_EQ(orchestrator->tableProperties.smallBlind, 0.5);
    // Base ranges: the hero's two cards, everybody else all hands.
    const std::vector<double> combinations = {1326, 1326, 1};
    for (int player = 0; player < 3; ++player)
        EXPECT_EQ(backend::range::getRootsFirstChildAsRangeNode(
                      orchestrator->rangeTrees[static_cast<std::size_t>(player)])
                      ->GetRange()
                      .GetCombinations(),
                  combinations[static_cast<std::size_t>(player)]);
}

TEST(HandHistoryConversion, HeroRangeIsHisTwoCards) {
    ParsedHandHistory record = parseFixture("threeHanded.txt");
    record.heroCards = "AsAd";
    const auto orchestrator = record.ConvertToEVFEOrchestrator();
    EXPECT_EQ(lineOfPlay(*orchestrator), threeHandedLine());
    // Only the hero's own range nodes hold the one hand.
    const auto& base =
        backend::range::getRootsFirstChildAsRangeNode(orchestrator->rangeTrees[2])->GetRange();
    EXPECT_EQ(base.GetCombinations(), 1.0);
    EXPECT_TRUE(
        base.ContainsHand(backend::intensiveCalculations::getBoardFromNonSeperatedString("AsAd")));
    record.hero = "Bob";
    record.heroCards = "QsQc";
    const Lines bobAsHero = lineOfPlay(*record.ConvertToEVFEOrchestrator());
    EXPECT_EQ(bobAsHero.at(1), "raise 0.5 [1]");
    EXPECT_EQ(bobAsHero.at(5), "raise 3 [1326]");
}

TEST(HandHistoryConversion, MementoWithCopiedRangeTrees) {
    const ParsedHandHistory record = parseFixture("threeHanded.txt");
    std::unique_ptr<EvFeInternalTreeMemento> memento;
    std::vector<backend::range::Tree> rangeTrees(1);
    record.ConvertToEVFEMemento(memento, rangeTrees);
    ASSERT_TRUE(memento);
    ASSERT_EQ(rangeTrees.size(), 4u);
    ASSERT_EQ(memento->GetRangeTrees().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(memento->GetRangeTrees()[i], &rangeTrees[i + 1]);

    // Poured into another orchestrator, the memento gives the same line, table and stacks.
    Orchestrator loaded(1, 2, 2, 0, "");
    loaded.LoadFromMemento(*memento);
    EXPECT_EQ(lineOfPlay(loaded), threeHandedLine());
    EXPECT_EQ(loaded.tableProperties.numberOfPlayers, 3);
    EXPECT_EQ(loaded.tree.GetRoot()->GetStackSizes(), (std::vector<double>{120, 100, 80}));

    // A failed conversion leaves both outputs alone.
    ParsedHandHistory broken = record;
    broken.board = "AhAh2c";
    const EvFeInternalTreeMemento* before = memento.get();
    EXPECT_THROW(broken.ConvertToEVFEMemento(memento, rangeTrees), EvFeConversionError);
    EXPECT_EQ(memento.get(), before);
    EXPECT_EQ(rangeTrees.size(), 4u);
}

TEST(HandHistoryConversion, InitialPotLeavesTheBlindsOut) {
    ParsedHandHistory record = parseFixture("threeHanded.txt");
    record.potAfterPostings = 1.6f;
    const auto orchestrator = record.ConvertToEVFEOrchestrator();
    EXPECT_NEAR(orchestrator->tree.GetRoot()->GetPotSize(), 0.1, 1e-6);
}

TEST(HandHistoryConversion, LinesOfTheOtherFixtures) {
    struct Case {
        const char* fixture;
        Lines line;
    };
    const Case cases[] = {
        // Heads-up from a blinds header: the button posts the small blind and acts first.
        {"blindsHeaderHeadsUp.txt",
         {"P0 Dee", "raise 1 [1]", "P1 Cid", "raise 2 [1326]", "P0 Dee", "raise 6 [1]", "P1 Cid",
          "call [1326]", boardLine("9s8s2h", 3), "P1 Cid", "check [1326]", "P0 Dee", "check [1]",
          boardLine("9s8s2hJd", 4), "P1 Cid", "raise 10 [1326]", "P0 Dee", "fold [1]", "end"}},
        // An eight-character board: flop and turn nodes, no river node.
        {"turnEndsHand.txt",
         {"P0 Bob",
          "raise 0.5 [1326]",
          "P1 Ann",
          "raise 1 [1]",
          "P2 Cid",
          "fold [1326]",
          "P0 Bob",
          "call [1326]",
          "P1 Ann",
          "check [1]",
          boardLine("AhKd2c", 3),
          "P0 Bob",
          "check [1326]",
          "P1 Ann",
          "check [1]",
          boardLine("AhKd2cTh", 4),
          "P0 Bob",
          "raise 2 [1326]",
          "P1 Ann",
          "fold [1]",
          "end"}},
        {"dollarsHeadsUp.txt",
         {"P0 Bob",
          "raise 0.25 [1326]",
          "P1 Ann",
          "raise 0.5 [1]",
          "P0 Bob",
          "raise 1.5 [1326]",
          "P1 Ann",
          "raise 6 [1]",
          "P0 Bob",
          "call [1326]",
          boardLine("Qs7h2d", 3),
          "P1 Ann",
          "raise 5 [1]",
          "P0 Bob",
          "call [1326]",
          boardLine("Qs7h2dTh", 4),
          "P1 Ann",
          "check [1]",
          "P0 Bob",
          "check [1326]",
          boardLine("Qs7h2dTh3c", 5),
          "P1 Ann",
          "raise 9 [1]",
          "P0 Bob",
          "fold [1326]",
          "end"}},
        // Names that begin other names keep their own actions.
        {"bobAndBobby.txt",
         {"P0 Bob",
          "raise 1 [1326]",
          "P1 Bob Smith",
          "raise 2 [1326]",
          "P2 Ann",
          "raise 6 [1326]",
          "P3 Bobby",
          "call [1]",
          "P0 Bob",
          "fold [1326]",
          "P1 Bob Smith",
          "call [1326]",
          boardLine("Td5c4h", 3),
          "P1 Bob Smith",
          "check [1326]",
          "P2 Ann",
          "raise 10 [1326]",
          "P3 Bobby",
          "raise 30 [1]",
          "P1 Bob Smith",
          "fold [1326]",
          "P2 Ann",
          "fold [1326]",
          "end"}},
        {"suitFirstCards.txt",
         {"P0 Hero", "raise 0.5 [1]", "P1 Ann", "raise 1 [1326]", "P0 Hero", "call [1]", "P1 Ann",
          "check [1326]", boardLine("Td9c2s", 3), "P1 Ann", "check [1326]", "P0 Hero", "check [1]",
          "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        ParsedHandHistory record = parseFixture(c.fixture);
        // River actions without a river card are not used.
        if (record.board.size() < 10) record.riverActions.push_back({"Nobody", "bet", "", 5, true});
        EXPECT_EQ(lineOfPlay(*record.ConvertToEVFEOrchestrator()), c.line);
    }
}

// Every broken fixture with what becomes of it: a parse error, a hand accepted without its
// summary, or the conversion's message.
TEST(HandHistoryConversion, BrokenFixtures) {
    const std::string parseError = "ParseError";
    const std::string converts = "converts";
    struct Case {
        const char* fixture;
        std::string outcome;
    };
    const Case cases[] = {
        {"seatWithoutStack", parseError},
        {"seatStackUnreadable", parseError},
        {"seatNoBlankAfterColon", parseError},
        {"endsBeforeHoleCards", parseError},
        {"noBlinds", parseError},
        {"onlySmallBlindPosted", parseError},
        {"postingWithoutAmount", parseError},
        {"heroCardsTooShort", parseError},
        {"heroCardTooLong", parseError},
        {"heroCardBadTen", parseError},
        {"boardEndsAfterSuit", parseError},
        {"boardBadTen", parseError},
        // An amount past the largest float would be written as an infinite amount.
        {"stackTooLarge", parseError},
        {"potTooLarge", "amounts too large"},
        {"noSummary", converts},
        {"streetsCutShort", converts},
        {"oneSeat", "number of found players less than 2"},
        {"elevenSeats", "number of found players greater than 10"},
        {"bigBlindPostedFirst", "actions do not start with small blind post"},
        {"secondPostNotBigBlind", "actions do not start with big blind post"},
        {"unseatedPlayerPreflop", "action found for player that has no stack size given"},
        {"unseatedPlayerOnFlop", "action found for player without number"},
        {"flopTooEarly", "flop node creation failed"},
        {"turnTooEarly", "turn node creation failed"},
        {"riverTooEarly", "river node creation failed"},
        {"handNotFinished", "end node creation failed, action chain does not seem to be complete"},
        {"onlyBlindsPosted", "end node creation failed, action chain does not seem to be complete"},
        {"actionOutOfTurn", "player node creation failed"},
        {"checkFacingBet", "action node creation failed"},
        {"boardCardTwice", "invalid board cards"},
        {"boardNoCard", "invalid board cards"},
        {"heroCardOnBoard", "invalid hero cards"},
        {"heroCardsNoCards", "invalid hero cards"},
        // Hands a tree cannot replay are refused with the reason, never turned into another hand.
        {"boardRunTwice", "the board was run twice, and a tree holds one board only"},
        {"smallBlindNotPosted", "actions do not start with small blind post"},
        {"joiningPostStaysLive",
         "a blind posted on joining the table is live, which a tree cannot show"},
        {"raiseBelowMinimum", "the tree's stack of Ann differs from the hand's after the preflop"},
        {"foldOfAllInPlayer", "action found for player who is all in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::string outcome;
        try {
            const ParsedHandHistory record =
                parseFixture(std::string("broken/") + c.fixture + ".txt");
            std::unique_ptr<EvFeInternalTreeMemento> memento;
            std::vector<backend::range::Tree> rangeTrees;
            record.ConvertToEVFEMemento(memento, rangeTrees);
            outcome = memento ? converts : "no memento";
        } catch (const ParseError&) {
            outcome = parseError;
        } catch (const EvFeConversionError& error) {
            outcome = error.message;
        }
        EXPECT_EQ(outcome, c.outcome);
    }
}

// The players' names become the tree's player labels: a hand whose player is named beyond the
// names' length is refused with that reason; one at the limit converts with the name.
TEST(HandHistoryConversion, PlayerNamesUpToTheNameLimit) {
    const std::string text = handHistoryTest::fixtureText("threeHanded.txt");
    const auto renamed = [&text](const std::string& name) {
        std::string changed;
        std::size_t from = 0;
        for (std::size_t at = text.find("Ann"); at != std::string::npos;
             at = text.find("Ann", from)) {
            changed += text.substr(from, at - from) + name;
            from = at + 3;
        }
        return changed + text.substr(from);
    };
    const std::string longest(backend::serialization::kMaxNameLength, 'a');
    const auto orchestrator =
        handHistoryTest::parseText(renamed(longest)).ConvertToEVFEOrchestrator();
    bool found = false;
    for (const backend::evFe::TreeNode* node = orchestrator->tree.GetRoot(); node != nullptr;
         node = node->GetChildren().empty() ? nullptr : node->GetChildren().front().get()) {
        if (const auto* player = dynamic_cast<const backend::evFe::PlayerNode*>(node))
            found = found || player->GetName().value_or("") == longest;
    }
    EXPECT_TRUE(found);
    try {
        handHistoryTest::parseText(renamed(longest + "a")).ConvertToEVFEOrchestrator();
        FAIL();
    } catch (const EvFeConversionError& error) {
        EXPECT_EQ(error.message, backend::serialization::kNameTooLongMessage);
    }
}

TEST(HandHistoryConversion, RecordsThatNoTextGives) {
    // A player without a stack of his own and an empty record never get past the checks.
    ParsedHandHistory empty;
    try {
        empty.ConvertToEVFEOrchestrator();
        FAIL();
    } catch (const EvFeConversionError& error) {
        EXPECT_EQ(error.message, "number of found players less than 2");
    }
    ParsedHandHistory sameName = parseFixture("threeHanded.txt");
    sameName.initialStacks.erase("Cid");
    sameName.initialStacks.erase("Ann");
    try {
        sameName.ConvertToEVFEOrchestrator();
        FAIL();
    } catch (const EvFeConversionError& error) {
        EXPECT_EQ(error.message, "action found for player that has no stack size given");
    }
}

}  // namespace

// A refusal names the line of the hand it stopped at: the action that cannot follow, the first
// bet or raise past the street's bound, the last line of a street whose money the tree reads
// otherwise, or the last action read before a board or an end that cannot follow (a blind post
// when nothing followed the posts); a refusal of the whole hand names none.
TEST(HandHistoryConversion, RefusalsNameTheLineTheyStoppedAt) {
    struct Case {
        const char* fixture;
        const char* line;
    };
    const Case cases[] = {
        {"unseatedPlayerOnFlop", "Dee: bets 2"},
        {"actionOutOfTurn", "Ann: checks"},
        {"checkFacingBet", "Cid: checks"},
        {"foldOfAllInPlayer", "Ann: folds"},
        {"raiseBelowMinimum", "Cid: folds"},
        {"handNotFinished", "Cid: raises 2 to 3"},
        {"onlyBlindsPosted", "Ann: posts big blind 1"},
        {"flopTooEarly", "Bob: folds"},
        {"turnTooEarly", "Bob: bets 2"},
        {"riverTooEarly", "Bob: checks"},
        {"oneSeat", ""},
        {"boardNoCard", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const ParsedHandHistory record = parseFixture(std::string("broken/") + c.fixture + ".txt");
        try {
            record.ConvertToEVFEOrchestrator();
            ADD_FAILURE() << "converted";
        } catch (const EvFeConversionError& error) {
            EXPECT_EQ(error.line, c.line) << error.message;
        }
    }
}

// A paste of several hands: as many hands as blocks of seat lines, the first one ending where
// the second one's header begins; the first hand alone converts to the tree of that hand.
TEST(HandHistoryConversion, PastesOfSeveralHandsAreCountedAndCutAfterTheFirst) {
    using backend::handHistoryParser::mainParser::findPastedHands;
    const std::string headsUp = handHistoryTest::fixtureText("dollarsHeadsUp.txt");
    const std::string threeHanded = handHistoryTest::fixtureText("threeHanded.txt");
    // The heads-up hand cut after its turn line.
    const std::string cut = headsUp.substr(0, headsUp.find("*** RIVER"));
    // Seat lines without "in chips" ("Seat 3: Zoë ($200)"), and summaries whose seat lines carry
    // amounts too ("collected ($12)", "showed [Ah Kd] and won ($4)") and name the button.
    const std::string zoe = handHistoryTest::fixtureText("stacksWithoutInChips.txt");
    const std::string zoeShowdown =
        handHistoryTest::fixtureText("stacksWithoutInChipsShowdown.txt");
    struct Case {
        const char* what;
        std::string text;
        std::size_t count;
        std::string first;
    };
    const Case cases[] = {
        {"one hand", headsUp, 1, headsUp},
        {"two hands", headsUp + threeHanded, 2, headsUp},
        {"two hands with blank lines between", headsUp + "\n\n" + threeHanded, 2, headsUp + "\n"},
        {"three hands", threeHanded + headsUp + headsUp, 3, threeHanded},
        {"a cut hand then a whole one", cut + threeHanded, 2, cut},
        {"two hands without \"in chips\"", zoe + zoeShowdown, 2, zoe},
        {"three hands without \"in chips\"", zoe + zoeShowdown + zoe, 3, zoe},
        {"a hand without \"in chips\", then one with", zoe + threeHanded, 2, zoe},
        {"a hand with \"in chips\", then one without", threeHanded + zoe, 2, threeHanded},
        {"no hand", "no seats here\n", 0, "no seats here\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hands = findPastedHands(c.text);
        EXPECT_EQ(hands.count, c.count);
        const std::string first = c.text.substr(0, hands.firstLength);
        EXPECT_EQ(first.substr(0, c.first.size()), c.first);
        // Nothing of the next hand's lines is left in the first.
        EXPECT_LE(first.size(), c.first.size() + 1);
        if (c.count == 0) continue;
        EXPECT_EQ(hands.firstLine, c.first.substr(0, c.first.find('\n')));
        EXPECT_EQ(lineOfPlay(*handHistoryTest::parseText(first).ConvertToEVFEOrchestrator()),
                  lineOfPlay(*handHistoryTest::parseText(c.first).ConvertToEVFEOrchestrator()));
    }
    // A hand whose header the count does not know begins after the summary's seat lines all the
    // same.
    const std::string unknownHeader =
        "Table Fir, game 2002\n" + zoeShowdown.substr(zoeShowdown.find("Seat 1:"));
    const auto afterUnknownHeader = findPastedHands(zoe + unknownHeader);
    EXPECT_EQ(afterUnknownHeader.count, 2u);
    EXPECT_EQ(lineOfPlay(*handHistoryTest::parseText(
                              (zoe + unknownHeader).substr(0, afterUnknownHeader.firstLength))
                              .ConvertToEVFEOrchestrator()),
              lineOfPlay(*handHistoryTest::parseText(zoe).ConvertToEVFEOrchestrator()));
    // A summary under another heading is a summary all the same.
    std::string otherHeading = zoe;
    otherHeading.replace(otherHeading.find("*** SUMMARY ***"), 15, "--- Summary ---");
    EXPECT_EQ(findPastedHands(otherHeading).count, 1u);
    EXPECT_EQ(findPastedHands(otherHeading + zoeShowdown).count, 2u);
    // Every fixture, of every site's shape and the broken ones, is one hand (or none) whole.
    for (const char* folder : {"", "broken/"}) {
        const std::filesystem::path path =
            std::filesystem::path(testSupport::sourcePath(CORVANE_HAND_HISTORY_FIXTURES)) / folder;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            if (entry.path().extension() != ".txt") continue;
            SCOPED_TRACE(entry.path().string());
            const std::string text =
                handHistoryTest::fixtureText(folder + entry.path().filename().string());
            const auto hands = findPastedHands(text);
            EXPECT_LE(hands.count, 1u);
            EXPECT_EQ(hands.firstLength, text.size());
        }
    }
}
