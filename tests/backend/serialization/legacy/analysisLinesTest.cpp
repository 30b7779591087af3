/*
 * Checks the line analysis code from its smallest parts up: the texts of streets, sequences and
 * actions, the model operations on lines and variants, and the figures that Calculate derives. In
 * the Calculate tests the first action is followed by the reactions; their combination counts
 * become shares, and the shares weight the EVs, give the fold equities and appear as terms in
 * evStructure. Expected texts and error messages are compared to the last character, so a change
 * of wording or spacing fails just as a wrong number does. Each test builds its own objects and
 * needs no order among the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/serialization/legacy/analysisLines.h"

namespace {

using Action = LineAction::Action;
using Street = Line::Street;
using Sequence = ActionSequence;

// A call that returns normally gives "no error", so a missing throw shows up as a text mismatch.
// An exception that is not a std::runtime_error passes through and is reported by gtest itself.
std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

// Fields not named here keep the defaults of LineAction. The tests also build the first action
// with it, where the numbers are not meant as a reaction's.
LineAction reaction(Action code, unsigned combinations, float ev1, float ev2) {
    LineAction action;
    action.action = code;
    action.rangeCombinations = combinations;
    action.EV_P1 = ev1;
    action.EV_P2 = ev2;
    return action;
}

// The casts rely on the enumerators being numbered from 0 without gaps. A new enumerator needs the
// bound of its loop raised, or it stays untested.
TEST(AnalysisLineTexts, EveryValueRoundTripsThroughItsText) {
    for (int value = 0; value < 4; ++value) {
        const auto street = static_cast<Street>(value);
        EXPECT_EQ(getStreetByString(getStreetStringByEnum(street)), street);
    }
    for (int value = 0; value < 6; ++value) {
        const auto sequence = static_cast<Sequence>(value);
        EXPECT_EQ(getActionSequenceByString(getActionSequenceStringByEnum(sequence)), sequence);
    }
    for (int value = 0; value < 13; ++value) {
        const auto action = static_cast<Action>(value);
        EXPECT_EQ(GetActionFromString(GetActionStringFromEnum(action)), action);
    }
    // A round trip would still pass if two texts were swapped in both directions, so some texts
    // are also fixed literally.
    EXPECT_EQ(getStreetStringByEnum(Street::River), "River");
    EXPECT_EQ(getActionSequenceStringByEnum(Sequence::bs), "bs");
    EXPECT_EQ(GetActionStringFromEnum(Action::xbrf), "xbrf");
    EXPECT_EQ(GetActionStringFromEnum(Action::rsc), "rsc");
}

TEST(AnalysisLineTexts, ReadingAcceptsTheTwoShortFormsAndFallsBackForSequences) {
    // The short forms are for reading only: "xbr" is written back as "xbrf" and "rs" as "rsc".
    EXPECT_EQ(GetActionFromString("xbr"), Action::xbrf);
    EXPECT_EQ(GetActionFromString("rs"), Action::rsc);
    // The start of the text decides, so "bsx" reads as bs. Whatever fits nothing, such as the lone
    // "b", the empty text or the upper-case "XC", becomes xf instead of an error.
    const std::vector<std::pair<std::string, Sequence>> sequences{
        {"bs", Sequence::bs}, {"bsx", Sequence::bs}, {"xcanything", Sequence::xc},
        {"b", Sequence::xf},  {"", Sequence::xf},    {"xf", Sequence::xf},
        {"zz", Sequence::xf}, {"XC", Sequence::xf}};
    for (const auto& [text, expected] : sequences)
        EXPECT_EQ(getActionSequenceByString(text), expected) << text;
    // Six is one past the last sequence. It gives an empty text, whereas streets and actions throw
    // for such values.
    EXPECT_EQ(getActionSequenceStringByEnum(static_cast<Sequence>(6)), "");
}

TEST(AnalysisLineTexts, UnknownTextsAndValuesFailWithTheirMessages) {
    // The messages repeat the input unchanged. "River " keeps its trailing blank, so texts are not
    // trimmed before the lookup, and "RS" fails although "rs" is accepted, so case counts.
    const std::vector<std::pair<std::function<void()>, std::string>> cases{
        {[] { getStreetByString("preflop"); }, "Unknown Street: preflop"},
        {[] { getStreetByString("River "); }, "Unknown Street: River "},
        {[] { getStreetStringByEnum(static_cast<Street>(4)); }, "Unknown Street 4"},
        {[] { GetActionFromString("RS"); }, "Unknown Action RS"},
        {[] { GetActionFromString(""); }, "Unknown Action "},
        {[] { GetActionStringFromEnum(static_cast<Action>(13)); }, "Unknown Action w/number: 13"},
        {[] { GetActionStringFromEnum(static_cast<Action>(-1)); }, "Unknown Action w/number: -1"},
    };
    for (const auto& [call, message] : cases) EXPECT_EQ(errorOf(call), message);
}

TEST(AnalysisLineModel, ConstructorsSetTheirFields) {
    const LineVariant variant("v", Sequence::bc, "Player1");
    EXPECT_EQ(variant.name, "v");
    EXPECT_EQ(variant.GetActionSequence(), Sequence::bc);
    EXPECT_EQ(variant.player1sEffectiveStackSize, 100.0f);
    EXPECT_EQ(variant.player2sEffectiveStackSize, 100.0f);
    EXPECT_EQ(variant.deadmoney, 0.0f);
    EXPECT_TRUE(variant.actions.empty());

    // The two leading flags get opposite values, so swapping them in the constructor would show.
    const LineAction action(true, false, "verb", Action::rc, "addition", "QQ", true);
    EXPECT_TRUE(action.firstToAct);
    EXPECT_FALSE(action.IsPlayer1FirstToAct());
    EXPECT_EQ(action.verb, "verb");
    EXPECT_EQ(action.addition, "addition");
    EXPECT_EQ(action.range, "QQ");
    EXPECT_TRUE(action.needsOwnSize);
    EXPECT_EQ(action.size, 0.0f);

    // Two entries agree in name and player, to show that one call of DeleteVariant removes the
    // first match and leaves the second: the list becomes Player2, Player1.
    std::vector<LineVariant> variants{LineVariant("a", Sequence::xf, "Player1"),
                                      LineVariant("a", Sequence::xf, "Player2"),
                                      LineVariant("a", Sequence::xf, "Player1")};
    Line line("line", Street::Turn, Sequence::xr, &variants);
    ASSERT_EQ(line.variants.size(), 3u);
    EXPECT_EQ(line.street, Street::Turn);
    line.DeleteVariant("a", "Player1");
    ASSERT_EQ(line.variants.size(), 2u);
    EXPECT_EQ(line.variants[0].forPlayer, "Player2");
    // An entry for Player2 exists but none named "b": a matching player alone removes nothing.
    line.DeleteVariant("b", "Player2");
    EXPECT_EQ(line.variants.size(), 2u);
    // A null list of variants is allowed and means none.
    EXPECT_TRUE(Line("empty", Street::Flop, Sequence::xf, nullptr).variants.empty());
}

TEST(AnalysisLineModel, SwapParentRangeAndRake) {
    LineVariant variant;
    variant.actions = {LineAction(), LineAction()};
    // The default flag is false, so the two actions start out opposite and a swap must flip each
    // of them; a second swap restores the start.
    variant.actions[1].SetPlayer1FirstToAct(true);
    variant.SwapPlayers();
    EXPECT_TRUE(variant.actions[0].IsPlayer1FirstToAct());
    EXPECT_FALSE(variant.actions[1].IsPlayer1FirstToAct());
    variant.SwapPlayers();
    EXPECT_FALSE(variant.actions[0].IsPlayer1FirstToAct());
    EXPECT_TRUE(variant.actions[1].IsPlayer1FirstToAct());

    variant.SetParentRange(true, "AA");
    variant.SetParentRange(false, "KK");
    EXPECT_EQ(variant.firstParentRange, "AA");
    EXPECT_EQ(variant.secondParentRange, "KK");

    LineAction rake;
    rake.rakeRate = 0.05f;
    rake.rakeCap = 3.0f;
    // The rake is the rate times the amount, limited by the cap: 0.05 * 100 = 5 is cut to 3 here
    // and stays 5 under the cap of 10 below.
    EXPECT_FLOAT_EQ(rake.calculateRake(100.0f), 3.0f);
    rake.rakeCap = 10.0f;
    EXPECT_FLOAT_EQ(rake.calculateRake(100.0f), 5.0f);
}

TEST(AnalysisLineEvStructure, TermsSkipZeroAndNonFiniteShares) {
    std::stringstream text;
    // After the total come four pairs of share and EV. The last two pairs have share 0, so their
    // EV of 9 must not appear.
    LineVariant::writeEV_Structure(text, -0.25f, 0.25f, 2.0f, 0.75f, -1.0f, 0.0f, 9.0f, 0.0f, 9.0f);
    EXPECT_EQ(text.str(),
              "0.25 [Ratio Reaction1] * 2 [EV Reaction1] + 0.75 [Ratio Reaction2] * -1 [EV "
              "Reaction2] = -0.25<br/><br/>");

    std::stringstream firstAndLast;
    // Skipped reactions do not renumber the later ones: shares 0.5, 0, 0, 0.5 are written as
    // Reaction1 and Reaction4, with a single plus between them.
    LineVariant::writeEV_Structure(firstAndLast, 1.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f,
                                   2.0f);
    EXPECT_EQ(firstAndLast.str(),
              "0.5 [Ratio Reaction1] * 1 [EV Reaction1] + 0.5 [Ratio Reaction4] * 2 [EV "
              "Reaction4] = 1.5<br/><br/>");

    std::stringstream none;
    // With no usable share the equals sign goes too. The total is printed as passed in, not summed
    // from the terms, so 7 still appears.
    LineVariant::writeEV_Structure(none, 7.0f, std::numeric_limits<float>::infinity(), 1.0f, 0.0f,
                                   0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(none.str(), "7<br/><br/>");
}

TEST(AnalysisLineCalculate, EvsAreCombinationWeightedAndTheTextComposesThem) {
    LineVariant variant;
    variant.forPlayer = "Player1";
    // One and three of four combinations give shares 0.25 and 0.75. P1 gets 0.25 * 2 - 0.75 * 1 =
    // -0.25 and P2 gets 0.25 * 4 + 0.75 * 8 = 7.
    variant.actions = {reaction(Action::b, 0, 0, 0), reaction(Action::f, 1, 2.0f, 4.0f),
                       reaction(Action::rc, 3, -1.0f, 8.0f)};
    variant.Calculate("ignored");
    EXPECT_FLOAT_EQ(variant.EV_P1, -0.25f);
    EXPECT_FLOAT_EQ(variant.EV_P2, 7.0f);
    EXPECT_EQ(variant.evStructure,
              "<b>EV P1:</b> 0.25 [Ratio Reaction1] * 2 [EV Reaction1] + 0.75 [Ratio Reaction2] * "
              "-1 [EV Reaction2] = -0.25<br/><br/><b>EV P2:</b> 0.25 [Ratio Reaction1] * 4 [EV "
              "Reaction1] + 0.75 [Ratio Reaction2] * 8 [EV Reaction2] = 7<br/><br/>");

    // A zero share hides an infinite EV; a non-zero one makes the EV 0.
    const float infinity = std::numeric_limits<float>::infinity();
    // The shares are 0.5, 0 and 0.5. P1 gets 0.5 * 1 + 0.5 * 3 = 2, while P2's infinite EV carries
    // half the weight and turns the whole sum into 0.
    variant.actions = {reaction(Action::x, 0, 0, 0), reaction(Action::c, 2, 1.0f, 1.0f),
                       reaction(Action::f, 0, infinity, 1.0f),
                       reaction(Action::f, 2, 3.0f, infinity)};
    variant.Calculate("");
    EXPECT_FLOAT_EQ(variant.EV_P1, 2.0f);
    EXPECT_EQ(variant.EV_P2, 0.0f);
}

TEST(AnalysisLineCalculate, WithoutCombinationsOrReactionsEverythingIsZero) {
    // Zero actions covers the empty list. With two or three, the combinations add up to 0, so no
    // share can be formed; the EVs of 9 must not leak through and the preset 5 must be
    // overwritten.
    for (const std::size_t actions : {0u, 1u, 2u, 3u}) {
        LineVariant variant;
        variant.EV_P1 = 5.0f;
        variant.actions.assign(actions, reaction(Action::b, 0, 9.0f, 9.0f));
        variant.Calculate("");
        EXPECT_EQ(variant.EV_P1, 0.0f) << actions;
        EXPECT_EQ(variant.EV_P2, 0.0f) << actions;
        // Unlike the text with terms, this one has no line breaks after the P2 figure.
        EXPECT_EQ(variant.evStructure, "<b>EV P1:</b> 0<br/><br/><b>EV P2:</b> 0") << actions;
    }
    // Two actions: the single reaction takes the whole weight.
    LineVariant single;
    single.actions = {reaction(Action::b, 0, 0, 0), reaction(Action::f, 5, 3.0f, -3.0f)};
    single.Calculate("");
    EXPECT_FLOAT_EQ(single.EV_P1, 3.0f);
    EXPECT_FLOAT_EQ(single.EV_P2, -3.0f);
}

TEST(AnalysisLineCalculate, FoldEquitiesFollowTheFirstActionAndTheSequence) {
    // Reactions with 1, 2, 3 and 4 combinations: shares 0.1, 0.2, 0.3 and 0.4. The own figure
    // starts at 9 so that "unchanged" shows.
    struct Row {
        Action first;
        Sequence sequence;
        float own;
        float other;
    };
    // The own figure depends on the first action: after b it is the fourth share for bs and the
    // first share otherwise; after x or c with xr it is the second share; after x with another
    // sequence it is 0; in the remaining rows it is left alone. The other figure depends on the
    // sequence alone: the second share for xf, the third for bf, else 0.
    const std::vector<Row> rows{
        {Action::b, Sequence::bs, 0.4f, 0.0f},  {Action::b, Sequence::xc, 0.1f, 0.0f},
        {Action::b, Sequence::xr, 0.1f, 0.0f},  {Action::b, Sequence::bc, 0.1f, 0.0f},
        {Action::b, Sequence::xf, 0.1f, 0.2f},  {Action::b, Sequence::bf, 0.1f, 0.3f},
        {Action::x, Sequence::xr, 0.2f, 0.0f},  {Action::c, Sequence::xr, 0.2f, 0.0f},
        {Action::x, Sequence::xc, 0.0f, 0.0f},  {Action::x, Sequence::bc, 0.0f, 0.0f},
        {Action::x, Sequence::bs, 0.0f, 0.0f},  {Action::x, Sequence::xf, 0.0f, 0.2f},
        {Action::x, Sequence::bf, 0.0f, 0.3f},  {Action::f, Sequence::bs, 9.0f, 0.0f},
        {Action::rc, Sequence::xf, 9.0f, 0.2f}, {Action::c, Sequence::bf, 9.0f, 0.3f},
    };
    // The player's name is compared with case: "player1" is not "Player1", so its own figure lands
    // in FE_P2.
    for (const std::string forPlayer : {"Player1", "player1"}) {
        for (const Row& row : rows) {
            LineVariant variant;
            variant.forPlayer = forPlayer;
            variant.actionSequence = row.sequence;
            // The fifth reaction must not count. The total stays 1 + 2 + 3 + 4 = 10; with the
            // extra 100 the first share would be 1/110 instead of 0.1.
            variant.actions = {reaction(row.first, 0, 0, 0),  reaction(Action::f, 1, 0, 0),
                               reaction(Action::c, 2, 0, 0),  reaction(Action::rf, 3, 0, 0),
                               reaction(Action::rc, 4, 0, 0), reaction(Action::rc, 100, 0, 0)};
            float& own = forPlayer == "Player1" ? variant.FE_P1 : variant.FE_P2;
            float& other = forPlayer == "Player1" ? variant.FE_P2 : variant.FE_P1;
            own = 9.0f;
            // No row expects 9 for the other figure, so this start value proves that Calculate
            // writes it every time.
            other = 9.0f;
            variant.Calculate("");
            const std::string label = forPlayer + " " + GetActionStringFromEnum(row.first) + " " +
                                      getActionSequenceStringByEnum(row.sequence);
            EXPECT_NEAR(own, row.own, 1e-6) << label;
            EXPECT_NEAR(other, row.other, 1e-6) << label;
        }
    }
}

}  // namespace
