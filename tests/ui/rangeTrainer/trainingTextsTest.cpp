// Dealing training items (fixed seeds against a formula of the candidate weights and the rates of
// weighted hands), the hand-history text, the answer choices and the scenario titles.

#include <QApplication>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>
#include <map>
#include <random>
#include <string>

#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/rangeTrainer/trainerTestSupport.h"
#include "support/contrast.h"
#include "support/qtTestMain.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/utility/trainingDisplayHelpers.h"
#include "ui/utility/trainingHandHistoryCreator.h"
#include "ui/utility/trainingItemCreator.h"

using namespace trainerTest;
using backend::range::HandRange;
using namespace ui::trainingDisplayHelpers;
using ui::trainingHandHistoryCreator::createDeterministic;
using ui::trainingHandHistoryCreator::createRandom;
using ui::trainingItemCreator::candidateHands;
using ui::trainingItemCreator::diceTrainingItem;

namespace {

// The single %1 takes the markup of the dealt cards, and the action line follows directly after
// the last break. The tests compare the text verbatim, so spacing, breaks and quote characters
// count.
const QString kHeader =
    "SB: 100 BB<br/>BB: 100 BB<br/>UTG: 100 BB<br/>MP: 100 BB<br/>CO: 100 BB<br/>BTN: 100 "
    "BB<br/><br/>SB posts small blind 0.5BB.<br/>BB posts big blind 1BB.<br/><br/><b>Dealt to "
    "hero:</b><br/>%1<br/>";
// Ranks are plain text and only the suit symbol is coloured. The colours are those of the light
// style, so a test using this constant needs that style to be active.
const QString kAdKs = QString::fromUtf8(
    "A<span style=\"color:#4f4fef\">\u2666</span>K<span style=\"color:#4f4f4f\">\u2660</span>");

// Grey marks folds that the creator fills in for seats without an action. A fold listed in the
// scenario is written plain, as the case with blind, check and fold shows.
QString grey(const char* seat) {
    return QStringLiteral("<span style='color:#aaa'>%1 folds</span>").arg(seat);
}
// Raises, 3-bets and 4-bets are wrapped in this; limps, calls, checks and blinds stay without
// markup.
QString red(const QString& text) {
    return QStringLiteral("<span style='color:#f00'>%1</span>").arg(text);
}
QString hero(const char* seat) {
    return QStringLiteral("<b>%1 to train</b>").arg(seat);
}

// Every two-card hand as a mask of the engine's card encoding.
std::vector<unsigned long long> allHands() {
    // Starting b at a + 1 gives each unordered pair once and never the same card twice: 52 * 51 /
    // 2 = 1326 hands. The shift needs the 64-bit constant because card numbers go up to 51.
    std::vector<unsigned long long> hands;
    for (int a = 0; a < 52; ++a) {
        for (int b = a + 1; b < 52; ++b) hands.push_back((1ULL << a) | (1ULL << b));
    }
    return hands;
}

// A card is bit 13 * suit + rank, with the deuce as rank 0 and the suits in the order d, h, s, c.
// "AdKs" sets bit 12 (0 + 12) and bit 37 (26 + 11). The hand must have four valid characters, as
// an unknown one would give a shift far beyond the mask.
unsigned long long maskOf(const std::string& hand) {
    static const std::string ranks = "23456789TJQKA";
    static const std::string suits = "dhsc";
    unsigned long long mask = 0;
    for (std::size_t i = 0; i < 4; i += 2) {
        mask |= 1ULL << (13 * suits.find(hand[i + 1]) + ranks.find(hand[i]));
    }
    return mask;
}

}  // namespace

