/*
 * Checks how training sets and sessions are written to JSON and read back, by comparing texts:
 * whatever is written, read and written again must come out the same. The first half goes through
 * a parsed Json value (readSets, readSessions), the later tests mostly through readTrainingSets
 * and readTrainingSessions, which take the text directly, and several tests hold the two routes
 * against each other. Seeded generators build the valid content; bad, mutated and oversized texts
 * are built as strings so that the refusing error and its message can be pinned. Range trees get a
 * reference of their own, appendedOneByOne, which builds the tree child by child.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/rangeTrainer/trainerTestSupport.h"
#include "backend/serialization/jsonTextBounds.h"
#include "backend/serialization/trainerJson.h"
#include "support/heavyRanges.h"
#include "support/sourceRoot.h"

namespace {

using namespace trainerTest;
using namespace backend::serialization;
using backend::range::HandRangeStringAccessor;
using backend::range::Tree;
using backend::range::TreeRangeNode;
using Sets = std::vector<std::unique_ptr<TrainingSet>>;
using Sessions = std::vector<std::unique_ptr<TrainingSession>>;

// Opened in binary so that line endings arrive untouched, since one test compares the written text
// with these bytes. A file that does not open gives an empty text, not an error here; the tests
// then fail on what they read from it.
std::string builtInSetsText() {
    std::ifstream file(testSupport::sourcePath(CORVANE_TRAINING_SETS_FILE), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Ranges are compared through this text, so two ranges count as equal when they are written the
// same way.
std::string userText(const backend::range::HandRange& range) {
    return HandRangeStringAccessor(range).GetUserString();
}

// Goes through a Json value built for the whole list, as does readSets on the way back. The tests
// of the direct readers use this pair as their yardstick.
std::string writeSets(const std::vector<TrainingSet>& sets) {
    return dumpTrainerJson(toJson(sets));
}
std::vector<TrainingSet> readSets(const std::string& text) {
    return parseTrainingSets(parseTrainerJson(text));
}
std::string writeSessions(const Sessions& sessions) {
    return dumpTrainerJson(toJson(sessions));
}
// The empty Sets stands for no loaded training sets, so the sessions read here can name a set that
// is not there.
Sessions readSessions(const std::string& text) {
    return parseTrainingSessions(parseTrainerJson(text), Sets{});
}

// ----- Random content -----

const char* const kRangeTexts[] = {"",     "AA",          "22+",          "AKs,AQs,KQo",
                                   "T9s",  "22+,A2s+",    "random",       "QQ+,AKs",
                                   "K2o+", "54s,65s,76s", "A2s-A5s,KTo+", "JJ-99"};
// randomRangeText draws an index from 0 to 4 written as numbers, so this list must keep at least
// five entries, and entries added at the end would not be drawn until that bound changes.
const char* const kWeights[] = {"100.0", "75.0", "50.0", "33.3", "12.5"};

// Draws 0, 1 or 2 weight groups. With 0 the result is a bare text such as "22+"; with 2 it may be
// "[50.0]AA[/50.0][12.5]22+[/12.5]". The groups are drawn independently, so they can name the same
// hands twice or hold none, as in "[75.0][/75.0]", and the reader has to cope with both.
std::string randomRangeText(std::mt19937& random) {
    // The distribution includes its upper bound, hence the minus one; without it the index could
    // run one past the array.
    std::uniform_int_distribution<int> text(0, std::size(kRangeTexts) - 1);
    std::uniform_int_distribution<int> groups(0, 2);
    const int n = groups(random);
    if (n == 0) return kRangeTexts[text(random)];
    std::string weighted;
    for (int g = 0; g < n; ++g) {
        const std::string w = kWeights[std::uniform_int_distribution<int>(0, 4)(random)];
        weighted += "[" + w + "]" + kRangeTexts[text(random)] + "[/" + w + "]";
    }
    return weighted;
}

// The bounds are inclusive: without any the value is 0 to 5, with it 0 to 6. This relies on the
// six real seats having the values 0 to 5 and ANY having 6, so reordering or extending Position
// means changing the numbers here.
Position randomSeat(std::mt19937& random, bool any) {
    return static_cast<Position>(std::uniform_int_distribution<int>(0, any ? 6 : 5)(random));
}

// Gives 0 to 3 actions. With any set, up to three of them can sit at ANY, which randomScenario has
// to count before it picks the hero's seat.
std::vector<PlayerAction> randomActions(std::mt19937& random, bool any) {
    std::vector<PlayerAction> actions(std::uniform_int_distribution<int>(0, 3)(random));
    for (PlayerAction& action : actions) {
        action.position = randomSeat(random, any);
        action.action = static_cast<Action>(std::uniform_int_distribution<int>(0, 4)(random));
        // Eighths are exact in binary but a third is not, so the sizes have long fractions: a draw
        // of 20 gives 2.5 + 0.333..., about 2.8333. The range is from a third to fifty and a
        // third.
        action.size = std::uniform_int_distribution<int>(0, 400)(random) / 8.0 + 1.0 / 3.0;
    }
    return actions;
}

// The order matters: the actions come first because the hero's seat depends on how many of them
// are ANY, and the parent's range is set before its children are added and filled.
TrainingScenario randomScenario(std::mt19937& random) {
    TrainingScenario scenario(randomActions(random, true));
    scenario.identifier = "{scenario-" + std::to_string(random() % 1000) + "}";
    // The reader refuses more than four ANY seats, so the hero may take ANY only while a place is
    // left. Three ANY actions still leave one, which makes four in all and stays readable. Drawing
    // without this check would break the round trip as soon as randomActions gave more actions.
    scenario.position = randomSeat(random, scenario.AnySeatCount() < kMaxAnySeats);
    TreeRangeNode* parent =
        backend::range::getRootsFirstChildAsRangeNode(scenario.reactionRangeTree);
    setRange(parent->GetRange(), randomRangeText(random));
    // Built through the tree, so the ranges keep its rules.
    const int reactions = std::uniform_int_distribution<int>(0, 4)(random);
    // The loop only tops up and removes nothing. With the three reaction ranges that FormCases
    // shows for a fresh scenario, draws of 0 to 3 change nothing and a draw of 4 adds one child.
    while (static_cast<int>(parent->GetChildren().size()) < reactions) {
        parent->AddChild<TreeRangeNode>("", true, TreeRangeNode::StandardColor);
    }
    for (const auto& child : parent->GetChildren()) {
        setRange(static_cast<TreeRangeNode&>(*child).GetRange(), randomRangeText(random));
    }
    // The scenario may start with reactions of its own, so they are cleared before 0 to 5 new ones
    // are drawn. The number is independent of the number of reaction ranges on purpose of the
    // format: FormCases shows that a surplus of reactions is kept.
    scenario.actionForReactionRangeIndex.clear();
    for (int i = std::uniform_int_distribution<int>(0, 5)(random); i > 0; --i) {
        scenario.actionForReactionRangeIndex.push_back(
            static_cast<Action>(std::uniform_int_distribution<int>(0, 4)(random)));
    }
    setRange(scenario.GetRangeNodeToTrain()->GetRange(), randomRangeText(random));
    return scenario;
}

// Strings that put the writer to work: an empty one, multi-byte UTF-8, and quotes, a backslash, a
// tab and a newline, which JSON can hold only as escapes.
const char* const kLabels[] = {
    "", "Opening", "Ränge für Späße", "日本語のセット", "\"quoted\" \\ ♠♥", "tab\tand\nnewline"};

// Identifiers come from a pool of 100 and can repeat within a list. The round trip compares sets
// by position, so that does no harm, but a test that looks sets up by identifier could not use
// these as they are.
TrainingSet randomSet(std::mt19937& random) {
    TrainingSet set;
    set.identifier = "{set-" + std::to_string(random() % 100) + "}";
    set.label = kLabels[random() % std::size(kLabels)];
    for (int i = std::uniform_int_distribution<int>(0, 3)(random); i > 0; --i) {
        set.trainingScenarios.push_back(randomScenario(random));
    }
    return set;
}

// Gives two different cards as text, such as "3hAd". A hand with the same card twice is refused by
// the reader, so a plain pair of independent draws would make the session round trip fail now and
// then.
std::string randomHand(std::mt19937& random) {
    static const std::string ranks = "23456789TJQKA";
    static const std::string suits = "dhsc";
    const int first = static_cast<int>(random() % 52);
    int second = static_cast<int>(random() % 51);
    // The second card is drawn from 51 values and those from first upwards move up by one, which
    // leaves out first and keeps the rest equally likely. With first = 5, a draw of 4 stays 4, a
    // draw of 5 becomes 6 and a draw of 50 becomes 51.
    if (second >= first) ++second;
    // A card number is split into 13 ranks per suit: 14 has rank index 1 and suit index 1, which
    // is "3h"; 51 has rank index 12 and suit index 3, which is "Ac".
    return std::string{ranks[first % 13], suits[first / 13], ranks[second % 13],
                       suits[second / 13]};
}

// Sessions are handed out by pointer because the session readers and writers work on lists of
// unique_ptr; tests that need values copy them out.
std::unique_ptr<TrainingSession> randomSession(std::mt19937& random) {
    auto session = std::make_unique<TrainingSession>();
    // The minute is not padded, so "10:7:00" occurs. These tests use the time only as text and
    // would not notice a date that no calendar accepts.
    session->dateTime = "Sun Dec 13 10:" + std::to_string(random() % 60) + ":00 2026";
    // About a third of the sessions name no set and about a quarter of the items below name no
    // scenario. An empty scenario identifier is left out by the writer, so both spellings of an
    // item, with and without the key, occur in the round trip.
    session->trainingSet = random() % 3 == 0 ? "" : "{set-" + std::to_string(random() % 9) + "}";
    for (int i = std::uniform_int_distribution<int>(0, 4)(random); i > 0; --i) {
        TrainingItem item;
        item.dealtHand = randomHand(random);
        item.trainingScenario = random() % 4 == 0 ? "" : "{s" + std::to_string(random() % 9) + "}";
        // Seats of items and of their actions are drawn from the six real ones; ANY belongs to
        // scenarios, where GetVariationCount spreads it over the seats.
        item.position = randomSeat(random, false);
        item.previousActions = randomActions(random, false);
        item.successful = random() % 2 == 0;
        session->trainingItems.push_back(item);
    }
    return session;
}

// ----- Round trips -----

TEST(TrainerJson, RandomSetsAndSessionsWriteReadWriteToTheSameText) {
    // A fixed seed repeats the same content from run to run, so a reported round can be replayed.
    // The engine's numbers are fixed by the C++ standard but the distributions' are not, so
    // another standard library may see other content.
    std::mt19937 random(2024);
    for (int round = 0; round < 60; ++round) {
        std::vector<TrainingSet> sets;
        for (int i = std::uniform_int_distribution<int>(0, 3)(random); i > 0; --i) {
            sets.push_back(randomSet(random));
        }
        const std::string text = writeSets(sets);
        const std::vector<TrainingSet> read = readSets(text);
        // The text comparison comes first and is fatal: equal texts mean equal numbers of sets and
        // scenarios, which the walk below depends on when it steps through both lists together.
        ASSERT_EQ(writeSets(read), text) << "round " << round;
        ASSERT_EQ(read.size(), sets.size());
        for (std::size_t i = 0; i < sets.size(); ++i) {
            EXPECT_EQ(read[i].label, sets[i].label);
            // Advanced by hand at the end of the inner loop, in step with the scenarios read. It
            // stays within the original list only because the written texts were found equal
            // above.
            auto original = sets[i].trainingScenarios.begin();
            for (const TrainingScenario& scenario : read[i].trainingScenarios) {
                EXPECT_EQ(scenario.position, original->position);
                EXPECT_EQ(scenario.previousActions.size(), original->previousActions.size());
                EXPECT_EQ(userText(scenario.GetRangeNodeToTrain()->GetRange()),
                          userText(original->GetRangeNodeToTrain()->GetRange()));
                // Combinations are a sum of fractions, so they are compared with the few units in
                // the last place that EXPECT_DOUBLE_EQ allows, while the range's text has to match
                // exactly.
                EXPECT_DOUBLE_EQ(scenario.GetRangeNodeToTrain()->GetRange().GetCombinations(),
                                 original->GetRangeNodeToTrain()->GetRange().GetCombinations());
                ++original;
            }
        }

        Sessions sessions;
        for (int i = std::uniform_int_distribution<int>(0, 3)(random); i > 0; --i) {
            sessions.push_back(randomSession(random));
        }
        const std::string sessionText = writeSessions(sessions);
        const Sessions readBack = readSessions(sessionText);
        // Fatal for the same reason as with the sets: the loop below indexes readBack by the
        // positions of sessions.
        ASSERT_EQ(writeSessions(readBack), sessionText) << "round " << round;
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            EXPECT_EQ(readBack[i]->trainingSet, sessions[i]->trainingSet);
            EXPECT_EQ(readBack[i]->trainingItems.size(), sessions[i]->trainingItems.size());
        }
    }
}

// Ties the shipped file to both directions of the format. A change to the file's content, its
// layout or the writer's form shows up here.
TEST(TrainerJson, BuiltInSetReadsAsFivePossibleScenariosAndWritesBackByteForByte) {
    const std::string text = builtInSetsText();
    const std::vector<TrainingSet> sets = readSets(text);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].label, "Six-Max Opening Ranges");
    ASSERT_EQ(sets[0].trainingScenarios.size(), 5u);
    std::vector<Position> heroes;
    for (const TrainingScenario& scenario : sets[0].trainingScenarios) {
        EXPECT_TRUE(scenario.IsPossible());
        EXPECT_TRUE(scenario.previousActions.empty());
        // The reactions go with the reaction ranges by index, so node 1, checked next to be empty,
        // is the CALL range: these sets only raise or fold.
        EXPECT_EQ(scenario.actionForReactionRangeIndex, (std::vector<Action>{RAISE, CALL, FOLD}));
        EXPECT_TRUE(scenario.GetReactionRangeNode(1)->GetRange().IsEmpty());
        // 1326 is the number of two-card hands from 52 cards, 52 * 51 / 2, so the range to train
        // is every hand at full weight.
        EXPECT_DOUBLE_EQ(scenario.GetRangeNodeToTrain()->GetRange().GetCombinations(), 1326.0);
        heroes.push_back(scenario.position);
    }
    // The order in the file is checked too. BB is absent: there are no previous actions in these
    // scenarios, and the big blind has nothing to open when the others have folded.
    EXPECT_EQ(heroes, (std::vector<Position>{UTG, MP, CO, BTN, SB}));
    // The file has to be in exactly the writer's form, down to spacing and a possible last
    // newline. After editing it by hand, write it out through the writer or this comparison fails.
    EXPECT_EQ(writeSets(sets), text);
}

// Pins the written form itself, which the round trips cannot: a writer and a reader that changed
// together would still agree with each other but not with texts stored earlier.
TEST(TrainerJson, FormCases) {
    // An empty list is written as null rather than []. The reader takes both as empty, so only the
    // writer's choice is fixed here.
    EXPECT_EQ(writeSets({}), "null");
    EXPECT_TRUE(readSets("null").empty());
    EXPECT_EQ(writeSessions({}), "null");
    EXPECT_TRUE(readSessions("null").empty());
    EXPECT_TRUE(readSets("[]").empty());

    TrainingSet empty;
    empty.identifier = "{x}";
    EXPECT_EQ(dumpTrainerJson(toJson(empty)),
              R"({"identifier":"{x}","label":"","trainingScenarios":null})");

    // A fresh scenario: no previous actions, empty reaction ranges, no names written.
    TrainingScenario scenario;
    // The first range carries two weights while the other two stay empty, so the expected text
    // below covers a weighted range and an empty one in the same tree.
    setRange(scenario.GetReactionRangeNode(0)->GetRange(), "[100.0]AA[/100.0][50.0]KK[/50.0]");
    // The keys come out in alphabetical order at each level and lists without entries as null. The
    // built-in file and rangeNodeText follow the same form, so their texts can be compared
    // directly with what is dumped.
    const std::string written = dumpTrainerJson(toJson(scenario));
    const std::string all = userText(backend::range::HandRange::CreateRandomRange());
    EXPECT_EQ(written,
              R"({"actionForReactionRangeIndex":["RAISE","CALL","FOLD"],"identifier":"",)"
              R"("position":"SB","previousActions":null,"rangeToTrain":{"children":null,)"
              R"("range":")" +
                  all +
                  R"("},"reactionRangeTree":{"children":[{"children":null,)"
                  R"("range":"[100.0]AA[/100.0][50.0]KK[/50.0]"},{"children":null,"range":""},)"
                  R"({"children":null,"range":""}],"range":")" +
                  all + R"("}})");
    const TrainingScenario read = parseTrainingScenario(parseTrainerJson(written));
    EXPECT_EQ(read.GetReactionRangeNode(0)->GetName(), "");
    EXPECT_EQ(userText(read.GetReactionRangeNode(0)->GetRange()),
              "[100.0]AA[/100.0][50.0]KK[/50.0]");
    EXPECT_EQ(dumpTrainerJson(toJson(read)), written);

    // Without "rangeToTrain" the range to train is all hands.
    Json withoutRange = parseTrainerJson(written);
    // Set to AA first, which has 4 * 3 / 2 = 6 combinations, to show that the key is really read.
    // Only then does the 1326 after erasing it prove a default and not a value that was ignored
    // throughout.
    withoutRange["rangeToTrain"]["range"] = "AA";
    EXPECT_DOUBLE_EQ(
        parseTrainingScenario(withoutRange).GetRangeNodeToTrain()->GetRange().GetCombinations(),
        6.0);
    withoutRange.erase("rangeToTrain");
    EXPECT_DOUBLE_EQ(
        parseTrainingScenario(withoutRange).GetRangeNodeToTrain()->GetRange().GetCombinations(),
        1326.0);

    // ANY is a seat for the hero and a previous action.
    Json anySeats = parseTrainerJson(written);
    anySeats["position"] = "ANY";
    anySeats["previousActions"] =
        Json::parse(R"([{"action":"RAISE","position":"ANY","size":2.5}])");
    const TrainingScenario wildcard = parseTrainingScenario(anySeats);
    EXPECT_EQ(wildcard.position, ANY);
    EXPECT_EQ(wildcard.previousActions[0].position, ANY);
    // Two ANY seats, the hero's and the action's, with six seats each: 6 * 6 = 36.
    EXPECT_EQ(wildcard.GetVariationCount(), 36);

    // More reactions than reaction ranges are kept.
    Json moreActions = parseTrainerJson(written);
    // A fourth reaction against three reaction ranges. The surplus entry must not be cut off or
    // refused.
    moreActions["actionForReactionRangeIndex"].push_back("CHECK");
    EXPECT_EQ(parseTrainingScenario(moreActions).actionForReactionRangeIndex.size(), 4u);

    // An item: the empty scenario identifier is left out and read back as empty.
    TrainingItem item;
    item.dealtHand = "AdKs";
    item.position = BB;
    // The written item has no trainingScenario key since the identifier is empty, while
    // previousActions is written as null and successful as false: leaving out applies to the
    // identifier, not to empty values in general.
    EXPECT_EQ(dumpTrainerJson(toJson(item)),
              R"({"dealtHand":"AdKs","position":"BB","previousActions":null,"successful":false})");
    EXPECT_EQ(parseTrainingItem(toJson(item)).trainingScenario, "");

    // A session keeps its set and items whether or not that set is loaded.
    const std::string session =
        R"([{"dateTime":"Sun Dec 13 10:00:00 2026","trainingItems":[{"dealtHand":"AdKs",)"
        R"("position":"BB","previousActions":null,"successful":true,"trainingScenario":"{s}"}],)"
        R"("trainingSet":"{gone}"}])";
    // readSessions passes no sets, so "{gone}" cannot be resolved. The identifier and the items
    // must survive anyway, or a user's history would be lost along with a deleted set.
    const Sessions sessions = readSessions(session);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]->trainingSet, "{gone}");
    ASSERT_EQ(sessions[0]->trainingItems.size(), 1u);
    EXPECT_TRUE(sessions[0]->trainingItems[0].successful);
    EXPECT_EQ(writeSessions(sessions), session);
    // Here the trainingSet key is missing, which reads as an empty identifier. A missing
    // trainingItems, by contrast, is refused, as the list of bad cases shows.
    const Sessions noSet = readSessions(R"([{"dateTime":"d","trainingItems":null}])");
    EXPECT_EQ(noSet[0]->trainingSet, "");
}

// The written form has one range node at the top and range nodes below it, so a tree of another
// shape has no text. The writer must throw rather than drop the nodes that do not fit.
TEST(TrainerJson, WritingATreeOutsideTheRangeNodeFormThrows) {
    Tree twoRoots;
    twoRoots.GetRoot().AddChild<TreeRangeNode>("a", true, TreeRangeNode::StandardColor);
    twoRoots.GetRoot().AddChild<TreeRangeNode>("b", true, TreeRangeNode::StandardColor);
    try {
        // The result is thrown away because the call is expected to throw. FAIL() returns from the
        // test if it does not.
        onlyRangesToJson(twoRoots);
        FAIL();
    } catch (const JSONRangeTreeContainsInvalidNodesError& e) {
        EXPECT_STREQ(e.what(), "range tree rootnode has not exactly one child");
    }
    Tree withFolder;
    // AddChild gives back the new node, so the folder ends up below the range node and not beside
    // it. The tree therefore passes the check for one root child and fails on the node type
    // further down.
    withFolder.GetRoot()
        .AddChild<TreeRangeNode>("a", true, TreeRangeNode::StandardColor)
        ->AddChild<backend::range::TreeFolderNode>("folder");
    try {
        onlyRangesToJson(withFolder);
        FAIL();
    } catch (const JSONRangeTreeContainsInvalidNodesError& e) {
        EXPECT_STREQ(e.what(), "range tree contains non-tree-range-node");
    }
    // A new tree has no child under its root, which is as far from exactly one child as two are.
    EXPECT_THROW(onlyRangesToJson(Tree()), JSONRangeTreeContainsInvalidNodesError);
}

// ----- Bad input -----

enum class Refusal { Values, Library };

// One refused text with the reader to use and the error expected. The kind says which type must
// arrive: Values for JSONFileContainsInvalidValues, Library for an exception of the JSON library
// passed on unchanged.
struct BadCase {
    const char* name;
    // True sends the text to readSessions, false to readSets.
    bool sessions;
    std::string text;
    Refusal kind;
    std::string message;
};

// Starts from a default scenario and sets one member, so whatever the reader refuses is due to
// that member. The value is JSON text and must itself be well formed, since it is parsed here and
// an error would be thrown outside the reader under test; text values therefore bring their own
// quotes.
std::string scenarioText(const std::string& member, const std::string& value) {
    Json scenario = toJson(TrainingScenario());
    scenario[member] = Json::parse(value);
    return R"([{"identifier":"i","label":"l","trainingScenarios":[)" + scenario.dump() + "]}]";
}

// Wraps an innermost node in the given number of parents, so the tree is one deeper than the
// argument: 16 gives 17 levels, which is refused, and 15 gives the 16 that are still read.
std::string nestedRangeTree(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"range":"","children":[)";
    text += R"({"range":"","children":null})";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
}

// The hand goes in as raw JSON, quotes included, which lets a caller pass an empty string as well
// as a wrong one.
std::string itemText(const std::string& hand) {
    return R"([{"dateTime":"d","trainingItems":[{"dealtHand":)" + hand +
           R"(,"position":"BB","previousActions":null,"successful":true}]}])";
}

// Each case is checked for the error's type and its full message. The library's messages are part
// of the expectation, so an update of the JSON library that words them differently needs new texts
// here.
TEST(TrainerJson, BadInputThrowsOneClearError) {
    const std::string anyAction = R"({"action":"CALL","position":"ANY","size":1})";
    const std::vector<BadCase> cases{
        {"seat of an action", false,
         scenarioText("previousActions", R"([{"action":"RAISE","position":"XX","size":1}])"),
         Refusal::Values, "invalid position value"},
        {"action", false,
         scenarioText("previousActions", R"([{"action":"raise","position":"CO","size":1}])"),
         Refusal::Values, "invalid action value"},
        {"hero seat any", false, scenarioText("position", R"("any")"), Refusal::Values,
         "invalid scenario hero position value"},
        {"reaction action", false,
         scenarioText("actionForReactionRangeIndex", R"(["RAISE","BET"])"), Refusal::Values,
         "invalid scenario action value"},
        {"item seat", true,
         R"([{"dateTime":"d","trainingItems":[{"dealtHand":"AdKs","position":"HJ",)"
         R"("previousActions":null,"successful":true}]}])",
         Refusal::Values, "invalid position value"},
        {"size as text", false,
         scenarioText("previousActions", R"([{"action":"RAISE","position":"CO","size":"2.5"}])"),
         Refusal::Library, "[json.exception.type_error.302] type must be number, but is string"},
        {"size as boolean", false,
         scenarioText("previousActions", R"([{"action":"RAISE","position":"CO","size":true}])"),
         Refusal::Library, "[json.exception.type_error.302] type must be number, but is boolean"},
        {"label as number", false, R"([{"identifier":"i","label":5,"trainingScenarios":null}])",
         Refusal::Library, "[json.exception.type_error.302] type must be string, but is number"},
        {"malformed", false, "[{", Refusal::Library,
         "[json.exception.parse_error.101] parse error at line 1, column 3: syntax error while "
         "parsing object key - unexpected end of input; expected string literal"},
        {"comment", false, "/* sets */ null", Refusal::Library,
         "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while "
         "parsing value - invalid literal; last read: '/'"},
        {"object at top level", false, R"({"identifier":"i"})", Refusal::Library,
         "[json.exception.type_error.302] type must be array, but is object"},
        {"list as object", false, R"([{"identifier":"i","label":"l","trainingScenarios":{}}])",
         Refusal::Library, "[json.exception.type_error.302] type must be array, but is object"},
        {"set as number", false, "[5]", Refusal::Library,
         "[json.exception.type_error.304] cannot use at() with number"},
        {"missing label", false, R"([{"identifier":"i","trainingScenarios":null}])",
         Refusal::Values, "missing key: label"},
        {"missing range", false, scenarioText("reactionRangeTree", R"({"children":null})"),
         Refusal::Values, "missing key: range"},
        {"missing items", true, R"([{"dateTime":"d","trainingSet":"s"}])", Refusal::Values,
         "missing key: trainingItems"},
        {"missing successful", true,
         R"([{"dateTime":"d","trainingItems":[{"dealtHand":"AdKs","position":"BB",)"
         R"("previousActions":null}]}])",
         Refusal::Values, "missing key: successful"},
        {"dealt hand one card twice", true, itemText(R"("AdAd")"), Refusal::Values,
         "invalid dealt hand value"},
        {"dealt hand empty", true, itemText(R"("")"), Refusal::Values, "invalid dealt hand value"},
        {"dealt hand bad suit", true, itemText(R"("AxKs")"), Refusal::Values,
         "invalid dealt hand value"},
        {"dealt hand lower-case rank", true, itemText(R"("adks")"), Refusal::Values,
         "invalid dealt hand value"},
        {"dealt hand long", true, itemText(R"("AdKsQh")"), Refusal::Values,
         "invalid dealt hand value"},
        {"range 17 levels", false, scenarioText("reactionRangeTree", nestedRangeTree(16)),
         Refusal::Values, "range tree too deep"},
        {"five ANY seats", false,
         scenarioText("previousActions", "[" + anyAction + "," + anyAction + "," + anyAction + "," +
                                             anyAction + "," + anyAction + "]"),
         Refusal::Values, "too many ANY seats"},
    };
    // An exception of a third type is not caught and fails the test, so a reader cannot let other
    // errors slip out. A text that is read without an error is reported with its name and the
    // remaining cases still run.
    for (const BadCase& c : cases) {
        try {
            if (c.sessions) {
                readSessions(c.text);
            } else {
                readSets(c.text);
            }
            ADD_FAILURE() << c.name << ": read";
        } catch (const JSONFileContainsInvalidValues& e) {
            EXPECT_EQ(c.kind, Refusal::Values) << c.name;
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        } catch (const nlohmann::json::exception& e) {
            EXPECT_EQ(c.kind, Refusal::Library) << c.name;
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
    }
    // The limits themselves are accepted: 16 levels, four ANY seats.
    EXPECT_EQ(readSets(scenarioText("reactionRangeTree", nestedRangeTree(15))).size(), 1u);
    // Four ANY actions beside a hero at SB reach the limit without passing it; the fifth in the
    // cases above is the first one too many.
    EXPECT_EQ(readSets(scenarioText("previousActions", "[" + anyAction + "," + anyAction + "," +
                                                           anyAction + "," + anyAction + "]"))
                  .size(),
              1u);
}

