// The group and plain hand-matrix models: cells, painting, signals, card removal, colours and
// equity figures.

#include <QSignalSpy>
#include <QtTest>

#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "support/qtTestMain.h"
#include "ui/handMatrix/matrixTestSupport.h"
#include "ui/model/equity/equityMatrixModel.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handMatrix/handMatrixSimpleModel.h"
#include "ui/model/handMatrix/suitTableModels.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"

using matrixTest::classIndex;
using matrixTest::columnOf;
using matrixTest::Family;
using matrixTest::rowOf;
using ui::HandMatrixGroupModel;
using ui::HandMatrixItemInfo;
using ui::HandMatrixSimpleModel;

namespace {

// Drives the group and plain hand-matrix models with range edits, painting, known cards, weight
// colours and equities, and checks what their cells then report. The models hand out a pointer to
// a cell's data through the display role, so the lookups here take a hand class, turn it into the
// range's class index and from there into row and column. A cell shows values from the last
// computation: a range edited directly or a newly known card appears after an update call, while
// painting through the model refreshes by itself. Signals are counted with QSignalSpy, where the
// exact rectangle matters.
const HandMatrixItemInfo* itemAt(const QAbstractItemModel& model, int row, int column) {
    return model.data(model.index(row, column), Qt::DisplayRole).value<const HandMatrixItemInfo*>();
}

// The pointer refers to the model's own data, which changes under the caller when the model
// recomputes; copy a value that has to outlive an update.
const HandMatrixItemInfo* itemOf(const QAbstractItemModel& model, const std::string& handClass) {
    const int index = classIndex(handClass);
    return itemAt(model, rowOf(index), columnOf(index));
}

QModelIndex indexOf(const QAbstractItemModel& model, const std::string& handClass) {
    const int index = classIndex(handClass);
    return model.index(rowOf(index), columnOf(index));
}

QItemSelection cellSelection(const QAbstractItemModel& model, const std::string& handClass) {
    const QModelIndex index = indexOf(model, handClass);
    return QItemSelection(index, index);
}

// Suit pairs are numbered 4 * first + second with d 0, h 1, s 2, c 3, making this bit 10 or
// 0x0400. A pen may combine several such bits.
const int kSpades = 1 << (4 * 2 + 2);  // "ss"

}  // namespace