class TrainingTextsTest : public QObject {
    Q_OBJECT

private slots:
    void candidateWeightsFollowTheFormula() {
        TrainingScenario scenario =
            scenarioWith(UTG, {}, "[100.0]AA,KK,AKs[/100.0][40.0]QQ[/40.0]");
        // The ranges overlap on purpose. QQ is in two reaction ranges and takes the later 600,
        // reduced by nothing since it is trained at full weight. JJ has 600 and lacks 500 in the
        // range to train, leaving 100. AKs ends at 300 but lacks 500, so it drops to 0. T9s is
        // trained but in no reaction range, so it gets 0 too.
        setRange(scenario.GetReactionRangeNode(1)->GetRange(), "[60.0]QQ,JJ[/60.0]TT");
        setRange(scenario.GetReactionRangeNode(2)->GetRange(), "[30.0]AKo,AKs[/30.0]");
        setRange(scenario.GetRangeNodeToTrain()->GetRange(),
                 "[100.0]AA,QQ,TT,AKo[/100.0][50.0]KK,JJ,AKs[/50.0][80.0]T9s[/80.0]");
        const HandRange candidates = candidateHands(scenario, scenario);
        const HandRange& toTrain = scenario.GetRangeNodeToTrain()->GetRange();
        int held = 0;
        for (const unsigned long long hand : allHands()) {
            // The last reaction range holding the hand gives its weight.
            int reaction = 0;
            // Ascending order matters: a later range overrides an earlier one, but only with a
            // weight above zero, so a range that lacks the hand leaves the earlier weight
            // standing.
            for (std::size_t i = 0; i < 3; ++i) {
                const int w = scenario.GetReactionRangeNode(i)->GetRange().GetWeightOfHand(hand);
                if (w > 0) reaction = w;
            }
            // Weights run to 1000 for a full hand. What the range to train lacks is subtracted
            // from the reaction weight, and the result stops at 0.
            const int missing = 1000 - toTrain.GetWeightOfHand(hand);
            const int expected = reaction > missing ? reaction - missing : 0;
            QCOMPARE(candidates.GetWeightOfHand(hand), expected);
            held += expected > 0 ? 1 : 0;
        }
        // Guards against a comparison in which both sides are zero throughout.
        QVERIFY(held > 20);

        // Fixed seeds: every dealt hand is a candidate, and the item is the scenario's.
        RandomEngine engine(3);
        for (int i = 0; i < 300; ++i) {
            const auto item = diceTrainingItem(scenario, engine);
            QVERIFY(item.has_value());
            // The item carries its hand as text while the range is asked by mask, so the hand goes
            // through maskOf() first.
            QVERIFY(candidates.ContainsHand(maskOf(item->dealtHand)));
            QCOMPARE(item->position, UTG);
            QVERIFY(!item->successful);
        }
    }

    void variationsAreDealtAndEmptyOverlapGivesNothing() {
        // With ANY as hero and as raiser, the seats are settled by the deal itself, so one
        // scenario stands for several spots.
        TrainingScenario scenario = scenarioWith(ANY, {act(ANY, RAISE, 2.5)}, "AA");
        scenario.identifier = "{id}";
        RandomEngine engine(17);
        for (int i = 0; i < 200; ++i) {
            const auto item = diceTrainingItem(scenario, engine);
            QVERIFY(item.has_value());
            QCOMPARE(item->trainingScenario, std::string("{id}"));
            // Putting the seat and the actions of the item into a copy must leave exactly one
            // variation; a remaining ANY or an impossible order of seats would fail here.
            TrainingScenario dealt = scenario;
            dealt.position = item->position;
            dealt.previousActions = item->previousActions;
            QVERIFY(dealt.GetVariationCount() == 1 && dealt.IsPossible());
        }
        // The reaction ranges hold AA and the range to train now holds KK. AA lacks its full 1000
        // and KK has no reaction weight, so no candidate is left and the result is an empty
        // optional.
        setRange(scenario.GetRangeNodeToTrain()->GetRange(), "KK");
        QVERIFY(!diceTrainingItem(scenario, engine).has_value());
        // Here the range is not the obstacle: BB with no action before it cannot be dealt. The
        // sample text for such a scenario is a null string, which isNull() tells apart from one
        // that is merely empty.
        const TrainingScenario impossible = scenarioWith(BB, {}, "AA");
        QVERIFY(!diceTrainingItem(impossible, engine).has_value());
        QVERIFY(createRandom(impossible, 0).isNull());
    }