// Seeded mutations of valid texts: each reads, or throws one of the reader's error types.
TEST(TrainerJson, MutatedTextsReadOrThrowTheReadersErrors) {
    // Half of the rounds start from the built-in sets and half from six random sessions, so nearly
    // valid texts get deep into the readers instead of failing at the first character.
    const std::string sets = builtInSetsText();
    std::mt19937 random(99);
    Sessions sessions;
    for (int i = 0; i < 6; ++i) sessions.push_back(randomSession(random));
    const std::string sessionText = writeSessions(sessions);
    // Mostly characters with a meaning in these texts: brackets, quotes, digits, letters of
    // literals and seats. The last two bytes form one UTF-8 letter but are drawn singly, so broken
    // UTF-8 occurs too.
    const std::string alphabet = "{}[]\",:0123456789.-+eE nulltruefalseANYRAISEUTGdhsc\\/\xc3\xa4";
    int read = 0;
    int thrown = 0;
    for (int round = 0; round < 3000; ++round) {
        const bool isSessions = round % 2 == 1;
        std::string text = isSessions ? sessionText : sets;
        // One to four edits per text. Later edits work on the result of earlier ones, so damage
        // can pile up or, now and then, cancel out.
        for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
            const std::size_t at = random() % text.size();
            switch (random() % 4) {
                case 0:
                    text[at] = alphabet[random() % alphabet.size()];
                    break;
                case 1:
                    // The count may reach past the end; erase stops there, as does substr in the
                    // last case. Only the start position has to lie inside the text.
                    text.erase(at, 1 + random() % 8);
                    break;
                case 2:
                    text.insert(at, 1, alphabet[random() % alphabet.size()]);
                    break;
                default: {
                    const std::size_t from = random() % text.size();
                    // Repeats a piece of 1 to 40 characters somewhere else, which yields repeated
                    // keys and values in wrong places. substr makes a copy first, so inserting
                    // into the same string is well defined.
                    text.insert(at, text.substr(from, 1 + random() % 40));
                }
            }
            // The next edit takes a remainder by text.size(), which would divide by zero for an
            // empty text.
            if (text.empty()) text = "[";
        }
        try {
            if (isSessions) {
                readSessions(text);
            } else {
                readSets(text);
            }
            ++read;
        } catch (const JSONFileContainsInvalidValues&) {
            ++thrown;
        } catch (const nlohmann::json::exception&) {
            ++thrown;
        }
    }
    // Guards the test itself: if no mutation were refused, the edits would not be reaching
    // anything that matters.
    EXPECT_GT(thrown, 0);
    // Reached only if no other exception type came out of the readers, since one would have ended
    // the test. The sum confirms that each round took one of the two ways.
    EXPECT_EQ(read + thrown, 3000);
}

