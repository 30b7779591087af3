// The range text, percentage-band and manipulation-button models: typed and hostile text, bands
// of the preflop order, Clear, Inverse and Add remainder against the tree around a range.

#include <QSignalSpy>
#include <QtTest>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "backend/selectors/percentageSelector.h"
#include "support/qtTestMain.h"
#include "ui/model/handRange/handRangeManipulationFunctionModel.h"
#include "ui/model/handRange/handRangeNumberInputModel.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/rangeModels/hostileRangeTexts.h"
#include "ui/rangeModels/rangeModelsTestSupport.h"

using backend::range::HandRange;
using backend::range::TreeRangeNode;
using matrixTest::hand;
using ui::HandRangeManipulationFunctionModel;
using ui::HandRangeNumberInputModel;
using ui::HandRangeTextModel;

using rangeTest::rangeOf;

namespace {

// The band that the selector itself writes into an empty range.
HandRange band(double lower, double upper) {
    // The bounds are fractions of the preflop order, so 0.1 stands for 10 %, and the hands go in
    // at full weight, 1000. The tests compare the model with this selector and so need no fixed
    // list of the hands in a band.
    HandRange range;
    backend::selectors::PercentageSelector(
        backend::selectors::PercentageSelector::StandardPreflopOrder)
        .Select(lower, upper, range, 1000);
    return range;
}

// True when the group of this weight holds exactly the hands that expected holds at any weight
// above 0. Hands of range at other weights count as outside the group: with weight 400, a 72o held
// at 1000 does no harm unless expected contains it.
bool sameHands(const HandRange& range, int weight, const HandRange& expected) {
    for (int handIndex = 0; handIndex < rangeTest::kAllHands; ++handIndex) {
        const unsigned long long mask = rangeTest::handMask(handIndex);
        const bool inGroup = range.GetWeightOfHand(mask) == weight;
        if (inGroup != (expected.GetWeightOfHand(mask) > 0)) return false;
    }
    return true;
}

// Every combination at the same weight (empty groups do not matter).
bool sameWeights(const HandRange& a, const HandRange& b) {
    for (int handIndex = 0; handIndex < rangeTest::kAllHands; ++handIndex) {
        const unsigned long long mask = rangeTest::handMask(handIndex);
        if (a.GetWeightOfHand(mask) != b.GetWeightOfHand(mask)) return false;
    }
    return true;
}

// Parent P holding AA and KK with two range children N (empty) and S.
struct RemainderTree {
    backend::range::Tree tree;
    TreeRangeNode* parent = nullptr;
    TreeRangeNode* node = nullptr;
    TreeRangeNode* sibling = nullptr;

    explicit RemainderTree(int siblingAcesWeight) {
        parent =
            tree.GetRoot().AddChild<TreeRangeNode>("P", false, matrixTest::colorPair(200, 0, 0));
        parent->GetRange() = rangeOf("AA,KK");
        node = parent->AddChild<TreeRangeNode>("N", false, matrixTest::colorPair(0, 200, 0));
        sibling = parent->AddChild<TreeRangeNode>("S", false, matrixTest::colorPair(0, 0, 200));
        HandRange aces;
        // The six ways to hold two of the four aces, added one by one because the weight is a
        // parameter and not part of a range text.
        for (const char* combination : {"AdAh", "AdAs", "AdAc", "AhAs", "AhAc", "AsAc"}) {
            rangeTest::addHand(aces, hand(combination), siblingAcesWeight);
        }
        aces.PurgeWeightGroups();
        sibling->GetRange() = aces;
    }
};

}  // namespace

// No state is kept between the slots; each one creates the range or tree that its model edits and
// declares it before the model, so that the model is destroyed first.
class RangeInputModelsTest : public QObject {
    Q_OBJECT

private slots:
    // ----- Text -----