    // Whether a scenario can be dealt, against dealing itself: over seeded random scenarios (any
    // seat, ANY included, up to two previous actions of every kind, ranges that may miss the
    // range to train), a scenario canDeal refuses never yields an item with answers, one it
    // admits yields one within 200 deals; and every dealt spot offers the answers the
    // scenario itself offers (the rules ask the scenario for them in place of its variations).
    void canDealAgreesWithDealing() {
        const std::vector<Position> seats{UTG, MP, CO, BTN, SB, BB, ANY};
        // RAISE and CALL are listed twice, so four draws in six pick one of them and more rounds
        // reach spots that offer answers.
        const std::vector<Action> kinds{RAISE, CALL, RAISE, CALL, FOLD, CHECK};
        const std::vector<std::string> reactions{"", "AA", "KK"};
        // "QQ" shares no hand with the reactions above and "" holds none, so these choices produce
        // scenarios that cannot be dealt for lack of a hand.
        const std::vector<std::string> toTrain{"random", "AA", "QQ", ""};
        std::mt19937 random(110);
        // Dealing has its own generator, so the number of deals a round takes does not change the
        // scenarios of later rounds.
        RandomEngine engine(108);
        // Keeps the order of the choices, so the comparison below covers their order as well as
        // their content.
        const auto actionsOf = [](const TrainingScenario& scenario) {
            std::vector<Action> actions;
            for (const auto& choice : getActionsAnd3rdPersonVerbs(scenario))
                actions.push_back(choice.first);
            return actions;
        };
        int admitted = 0;
        for (int round = 0; round < 120; ++round) {
            std::vector<PlayerAction> previous;
            const int count = static_cast<int>(random() % 3);
            for (int i = 0; i < count; ++i)
                previous.push_back(act(seats[random() % seats.size()],
                                       kinds[random() % kinds.size()], 2.5 * (i + 1)));
            TrainingScenario scenario(previous);
            scenario.position = seats[random() % seats.size()];
            for (std::size_t i = 0; i < 3; ++i)
                setRange(scenario.GetReactionRangeNode(i)->GetRange(),
                         reactions[random() % reactions.size()]);
            setRange(scenario.GetRangeNodeToTrain()->GetRange(),
                     toTrain[random() % toTrain.size()]);
            // Asked once per scenario, before dealing; the loop below then looks for an item that
            // proves or disproves the answer.
            const bool can = ui::trainingItemCreator::canDeal(scenario);
            admitted += can ? 1 : 0;
            bool dealt = false;
            // One failed deal proves little when ANY leaves the seats open, hence up to 200
            // attempts; the first item with answers ends the search.
            for (int deal = 0; deal < 200 && !dealt; ++deal) {
                const auto item = diceTrainingItem(scenario, engine);
                if (!item) continue;
                TrainingScenario spot = scenario;
                spot.position = item->position;
                spot.previousActions = item->previousActions;
                const std::vector<Action> answers = actionsOf(spot);
                // A hand can be dealt to a spot where there is nothing to choose, for example
                // after a call and a fold. Such an item does not count as dealt, in line with what
                // canDeal() promises.
                if (answers.empty()) continue;
                QVERIFY(answers == actionsOf(scenario));
                dealt = true;
            }
            // Checks both directions at once: a refused scenario that was dealt and an admitted
            // one that was not. The round number identifies the scenario.
            QVERIFY2(dealt == can, qPrintable(QString("round %1").arg(round)));
        }
        // Both kinds met.
        QVERIFY2(admitted > 10 && admitted < 110, qPrintable(QString::number(admitted)));
    }