// ----- Wide range trees -----

// The 169 hand classes as range text ("AA", "AKs", "AKo", ...).
std::vector<std::string> handClasses() {
    // From the highest rank down, so the higher card comes first in a class. The order is AA, AKs,
    // AKo, AQs, AQo and so on to 22 at index 168, and callers rely on neighbouring indices being
    // different classes.
    const std::string ranks = "AKQJT98765432";
    std::vector<std::string> classes;
    for (std::size_t high = 0; high < ranks.size(); ++high) {
        classes.push_back(std::string(2, ranks[high]));
        // Starting after high takes each pair of ranks once: 13 * 12 / 2 = 78 pairs, suited and
        // offsuit, make 156 classes, and the 13 pairs bring them to 169.
        for (std::size_t low = high + 1; low < ranks.size(); ++low) {
            classes.push_back(std::string{ranks[high], ranks[low], 's'});
            classes.push_back(std::string{ranks[high], ranks[low], 'o'});
        }
    }
    return classes;
}

// Writes a node in the writer's own form, children before range, null for no children and no
// spaces, so the result can be compared with dumped text. The children are leaves. Range texts go
// in as they are, without escaping, so a caller may pass only what can stand inside a JSON string.
std::string rangeNodeText(const std::string& range, const std::vector<std::string>& children) {
    std::string text = R"({"children":)";
    if (children.empty()) {
        text += "null";
    } else {
        text += '[';
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (i > 0) text += ',';
            text += R"({"children":null,"range":")" + children[i] + R"("})";
        }
        text += ']';
    }
    return text + R"(,"range":")" + range + R"("})";
}