    void textFollowsTheRange() {
        HandRange range = rangeOf("QQ+");
        HandRangeTextModel model(&range);
        QCOMPARE(model.GetText(), QString("QQ+"));
        QSignalSpy changed(&model, &HandRangeTextModel::textChanged);
        model.UpdateTextByRange();
        QCOMPARE(changed.count(), 0);
        rangeTest::addHand(range, hand("JsJh"), 1000);
        // The model is not told when the range is edited directly, as by addHand above; it notices
        // on this call by comparing texts. The second call finds the text already up to date,
        // hence one signal for the two.
        model.UpdateTextByRange();
        model.UpdateTextByRange();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(),
                 QString::fromStdString(rangeTest::userText(range)));
        // Without a range the text is empty and does not keep showing the last one.
        model.SetRange(nullptr);
        QCOMPARE(model.GetText(), QString());
    }

    void setText_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("returned");
        QTest::addColumn<QStringList>("emitted");
        QTest::newRow("same text") << "KK+"
                                   << "KK+"
                                   << "KK+" << QStringList{};
        // The signal and the return value differ here. The signal carries the typed text with its
        // blanks removed, "AA,KK", while the return value is the text of the resulting range,
        // "KK+". It is sent even though the hands are the same as before.
        QTest::newRow("same range, other words") << "KK+"
                                                 << "AA, KK"
                                                 << "KK+" << QStringList{"AA,KK"};
        QTest::newRow("new range") << "KK+"
                                   << "qq"
                                   << "QQ" << QStringList{"QQ"};
        // The typed text is just what the model shows for this range: the heavier group first and
        // the weights with one decimal. Typing it back is therefore no change and sends nothing.
        QTest::newRow("weighted text typed back")
            << "[50]AA[/50]KK"
            << "[100.0]KK[/100.0][50.0]AA[/50.0]"
            << "[100.0]KK[/100.0][50.0]AA[/50.0]" << QStringList{};
        QTest::newRow("emptied") << "AA"
                                 << ""
                                 << "" << QStringList{""};
    }
    void setText() {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, returned);
        QFETCH(QStringList, emitted);
        HandRange range = rangeOf(before.toStdString());
        HandRangeTextModel model(&range);
        QSignalSpy changed(&model, &HandRangeTextModel::textChanged);
        QCOMPARE(model.SetText(typed), returned);
        // The model must show the same text that it returns, not the words that were typed: after
        // "qq" both are "QQ".
        QCOMPARE(model.GetText(), returned);
        QStringList texts;
        for (const auto& arguments : changed) texts << arguments.at(0).toString();
        QCOMPARE(texts, emitted);
    }

    void setTextWithoutRangeChangesNothing() {
        // The cast chooses the constructor that takes a range. A bare nullptr would fit the one
        // for a tree node equally well and would not compile.
        HandRangeTextModel model(static_cast<HandRange*>(nullptr));
        QSignalSpy changed(&model, &HandRangeTextModel::textChanged);
        QCOMPARE(model.SetText("AA"), QString());
        QCOMPARE(changed.count(), 0);
    }

    // Whatever is typed: no exception, weights within 1 to 1000, the returned text typed back
    // changes nothing, and it reads back as the same range.
    void hostileText_data() {
        QTest::addColumn<QString>("typed");
        for (const auto& [name, text] : rangeTest::hostileRangeTexts()) QTest::newRow(name) << text;
    }
    void hostileText() {
        QFETCH(QString, typed);
        backend::range::Tree tree;
        auto* node =
            tree.GetRoot().AddChild<TreeRangeNode>("R", false, matrixTest::colorPair(1, 2, 3));
        // The node starts with hands at two weights, so that each hostile text has to replace or
        // keep a range that is not empty.
        node->GetRange() = rangeOf("[30]JJ[/30]T9s");
        HandRangeTextModel model(node);
        QString returned;
        // Turns an exception into a failure of this one table row, so that the remaining texts are
        // still tried.
        try {
            returned = model.SetText(typed);
        } catch (...) {
            QFAIL("SetText threw");
        }
        const HandRange& range = node->GetRange();
        for (const int weight : range.GetUsedWeights()) {
            const auto* group = range.GetHands(weight);
            bool holds = false;
            // A used weight can belong to a group that no longer holds any hand. Such a group has
            // no effect on the range, so the limits of 1 to 1000 are checked only where at least
            // one element has suits set.
            for (const auto& element : *group) holds = holds || element.suits.suits != 0;
            if (holds) QVERIFY2(weight >= 1 && weight <= 1000, qPrintable(QString::number(weight)));
        }
        QCOMPARE(returned, QString::fromStdString(rangeTest::userText(range)));

        // Created after the first SetText so that it counts only what typing the model's own text
        // back sends, which must be nothing.
        QSignalSpy changed(&model, &HandRangeTextModel::textChanged);
        // A copy is needed because range refers to the node's live range and would change along
        // with it, leaving nothing to compare against.
        const HandRange before(range);
        QCOMPARE(model.SetText(model.GetText()), returned);
        QCOMPARE(changed.count(), 0);
        QVERIFY(sameWeights(before, range));

        // Reads the returned text into a separate, empty range without the model. Equal weights
        // for every combination show that the text loses nothing of the range, neither a hand nor
        // a weight.
        HandRange reread;
        backend::range::HandRangeStringManipulator(reread).SetRangeByUserString(
            returned.toStdString());
        QVERIFY2(sameWeights(reread, range),
                 qPrintable(returned.left(200) + " | " +
                            QString::fromStdString(rangeTest::userText(reread)).left(200)));
    }

    // ----- Percentage band -----

    void bands() {
        HandRange range;
        HandRangeNumberInputModel model(&range);
        QSignalSpy changed(&model, &HandRangeNumberInputModel::percentageChanged);

        // The lower bound has not been set yet and counts as 0, so the band runs from 0 to 0.1.
        model.SetUpperPercentage(0.1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(sameHands(range, 1000, band(0, 0.1)));

        // A lower bound above the upper one drags it along.
        model.SetLowerPercentage(0.2);
        // The upper bound was 0.1 and follows the lower one to 0.2, so the bounds never cross. The
        // move of both is announced by a single signal that carries the lower bound first and the
        // upper one second.
        QCOMPARE(model.GetLowerPercentage(), 0.2);
        QCOMPARE(model.GetUpperPercentage(), 0.2);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last().at(0).toDouble(), 0.2);
        QCOMPARE(changed.last().at(1).toDouble(), 0.2);
        QVERIFY(sameHands(range, 1000, band(0.2, 0.2)));

        // The same value again: nothing.
        model.SetUpperPercentage(0.2);
        model.SetLowerPercentage(0.2);
        QCOMPARE(changed.count(), 2);

        // An upper bound below the lower one drags it along.
        model.SetUpperPercentage(0.05);
        QCOMPARE(model.GetLowerPercentage(), 0.05);
        QCOMPARE(changed.count(), 3);

        // Lowering the lower bound first leaves the upper one at 0.05, and raising the upper one
        // to 0.25 then drags nothing along, so the band ends up as 0 to 0.25.
        model.SetLowerPercentage(0.0);
        model.SetUpperPercentage(0.25);
        QVERIFY(sameHands(range, 1000, band(0, 0.25)));
    }

    void bandReplacesOnlyItsWeightGroup() {
        HandRange range = rangeOf("[40]KK,AQo[/40]72o");
        HandRangeNumberInputModel model(&range);
        // Selects the group that the band is written to: 400 is the [40] group with KK and AQo.
        // The 72o stands at 1000, outside that group, and must survive.
        model.SetWeight(400);
        model.SetUpperPercentage(0.05);
        QVERIFY(sameHands(range, 400, band(0, 0.05)));
        QCOMPARE(range.GetWeightOfHand(hand("7c2d")), 1000);
        // The hand was at 400 before. If the band contains it, it is written again at 400,
        // otherwise it leaves with the old content of the group. The expected value is taken from
        // the band itself, so the test does not assume where AQo stands in the order.
        QCOMPARE(range.GetWeightOfHand(hand("AcQd")),
                 band(0, 0.05).GetWeightOfHand(hand("AcQd")) > 0 ? 400 : 0);
    }

    void rangeChangesInvalidateTheBand() {
        HandRange first;
        HandRange second;
        HandRangeNumberInputModel model(&first);
        QSignalSpy invalidated(&model, &HandRangeNumberInputModel::numberInputModelInvalidated);
        model.SetRange(&second);
        model.onRangeChangedByModel();
        // One signal for the new range and one for the change reported from outside. In both cases
        // the hands may no longer match the percentages last entered.
        QCOMPARE(invalidated.count(), 2);
        QCOMPARE(model.GetHandRange(), &second);
    }

    // ----- Buttons -----

    void addRemainder_data() {
        QTest::addColumn<int>("siblingAces");
        QTest::addColumn<int>("acesAfter");
        QTest::addColumn<int>("kingsAfter");
        // The remainder is the parent's weight less what the siblings hold. For AA that is 1000 -
        // 1000 = 0 here and 1000 - 500 = 500 in the next row; the sibling has no kings, so KK gets
        // the full 1000 in both.
        QTest::newRow("sibling holds AA at 100 %") << 1000 << 0 << 1000;
        QTest::newRow("sibling holds AA at 50 %") << 500 << 500 << 1000;
    }
    void addRemainder() {
        QFETCH(int, siblingAces);
        QFETCH(int, acesAfter);
        QFETCH(int, kingsAfter);
        RemainderTree family(siblingAces);
        HandRangeManipulationFunctionModel model(family.node);
        QSignalSpy changed(&model, &HandRangeManipulationFunctionModel::rangeChanged);
        model.AddRemainder();
        // One signal for the whole operation, however many combinations it fills.
        QCOMPARE(changed.count(), 1);
        for (const char* aces : {"AdAh", "AsAc"}) {
            QCOMPARE(family.node->GetRange().GetWeightOfHand(hand(aces)), acesAfter);
        }
        for (const char* kings : {"KdKh", "KsKc"}) {
            QCOMPARE(family.node->GetRange().GetWeightOfHand(hand(kings)), kingsAfter);
        }
        // Queens are not in the parent's range, so there is nothing left over to add.
        QCOMPARE(family.node->GetRange().GetWeightOfHand(hand("QdQh")), 0);
    }

    void addRemainderUnderAnInternalReference() {
        RemainderTree family(1000);
        // A reference to P with a range below it: the reference's target counts as the parent.
        auto* reference =
            family.parent->AddChild<backend::range::TreeRangeInternalReferenceNode>(*family.parent);
        auto* below =
            reference->AddChild<TreeRangeNode>("B", false, matrixTest::colorPair(9, 9, 9));
        HandRangeManipulationFunctionModel model(below);
        model.AddRemainder();
        // AA arrives in full although S holds it at 1000: S is a child of P itself, while the new
        // range hangs below the reference and has no siblings there.
        QCOMPARE(below->GetRange().GetWeightOfHand(hand("AdAh")), 1000);
        QCOMPARE(below->GetRange().GetWeightOfHand(hand("KdKh")), 1000);
    }

    // No parent range to fill from: nothing changes and nothing is announced.
    void addRemainderWithoutParentRange_data() {
        QTest::addColumn<int>("situation");
        QTest::newRow("top level") << 0;
        QTest::newRow("under a folder") << 1;
        QTest::newRow("under a reference without target") << 2;
        QTest::newRow("no node") << 3;
    }
    void addRemainderWithoutParentRange() {
        QFETCH(int, situation);
        backend::range::Tree tree;
        auto* top =
            tree.GetRoot().AddChild<TreeRangeNode>("T", false, matrixTest::colorPair(1, 1, 1));
        top->GetRange() = rangeOf("AA");
        TreeRangeNode* node = top;
        // Takes over the reference in the third situation. The node is a child of that reference,
        // so this owner must live for as long as the model uses the node; declared before the
        // model, it is destroyed after it.
        std::unique_ptr<backend::range::TreeNode> released;
        if (situation == 1) {
            auto* folder = tree.GetRoot().AddChild<backend::range::TreeFolderNode>("F");
            node = folder->AddChild<TreeRangeNode>("C", false, matrixTest::colorPair(2, 2, 2));
        } else if (situation == 2) {
            auto* reference = top->AddChild<backend::range::TreeRangeInternalReferenceNode>(*top);
            node = reference->AddChild<TreeRangeNode>("C", false, matrixTest::colorPair(2, 2, 2));
            released = top->releaseChild(reference);
            // Confirms the precondition of this row: once released, the reference must really have
            // lost its target, or the test would not reach the case it is named after.
            QVERIFY(static_cast<backend::range::TreeRangeInternalReferenceNode*>(released.get())
                        ->IsDetached());
        } else if (situation == 3) {
            node = nullptr;
        }
        // The text is kept for the comparison at the end. It holds AA for the top-level node and
        // is empty for the two nodes created without hands.
        const std::string before = node != nullptr ? rangeTest::userText(node->GetRange()) : "";
        HandRangeManipulationFunctionModel model(node);
        QSignalSpy changed(&model, &HandRangeManipulationFunctionModel::rangeChanged);
        model.AddRemainder();
        QCOMPARE(changed.count(), 0);
        if (node != nullptr) QCOMPARE(rangeTest::userText(node->GetRange()), before);
    }

    void clearAndInverse() {
        backend::range::Tree tree;
        auto* node =
            tree.GetRoot().AddChild<TreeRangeNode>("T", false, matrixTest::colorPair(1, 1, 1));
        node->GetRange() = rangeOf("[30]KK[/30]AA");
        HandRangeManipulationFunctionModel model(node);
        QSignalSpy changed(&model, &HandRangeManipulationFunctionModel::rangeChanged);
        model.Inverse();
        // Inverse turns each weight into 1000 minus itself: AA goes from 1000 to 0, KK from 300 to
        // 700, and 72o, which was not held, from 0 to 1000.
        QCOMPARE(node->GetRange().GetWeightOfHand(hand("AdAh")), 0);
        QCOMPARE(node->GetRange().GetWeightOfHand(hand("KdKh")), 700);
        QCOMPARE(node->GetRange().GetWeightOfHand(hand("7c2d")), 1000);
        model.Clear();
        QVERIFY(node->GetRange().IsEmpty());
        QCOMPARE(changed.count(), 2);

        // A model without a node must accept all three buttons, change nothing and stay silent, so
        // no caller has to check for a node first.
        HandRangeManipulationFunctionModel without(nullptr);
        QSignalSpy silent(&without, &HandRangeManipulationFunctionModel::rangeChanged);
        without.Clear();
        without.Inverse();
        without.AddRemainder();
        QCOMPARE(silent.count(), 0);
    }
};

// As the class with Q_OBJECT stands in a source file and not in a header, its moc output is
// included below the class.
CORVANE_QTEST_MAIN(RangeInputModelsTest)
#include "rangeInputModelsTest.moc"