    void halfWeightHandsComeHalfAsOften() {
        TrainingScenario scenario = scenarioWith(UTG, {}, "[100.0]AA[/100.0]");
        // Both pairs have six combinations, so the weights alone set the ratio between them.
        setRange(scenario.GetReactionRangeNode(2)->GetRange(), "[50.0]KK[/50.0]");
        const HandRange candidates = candidateHands(scenario, scenario);
        const backend::range::HandRangeWeightedStringsAccessor accessor(candidates);
        RandomEngine engine(12345);
        constexpr int kDeals = 200000;
        int aces = 0;
        for (int i = 0; i < kDeals; ++i) {
            const std::string hand = accessor.PickRandomHand(engine);
            if (hand[0] == 'A' && hand[2] == 'A') {
                ++aces;
            } else {
                // Hands other than AA and KK must not come up at all, so the first one ends the
                // test.
                QVERIFY2(hand[0] == 'K' && hand[2] == 'K', hand.c_str());
            }
        }
        // Six combinations at 100 % against six at 50 %: aces come with probability 2/3.
        const double p = 2.0 / 3.0;
        // The spread of a binomial count: the square root of 200000 * 2/9 is about 211. The check
        // therefore allows about 843 either side of the expected 133333, and the fixed seed keeps
        // the outcome from varying between runs.
        const double standardError = std::sqrt(kDeals * p * (1 - p));
        QVERIFY2(std::abs(aces - kDeals * p) < 4 * standardError,
                 qPrintable(QString::number(aces)));
    }

    void handHistories_data() {
        QTest::addColumn<int>("hero");
        QTest::addColumn<QVariantList>("actions");
        QTest::addColumn<QString>("line");
        // Packs the actions into plain variants that a test column can hold; handHistories()
        // unpacks them in the same order of position, action and size.
        auto list = [](std::vector<PlayerAction> actions) {
            QVariantList result;
            for (const PlayerAction& a : actions) {
                // The explicit QVariant keeps the three values together. Streaming the inner list
                // directly would append its elements one by one and flatten the actions.
                result << QVariant(QVariantList{a.position, a.action, a.size});
            }
            return result;
        };
        // The walk starts at UTG, so the two seats before the raiser are filled in as folds, and
        // the line stops at the hero without looking at the blinds.
        QTest::newRow("CO raises, BTN")
            << int(BTN) << list({act(CO, RAISE, 2.5)})
            << QStringList{grey("UTG"), grey("MP"), red("CO raises to 2.5BB"), hero("BTN")}.join(
                   ", ");
        QTest::newRow("first in on SB")
            << int(SB) << list({})
            << QStringList{grey("UTG"), grey("MP"), grey("CO"), grey("BTN"), hero("SB")}.join(", ");
        // UTG acts twice, so the walk has to go round the table: the seats behind the 3-bettor
        // fold before it comes back to the hero. Sizes are written with one decimal, 2 as 2.0.
        QTest::newRow("UTG raise, CO 3-bet, back to UTG")
            << int(UTG) << list({act(UTG, RAISE, 2), act(CO, RAISE, 7)})
            << QStringList{red("UTG raises to 2.0BB"),
                           grey("MP"),
                           red("CO 3-bets to 7.0BB"),
                           grey("BTN"),
                           grey("SB"),
                           grey("BB"),
                           hero("UTG")}
                   .join(", ");
        // The same action reads differently depending on what came before: a call with no raise
        // ahead is a limp, one after the raise is a call.
        QTest::newRow("limp and call")
            << int(BB) << list({act(UTG, CALL), act(CO, RAISE, 3), act(BTN, CALL)})
            << QStringList{"UTG limps", grey("MP"), red("CO raises to 3.0BB"),
                           "BTN calls", grey("SB"), hero("BB")}
                   .join(", ");
        // MP and CO fold on the first round. When the walk passes them again after the 3-bet,
        // nothing is written for them, so the 4-bet is followed directly by the hero.
        QTest::newRow("folded seats are not written again")
            << int(BTN) << list({act(UTG, RAISE, 2), act(BTN, RAISE, 6), act(UTG, RAISE, 22)})
            << QStringList{red("UTG raises to 2.0BB"),  grey("MP"), grey("CO"),
                           red("BTN 3-bets to 6.0BB"),  grey("SB"), grey("BB"),
                           red("UTG 4-bets to 22.0BB"), hero("BTN")}
                   .join(", ");
        QTest::newRow("blind, check, fold")
            << int(BB) << list({act(UTG, BLIND), act(MP, CHECK), act(CO, FOLD)})
            << QStringList{"UTG posts a blind", "MP checks", "CO folds",
                           grey("BTN"),         grey("SB"),  hero("BB")}
                   .join(", ");
        // No seat at the table matches ANY, so the second action cannot be placed. The line keeps
        // what was written up to there, with neither filled-in folds nor the hero.
        QTest::newRow("a seat the table never meets ends the line")
            << int(BB) << list({act(UTG, RAISE, 2), act(ANY, CALL)}) << red("UTG raises to 2.0BB");
    }