// The reader's old way, and the one the range tree itself defines: each child read with its
// range, then appended to its parent through the tree rules, one after the other.
std::string appendedOneByOne(const std::string& range, const std::vector<std::string>& children) {
    // Starts from an exclusive node without a name, like the ones the reader makes, so that the
    // texts of both trees differ only if the ranges do.
    auto parent = std::make_unique<TreeRangeNode>("", true, TreeRangeNode::StandardColor);
    setRange(parent->GetRange(), range);
    for (const std::string& text : children) {
        auto child = std::make_unique<TreeRangeNode>("", true, TreeRangeNode::StandardColor);
        setRange(child->GetRange(), text);
        // The order of the calls decides the result: where full ranges overlap, a later child
        // takes the shared hands and the earlier one keeps the rest, as the changes expected in
        // ReaderTellsTheChangesOfTheTreeRules show.
        parent->AddChildNode(std::move(child));
    }
    return dumpTrainerJson(onlyRangesToJson(*parent));
}

TEST(TrainerJson, TenThousandReactionRangesReadBackAsWritten) {
    // Child i holds hand class i % 169 at 1.6 %: at most 60 children share a class, 96 %.
    const std::vector<std::string> classes = handClasses();
    std::vector<std::string> children;
    // 10000 is 59 * 169 + 29, so the first 29 classes come 60 times and the others 59 times. At
    // 1.6 % each they stay below the parent's 100 %, so no range is cut and the text must come
    // back exactly.
    for (int i = 0; i < 10000; ++i) {
        children.push_back("[1.6]" + classes[static_cast<std::size_t>(i) % 169] + "[/1.6]");
    }
    const std::string all = userText(backend::range::HandRange::CreateRandomRange());
    // The parent holds every hand. A narrower one would cut the children, and the comparison with
    // the original text further down would no longer hold.
    const std::string tree = rangeNodeText(all, children);
    const std::string text = scenarioText("reactionRangeTree", tree);
    const std::vector<TrainingSet> sets = readTrainingSets(text);
    ASSERT_EQ(sets.size(), 1u);
    const TrainingScenario& scenario = sets[0].trainingScenarios.front();
    const auto* parent = backend::range::getRootsFirstChildAsRangeNode(scenario.reactionRangeTree);
    ASSERT_EQ(parent->GetChildren().size(), 10000u);
    // Picks the places where an index could go wrong: the first child, 168 as the last class of
    // the first pass, 169 where the classes start again at AA, one in the middle and the last. The
    // fatal size check above keeps them in range.
    for (std::size_t i : {0u, 168u, 169u, 5000u, 9999u}) {
        EXPECT_EQ(userText(scenario.GetReactionRangeNode(i)->GetRange()), children[i]) << i;
        EXPECT_TRUE(scenario.GetReactionRangeNode(i)->IsExclusive()) << i;
    }
    EXPECT_EQ(dumpTrainerJson(onlyRangesToJson(scenario.reactionRangeTree)), tree);
    // The same text through both routes, the direct reader and the one over a Json value, which
    // must also agree on a tree this wide.
    EXPECT_EQ(writeSets(sets), writeSets(readSets(text)));
}