class HandMatrixModelsTest : public QObject {
    Q_OBJECT

private slots:
    // The hand index counts down from AA as 168 - (13 * row + column): (4, 5) gives 168 - 57 = 111
    // and (12, 12) gives 0. Rows name the higher rank for suited hands and the lower one for
    // offsuit hands.
    void labelsAndIndexes_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("handIndex");
        QTest::newRow("(0,1)") << 0 << 1 << "AKs" << 167;
        QTest::newRow("(1,0)") << 1 << 0 << "AKo" << 155;
        QTest::newRow("(12,12)") << 12 << 12 << "22" << 0;
        QTest::newRow("(0,0)") << 0 << 0 << "AA" << 168;
        QTest::newRow("(4,5)") << 4 << 5 << "T9s" << 111;
    }
    void labelsAndIndexes() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, label);
        QFETCH(int, handIndex);
        Family family(1);
        HandMatrixGroupModel group(family.groups[0]);
        HandMatrixSimpleModel simple(nullptr);
        // Both models must agree on the layout; the plain one is built without a range, so labels
        // and indexes do not depend on having one. The casts give the initializer list a single
        // element type.
        for (const QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(&group),
                                                static_cast<QAbstractItemModel*>(&simple)}) {
            const HandMatrixItemInfo* item = itemAt(*model, row, column);
            QVERIFY(item != nullptr);
            QCOMPARE(item->label, label);
            QCOMPARE(item->handIndex, handIndex);
            // The grid index is the range model's own class index.
            QCOMPARE(item->handIndex, classIndex(label.toStdString()));
        }
    }

    void itemModelContract() {
        Family family(1);
        HandMatrixGroupModel model(family.groups[0]);
        const auto tester = matrixTest::attachTester(&model);
        QCOMPARE(model.rowCount(), 13);
        QCOMPARE(model.columnCount(), 13);
        // A cell has no children: the model is a flat table, and views ask for rowCount below an
        // index to find that out.
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        QVERIFY(!model.data(model.index(0, 0), Qt::ToolTipRole).isValid());
        QVERIFY(!model.data(model.index(0, 0), Qt::DecorationRole).isValid());
        // index() outside the grid yields an invalid index, which data() has to answer with an
        // empty QVariant just like a default one.
        QVERIFY(!model.data(model.index(13, 0), Qt::DisplayRole).isValid());
        QVERIFY(!model.data(QModelIndex(), Qt::DisplayRole).isValid());
        QCOMPARE(model.headerData(3, Qt::Vertical, Qt::SizeHintRole).toSize(), QSize(1, 1));
        QVERIFY(!model.headerData(3, Qt::Vertical, Qt::DisplayRole).isValid());
        QVERIFY(!model.setData(model.index(0, 0), 1, Qt::DisplayRole));
        QCOMPARE(model.flags(model.index(2, 3)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QVERIFY(QMetaType::type("const ui::HandMatrixItemInfo*") != QMetaType::UnknownType);
        // The pointer stays the same across recomputations.
        const HandMatrixItemInfo* before = itemAt(model, 0, 1);
        model.UpdateRangeNode();
        QCOMPARE(itemAt(model, 0, 1), before);
        // A fresh model paints with all sixteen suit pairs at full weight.
        QCOMPARE(model.GetSuitPen(), 0xFFFF);
        QCOMPARE(model.GetWeight(), 1000);
    }

    void spadePenThenErase() {
        Family family(1);
        auto& range = family.groups[0]->GetRange();
        HandMatrixGroupModel model(family.groups[0]);
        const auto tester = matrixTest::attachTester(&model);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.SetSuitPen(kSpades);
        model.SetSelection(cellSelection(model, "AKs"), true);
        // The pen is intersected with what the class can hold; AKs at full weight gets just the
        // spade pair, which counts as 1.0 combination.
        QCOMPARE(range.GetHand(classIndex("AKs"), 1000)->suits.suits, kSpades);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), indexOf(model, "AKs"));
        QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), indexOf(model, "AKs"));
        QVERIFY(model.IsSelected(indexOf(model, "AKs")));
        QCOMPARE(itemOf(model, "AKs")->groupWeights.size(), std::size_t(1));
        QCOMPARE(itemOf(model, "AKs")->groupWeights[0].weight, 1.0);
        // Painting the same again changes nothing and says nothing.
        model.SetSelection(cellSelection(model, "AKs"), true);
        QCOMPARE(changed.count(), 1);
        // The spade pen on an offsuit class holds no combination of it.
        model.SetSelection(cellSelection(model, "AKo"), true);
        QCOMPARE(range.GetHand(classIndex("AKo"), 1000)->suits.suits, 0);
        QCOMPARE(changed.count(), 1);
        // Erasing removes the class from every group, whatever the pen.
        range.AddSuits(classIndex("AKs"), 1 << 5, 400);
        model.UpdateRangeNode();
        model.SetSelection(cellSelection(model, "AKs"), false);
        for (const int weight : range.GetUsedWeights()) {
            QCOMPARE(range.GetHand(classIndex("AKs"), weight)->suits.suits, 0);
        }
        QVERIFY(!model.IsSelected(indexOf(model, "AKs")));
        QVERIFY(itemOf(model, "AKs")->groupWeights.empty());
    }

    void paintingSeveralCellsAtAWeight() {
        Family family(1);
        auto& range = family.groups[0]->GetRange();
        HandMatrixGroupModel model(family.groups[0]);
        const auto tester = matrixTest::attachTester(&model);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.SetWeight(600);
        model.SetSelection(QItemSelection(model.index(0, 0), model.index(1, 1)), true);
        for (const char* handClass : {"AA", "AKs", "AKo", "KK"}) {
            const int index = classIndex(handClass);
            // maxSuits is the full set of suit pairs for the class, so the default pen of 0xFFFF
            // fills it whatever the shape: pair, suited or offsuit.
            QCOMPARE(range.GetHand(index, 600)->suits.suits,
                     range.GetHand(index, 600)->suits.maxSuits);
            QCOMPARE(itemOf(model, handClass)->weight, 600);
        }
        // The stroke over four cells gives one signal, and it spans the whole matrix rather than
        // the 2 by 2 block.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), model.index(0, 0));
        QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), model.index(12, 12));
        // The group weight is a sum over combinations, 12 * 0.6 = 7.2, while weight is their
        // average in thousandths.
        QCOMPARE(itemOf(model, "AKo")->groupWeights[0].weight, 12 * 0.6);
    }

    void averageWeightOfLiveCombinations() {
        Family family(1);
        auto& range = family.groups[0]->GetRange();
        matrixTest::setRange(range, "[100]AsKs[/100][50]AhKh[/50]");
        HandMatrixGroupModel model(family.groups[0]);
        // weight averages the combinations held, (1000 + 500) / 2 = 750; the other two suited
        // pairs are not in the range and do not pull it down. The group weight adds them up, 1.0 +
        // 0.5.
        QCOMPARE(itemOf(model, "AKs")->weight, 750);
        QCOMPARE(itemOf(model, "AKs")->groupWeights[0].weight, 1.5);
        // Ks removes AsKs, leaving AhKh alone at 500. SetBoard records the card; the cells follow
        // at UpdateRangeNode.
        model.SetBoard("Ks");
        model.UpdateRangeNode();
        QCOMPARE(itemOf(model, "AKs")->weight, 500);
        QCOMPARE(itemOf(model, "AKs")->groupWeights[0].weight, 0.5);
        // Both blocked: no entry and weight 0.
        model.SetDeadcards("Ah");
        model.UpdateRangeNode();
        QCOMPARE(itemOf(model, "AKs")->weight, 0);
        QVERIFY(itemOf(model, "AKs")->groupWeights.empty());
        // The range still holds both hands, yet a cell with no live combination counts as
        // unselected.
        QVERIFY(!model.IsSelected(indexOf(model, "AKs")));
    }

    void threeSiblingsOfAThird() {
        Family family(3);
        const int aces = classIndex("AA");
        // Two pairs each: a third of the six.
        family.groups[0]->GetRange().AddSuits(aces, 0x0002 | 0x0004, 1000);
        // The first group has dh and ds, this one dc and hs, the last hc and sc. Together the bits
        // make 0x08CE, the six suit pairs of a pocket pair, with no overlap.
        family.groups[1]->GetRange().AddSuits(aces, 0x0008 | 0x0040, 1000);
        family.groups[2]->GetRange().AddSuits(aces, 0x0080 | 0x0800, 1000);
        HandMatrixGroupModel model(family.groups[1]);
        const auto tester = matrixTest::attachTester(&model);
        const HandMatrixItemInfo* item = itemOf(model, "AA");
        QCOMPARE(item->groupWeights.size(), std::size_t(3));
        for (int group = 0; group < 3; ++group) {
            const auto& entry = item->groupWeights[static_cast<std::size_t>(group)];
            QCOMPARE(entry.weight, 2.0);
            // Entries follow the order of the siblings; the flag marks the node the model was
            // built on, here the middle one.
            QCOMPARE(entry.isCurrentRange, group == 1);
            QCOMPARE(entry.colorFrom, QColor(60 * group + 40, 250 - 60 * group, 120));
            QCOMPARE(entry.colorTo, QColor((60 * group + 40) / 2, (250 - 60 * group) / 2, 60));
        }
        QVERIFY(!item->outsideParentRange);
        // A sibling whose combinations are all blocked gets no entry: Ad blocks both of the first.
        model.SetDiscountingCards({{2, {matrixTest::card("Ad")}}});
        model.UpdateRangeNode();
        const HandMatrixItemInfo* blocked = itemOf(model, "AA");
        QCOMPARE(blocked->groupWeights.size(), std::size_t(2));
        QVERIFY(blocked->groupWeights[0].isCurrentRange);
        QCOMPARE(blocked->groupWeights[0].weight, 1.0);
        QVERIFY(!blocked->groupWeights[1].isCurrentRange);
        QCOMPARE(blocked->groupWeights[1].weight, 2.0);
    }

    void channelsOutsideTheColourSpanGiveInvalidColours() {
        Family family(1);
        // The first three numbers are the from colour and the next three the to colour. 256 is
        // above the highest channel value of 255 and -1 is below 0, so both ends turn invalid, but
        // the entry itself is still made.
        family.groups[0]->SetColor(backend::range::ColorPair{256, 0, 0, 10, -1, 10, true});
        matrixTest::setRange(family.groups[0]->GetRange(), "AA");
        HandMatrixGroupModel model(family.groups[0]);
        QVERIFY(!itemOf(model, "AA")->groupWeights[0].colorFrom.isValid());
        QVERIFY(!itemOf(model, "AA")->groupWeights[0].colorTo.isValid());
    }

    void parentRangeExclusion() {
        Family family(2);
        auto& top = family.top->GetRange();
        // The top range loses 72o entirely but just one of four AKs pairs. A class counts as
        // outside the parent when the parent holds none of it, not when something is missing.
        top.RemoveAllWeightSuits(classIndex("72o"));
        top.RemoveSuits(classIndex("AKs"), 0x0001, 1000);
        HandMatrixGroupModel child(family.groups[0]);
        QVERIFY(itemOf(child, "72o")->outsideParentRange);
        QVERIFY(!itemOf(child, "AKs")->outsideParentRange);  // three of four still held
        QVERIFY(!itemOf(child, "AA")->outsideParentRange);
        HandMatrixGroupModel topModel(family.top);
        // The top range lacks 72o itself, yet has no parent range to be measured against.
        QVERIFY(!itemOf(topModel, "72o")->outsideParentRange);
        // The top range stands alone: one entry of its own.
        QCOMPARE(itemOf(topModel, "AA")->groupWeights.size(), std::size_t(1));
        QVERIFY(itemOf(topModel, "AA")->groupWeights[0].isCurrentRange);
        QCOMPARE(itemOf(topModel, "AA")->groupWeights[0].weight, 6.0);
    }

    // Siblings are shown only under a range or a reference to one; below a reference the
    // referenced range is the parent range.
    void shownRangesFollowTheParentKind() {
        Family family(1);
        auto& referenced = family.groups[0]->GetRange();
        matrixTest::setRange(referenced, "AKs,QQ");
        // The reference points back at the range it hangs under, so AKs and QQ make up the parent
        // range for both nodes below it.
        auto* reference =
            family.groups[0]->AddChild<backend::range::TreeRangeInternalReferenceNode>(
                *family.groups[0]);
        auto* below = reference->AddChild<backend::range::TreeRangeNode>(
            "below", false, matrixTest::colorPair(5, 6, 7));
        auto* beside = reference->AddChild<backend::range::TreeRangeNode>(
            "beside", false, matrixTest::colorPair(8, 9, 10));
        matrixTest::setRange(below->GetRange(), "AKs");
        matrixTest::setRange(beside->GetRange(), "AKs,QQ");
        HandMatrixGroupModel model(below);
        QVERIFY(itemOf(model, "JJ")->outsideParentRange);
        QVERIFY(!itemOf(model, "QQ")->outsideParentRange);
        QCOMPARE(itemOf(model, "AKs")->groupWeights.size(), std::size_t(2));
        // QQ is missing in the model's own range, so the one entry belongs to the sibling, told
        // apart by its colour.
        QCOMPARE(itemOf(model, "QQ")->groupWeights.size(), std::size_t(1));
        QCOMPARE(itemOf(model, "QQ")->groupWeights[0].colorFrom, QColor(8, 9, 10));

        backend::range::Tree tree;
        // Under a folder there is neither a parent range nor a shared display: the neighbour's AKs
        // gets no entry, and 72o, held by neither, is not marked outside.
        auto* folder = tree.GetRoot().AddChild<backend::range::TreeFolderNode>("Custom Ranges");
        auto* first = folder->AddChild<backend::range::TreeRangeNode>(
            "first", false, matrixTest::colorPair(10, 20, 30));
        auto* second = folder->AddChild<backend::range::TreeRangeNode>(
            "second", false, matrixTest::colorPair(90, 80, 70));
        matrixTest::setRange(first->GetRange(), "AKs");
        matrixTest::setRange(second->GetRange(), "AKs");
        HandMatrixGroupModel inFolder(second);
        QCOMPARE(itemOf(inFolder, "AKs")->groupWeights.size(), std::size_t(1));
        QVERIFY(itemOf(inFolder, "AKs")->groupWeights[0].isCurrentRange);
        QVERIFY(!itemOf(inFolder, "72o")->outsideParentRange);
    }

    void weightColours() {
        Family family(1);
        auto& range = family.groups[0]->GetRange();
        matrixTest::setRange(range, "[50]AA[/50]");
        ui::HandRangeWeightGroupModel groups(family.groups[0]);
        // The rows have to exist before the matrix can take their colours; this builds one for the
        // weight 500 in use.
        groups.SynchronizeWeightGroups();
        HandMatrixGroupModel model(family.groups[0]);
        // Without a weight-group model the colours stay as they are (invalid at first).
        QVERIFY(!itemOf(model, "AA")->weightColorFrom.isValid());
        model.SetWeightGroupModel(&groups);
        model.UpdateRangeNode();
        QCOMPARE(itemOf(model, "AA")->weightColorFrom, groups.GetWeightGroupInfo(500)->style.from);
        QCOMPARE(itemOf(model, "AA")->weightColorTo, groups.GetWeightGroupInfo(500)->style.to);
        // AsKs at 1000 and AhKh at 500 average to 750, which has no row.
        range.AddSuits(classIndex("AKs"), kSpades, 1000);
        range.AddSuits(classIndex("AKs"), 1 << 5, 500);
        model.UpdateRangeNode();
        QCOMPARE(itemOf(model, "AKs")->weight, 750);
        // Without a row of that exact weight the cell falls back to a near-white gradient instead
        // of keeping its earlier colours.
        QCOMPARE(itemOf(model, "AKs")->weightColorFrom, QColor(255, 255, 255));
        QCOMPARE(itemOf(model, "AKs")->weightColorTo, QColor(235, 235, 235));
    }

    // The flow of a new weight: picked from "New Weight", painted, kept by the list, shown in
    // the cell in the row's colours; changing the row's weight carries cells and colour along.
    void paintingAtANewWeightGroup() {
        Family family(2);
        ui::HandRangeWeightGroupModel groups(family.groups[0]);
        HandMatrixGroupModel model(family.groups[0]);
        const auto groupsTester = matrixTest::attachTester(&groups);
        const auto tester = matrixTest::attachTester(&model);
        model.SetWeightGroupModel(&groups);
        // Selecting a row passes its weight to the matrix as the painting weight, so the
        // new-weight row picked below shows up as 1.
        QObject::connect(&groups, &ui::HandRangeWeightGroupModel::weightGroupSelected, &model,
                         &HandMatrixGroupModel::SetWeight);
        groups.SynchronizeWeightGroups();
        groups.SelectRow(groups.index(1, 0));
        QCOMPARE(model.GetWeight(), 1);
        // Changing the weight of a selected row is not relied on to reach the matrix, so the next
        // line hands 350 over explicitly.
        groups.SetCurrentWeightGroupWeight(350);
        model.SetWeight(groups.GetCurrentWeightGroup()->weight);
        model.SetSelection(QItemSelection(model.index(0, 0), model.index(0, 3)), true);
        // With hands now stored at 350, the second synchronisation keeps the row; painting has to
        // come first.
        groups.SynchronizeWeightGroups();
        const ui::HandRangeWeightGroupInfo* row = groups.GetWeightGroupInfo(350);
        QVERIFY(row != nullptr);
        QVERIFY(row->style.from.isValid());
        model.UpdateRangeNode();
        QCOMPARE(itemOf(model, "AQs")->weight, 350);
        QCOMPARE(itemOf(model, "AQs")->weightColorFrom, row->style.from);
        const QColor color = row->style.from;
        // Re-weighting the row moves the painted hands with it: AA goes from 350 to 700, which is
        // 6 * 0.7 combinations.
        groups.SetCurrentWeightGroupWeight(700);
        model.UpdateRangeNode();
        QCOMPARE(itemOf(model, "AA")->weight, 700);
        QCOMPARE(itemOf(model, "AA")->weightColorFrom, color);
        QCOMPARE(itemOf(model, "AA")->groupWeights[0].weight, 6 * 0.7);
        // The sibling's model sees the same colour for the weight: it is the family's.
        family.groups[1]->GetRange().AddSuits(classIndex("KK"), 0x08CE, 700);
        ui::HandRangeWeightGroupModel siblingGroups(family.groups[1]);
        siblingGroups.SynchronizeWeightGroups();
        QCOMPARE(siblingGroups.GetWeightGroupInfo(700)->style.from, color);
    }

    void updateSignalsTheRectangleOfChangedCells() {
        Family family(1);
        auto& range = family.groups[0]->GetRange();
        HandMatrixGroupModel model(family.groups[0]);
        const auto tester = matrixTest::attachTester(&model);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        range.AddSuits(classIndex("KQs"), 0x8421, 1000);  // (1, 2)
        range.AddSuits(classIndex("T9o"), 0x0002, 1000);  // (5, 4)
        model.UpdateRangeNode();
        // One signal covers the bounding rectangle. Rows run from 1 to 5 and columns from 2 to 4,
        // so unchanged cells lie inside it; the flags tell which cells really changed.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), model.index(1, 2));
        QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), model.index(5, 4));
        auto flags = model.GetChangesByLastUpdateAllItemsInfos();
        QCOMPARE(std::count(flags.begin(), flags.end(), true), 2);
        // Flags are stored row by row: (1, 2) is entry 15 and (5, 4) is entry 69 of 169.
        QVERIFY(flags[1 * 13 + 2]);
        QVERIFY(flags[5 * 13 + 4]);
        // Nothing changed: the whole matrix all the same.
        model.UpdateRangeNode();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(1).at(0).value<QModelIndex>(), model.index(0, 0));
        QCOMPARE(changed.at(1).at(1).value<QModelIndex>(), model.index(12, 12));
        flags = model.GetChangesByLastUpdateAllItemsInfos();
        QCOMPARE(std::count(flags.begin(), flags.end(), true), 0);
    }

    void cardDeltaUpdates() {
        Family family(1);
        matrixTest::setRange(family.groups[0]->GetRange(), "AKs");
        HandMatrixGroupModel group(family.groups[0]);
        backend::range::HandRange plain;
        matrixTest::setRange(plain, "AKs");
        HandMatrixSimpleModel simple(&plain);
        const auto groupTester = matrixTest::attachTester(&group);
        const auto simpleTester = matrixTest::attachTester(&simple);
        QSignalSpy groupChanged(&group, &QAbstractItemModel::dataChanged);
        QSignalSpy simpleChanged(&simple, &QAbstractItemModel::dataChanged);
        for (ui::HandMatrixModelBase* model : {static_cast<ui::HandMatrixModelBase*>(&group),
                                               static_cast<ui::HandMatrixModelBase*>(&simple)}) {
            model->SetBoard("Ks");
        }
        // Ks removes one of four AKs hands. Both models recompute the cells touched by the delta,
        // but the plain one emits no dataChanged, so an attached view is not told.
        group.UpdateRangeNodeByDiscountingCardsDelta();
        simple.UpdateHandRangeByDiscountingCardsDelta();
        QCOMPARE(itemOf(group, "AKs")->groupWeights[0].weight, 3.0);
        QCOMPARE(itemOf(simple, "AKs")->groupWeights[0].weight, 3.0);
        QCOMPARE(groupChanged.count(), 1);
        QCOMPARE(simpleChanged.count(), 0);
        // Same board again: no delta. The group model recomputes nothing but still signals.
        group.SetBoard("Ks");
        simple.SetBoard("Ks");
        // Both ranges are emptied without telling the models. The old value of 3.0 further down
        // shows that an empty delta skips the computation, so edits to a range need a full update.
        plain.RemoveAllWeightSuits(classIndex("AKs"));
        family.groups[0]->GetRange().RemoveAllWeightSuits(classIndex("AKs"));
        group.UpdateRangeNodeByDiscountingCardsDelta();
        simple.UpdateHandRangeByDiscountingCardsDelta();
        QCOMPARE(itemOf(group, "AKs")->groupWeights[0].weight, 3.0);
        QCOMPARE(itemOf(simple, "AKs")->groupWeights[0].weight, 3.0);
        QCOMPARE(groupChanged.count(), 2);
        QCOMPARE(groupChanged.last().at(0).value<QModelIndex>(), group.index(0, 0));
        QCOMPARE(groupChanged.last().at(1).value<QModelIndex>(), group.index(12, 12));
        QCOMPARE(simpleChanged.count(), 0);
    }

    void rangeSwitches() {
        Family family(2);
        matrixTest::setRange(family.groups[0]->GetRange(), "AA");
        matrixTest::setRange(family.groups[1]->GetRange(), "KK");
        HandMatrixGroupModel model(family.groups[0]);
        const auto tester = matrixTest::attachTester(&model);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.IsSelected(indexOf(model, "AA")));
        // Hovering ties the suit table to this cell; the switch below has to undo that, as a cell
        // of the old range no longer applies.
        model.SetHoveredItem(indexOf(model, "AA"));
        QCOMPARE(model.GetSuitInfoTableModel()->GetIndex(), classIndex("AA"));
        model.SetRangeNode(family.groups[1]);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.GetRangeNode(), family.groups[1]);
        QVERIFY(!model.IsSelected(indexOf(model, "AA")));
        QVERIFY(model.IsSelected(indexOf(model, "KK")));
        // The suit table follows the node, with no cell.
        QCOMPARE(model.GetSuitInfoTableModel()->GetRangeNode(), family.groups[1]);
        QCOMPARE(model.GetSuitInfoTableModel()->GetIndex(), -1);
        // A null node is allowed: cells empty, nothing is selected, and painting is ignored. The
        // count ends at 2, one signal for each switch and none for the painting attempt.
        model.SetRangeNode(nullptr);
        QVERIFY(itemOf(model, "KK")->groupWeights.empty());
        QVERIFY(!model.IsSelected(indexOf(model, "KK")));
        model.SetSelection(cellSelection(model, "QQ"), true);  // nothing to paint on
        QCOMPARE(changed.count(), 2);
    }

    void equityFiguresOfTheClass() {
        Family family(1);
        HandMatrixGroupModel model(family.groups[0]);
        for (int cell = 0; cell < 169; ++cell) {
            QCOMPARE(itemAt(model, cell / 13, cell % 13)->sampleCombinations, 0.0);
        }
        backend::intensiveCalculations::EquityTable table;
        for (int index = 0; index < 1326; ++index) {
            table.wins[static_cast<std::size_t>(index)] = 0.25;
            table.ties[static_cast<std::size_t>(index)] = 0.125;
            table.total[static_cast<std::size_t>(index)] = 1.0;
        }
        ui::EquityMatrixModel equities;
        equities.SetCombinations(table);
        model.SetEquityMatrixModel(&equities);
        model.UpdateRangeNode();
        // A class sums its combinations: 12 hands of AKo at 0.25 wins and 0.125 ties give 3 and
        // 1.5.
        QCOMPARE(itemOf(model, "AKo")->winCombinations, 12 * 0.25);
        QCOMPARE(itemOf(model, "AKo")->splitCombinations, 12 * 0.125);
        QCOMPARE(itemOf(model, "AA")->sampleCombinations, 6.0);
        // A cell filtered out as a whole reads 0.
        equities.SetEquityBestOfFilter(50, 100, 0, 100);
        model.UpdateRangeNode();
        QCOMPARE(itemOf(model, "AA")->sampleCombinations, 0.0);
        QCOMPARE(itemOf(model, "AA")->winCombinations, 0.0);
    }

    void simpleModel() {
        backend::range::HandRange range;
        matrixTest::setRange(range, "[100]QQ[/100][50]AKs[/50]");
        HandMatrixSimpleModel model(&range);
        const auto tester = matrixTest::attachTester(&model);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QCOMPARE(model.GetHandRange(), &range);
        // Exactly one entry per cell, even for cells outside the range.
        for (int cell = 0; cell < 169; ++cell) {
            const HandMatrixItemInfo* item = itemAt(model, cell / 13, cell % 13);
            // Unlike the group model, which leaves groupWeights empty for a class without live
            // combinations, this one keeps a single entry and lets its weight drop to 0, so entry
            // 0 can be read without a size check.
            QCOMPARE(item->groupWeights.size(), std::size_t(1));
            QVERIFY(!item->groupWeights[0].isCurrentRange);
            QVERIFY(!item->groupWeights[0].colorFrom.isValid());
        }
        QCOMPARE(itemOf(model, "AKs")->groupWeights[0].weight, 2.0);
        QCOMPARE(itemOf(model, "AKs")->weight, 500);
        QCOMPARE(itemOf(model, "QQ")->weight, 1000);
        QCOMPARE(itemOf(model, "JJ")->groupWeights[0].weight, 0.0);
        // Selected means held in the group of weight 1000.
        QVERIFY(model.IsSelected(indexOf(model, "QQ")));
        QVERIFY(!model.IsSelected(indexOf(model, "AKs")));
        // Painting on the plain range.
        model.SetSuitPen(kSpades | 0x0001);
        model.SetSelection(cellSelection(model, "AKs"), true);
        QCOMPARE(range.GetHand(classIndex("AKs"), 1000)->suits.suits, kSpades | 0x0001);
        // Painting moves dd and ss from 500 to 1000, so a suit pair sits in one weight group at a
        // time. 0x8421 without 0x0401 leaves 0x8020, hearts and clubs, and the average is (2 *
        // 1000 + 2 * 500) / 4 = 750.
        QCOMPARE(range.GetHand(classIndex("AKs"), 500)->suits.suits, 0x8421 & ~(kSpades | 0x0001));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(itemOf(model, "AKs")->weight, 750);
        model.SetHoveredItem(indexOf(model, "AKs"));
        QCOMPARE(model.GetSuitInfoTableModel()->GetIndex(), classIndex("AKs"));
        QCOMPARE(model.GetSuitInfoTableModel()->GetHandRange(), &range);
        // UpdateHandRange always signals the whole matrix.
        model.UpdateHandRange();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last().at(1).value<QModelIndex>(), model.index(12, 12));
        model.SetHandRange(nullptr);
        QCOMPARE(changed.count(), 3);
        QVERIFY(!model.IsSelected(indexOf(model, "QQ")));
    }

    void knownCardsReachTheSuitTable() {
        Family family(1);
        matrixTest::setRange(family.groups[0]->GetRange(), "AKs");
        HandMatrixGroupModel model(family.groups[0]);
        // Each of the three sources takes away a different suit pair of AKs, which leaves clubs.
        model.SetBoard("As");
        model.SetDeadcards("Kh");
        model.SetDiscountingCards({{4, {matrixTest::card("Kd")}}});
        model.SetHoveredItem(indexOf(model, "AKs"));
        const ui::SuitInfoTableModel& suits = *model.GetSuitInfoTableModel();
        QCOMPARE(suits.GetDiscountingCards(),
                 model.GetEnvironmentAwareness().GetDiscountingCards());
        // The suit table is current without an update of the matrix; the cell itself waits for
        // UpdateRangeNode, after which it reads 1.0.
        QCOMPARE(suits.getSuitInfoForSuits(0x0001).groupWeights[0].weight, 0.0);  // dd: Kd
        QCOMPARE(suits.getSuitInfoForSuits(0x0020).groupWeights[0].weight, 0.0);  // hh: Kh
        QCOMPARE(suits.getSuitInfoForSuits(0x0400).groupWeights[0].weight, 0.0);  // ss: As
        QCOMPARE(suits.getSuitInfoForSuits(0x8000).groupWeights[0].weight, 1.0);  // cc
        QCOMPARE(itemOf(model, "AKs")->groupWeights.size(), std::size_t(1));
        model.UpdateRangeNode();
        QCOMPARE(itemOf(model, "AKs")->groupWeights[0].weight, 1.0);
    }
};

// The moc output is included after this line because the Q_OBJECT class is defined in a .cpp, so
// its meta-object code has to be compiled along with it.
CORVANE_QTEST_MAIN(HandMatrixModelsTest)
#include "handMatrixModelsTest.moc"