    void handHistories() {
        // Within this function the fetched value hides the markup helper of the same name; the
        // helper has done its work in the data function.
        QFETCH(int, hero);
        QFETCH(QVariantList, actions);
        QFETCH(QString, line);
        std::vector<PlayerAction> previous;
        for (const QVariant& v : actions) {
            const QVariantList a = v.toList();
            previous.push_back(act(static_cast<Position>(a[0].toInt()),
                                   static_cast<Action>(a[1].toInt()), a[2].toDouble()));
        }
        const TrainingScenario scenario = scenarioWith(static_cast<Position>(hero), previous);
        TrainingItem item;
        item.dealtHand = "AdKs";
        // The item contributes the cards and the scenario the action line; with no random part,
        // the whole text can be compared.
        QCOMPARE(createDeterministic(item, scenario), kHeader.arg(kAdKs) + line);
    }

    void headerCardsAndSuits() {
        const TrainingScenario scenario = scenarioWith(SB, {});
        TrainingItem item;
        item.dealtHand = "ThTc";
        const QString text = createDeterministic(item, scenario);
        // Two cards of one rank show that each takes the colour of its own suit. The trailing
        // break ties the match to the line of dealt cards.
        QVERIFY(
            text.contains(QString::fromUtf8("T<span style=\"color:#df3f3f\">\u2665</span>T<span "
                                            "style=\"color:#009030\">\u2663</span><br/>")));
        // A hand of three characters is not shown in part: the cards stay blank and the rest of
        // the header is unchanged.
        item.dealtHand = "AdK";
        QVERIFY(createDeterministic(item, scenario).startsWith(kHeader.arg(QString())));
        QCOMPARE(ui::trainingHandHistoryCreator::suitSymbol('x'), QString());
        // A sample of a possible scenario holds its header and action line.
        setSeedSource([]() { return 1u; });
        // The fixed seed makes the sample repeatable. With definite seats and AA in the range, the
        // action line and an ace in the hand are certain.
        const QString sample = createRandom(scenarioWith(BTN, {act(CO, RAISE, 2.5)}, "AA"), 0);
        // The seed source is shared beyond this function, so it is put back before the checks: a
        // failing QVERIFY returns at once and would leave the fixed seed in place.
        setSeedSource({});
        QVERIFY(sample.contains(red("CO raises to 2.5BB") + ", " + hero("BTN")));
        QVERIFY(sample.contains(QString::fromUtf8("A<span")));
    }