// Children read at once give the tree that appending them one by one gives, whether or not the
// ranges fit their parent (up to the number of overlapping ranges the reader shares out).
TEST(TrainerJson, WideTreesReadAsAppendedOneByOne) {
    std::mt19937 random(58);
    const std::vector<std::string> classes = handClasses();
    const char* const weights[] = {"100.0", "50.0", "25.0", "12.5", "1.6"};
    for (int round = 0; round < 40; ++round) {
        // Odd rounds draw heavy weights that collide often, and their number of children stays
        // within what the reader shares out. Even rounds draw up to 120 light ones.
        const bool overlapping = round % 2 == 1;
        const int count = overlapping
                              ? 1 + static_cast<int>(random() % kMaxOverlappingTrainerRanges)
                              : 1 + static_cast<int>(random() % 120);
        std::vector<std::string> children;
        for (int i = 0; i < count; ++i) {
            std::string text;
            for (int g = static_cast<int>(random() % 3); g >= 0; --g) {
                // Overlapping rounds use index 0 or 1, which is 100.0 or 50.0, so two children
                // with the same class soon exceed the parent. The others use index 4, 1.6, where a
                // parent at 50.0 has room for 31 such shares of a class.
                const std::string w = weights[overlapping ? random() % 2 : 4];
                // Drawn from all classes, also ones the parents lack, such as 72o. Such hands have
                // to disappear from the child whatever its weight.
                std::string hands = classes[random() % 169];
                if (random() % 3 == 0) hands += "," + classes[random() % 169];
                text += "[" + w + "]" + hands + "[/" + w + "]";
            }
            children.push_back(text);
        }
        const std::string parent =
            random() % 2 == 0 ? "[50.0]22+,A2s+,K2o+[/50.0]" : "22+,A2s+,K2o+";
        const std::string text = rangeNodeText(parent, children);
        // The reference applies the tree rules once per child, the reader to the children of a
        // node together; comparing the dumped texts shows a difference in any child's range as
        // well as in the parent's.
        EXPECT_EQ(dumpTrainerJson(onlyRangesToJson(*parseRange(parseTrainerJson(text)))),
                  appendedOneByOne(parent, children))
            << "round " << round << ": " << text;
    }
}

TEST(TrainerJson, RangeTextsRepeatedAcrossScenariosReadAsEachAppendedOneByOne) {
    // The same texts as parents and as children, capped differently under different parents,
    // in the reaction trees and the ranges to train of many scenarios of one read.
    const std::vector<std::string> texts = {
        "QQ+,AKs", "[50.0]QQ+[/50.0]", "[25.0]AA,KK[/25.0][75.0]AKs[/75.0]", "", "AA", "22+"};
    std::mt19937 random(5858);
    // Keeps the parent and children of each scenario, in order, so that the expected trees can be
    // rebuilt one at a time after the whole text has been read.
    std::vector<std::pair<std::string, std::vector<std::string>>> trees;
    std::string scenarios;
    for (int i = 0; i < 60; ++i) {
        const std::string parent = texts[random() % texts.size()];
        std::vector<std::string> children;
        for (int k = static_cast<int>(random() % 4); k > 0; --k) {
            children.push_back(texts[random() % texts.size()]);
        }
        trees.emplace_back(parent, children);
        Json scenario = toJson(TrainingScenario());
        scenario["identifier"] = std::to_string(i);
        scenario["reactionRangeTree"] = Json::parse(rangeNodeText(parent, children));
        // The range to train uses the first child's text as a top range. The same text thus
        // appears once cut by a parent and once on its own in the same scenario, so a cut range
        // reused in the wrong place would show.
        scenario["rangeToTrain"] =
            Json::parse(rangeNodeText(children.empty() ? parent : children[0], {}));
        if (!scenarios.empty()) scenarios += ',';
        scenarios += scenario.dump();
    }
    const std::vector<TrainingSet> sets = readTrainingSets(
        R"([{"identifier":"i","label":"l","trainingScenarios":[)" + scenarios + "]}]");
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0].trainingScenarios.size(), trees.size());
    std::size_t i = 0;
    for (const TrainingScenario& scenario : sets[0].trainingScenarios) {
        // Indexed in step with the scenarios; the fatal size check above makes sure there is a
        // tree for each of them.
        const auto& [parent, children] = trees[i];
        EXPECT_EQ(dumpTrainerJson(onlyRangesToJson(scenario.reactionRangeTree)),
                  appendedOneByOne(parent, children))
            << i;
        // No children are passed, so the reference is just the text set on a single node, with
        // nothing to cut it.
        EXPECT_EQ(dumpTrainerJson(onlyRangesToJson(scenario.rangeToTrain)),
                  appendedOneByOne(children.empty() ? parent : children[0], {}))
            << i;
        ++i;
    }
}

TEST(TrainerJson, TooManyOverlappingRangesAndTooLargeTextsAreRefused) {
    // Every child holds AA at full weight under a parent of just AA, so each claims all its parent
    // has and the children overlap as much as they can.
    const auto overlapping = [](int count) {
        return scenarioText("reactionRangeTree",
                            rangeNodeText("AA", std::vector<std::string>(count, "AA")));
    };
    EXPECT_EQ(readTrainingSets(overlapping(kMaxOverlappingTrainerRanges)).size(), 1u);
    try {
        readTrainingSets(overlapping(kMaxOverlappingTrainerRanges + 1));
        ADD_FAILURE() << "read";
    } catch (const JSONFileContainsInvalidValues& e) {
        EXPECT_STREQ(e.what(), "too many overlapping ranges");
    }
    // Any number of ranges that fit their parent is read.
    EXPECT_EQ(
        readTrainingSets(scenarioText("reactionRangeTree",
                                      rangeNodeText("AA", std::vector<std::string>(1000, ""))))
            .size(),
        1u);

    // Valid sets padded to one byte over the limit.
    std::string large = builtInSetsText();
    // Blanks after the closing bracket are valid JSON, so the size is the only thing wrong with
    // this text. The built-in sets must be smaller than the limit, otherwise resize would cut them
    // instead of padding.
    large.resize(static_cast<std::size_t>(kMaxImportFileBytes) + 1, ' ');
    try {
        readTrainingSets(large);
        ADD_FAILURE() << "read";
    } catch (const JSONFileContainsInvalidValues& e) {
        EXPECT_STREQ(e.what(), "File is too large.");
    }
    // Takes off the one byte too many. The size equal to the limit is still allowed.
    large.resize(static_cast<std::size_t>(kMaxImportFileBytes));
    EXPECT_EQ(readTrainingSets(large).size(), 1u);
}

// A set's label is read up to the names' length; a longer one refuses the text, with both
// readers.
TEST(TrainerJson, SetLabelsUpToTheNameLimit) {
    const auto labelled = [](const std::string& label) {
        return R"([{"identifier":"i","label":")" + label + R"(","trainingScenarios":null}])";
    };
    // The letter takes two bytes, so this label has kMaxNameLength characters but twice as many
    // bytes. It would be refused if the limit counted bytes.
    std::string twoByte;
    for (std::size_t i = 0; i < kMaxNameLength; ++i) twoByte += "\xc3\xa9";
    for (const std::string& label : {std::string(kMaxNameLength, 'l'), twoByte}) {
        EXPECT_EQ(readTrainingSets(labelled(label)).at(0).label, label);
        EXPECT_EQ(readSets(labelled(label)).at(0).label, label);
    }
    // One character over the limit in one-byte letters, the same after two-byte letters, and a
    // label of a megabyte, which must give the same message and not one about its size.
    for (const std::string& label :
         {std::string(kMaxNameLength + 1, 'l'), twoByte + "l", std::string(1 << 20, 'l')}) {
        for (const bool streamed : {true, false}) {
            try {
                streamed ? readTrainingSets(labelled(label)) : readSets(labelled(label));
                ADD_FAILURE() << "read";
            } catch (const JSONFileContainsInvalidValues& e) {
                EXPECT_STREQ(e.what(), kNameTooLongMessage);
            }
        }
    }
}

// The user's own store may be beyond the limits an import is held to (an older version let the
// sets grow without them): it is read whole. The same text imported is refused, with the message
// of the check that every place where the sets grow makes.
TEST(TrainerJson, OwnStoreBeyondTheImportLimitsIsRead) {
    // Scenarios of five ranges each, one scenario more than the limit takes.
    const std::string scenario = dumpTrainerJson(toJson(TrainingScenario()));
    std::string atLimit = R"([{"identifier":"i","label":"l","trainingScenarios":[)" + scenario;
    // The text already has one scenario, so the count starts at 10 for the second. With a limit of
    // 20 the loop would run for 10, 15 and 20 and leave four scenarios, exactly 20 ranges.
    for (int ranges = 10; ranges <= kMaxTrainerRanges; ranges += 5) atLimit += "," + scenario;
    // Taken before atLimit gets its closing brackets in the next statement, because one more
    // scenario has to go inside the list.
    const std::string manyRanges = atLimit + "," + scenario + "]}]";
    atLimit += "]}]";
    std::string large = builtInSetsText();
    large.resize(static_cast<std::size_t>(kMaxImportFileBytes) + 1, ' ');
    struct Case {
        const char* name;
        std::string text;
        const char* refusal;
    };
    for (const Case& beyond : {Case{"ranges", manyRanges, kTooManyTrainerRangesMessage},
                               Case{"size", large, kFileTooLargeMessage}}) {
        // trainingSetsLimitProblem gives the message or nothing, and value_or turns nothing into
        // an empty string, so a missing refusal shows as a plain mismatch.
        EXPECT_EQ(trainingSetsLimitProblem(beyond.text).value_or(""), beyond.refusal)
            << beyond.name;
        EXPECT_THROW(readTrainingSets(beyond.text), JSONFileContainsInvalidValues) << beyond.name;
        const std::vector<TrainingSet> own = readTrainingSets(beyond.text, TrainerText::OwnStore);
        ASSERT_EQ(own.size(), 1u) << beyond.name;
        const std::string written = writeSets(own);
        // What the own store gives must be storable again: written and read once more, still
        // beyond the import's limit on ranges in the first case, it has to stay the same.
        EXPECT_EQ(writeSets(readTrainingSets(written, TrainerText::OwnStore)), written)
            << beyond.name;
    }
    // At the limit, an import reads it.
    EXPECT_FALSE(trainingSetsLimitProblem(atLimit));
    // The integer division matches the loop that built the text, one scenario for each full five
    // ranges within the limit.
    EXPECT_EQ(readTrainingSets(atLimit).front().trainingScenarios.size(),
              static_cast<std::size_t>(kMaxTrainerRanges / 5));
}