    // The spade of the dealt hand reads on the window background of either style (its dark
    // grey once almost vanished in the dark style).
    void spadeReadsInBothStyles() {
        const QRegularExpression colourOf(QStringLiteral("color:(#[0-9a-fA-F]{6})"));
        for (const bool dark : {false, true}) {
            // The remembered mode and the palette are switched together, so that the colour of the
            // symbol and the background it is measured against belong to the same style.
            ui::settingsHelper::memorizeDarkMode(dark);
            ui::styleHelper::applyPalette(dark ? ui::styleHelper::Dark : ui::styleHelper::Light);
            const QColor background = QApplication::palette().color(QPalette::Window);
            const auto match =
                colourOf.match(ui::trainingHandHistoryCreator::suitSymbol(QLatin1Char('s')));
            // Without a six-digit colour in the markup there would be nothing to measure, so a
            // missing match fails before the contrast is computed.
            QVERIFY(match.hasMatch());
            const double contrast =
                testSupport::contrastRatio(QColor(match.captured(1)), background);
            QVERIFY2(
                contrast >= 4.5,
                qPrintable(QStringLiteral("%1: %2").arg(dark ? "dark" : "light").arg(contrast)));
        }
        // Mode and palette apply to the whole application, so the light style is set again for the
        // cases that follow.
        ui::settingsHelper::memorizeDarkMode(false);
        ui::styleHelper::applyPalette(ui::styleHelper::Light);
    }

    void verbs() {
        // The number is the count of earlier raises and the flag asks for the form that a size can
        // follow. Only raises use the flag; checks, limps, calls and folds read the same either
        // way.
        QCOMPARE(get3rdPersonVerb(BLIND, 0, false), QString("sets blind"));
        QCOMPARE(get3rdPersonVerb(CHECK, 3, true), QString("checks"));
        QCOMPARE(get3rdPersonVerb(RAISE, 0, false), QString("raises"));
        QCOMPARE(get3rdPersonVerb(RAISE, 1, true), QString("3-bets to"));
        QCOMPARE(get3rdPersonVerb(RAISE, 2, false), QString("4-bets"));
        // Raises have names of their own up to the 4-bet; from three earlier raises on, the tests
        // expect the plain verb again.
        QCOMPARE(get3rdPersonVerb(RAISE, 3, true), QString("raises to"));
        QCOMPARE(get3rdPersonVerb(CALL, 0, true), QString("limps"));
        QCOMPARE(get3rdPersonVerb(CALL, 2, false), QString("calls"));
        QCOMPARE(get3rdPersonVerb(FOLD, 1, false), QString("folds"));
        // A value outside the known actions yields an empty string.
        QCOMPARE(get3rdPersonVerb(static_cast<Action>(9), 0, false), QString());
    }

    void choices_data() {
        QTest::addColumn<int>("hero");
        QTest::addColumn<QList<int>>("actions");
        QTest::addColumn<QString>("expected");
        // Expected texts list action and verb in the order offered, separated by bars. With
        // nothing to call, BB gets a check in place of fold and call.
        QTest::newRow("none, BB") << int(BB) << QList<int>{} << "CHECK checks|RAISE raises";
        QTest::newRow("none, SB") << int(SB) << QList<int>{}
                                  << "RAISE raises|FOLD folds|CALL limps";
        QTest::newRow("one call") << int(BB) << QList<int>{CALL}
                                  << "RAISE raises|FOLD folds|CALL limps";
        QTest::newRow("one raise")
            << int(BB) << QList<int>{RAISE} << "RAISE 3-bets|CALL calls|FOLD folds";
        // A single fold gives the same choices as a single raise: among one-action spots, the call
        // is the one with a limp among its answers.
        QTest::newRow("one fold") << int(BB) << QList<int>{FOLD}
                                  << "RAISE 3-bets|CALL calls|FOLD folds";
        QTest::newRow("raise, raise")
            << int(BB) << QList<int>{RAISE, RAISE} << "RAISE 4-bets|CALL calls|FOLD folds";
        // The raise is named by the raises before it, not by the number of actions: one raise and
        // one call still lead to a 3-bet, whereas two raises lead to a 4-bet.
        QTest::newRow("raise, call")
            << int(BB) << QList<int>{RAISE, CALL} << "RAISE 3-bets|CALL calls|FOLD folds";
        QTest::newRow("call, raise")
            << int(BB) << QList<int>{CALL, RAISE} << "RAISE 3-bets|CALL calls|FOLD folds";
        QTest::newRow("call, call")
            << int(BB) << QList<int>{CALL, CALL} << "RAISE raises|FOLD folds|CALL limps";
        // An empty expectation means that no answers are offered. This holds for the pairs with a
        // fold or a check here, and below for three actions of any listed kind.
        QTest::newRow("call, fold") << int(BB) << QList<int>{CALL, FOLD} << "";
        QTest::newRow("check, raise") << int(BB) << QList<int>{CHECK, RAISE} << "";
        QTest::newRow("three") << int(BB) << QList<int>{RAISE, CALL, CALL} << "";
    }