// A range text with the first `tags` classes each at a weight of its own (open is the text of
// each opening bracket).
std::string taggedRangeText(int tags, const std::string& open = "[") {
    const std::vector<std::string> classes = handClasses();
    std::string text;
    for (int k = 0; k < tags; ++k) {
        // Counts in tenths from 1.0 so that no two tags share a weight: k = 0 gives "1.0", 9 gives
        // "1.9", 10 gives "2.0" and 168 gives "17.8". Equal weights would make it unclear how many
        // groups the text brings.
        const std::string weight = std::to_string(1 + k / 10) + "." + std::to_string(k % 10);
        // Past 169 tags the classes start again at AA, still with a new weight. setsOfWeightGroups
        // needs this when its last scenario takes a few tags more than there are classes.
        text += open + weight + "]" + classes[static_cast<std::size_t>(k) % classes.size()] + "[/" +
                weight + "]";
    }
    return text;
}

// Sets whose ranges bring exactly `groups` weight groups: scenarios whose range to train has every
// class at a weight of its own; the last one's bracket opens with `open`.
std::string setsOfWeightGroups(std::int64_t groups, const std::string& open = "[") {
    // Fills whole scenarios first and puts the remainder into the last one. groups must be 0 or at
    // least the number of ranges in a default scenario, because even a scenario without weights
    // brings one group for each of its ranges.
    const Json defaults = toJson(TrainingScenario());
    const std::string dumped = defaults.dump();
    std::int64_t ranges = 0;
    // Counts the ranges in the default scenario's text instead of assuming five. The closing quote
    // is part of the search, so the key rangeToTrain does not match.
    for (std::size_t at = dumped.find("\"range\""); at != std::string::npos;
         at = dumped.find("\"range\"", at + 1))
        ++ranges;
    const auto scenario = [&](int tags, const std::string& bracket) {
        Json value = defaults;
        value["rangeToTrain"] = Json::parse(rangeNodeText(taggedRangeText(tags, bracket), {}));
        return value.dump();
    };
    // 169 tags plus one group for each range, as weightGroupsOfRangeText counts an untagged text
    // as 1: with five ranges a full scenario brings 174.
    const std::int64_t full = 169 + ranges;
    std::int64_t scenarios = groups / full;
    std::int64_t rest = groups - scenarios * full;
    // A remainder below the number of ranges cannot be a scenario of its own, so one full scenario
    // is given back and merged with it. With five ranges, 350 groups are 2 * 174 + 2; that becomes
    // one full scenario and a last one of 176 groups with 171 tags, 174 + 176 = 350.
    if (rest > 0 && rest < ranges) {
        --scenarios;
        rest += full;
    }
    std::string text = R"([{"identifier":"i","label":"l","trainingScenarios":[)";
    for (std::int64_t i = 0; i < scenarios; ++i) text += (i > 0 ? "," : "") + scenario(169, "[");
    if (rest > 0) {
        // The default ranges already bring their own groups, so only the difference is made up of
        // tags.
        text += (scenarios > 0 ? "," : "") + scenario(static_cast<int>(rest - ranges), open);
    }
    return text + "]}]";
}

// The import and the reader of the own store both refuse the text with the weight-group limit's
// message, before anything is built.
void trainerJsonRefusedBeyondTheGroups(const std::string& text, const std::string& name) {
    // Unlike the limits on file size and number of ranges, which the own store may exceed, this
    // one holds for both sources.
    for (const TrainerText source : {TrainerText::Imported, TrainerText::OwnStore}) {
        try {
            readTrainingSets(text, source);
            ADD_FAILURE() << "read " << name;
        } catch (const JSONFileContainsInvalidValues& e) {
            EXPECT_STREQ(e.what(), kTooManyWeightGroupsMessage) << name;
        }
    }
}

// Ranges count what they hold: a table of every class for each weight. A text whose ranges bring
// more than kMaxWeightGroups weight groups is refused before any range is built, by the import
// and by the reader of the user's own store alike, with the limit's message; an escape that may
// stand for a bracket counts as one. At the limit the check passes.
TEST(TrainerJson, RangesBeyondTheWeightGroupLimitAreRefused) {
    EXPECT_EQ(weightGroupsOfRangeText(""), 1);
    EXPECT_EQ(weightGroupsOfRangeText("AA,KK"), 1);
    EXPECT_EQ(weightGroupsOfRangeText("[50.0]AA[/50.0][25.0]KK[/25.0]"), 3);
    // One group for each tag and one for the text itself, hence 170 for 169 tags and 3 for the two
    // tags above.
    EXPECT_EQ(weightGroupsOfRangeText(taggedRangeText(169)), 170);
    for (const std::string& open : {std::string("["), std::string("\\u005b")}) {
        const std::string atLimit = setsOfWeightGroups(kMaxWeightGroups, open);
        EXPECT_FALSE(trainingSetsLimitProblem(atLimit)) << open;
        // A single group more than the text before, so the pair pins the limit exactly and not
        // just its order of magnitude.
        const std::string beyond = setsOfWeightGroups(kMaxWeightGroups + 1, open);
        EXPECT_EQ(trainingSetsLimitProblem(beyond).value_or(""), kTooManyWeightGroupsMessage)
            << open;
        trainerJsonRefusedBeyondTheGroups(beyond, open);
    }
}

// The same ranges written with fractions ("AA:0.010,KK:0.011", as solvers export them) bring the
// same weight groups: beyond the limit they are refused as the tagged texts are, by the import and
// by the reader of the own store, and at the limit they are read.
TEST(TrainerJson, RangesWithFractionsBeyondTheWeightGroupLimitAreRefused) {
    // The same count as for the tagged form. Without this, the texts at and beyond the limit below
    // would not sit where their names say.
    EXPECT_EQ(weightGroupsOfRangeText(testSupport::inFractionsForm(taggedRangeText(169))), 170);
    const std::string atLimit = testSupport::inFractionsForm(setsOfWeightGroups(kMaxWeightGroups));
    // Makes sure the conversion left no tags behind; otherwise the checks below could pass through
    // the brackets alone and say nothing about fractions.
    ASSERT_EQ(atLimit.find("[/"), std::string::npos);
    EXPECT_FALSE(trainingSetsLimitProblem(atLimit));
    const std::string beyond =
        testSupport::inFractionsForm(setsOfWeightGroups(kMaxWeightGroups + 1));
    EXPECT_EQ(trainingSetsLimitProblem(beyond).value_or(""), kTooManyWeightGroupsMessage);
    for (const TrainerText source : {TrainerText::Imported, TrainerText::OwnStore}) {
        try {
            readTrainingSets(beyond, source);
            ADD_FAILURE() << "read";
        } catch (const JSONFileContainsInvalidValues& e) {
            EXPECT_STREQ(e.what(), kTooManyWeightGroupsMessage);
        }
    }
    // An escaped colon or digit is read as the reader reads it.
    std::string escaped = beyond;
    // Goes on six characters further, the length of the escape put in, so the search continues
    // right behind it.
    for (std::size_t at = escaped.find(":0."); at != std::string::npos;
         at = escaped.find(":0.", at + 6)) {
        // Only a colon after a letter or digit belongs to a range, as in "AA:0.010". A colon after
        // a closing quote separates a key from its value and must stay, or the text would no
        // longer be JSON.
        if (std::isalnum(static_cast<unsigned char>(escaped[at - 1]))) {
            escaped.replace(at, 1, "\\u003a");
        }
    }
    EXPECT_EQ(trainingSetsLimitProblem(escaped).value_or(""), kTooManyWeightGroupsMessage);
}

// Every "range" key of a text written another way.
std::string withRangeKeysWritten(const std::string& text, const std::string& key) {
    // The colon is included, so a value that happens to be "range" is left alone. The new key goes
    // in as raw JSON content, so its escapes reach the reader exactly as spelled.
    const std::string plain = "\"range\":";
    const std::string written = "\"" + key + "\":";
    // Built in one pass: replacing in place would move the rest of a text of megabytes once
    // for each key.
    std::string result;
    result.reserve(text.size() + text.size() / 4);
    std::size_t from = 0;
    for (std::size_t at = text.find(plain); at != std::string::npos; at = text.find(plain, from)) {
        // Copies the stretch since the last key, then the new spelling in place of the old; from
        // then marks where the uncopied rest begins.
        result.append(text, from, at - from).append(written);
        from = at + plain.size();
    }
    return result.append(text, from, std::string::npos);
}

// The count before a read takes keys as the JSON reader reads them: "r\u0061nge" is the key
// "range". A text beyond the weight-group limit (or the range limit) whatever the spelling of
// its keys is refused at once by the count, with the limit's message; a key that the reader
// reads as another one is not counted. The JSON library is the oracle of what a key is.
TEST(TrainerJson, TheCountReadsKeysAsTheReaderDoes) {
    const std::string groupsBeyond = setsOfWeightGroups(kMaxWeightGroups + 1);
    const std::string scenario = dumpTrainerJson(toJson(TrainingScenario()));
    std::string rangesBeyond = R"([{"identifier":"i","label":"l","trainingScenarios":[)" + scenario;
    // Runs one step of five further than the loop in OwnStoreBeyondTheImportLimitsIsRead, so this
    // text ends one scenario beyond the limit.
    for (int ranges = 10; ranges <= kMaxTrainerRanges + 5; ranges += 5)
        rangesBeyond += "," + scenario;
    rangesBeyond += "]}]";
    for (const std::string key :
         {"range", "r\\u0061nge", "\\u0072\\u0061\\u006e\\u0067\\u0065",
          "\\u0072\\u0061\\u006E\\u0067\\u0065", "rang\\u0065", "r\\u0061\\u006eg\\u0065",
          "r\\\"ange", "range\\u0000", "ran\\/ge", "\\ud83d\\ude00range", "Range", "rang",
          "\\u0072ange\\t", "r\\u00e1nge"}) {
        const std::string read = Json::parse("\"" + key + "\"").get<std::string>();
        EXPECT_EQ(jsonStringText(key), read) << key;
        const bool isRange = read == "range";
        const std::string groups = withRangeKeysWritten(groupsBeyond, key);
        // For a key that is not range nothing is counted and no problem is reported, although the
        // reader itself would miss the range key: the check looks at limits only.
        EXPECT_EQ(trainingSetsLimitProblem(groups).value_or(""),
                  isRange ? kTooManyWeightGroupsMessage : "")
            << key;
        // Left to the spellings of range, as the helper insists on the limit's message and a text
        // without range keys fails for another reason.
        if (isRange) trainerJsonRefusedBeyondTheGroups(groups, key);
        EXPECT_EQ(trainingSetsLimitProblem(withRangeKeysWritten(rangesBeyond, key)).value_or(""),
                  isRange ? kTooManyTrainerRangesMessage : "")
            << key;
    }
}

// The text of a JSON string's content is the JSON library's reading of it, for every escape and
// pair of escaped halves among plain ASCII and UTF-8.
TEST(TrainerJson, StringTextIsTheLibrarysReading) {
    // Each piece is complete by itself: escapes are whole and the halves of a pair stay together.
    // Any sequence of them is therefore a valid string content, which the library needs to serve
    // as the measure.
    const std::vector<std::string> pieces{"a",
                                          "Z",
                                          "9",
                                          "[",
                                          ":",
                                          "\\\"",
                                          "\\\\",
                                          "\\/",
                                          "\\b",
                                          "\\f",
                                          "\\n",
                                          "\\r",
                                          "\\t",
                                          "\\u0061",
                                          "\\u005B",
                                          "\\u005d",
                                          "\\u003a",
                                          "\\u00e9",
                                          "\\u20AC",
                                          "\\uffff",
                                          "\\u0000",
                                          "\\ud83d\\ude00",
                                          "\\uD834\\uDD1E",
                                          "\xc3\xa9",
                                          "\xf0\x9f\x82\xa1",
                                          " "};
    std::mt19937 random(115);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 12);
    // Zero to twelve pieces, so the empty string occurs and an escape can stand at the start, at
    // the end or next to another. Escaped zero characters are compared as well, because
    // std::string carries its length.
    for (int i = 0; i < 5000; ++i) {
        std::string content;
        for (int n = length(random); n > 0; --n) content += pieces[piece(random)];
        EXPECT_EQ(jsonStringText(content), Json::parse("\"" + content + "\"").get<std::string>())
            << content;
    }
}

// The reader tells what the tree rules change of the reaction ranges it reads, with set, scenario
// and place; the ranges to train and ranges kept as read are not told, and sets without such
// ranges bring no change.
TEST(TrainerJson, ReaderTellsTheChangesOfTheTreeRules) {
    // Puts range before children, the reverse of the writer's order, which the reader has to
    // accept. The children are a JSON list as text, and without them the node is a leaf.
    const auto node = [](const std::string& range, const std::string& children = "null") {
        return R"({"range":")" + range + R"(","children":)" + children + "}";
    };
    // The range to train has a child AA under JJ, which does not fit. It appears in every scenario
    // here, so a change told for it would spoil the expected list.
    const auto scenario = [&](const std::string& tree) {
        return R"({"identifier":"s","position":"UTG","previousActions":null,"rangeToTrain":)" +
               node("JJ", "[" + node("AA") + "]") + R"(,"reactionRangeTree":)" + tree +
               R"(,"actionForReactionRangeIndex":["RAISE","CALL","FOLD"]})";
    };
    // The children divide the parent exactly between them, so nothing is cut and the scenario must
    // not show up among the changes.
    const std::string plain = scenario(node("AA,KK", "[" + node("AA") + "," + node("KK") + "]"));
    // Each child shares hands with the next, and the first and last share QQ. The parent holds
    // every hand, so what the children lose is due to sharing alone.
    const std::string overlap = scenario(node(
        "random", "[" + node("AA,KK,QQ") + "," + node("KK,QQ,JJ") + "," + node("QQ,JJ,TT") + "]"));
    // KK sits one level further down below a node of just AA, and JJ is not in the top range, so
    // both losses are due to the parent and the first needs a path of two steps.
    const std::string deep = scenario(
        node("AA,QQ", "[" + node("AA", "[" + node("AA,KK") + "]") + "," + node("JJ") + "]"));
    const std::string text = R"([{"identifier":"a","label":"A","trainingScenarios":[)" + plain +
                             "]},{\"identifier\":\"b\",\"label\":\"B\",\"trainingScenarios\":[" +
                             plain + "," + overlap + "," + deep + "]}]";
    TrainerRangeChanges changes;
    const std::vector<TrainingSet> sets = readTrainingSets(text, TrainerText::Imported, &changes);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(changes.untold, 0u);
    // What a change should say. set and scenario count from 0, path holds the child indices from
    // the top range node down, and the hands read are divided into kept, shared (lost to a
    // sibling) and outside (not in the parent).
    struct Told {
        std::size_t set, scenario;
        std::vector<std::size_t> path;
        std::string parent, read, kept, shared, outside;
    };
    // Compares as ranges since one range has several spellings, "AA,KK,QQ" and "QQ+" for example,
    // and the reader may choose another than the test.
    const auto same = [](const std::string& a, const std::string& b) {
        backend::range::HandRange first;
        backend::range::HandRange second;
        backend::range::HandRangeStringManipulator(first).SetRangeByUserString(a);
        backend::range::HandRangeStringManipulator(second).SetRangeByUserString(b);
        return first == second;
    };
    // In the overlapping scenario child 0 gives KK and QQ to child 1, child 1 gives QQ and JJ to
    // child 2, and child 2 keeps everything and is not listed. In the deep one {0, 0} comes before
    // {1}: a node's children are told before its next sibling.
    const std::vector<Told> expected{{1, 1, {0}, "random", "AA,KK,QQ", "AA", "KK,QQ", ""},
                                     {1, 1, {1}, "random", "KK,QQ,JJ", "KK", "QQ,JJ", ""},
                                     {1, 2, {0, 0}, "AA", "AA,KK", "AA", "", "KK"},
                                     {1, 2, {1}, "AA,QQ", "JJ", "", "", "JJ"}};
    // Fatal, because the loop reads changes.told by the positions of expected.
    ASSERT_EQ(changes.told.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TrainerRangeChange& got = changes.told[i];
        const Told& want = expected[i];
        EXPECT_EQ(got.set, want.set) << i;
        EXPECT_EQ(got.scenario, want.scenario) << i;
        EXPECT_EQ(got.path, want.path) << i;
        EXPECT_TRUE(same(got.parent, want.parent)) << i << " " << got.parent;
        EXPECT_TRUE(same(got.read, want.read)) << i << " " << got.read;
        EXPECT_TRUE(same(got.kept, want.kept)) << i << " " << got.kept;
        EXPECT_TRUE(same(got.shared, want.shared)) << i << " " << got.shared;
        EXPECT_TRUE(same(got.outside, want.outside)) << i << " " << got.outside;
    }
    // What is told is what was kept.
    const auto& overlapRead = *std::next(sets[1].trainingScenarios.begin(), 1);
    // Here the texts must match exactly: a user who is told what was kept should see the same text
    // in the range itself.
    EXPECT_EQ(
        HandRangeStringAccessor(overlapRead.GetReactionRangeNode(0)->GetRange()).GetUserString(),
        changes.told[0].kept);
    // Beyond the told ones, counted.
    std::string many = R"([{"identifier":"b","label":"B","trainingScenarios":[)" + overlap;
    // Five overlapping scenarios with two changes each make the ten changes that the last check
    // counts on.
    for (int i = 0; i < 4; ++i) many += "," + overlap;
    TrainerRangeChanges counted;
    readTrainingSets(many + "]}]", TrainerText::OwnStore, &counted);
    EXPECT_EQ(counted.told.size(), kToldTrainerRangeChanges);
    // The list stops at its limit but the counting goes on, so told and untold together must give
    // all ten.
    EXPECT_EQ(counted.untold, 10u - kToldTrainerRangeChanges);
}