    void choices() {
        QFETCH(int, hero);
        QFETCH(QList<int>, actions);
        QFETCH(QString, expected);
        std::vector<PlayerAction> previous;
        // Actions are handed to successive seats from UTG on, which relies on the Position values
        // being consecutive. The seats only need to differ, since the rows vary the kinds of
        // action and the hero.
        int seat = UTG;
        for (int a : actions) previous.push_back(act(static_cast<Position>(seat++), Action(a), 2));
        QStringList shown;
        for (const auto& [action, verb] :
             getActionsAnd3rdPersonVerbs(scenarioWith(static_cast<Position>(hero), previous))) {
            shown << QString::fromStdString(nameOf(action)) + " " + verb;
        }
        // An empty list joins to an empty string, so rows without answers need no special case.
        QCOMPARE(shown.join("|"), expected);
    }

    void titles_data() {
        QTest::addColumn<int>("hero");
        QTest::addColumn<QVariantList>("actions");
        QTest::addColumn<QString>("title");
        // Wraps the triple in a QVariant so that it stays one element of the outer list; titles()
        // reads it back by index.
        auto a = [](Position p, Action x, double s) { return QVariant(QVariantList{p, x, s}); };
        QTest::newRow("first-in") << int(UTG) << QVariantList{} << "Train UTG first-in";
        QTest::newRow("raise and call")
            << int(BB) << QVariantList{a(CO, RAISE, 2.5), a(BTN, CALL, 0)}
            << "Train BB after CO raises to 2.5 and BTN calls";
        // Unlike the hand history, the title names the actions without the unit BB, but it uses
        // the same raise names and one decimal for the size.
        QTest::newRow("raise, 3-bet, size 3")
            << int(UTG) << QVariantList{a(UTG, RAISE, 3), a(CO, RAISE, 9)}
            << "Train UTG after UTG raises to 3.0 and CO 3-bets to 9.0";
        QTest::newRow("limp, raise") << int(BB) << QVariantList{a(UTG, CALL, 0), a(CO, RAISE, 4)}
                                     << "Train BB after UTG limps and CO raises to 4.0";
        // The title stops after two actions, so the call by CO is left out. Scenarios that differ
        // only from the third action on therefore share a title.
        QTest::newRow("three actions name two")
            << int(BB) << QVariantList{a(UTG, RAISE, 2), a(MP, CALL, 0), a(CO, CALL, 0)}
            << "Train BB after UTG raises to 2.0 and MP calls";
        // ANY is written as it stands, since the title describes the scenario and not a dealt
        // variation.
        QTest::newRow("ANY seats")
            << int(ANY) << QVariantList{a(ANY, RAISE, 2.5)} << "Train ANY after ANY raises to 2.5";
    }

    void titles() {
        QFETCH(int, hero);
        QFETCH(QVariantList, actions);
        QFETCH(QString, title);
        std::vector<PlayerAction> previous;
        for (const QVariant& v : actions) {
            const QVariantList x = v.toList();
            previous.push_back(act(static_cast<Position>(x[0].toInt()),
                                   static_cast<Action>(x[1].toInt()), x[2].toDouble()));
        }
        // The scenario gets no identifier from this test; the title is built from hero and
        // actions.
        QCOMPARE(getScenarioTitle(scenarioWith(static_cast<Position>(hero), previous)), title);
    }
};

CORVANE_QTEST_MAIN(TrainingTextsTest)
#include "trainingTextsTest.moc"