// Texts that are wide rather than deep. Each is read, or refused as soon as the reader meets what
// it refuses: the texts that end in broken JSON show that nothing after that point was parsed.
TEST(TrainerJson, WideTextsAreReadOrRefusedWhereTheyGoWrong) {
    // Stands at the end of texts that must be refused earlier. A reader that went on would report
    // a parse error instead of the expected message.
    const std::string broken = "[[[ not JSON";
    // The object is left open so that the shapes below can add further keys before closing it.
    const std::string set = R"({"identifier":"i","label":"l","trainingScenarios":null)";
    std::string manyObjects;
    // The loop alone makes as many objects as the limit allows, and the one after it goes beyond.
    for (std::size_t i = 0; i < kMaxTrainerValues; ++i) manyObjects += "{},";
    manyObjects += "{}";
    std::vector<std::string> overlapping(kMaxOverlappingTrainerRanges + 1, "AA");
    std::string overlappingThenBroken = rangeNodeText("AA", overlapping);
    // One more child after the overlapping ones, whose range is not text.
    overlappingThenBroken.insert(overlappingThenBroken.find("],\"range\""),
                                 R"(,{"children":null,"range":5})");
    std::string emptyRanges;
    // Runs once more than the limit, and the parent counts as a range too, so the limit is passed
    // before the broken end is reached.
    for (int i = 0; i <= kMaxTrainerRanges; ++i) emptyRanges += R"({"children":null,"range":""},)";
    emptyRanges += broken;
    struct Shape {
        const char* name;
        bool sessions;
        std::string text;
        const char* refusal;  // nullptr: read
    };
    const std::vector<Shape> shapes{
        {"values under a key the format lacks", false,
         "[" + set + R"(,"unknown":[{"label":[1,{}]},[[]],"x"],"more":{"children":5}}])", nullptr},
        {"values under a key a session lacks", true,
         R"([{"dateTime":"d","trainingItems":null,"unknown":[{"dealtHand":{}},[[]]]}])", nullptr},
        {"values beyond the limit", false, "[" + set + R"(,"unknown":[)" + manyObjects + "]}]",
         kTooManyTrainerValuesMessage},
        {"sets without their keys", false, "[{},{}," + broken, "missing key: label"},
        {"a list where text belongs", false, R"([{"identifier":"i","label":[{},)" + broken,
         "[json.exception.type_error.302] type must be string, but is array"},
        {"items without their keys", true, R"([{"dateTime":"d","trainingItems":[{},)" + broken,
         "missing key: dealtHand"},
        {"ranges beyond the limit", false,
         R"([{"identifier":"i","label":"l","trainingScenarios":[{"reactionRangeTree":)"
         R"({"range":"","children":[)" +
             emptyRanges,
         kTooManyTrainerRangesMessage},
        {"overlapping ranges before the others are read", false,
         scenarioText("reactionRangeTree", overlappingThenBroken), "too many overlapping ranges"},
    };
    for (const Shape& shape : shapes) {
        try {
            if (shape.sessions) {
                readTrainingSessions(shape.text, Sets{});
            } else {
                readTrainingSets(shape.text);
            }
            EXPECT_EQ(shape.refusal, nullptr) << shape.name;
        } catch (const std::exception& e) {
            // Fatal so that a text expected to be read does not go on to compare a message with a
            // null pointer.
            ASSERT_NE(shape.refusal, nullptr) << shape.name << ": " << e.what();
            EXPECT_STREQ(e.what(), shape.refusal) << shape.name;
        }
    }
}

// The readers that parse text and read at once agree with those over a parsed value, also for
// a repeated key (the later value is the one read), and report errors inside the lists.
TEST(TrainerJson, TextReadersAgreeWithValueReaders) {
    const std::string sets = builtInSetsText();
    EXPECT_EQ(writeSets(readTrainingSets(sets)), sets);
    // The key trainingScenarios appears twice, first with a scenario and then as null. A direct
    // reader has already read the scenario when it meets the second key and must drop it again.
    const std::string twice = R"([{"identifier":"i","label":"l","trainingScenarios":[)" +
                              dumpTrainerJson(toJson(TrainingScenario())) +
                              R"(],"trainingScenarios":null}])";
    EXPECT_EQ(writeSets(readTrainingSets(twice)), writeSets(readSets(twice)));
    EXPECT_EQ(writeSets(readTrainingSets(twice)),
              R"([{"identifier":"i","label":"l","trainingScenarios":null}])");

    std::mt19937 random(7);
    Sessions sessions;
    for (int i = 0; i < 20; ++i) sessions.push_back(randomSession(random));
    const std::string text = writeSessions(sessions);
    // writeTrainingSessions takes sessions by value, the Json route takes pointers; the copies let
    // both write the same sessions so that their texts can be compared.
    std::vector<TrainingSession> copies;
    for (const auto& session : sessions) copies.push_back(*session);
    EXPECT_EQ(writeTrainingSessions(copies), text);
    EXPECT_EQ(writeTrainingSessions({}), "null");
    EXPECT_EQ(writeSessions(readTrainingSessions(text, Sets{})), text);
    const std::string repeated =
        R"([{"dateTime":"d","trainingItems":[{"dealtHand":"AdKs","position":"BB",)"
        R"("previousActions":null,"successful":true}],"trainingItems":null},{"dateTime":"e",)"
        R"("trainingItems":[{"dealtHand":"AdKs","position":"BB","previousActions":null,)"
        R"("successful":true}]}])";
    // In the first session a null follows the items and empties the list, and the second session
    // has to keep its own item.
    EXPECT_EQ(writeSessions(readTrainingSessions(repeated, Sets{})),
              writeSessions(readSessions(repeated)));
    // An item that lacks its keys is an error of values, and a number in the place of an item is
    // the library's type error. Both must come out of the nested lists with their type intact.
    EXPECT_THROW(readTrainingSessions(R"([{"dateTime":"d","trainingItems":[{}]}])", Sets{}),
                 JSONFileContainsInvalidValues);
    EXPECT_THROW(readTrainingSessions(R"([{"dateTime":"d","trainingItems":[1]}])", Sets{}),
                 nlohmann::json::exception);
}

// Two stored session lists in one, against a plain search: the first list in its order, then each
// session of the second that no session of the first stands for yet (repeats count one for one).
TEST(TrainerJson, UnionOfSessionListsKeepsEverySessionOfBoth) {
    // The expected list is built by a slow search that is easy to follow, then compared as text
    // with the result of unionOfTrainingSessions.
    std::mt19937 random(11);
    for (int round = 0; round < 60; ++round) {
        // A small pool, so that both lists share sessions and repeat some.
        std::vector<std::unique_ptr<TrainingSession>> pool;
        for (int i = 0; i < 5; ++i) pool.push_back(randomSession(random));
        // Draws with repetition, so a list of up to six sessions from a pool of five can hold one
        // several times, and a count of 0 gives an empty list.
        const auto pick = [&](std::size_t count) {
            std::vector<TrainingSession> picked;
            for (std::size_t i = 0; i < count; ++i) picked.push_back(*pool[random() % pool.size()]);
            return picked;
        };
        const std::vector<TrainingSession> first = pick(random() % 7);
        const std::vector<TrainingSession> second = pick(random() % 7);
        std::vector<TrainingSession> expected = first;
        // A session of the first list can stand for only one of the second. With A, B and A, A the
        // first A is matched, the second finds its partner used, and the result is A, B, A.
        std::vector<bool> used(first.size(), false);
        const auto text = [](const TrainingSession& session) {
            return dumpTrainerJson(toJson(session));
        };
        for (const TrainingSession& session : second) {
            bool matched = false;
            for (std::size_t i = 0; i < first.size() && !matched; ++i) {
                // Sessions are equal when they are written the same way. Setting matched also ends
                // the search, so only one partner is used up.
                if (!used[i] && text(first[i]) == text(session)) used[i] = matched = true;
            }
            if (!matched) expected.push_back(session);
        }
        // In odd rounds an empty first list is the empty string, in even ones the null that the
        // writer gives; both have to mean that there are no sessions.
        const std::string firstText =
            first.empty() && round % 2 ? "" : writeTrainingSessions(first);
        const std::string secondText = writeTrainingSessions(second);
        EXPECT_EQ(unionOfTrainingSessions(firstText, secondText), writeTrainingSessions(expected))
            << "round " << round;
        // A list joined with itself must not grow, even where it repeats a session, because
        // repeats are matched one for one.
        EXPECT_EQ(unionOfTrainingSessions(secondText, secondText), writeTrainingSessions(second));
        EXPECT_EQ(unionOfTrainingSessions("", secondText), writeTrainingSessions(second));
    }
    // A cut-off text has to throw. Taking it for an empty list would silently lose the sessions
    // stored in it.
    EXPECT_THROW(unionOfTrainingSessions("[{\"dateTime\":", "null"), std::exception);
}

}  // namespace
