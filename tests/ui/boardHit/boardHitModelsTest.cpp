// The board-hit tree model (figures, group assignment, the frame gate), the schema list with its
// JSON, the checked settings read and the shared schema choice.

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "backend/serialization/nameLimit.h"
#include "backend/serialization/textLimits.h"
#include "support/fullDisk.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "support/storedSharedValues.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/boardHit/boardHitSchemaDropdownModel.h"
#include "ui/model/boardHit/boardHitTreeJson.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/boardHit/standardBoardHitTree.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/settingsHelper.h"

using namespace ui;
using namespace ui::boardHitTreeModelHelperFunctions;
using backend::intensiveCalculations::BoardHitCategory;
using backend::intensiveCalculations::BoardHitCustomSum;
using backend::intensiveCalculations::HandStrengthKey;
using Schema = BoardHitGroupSchemaModel::GroupSchema;

namespace {

// Ten flags, one for each player slot. The two given are true and the remaining eight are
// value-initialised to false, so a model built with this starts with two visible player columns;
// playerTitlesFollowNames counts three after switching on one more.
constexpr std::array<bool, 10> kTwoPlayers{true, true};

// The leaf's key has `add` as its first word and 0 as its second, so leafNode(4, 1) is found in
// results and group definitions as HandStrengthKey(4, 0). `group` is the row number of a group
// under the root, with -1 for no group.
BoardHitTreeNodePtr<BoardHitTreeHandStrengthNode> leafNode(std::uint64_t add, int group) {
    auto node = makeBoardHitTreeNode<BoardHitTreeHandStrengthNode>(BoardHitCategory({add, 0}),
                                                                   QString("leaf %1").arg(add));
    node->SetSelectionGroup(group);
    return node;
}

// The group starts with an empty sum. Its keys are not given here: the model works them out from
// the selection groups of the leaves when it takes the tree over in RecreateStructure.
BoardHitTreeNodePtr<BoardHitTreeHandStrengthCustomSumNode> groupNode(const QString& label,
                                                                     QColor color,
                                                                     bool remainder = false) {
    auto node = makeBoardHitTreeNode<BoardHitTreeHandStrengthCustomSumNode>(label, color,
                                                                            BoardHitCustomSum());
    node->SetIsRemainder(remainder);
    return node;
}

// Groups red (0), green (1), rest (2, remainder); a category with leaves 1, 2 and 4.
BoardHitTreeRootPtr smallTree(int g1 = -1, int g2 = -1, int g4 = -1) {
    // The order of the appends matters. A leaf names its group by root row, so red, green and rest
    // have to be rows 0, 1 and 2, and they must come before the category, because only group rows
    // at the front of the root count as groups.
    auto root = makeBoardHitTreeNode<BoardHitTreeRootNode>();
    root->Append(groupNode("red", Qt::red));
    root->Append(groupNode("green", Qt::green));
    root->Append(groupNode("rest", QColor(1, 2, 3, 0), true));
    // The category becomes root row 3. categoryIndex() and the GetChild(3) calls in the tests
    // below rely on that number, so a further group in this tree would shift them all.
    auto* category = root->Append(makeBoardHitTreeNode<BoardHitTreeCategoryNode>("cat"));
    // The keys 1, 2 and 4 are distinct, so a test can tell from the keys of a group definition
    // exactly which leaves it holds.
    category->Append(leafNode(1, g1));
    category->Append(leafNode(2, g2));
    category->Append(leafNode(4, g4));
    return root;
}

// A result with player figures for the leaf keys given (sample, win, split per player 0 and 1).
BoardHitTreeModel::Result resultFor(const std::vector<std::pair<std::uint64_t, double>>& samples,
                                    double total = 120.0) {
    // Only player 0's hit weight varies between samples; player 1 has the same weights for each
    // key. With the default total, player 1 hits 30 / 120 = 25 % of the time, has 200 * 30 / 120 =
    // 50 combinations, and an equity of (12 + 3) / 30 = 50 %.
    BoardHitTreeModel::Result result;
    result.totalWeight = total;
    result.playerCombinations[0] = 100.0;
    result.playerCombinations[1] = 200.0;
    // Keys left out of `samples` get no evaluation at all, which differs from a sample of 0.0: in
    // that case player 1 still has a weight of 30 for the key.
    for (const auto& [add, sample] : samples) {
        BoardHitCategory category({add, 0});
        category.hitWeights[0] = sample;
        category.hitWeights[1] = 30.0;
        category.winShares[1] = 12.0;
        category.tieShares[1] = 3.0;
        result.evaluations.push_back(category);
    }
    return result;
}

// Holds only for a tree from smallTree() whose groups are untouched. After a group row is inserted
// or removed the category sits at another row, and a test has to keep a persistent index instead.
QModelIndex categoryIndex(const BoardHitTreeModel& model) {
    return model.index(3, 0);
}

std::string text(const QString& s) {
    return s.toStdString();
}

// The labels of the stored schema list, "," between them.
QString boardHitModelsStoredLabels() {
    // Reads the settings store and not a model, so a test sees what was really written. With
    // nothing stored the result is a null string, and a stored text that is not a schema list
    // makes the import throw.
    const std::optional<QString> stored = settingsHelper::storedBoardHitSchemas();
    if (!stored) return QString();
    QStringList labels;
    for (const Schema& schema : importGroupSchemasFromJson(stored->toStdString()))
        labels << schema.label;
    return labels.join(',');
}

void storeSchemasText(const QString& value) {
    // Writes the raw text without going through the schema export, so that broken lists can be
    // stored as well. Organization, application, format and key must be the ones settingsHelper
    // reads, or the tests would run as if nothing were stored.
    QSettings ini(QSettings::IniFormat, QSettings::UserScope, settingsHelper::organization,
                  settingsHelper::application);
    ini.setValue("boardHits/boardHitSchemas", value);
    ini.sync();
}

}  // namespace

// Every row of the tree with everything it shows (numbers written out, so that a NaN equals
// itself), by its path of rows.
using RowPath = std::vector<int>;
// Each map entry is written as a number followed by its text. That keeps a missing figure apart
// from a real zero: "-" converts to 0 and gives "0-", while the number 0 gives "00".
QString shownValue(const QVariant& value) {
    if (value.type() != QVariant::Map) return value.toString();
    QStringList parts;
    const QVariantMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        parts << it.key() + "=" + QString::number(it.value().toDouble()) + it.value().toString();
    }
    return parts.join(',');
}
// Walks the tree depth first in column 0. `path` is taken by value and extended in a copy for each
// row, so a row's siblings do not see its number; the second leaf of the category in smallTree
// gets {3, 1}.
void collectRows(const BoardHitTreeModel& model, const QModelIndex& parent, RowPath path,
                 std::map<RowPath, std::map<int, QString>>& rows) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        RowPath here = path;
        here.push_back(row);
        auto& shown = rows[here];
        shown[Qt::DisplayRole] = shownValue(index.data(Qt::DisplayRole));
        // The node type is read as its enum value, independent of whether the variant can turn it
        // into text. It is stored under -1, a key that the role loop below does not use.
        shown[-1] = QString::number(  // the node type as a number
            index.data(BoardHitTreeModel::NodeTypeRole).value<BoardHitTreeNode::NodeType>());
        // Relies on the model's own roles being numbered without gaps from NodeTypeRole to
        // IsRemainderRole. A role added outside this range would not be compared by the tests that
        // use these snapshots.
        for (int role = BoardHitTreeModel::NodeTypeRole; role <= BoardHitTreeModel::IsRemainderRole;
             ++role) {
            shown[role] = shownValue(index.data(role));
        }
        collectRows(model, index, here, rows);
    }
}
// Snapshots by path can be compared only while the structure stays the same. Once rows are
// inserted or removed, a path means another node, and shownByNode() is the one to use.
std::map<RowPath, std::map<int, QString>> shownRows(const BoardHitTreeModel& model) {
    std::map<RowPath, std::map<int, QString>> rows;
    collectRows(model, {}, {}, rows);
    return rows;
}
// What every row shows, by its node (rows move when rows come and go above them).
void collectRowsByNode(const BoardHitTreeModel& model, const QModelIndex& parent,
                       std::map<const void*, std::map<int, QString>>& rows) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // The node's address serves only as the key and is not dereferenced. A row that moves from
        // 2 to 1 keeps its entry, a removed node is missing from the later snapshot, and an
        // inserted one is missing from the earlier.
        auto& shown = rows[index.internalPointer()];
        shown[Qt::DisplayRole] = shownValue(index.data(Qt::DisplayRole));
        for (int role = BoardHitTreeModel::NodeTypeRole; role <= BoardHitTreeModel::IsRemainderRole;
             ++role) {
            shown[role] = shownValue(index.data(role));
        }
        collectRowsByNode(model, index, rows);
    }
}
std::map<const void*, std::map<int, QString>> shownByNode(const BoardHitTreeModel& model) {
    std::map<const void*, std::map<int, QString>> rows;
    collectRowsByNode(model, {}, rows);
    return rows;
}
// Climbs from the row to the root and puts each row number in front, which gives the same form of
// path as collectRows(). The invalid root index gives an empty path.
RowPath pathOf(QModelIndex index) {
    RowPath path;
    for (; index.isValid(); index = index.parent()) path.insert(path.begin(), index.row());
    return path;
}

// Qt Test runs each private slot as a test, and a slot with the same name plus "_data" supplies
// its rows. The tests drive the models through the public interface and, where rows come and go,
// let QAbstractItemModelTester check each signal for consistency with the model's structure.
class BoardHitModelsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and each data row. Without it a schema list or selected
    // row stored by one case would be read by the next, and cases such as "nothing stored" would
    // depend on the order of the tests.
    void init() { testSupport::clearSettings(); }

    void figuresBeforeAndAfterAResult() {
        PlayerNameModel names;
        BoardHitTreeModel model(kTwoPlayers, &names);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.RecreateStructure(smallTree(), {});
        const QModelIndex leafIndex = model.index(0, 0, categoryIndex(model));
        const QModelIndex groupIndex = model.index(0, 0);
        // A leaf and a group both have the three figures as a map under each player's role. Before
        // a result they hold the text "-" and not 0, so that "not known" and "no hits" look
        // different.
        for (const QModelIndex& index : {leafIndex, groupIndex}) {
            const QVariantMap map = index.data(BoardHitTreeModel::FirstPlayerDataRole + 1).toMap();
            for (const char* key : {"combinations", "hit_frequency", "equity"}) {
                QCOMPARE(map.value(key).toString(), QString("-"));
            }
        }
        // A category carries no figures of its own. Its player data is an invalid variant, not a
        // map filled with "-".
        QVERIFY(!categoryIndex(model).data(BoardHitTreeModel::FirstPlayerDataRole).isValid());

        // renderingDone is the gate for announcing results: at 1.0 UpdateResults announces at
        // once, at 0.0 it only keeps the result as pending. The tests set it by hand because no
        // view renders here.
        model.renderingDone = 1.0;
        model.UpdateResults(resultFor({{1, 10.0}}));
        const QVariantMap map = leafIndex.data(BoardHitTreeModel::FirstPlayerDataRole + 1).toMap();
        // Traced for player 1 from resultFor(): 200 combinations * 30 / 120 = 50, hit frequency
        // 100 * 30 / 120 = 25, and equity 100 * (12 + 3) / 30 = 50. Tie shares are added to the
        // win shares in full.
        QCOMPARE(map.value("combinations").toDouble(), 50.0);
        QCOMPARE(map.value("hit_frequency").toDouble(), 25.0);
        QCOMPARE(map.value("equity").toDouble(), 50.0);
        // A new tree shows no figures until its own result arrives.
        model.RecreateStructure(smallTree(), {});
        // The index is looked up again because RecreateStructure replaced the nodes; leafIndex
        // still refers to the old tree and must not be used from here on.
        QCOMPARE(model.index(0, 0, categoryIndex(model))
                     .data(BoardHitTreeModel::FirstPlayerDataRole + 1)
                     .toMap()
                     .value("equity")
                     .toString(),
                 QString("-"));
        // A tiny total counts as no result.
        model.renderingDone = 1.0;
        // The total of 1e-7 is above zero, yet the figures fall back to "-". Dividing by such a
        // total would give huge numbers with no meaning.
        model.UpdateResults(resultFor({{1, 10.0}}, 1e-7));
        QCOMPARE(model.index(0, 0, categoryIndex(model))
                     .data(BoardHitTreeModel::FirstPlayerDataRole)
                     .toMap()
                     .value("combinations")
                     .toString(),
                 QString("-"));
    }

    // The numbers in stateAfter are those of Qt::CheckState: 0 is unchecked and 2 is checked. A
    // selected row is also the number of the group it assigns, so selecting row 1 and clicking an
    // unassigned leaf gives the leaf group 1.
    void clicksAssignTheSelectedGroup_data() {
        QTest::addColumn<int>("selectedRow");  // -1: none
        QTest::addColumn<int>("startGroup");
        QTest::addColumn<int>("groupAfter");
        QTest::addColumn<int>("stateAfter");
        QTest::newRow("assigns") << 1 << -1 << 1 << 2;
        // The same click means different things depending on the leaf's present group. With group
        // 1 selected, a leaf in group 1 loses it (1 to -1), while a leaf in group 0 moves straight
        // to 1 without passing through unassigned.
        QTest::newRow("second click undoes") << 1 << 1 << -1 << 0;
        QTest::newRow("other group replaced") << 1 << 0 << 1 << 2;
        QTest::newRow("no selected group clears") << -1 << 0 << -1 << 0;
        QTest::newRow("no selected group on unassigned") << -1 << -1 << -1 << 0;
    }
    void clicksAssignTheSelectedGroup() {
        QFETCH(int, selectedRow);
        QFETCH(int, startGroup);
        QFETCH(int, groupAfter);
        QFETCH(int, stateAfter);
        BoardHitTreeModel model(kTwoPlayers, nullptr);
        // With hiding switched off, rows without hits are treated like the others, so the outcome
        // depends on the assignments alone. This test never supplies a result.
        model.SetEmptyRowsHidden(false);
        model.RecreateStructure(smallTree(startGroup), {});
        // Writing role 271 to a group row selects that group for later clicks. The row addressed
        // decides which one; the value written, 0 here, does not. With -1 in the data nothing is
        // written and no group is selected.
        if (selectedRow >= 0) QVERIFY(model.setData(model.index(selectedRow, 0), 0, 271));
        const QModelIndex leafIndex = model.index(0, 0, categoryIndex(model));
        // Writing the checked state acts as a click. The 0 is not the state asked for: in the case
        // "assigns" the leaf ends at 2 although 0 was written.
        QVERIFY(model.setData(leafIndex, 0, BoardHitTreeModel::CheckedStateRole));
        QCOMPARE(model.GetRootNode()->GetChild(3)->GetChild(0)->GetSelectionGroup(), groupAfter);
        QCOMPARE(leafIndex.data(BoardHitTreeModel::CheckedStateRole).toInt(), stateAfter);
        // The group definition follows the assignment.
        const auto groups = model.GetCurrentEvaluationGroups();
        // Only leaf 1 can be in a group here, so the definition with the number groupAfter has one
        // key and the other has none. For -1 neither index matches and both must be empty.
        for (int g = 0; g < 2; ++g) {
            QCOMPARE(groups[g].keys.size(), std::size_t(g == groupAfter ? 1 : 0));
        }
    }

    // A category shows 2 with its group's color when its leaves share one group, 1 with grey when
    // they differ, and 0 with a transparent color when none is assigned. Group 7 has no row in the
    // tree: the leaves still count as assigned, but there is no color to take.
    void categoryStateFollowsItsChildren_data() {
        QTest::addColumn<int>("g1");
        QTest::addColumn<int>("g2");
        QTest::addColumn<int>("state");
        QTest::addColumn<QColor>("color");
        QTest::newRow("1 and 1") << 1 << 1 << 2 << QColor(Qt::green);
        QTest::newRow("1 and none") << 1 << -1 << 1 << QColor(192, 192, 192);
        QTest::newRow("none") << -1 << -1 << 0 << QColor(255, 255, 255, 0);
        QTest::newRow("group without node") << 7 << 7 << 2 << QColor(255, 255, 255, 0);
    }
    void categoryStateFollowsItsChildren() {
        QFETCH(int, g1);
        QFETCH(int, g2);
        QFETCH(int, state);
        QFETCH(QColor, color);
        BoardHitTreeModel model(kTwoPlayers, nullptr);
        model.SetEmptyRowsHidden(false);
        // The third leaf gets the second one's group, so "1 and none" stands for leaves in groups
        // 1, none and none.
        model.RecreateStructure(smallTree(g1, g2, g2), {});
        // Assigning the second leaf its own group again recomputes the parents.
        model.setData(model.index(1, 0, categoryIndex(model)), g2,
                      BoardHitTreeModel::SelectionGroupRole);
        QCOMPARE(categoryIndex(model).data(BoardHitTreeModel::CheckedStateRole).toInt(), state);
        QCOMPARE(categoryIndex(model).data(BoardHitTreeModel::ColorRole).value<QColor>(), color);
    }

    void emptyRowsAndVisibility() {
        BoardHitTreeModel model(kTwoPlayers, nullptr);
        // Leaves 1 and 4 are in group 1 and leaf 2 is in group 0. Whether the category counts as
        // wholly in one group therefore depends only on whether leaf 2 is taken into account.
        model.RecreateStructure(smallTree(1, 0, 1), {});
        model.renderingDone = 1.0;
        // Leaf 2 has no hits of player 1 (player 2 has some): it does not count for the parent.
        model.UpdateResults(resultFor({{1, 5.0}, {2, 0.0}, {4, 5.0}}));
        model.SetEmptyRowsHidden(true);
        QCOMPARE(categoryIndex(model).data(BoardHitTreeModel::CheckedStateRole).toInt(), 2);
        // The two rules look at different players. Leaf 2 is left out of the category's state
        // because player 1 has no hits there, but it stays visible because player 2 has a weight
        // of 30.
        QCOMPARE(
            model.index(1, 0, categoryIndex(model)).data(BoardHitTreeModel::VisibleRole).toBool(),
            true);
        model.SetEmptyRowsHidden(false);
        // With empty rows shown, leaf 2 counts again. The groups are then 1, 0 and 1, and the
        // state drops from checked (2) to partly checked (1).
        QCOMPARE(categoryIndex(model).data(BoardHitTreeModel::CheckedStateRole).toInt(), 1);
        model.SetEmptyRowsHidden(true);
        // The gate must be opened again, since the previous announcement set renderingDone back to
        // 0. Left shut, the next result would only be pending when the visibility is read.
        model.renderingDone = 1.0;
        BoardHitTreeModel::Result none = resultFor({{1, 5.0}, {2, 0.0}});
        // Takes away player 2's hits on leaf 2 as well. With neither player hitting the row, it is
        // hidden.
        none.evaluations[1].hitWeights[1] = 0.0;
        model.UpdateResults(none);
        QCOMPARE(
            model.index(1, 0, categoryIndex(model)).data(BoardHitTreeModel::VisibleRole).toBool(),
            false);
    }

    void groupSelectionAndDirectAssignment() {
        BoardHitTreeModel model(kTwoPlayers, nullptr);
        auto tree = smallTree();
        // Puts a group below the category, as its row 3 behind the three leaves. It has the node
        // type of a group but no group number, because only groups directly under the root can be
        // assigned to.
        auto* nested = tree->GetChild(3)->Append(groupNode("nested", Qt::blue));
        (void)nested;
        model.RecreateStructure(std::move(tree), {});
        QVERIFY(model.setData(model.index(1, 0), 0, 271));
        // The selected group is one value for the whole model, so it can be read from a row other
        // than the one it was set on: row 2 reports 1 after row 1 was selected.
        QCOMPARE(model.index(2, 0).data(271).toInt(), 1);
        // The write to the nested group returns true and yet changes nothing, as the next check
        // shows: group 1 is still selected. The return value is no proof that the selection moved.
        QVERIFY(
            model.setData(model.index(3, 0, categoryIndex(model)), 0, 271));  // not a root child
        QCOMPARE(model.index(0, 0).data(271).toInt(), 1);
        QVERIFY(model.setData(model.index(2, 0), 0, 271));  // the remainder clears
        QCOMPARE(model.index(0, 0).data(271).toInt(), -1);
        // Unlike the nested group, a category refuses the selection role outright and returns
        // false.
        QVERIFY(!model.setData(categoryIndex(model), 0, 271));
        const QModelIndex leafIndex = model.index(2, 0, categoryIndex(model));
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // SelectionGroupRole uses the value given, unlike a click, which uses the selected group.
        // It also takes the remainder's row number 2, although the remainder cannot be selected
        // for clicks.
        QVERIFY(model.setData(leafIndex, 2, BoardHitTreeModel::SelectionGroupRole));
        QCOMPARE(model.GetRootNode()->GetChild(3)->GetChild(2)->GetSelectionGroup(), 2);
        // One dataChanged may cover a range of rows, so the leaf counts as announced when some
        // range under its own parent includes its row. Comparing only the first index would tie
        // the test to the way ranges are put together.
        QVERIFY(std::any_of(
            changes.begin(), changes.end(), [&leafIndex](const QList<QVariant>& change) {
                const auto first = change.at(0).value<QModelIndex>();
                const auto last = change.at(1).value<QModelIndex>();
                return first.parent() == leafIndex.parent() && first.row() <= leafIndex.row() &&
                       leafIndex.row() <= last.row();
            }));
        // A group row cannot itself be put into a group. The write is refused and the node keeps
        // -1.
        QVERIFY(!model.setData(model.index(0, 0), 1, BoardHitTreeModel::SelectionGroupRole));
        QCOMPARE(model.GetRootNode()->GetChild(0)->GetSelectionGroup(), -1);
        QVERIFY(model.setData(model.index(0, 0), QColor(Qt::yellow), BoardHitTreeModel::ColorRole));
        QCOMPARE(model.index(0, 0).data(BoardHitTreeModel::ColorRole).value<QColor>(),
                 QColor(Qt::yellow));
        QVERIFY(model.setData(categoryIndex(model), "renamed", Qt::DisplayRole));
        QCOMPARE(categoryIndex(model).data().toString(), QString("renamed"));
        // Labels belong to column 0 and the other columns have no display text. In the same way
        // only column 0 has children, so a row count asked below column 3 is 0 even for the
        // category.
        QVERIFY(!categoryIndex(model).sibling(3, 1).data().isValid());
        QCOMPARE(model.rowCount(model.index(3, 3)), 0);
        QCOMPARE(model.columnCount(categoryIndex(model)), 10);
        // These numbers are fixed because role numbers are also used directly, such as 271 in this
        // test. Inserting a role in the middle of the enum would shift them. An unknown name gives
        // 0, which is also the value of Qt::DisplayRole.
        QCOMPARE(model.GetRoleIDForName("visible"), 270);
        QCOMPARE(model.GetRoleIDForName("player10_data"), 266);
        QCOMPARE(model.GetRoleIDForName("no such role"), 0);
        QCOMPARE(model.index(2, 0).data(BoardHitTreeModel::IsRemainderRole).toBool(), true);
        QCOMPARE(model.index(0, 0)
                     .data(BoardHitTreeModel::NodeTypeRole)
                     .value<BoardHitTreeNode::NodeType>(),
                 BoardHitTreeNode::CustomSum);
        QCOMPARE(categoryIndex(model).data(BoardHitTreeModel::DepthRole).toInt(), 1);
    }

    // Group rows come and go as row insertions and removals, not as a reset: indexes into the
    // rest of the tree stay valid, and every row that shows something else afterwards (groups
    // are named by row number) is announced.
    void groupRowsComeAndGoWithoutAReset_data() {
        // Groups are named by row, so each case shifts some numbers. Removing row 0 turns green
        // from 1 into 0 and rest from 2 into 1; removing row 1 moves only rest; inserting at 2
        // moves rest to 3; inserting at 0 adds one to all three.
        QTest::addColumn<bool>("insert");
        QTest::addColumn<int>("row");
        QTest::newRow("first group goes") << false << 0;
        QTest::newRow("second group goes") << false << 1;
        QTest::newRow("group before the remainder") << true << 2;
        QTest::newRow("group in front") << true << 0;
    }
    void groupRowsComeAndGoWithoutAReset() {
        QFETCH(bool, insert);
        QFETCH(int, row);
        BoardHitTreeModel model(kTwoPlayers, nullptr);
        model.SetEmptyRowsHidden(false);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.RecreateStructure(smallTree(0, 1, 2), {});
        // The category moves from row 3 to row 2 or 4 in this test. A persistent index is carried
        // along by row insertions and removals but becomes invalid on a reset, so it shows which
        // of the two the model did.
        const QPersistentModelIndex leaf(model.index(1, 0, categoryIndex(model)));
        const void* leafNode = leaf.internalPointer();
        // Taken by node and not by path, because the paths below the changed row are different
        // afterwards.
        const auto before = shownByNode(model);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        if (insert) {
            model.InsertNode(groupNode("new", Qt::cyan), row, {});
        } else {
            model.RemoveRow(model.index(row, 0));
        }
        QCOMPARE(resets.count(), 0);
        QSignalSpy& rowSignal = insert ? inserted : removed;
        QCOMPARE(rowSignal.count(), 1);
        // The invalid parent index stands for the root, and first and last row are equal: exactly
        // one top-level row is reported.
        QCOMPARE(rowSignal[0][0].value<QModelIndex>(), QModelIndex());
        QCOMPARE(rowSignal[0][1].toInt(), row);
        QCOMPARE(rowSignal[0][2].toInt(), row);
        QCOMPARE(model.GetNumberOfCustomSumNodes(), insert ? 4 : 2);
        QVERIFY(leaf.isValid());
        QCOMPARE(leaf.internalPointer(), leafNode);
        std::set<const void*> announced;
        // Gathers the nodes that the change signals cover, expanding each range to single rows and
        // going to column 0, where the snapshot takes its node addresses too.
        for (const QList<QVariant>& change : changes) {
            const auto first = change.at(0).value<QModelIndex>();
            const auto last = change.at(1).value<QModelIndex>();
            for (int r = first.row(); r <= last.row(); ++r) {
                announced.insert(first.sibling(r, 0).internalPointer());
            }
        }
        int changedRows = 0;
        for (const auto& [node, shown] : shownByNode(model)) {
            const auto old = before.find(node);
            // Skips the inserted node, which has no earlier state, and nodes that show the same as
            // before. A removed node does not turn up here, since the loop runs over the later
            // snapshot.
            if (old == before.end() || old->second == shown) continue;
            ++changedRows;
            // Checks one direction only: a changed row must be announced, while announcing an
            // unchanged row as well is accepted. The test on results further down demands an exact
            // match.
            QVERIFY2(announced.count(node) != 0, qPrintable(shown.at(Qt::DisplayRole)));
        }
        QVERIFY(changedRows > 0);  // each case renumbers a group some leaf is in
    }

    void recreateRebuildsGroupDefinitions() {
        BoardHitTreeModel model(kTwoPlayers, nullptr);
        auto tree = smallTree(0, 1, 0);
        // Gives green two keys that no leaf in the tree has. They must not survive
        // RecreateStructure, which derives the definitions from the leaves and replaces what the
        // group nodes carried.
        static_cast<BoardHitTreeHandStrengthCustomSumNode*>(tree->GetChild(1))
            ->SetData(BoardHitCustomSum({HandStrengthKey(99, 0), HandStrengthKey(98, 0)}));
        model.RecreateStructure(std::move(tree), {});
        const auto groups = model.GetCurrentEvaluationGroups();
        QCOMPARE(groups.size(), std::size_t{3});
        // Leaves 1 and 4 are in group 0, so its keys come in tree order as 1 and 4, and group 1
        // has just key 2. The remainder has no leaf assigned to it here and its definition is
        // empty.
        QCOMPARE(groups[0].keys,
                 (std::vector<HandStrengthKey>{HandStrengthKey(1, 0), HandStrengthKey(4, 0)}));
        QCOMPARE(groups[1].keys, (std::vector<HandStrengthKey>{HandStrengthKey(2, 0)}));
        QVERIFY(groups[2].keys.empty());
        QCOMPARE(getCustomSumNodes(model).size(), std::size_t{3});
        // Groups are counted from the first child of the root and the count stops at the first row
        // that is no group. With a category in front, the group behind it is not found, and both
        // the list and the number are empty.
        auto headerFirst = makeBoardHitTreeNode<BoardHitTreeRootNode>();
        headerFirst->Append(makeBoardHitTreeNode<BoardHitTreeCategoryNode>("c"));
        headerFirst->Append(groupNode("late", Qt::red));
        model.RecreateStructure(std::move(headerFirst), {});
        QVERIFY(getCustomSumNodes(model).empty());
        QCOMPARE(model.GetNumberOfCustomSumNodes(), 0);
    }

    // A result announces exactly the rows that show something new, for the roles that changed;
    // a result that changes nothing announces no row.
    void resultsAnnounceOnlyTheRowsThatChanged() {
        BoardHitTreeModel model(kTwoPlayers, nullptr);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.RecreateStructure(createStandardTree(false), {});
        BoardHitTreeModel::Result withSums = resultFor({{0x8, 6.0}, {0x10, 2.0}});
        // Starts from the model's own definitions so that the sums match the group rows by
        // position. Index 1 then belongs to the second group, whose weight goes from 0 to 42 and
        // in the last step to 43.
        withSums.customSums = model.GetCurrentEvaluationGroups();
        withSums.customSums[1].hitWeights[0] = 42.0;
        BoardHitTreeModel::Result otherSum = withSums;
        otherSum.customSums[1].hitWeights[0] = 43.0;
        // The steps build on one another: each is judged by its difference from the one before, so
        // changing their order changes what must be announced.
        const BoardHitTreeModel::Result steps[] = {
            resultFor({{0x8, 4.0}}),         // the first result: every row with figures
            resultFor({{0x8, 4.0}}),         // the same again: no row
            resultFor({{0x8, 5.0}}),         // one key's rows
            resultFor({{0x8, 5.0}}, 240.0),  // new totals: every row with figures
            withSums,                        // a second key and a group
            otherSum,                        // the group alone
        };
        // Both settings of the switch are run because hiding makes visibility and checked states
        // depend on the figures, so that a result can change more than the player data of a row.
        for (const bool hidden : {true, false}) {
            model.SetEmptyRowsHidden(hidden);
            int step = 0;
            for (const auto& result : steps) {
                const std::string trace =
                    "step " + std::to_string(step++) + (hidden ? " hidden" : "");
                const auto before = shownRows(model);
                QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
                // Each announcement shuts the gate, so it is opened for every step. Otherwise the
                // result would stay pending, and no signal could be matched to this step.
                model.renderingDone = 1.0;
                model.UpdateResults(result);
                const auto after = shownRows(model);
                std::map<RowPath, std::set<int>> announced;
                for (const QList<QVariant>& change : changes) {
                    const auto first = change.at(0).value<QModelIndex>();
                    const auto last = change.at(1).value<QModelIndex>();
                    const auto roles = change.at(2).value<QVector<int>>();
                    QVERIFY2(first.parent() == last.parent(), trace.c_str());
                    // Breaks each range up into single rows under their paths, and merges the
                    // roles when a row is covered by several signals.
                    for (int row = first.row(); row <= last.row(); ++row) {
                        auto& set = announced[pathOf(first.sibling(row, 0))];
                        set.insert(roles.begin(), roles.end());
                        // By Qt's convention an empty role list means that all roles may have
                        // changed. It is kept as -1, so the check below accepts it for whichever
                        // role differs.
                        if (roles.isEmpty()) set.insert(-1);  // every role
                    }
                }
                std::map<RowPath, std::set<int>> changed;
                for (const auto& [path, shown] : after) {
                    for (const auto& [role, value] : shown) {
                        // Uses at() on purpose: a result must not change the structure, and a path
                        // that did not exist before makes the test fail with an exception instead
                        // of adding an empty entry.
                        if (before.at(path).at(role) != value) changed[path].insert(role);
                    }
                }
                // Exactly the changed rows, each with every role that changed.
                std::set<RowPath> announcedRows, changedRows;
                for (const auto& entry : announced) announcedRows.insert(entry.first);
                for (const auto& entry : changed) changedRows.insert(entry.first);
                // `step` was already increased when the trace text was made, so 2 means the second
                // result, the repeated one. It is the only step that may change nothing; this
                // keeps the comparison below from passing on two empty sets.
                if (changedRows.empty()) QCOMPARE(step, 2);
                QVERIFY2(announcedRows == changedRows, trace.c_str());
                // Rows must match exactly, roles only one way: each changed role has to be
                // announced, but a signal may name more roles than really changed.
                for (const auto& [path, roles] : changed) {
                    const auto& told = announced[path];
                    for (int role : roles) {
                        QVERIFY2(told.count(-1) || told.count(role), trace.c_str());
                    }
                }
            }
            // A new tree drops the figures, so the second round starts without a result just as
            // the first one did.
            model.RecreateStructure(createStandardTree(false), {});
        }
    }

    // Results are announced once per rendered frame; one stored in between is announced later.
    void resultsWaitForARenderedFrame() {
        BoardHitTreeModel model(kTwoPlayers, nullptr);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.RecreateStructure(createStandardTree(false), {});
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // renderingDone has not been set, so the gate is still shut. The result is stored and
        // reported as pending, and no signal is sent.
        model.UpdateResults(resultFor({{0x8, 4.0}}));
        QCOMPARE(changes.count(), 0);
        QVERIFY(model.HasPendingResults());
        // Announces the pending result although the gate is shut; this call does not wait for a
        // frame. A second call with nothing pending does nothing.
        model.AnnouncePendingResults();
        QVERIFY(changes.count() > 0);
        QVERIFY(!model.HasPendingResults());
        changes.clear();
        model.AnnouncePendingResults();
        QCOMPARE(changes.count(), 0);
        model.renderingDone = 1.0;
        model.UpdateResults(resultFor({{0x8, 5.0}}));
        QVERIFY(changes.count() > 0);
        // Announcing sets the gate back to 0, so a further result has to wait until the gate opens
        // again.
        QCOMPARE(model.renderingDone, 0.0);
        // The flush node got the figures; its group's data follows the result's custom sums.
        BoardHitTreeModel::Result withSums = resultFor({{0x8, 6.0}});
        // The result has sums for only two groups, fewer than the tree's six. The groups are
        // matched to the sums by position, so row 0 reads 42.
        withSums.customSums.resize(2);
        withSums.customSums[0].hitWeights[0] = 42.0;
        model.renderingDone = 1.0;
        model.UpdateResults(withSums);
        QCOMPARE(model.GetWinSplitSampleCombinations(model.index(0, 0), 0).sample, 42.0);
        // Row 10 is the node with the key 0x8 and takes its sample from the evaluation, 6. Row 6
        // is a hand type that the result says nothing about, and it reads 0.
        QCOMPARE(model.GetWinSplitSampleCombinations(model.index(10, 0), 0).sample, 6.0);
        QCOMPARE(model.GetWinSplitSampleCombinations(model.index(6, 0), 0).sample, 0.0);
        // Groups change and a group goes while the tester watches.
        model.setData(model.index(1, 0), 0, 271);
        model.setData(model.index(10, 0), 0, BoardHitTreeModel::CheckedStateRole);
        model.RemoveRow(model.index(0, 0));
        QCOMPARE(model.GetNumberOfCustomSumNodes(), 5);
        model.InsertNode(groupNode("new", Qt::cyan), 4, {});
        QCOMPARE(model.GetNumberOfCustomSumNodes(), 6);
    }

    // An announcement that changes nothing on screen renders no frame: the gate still opens, so
    // a later result is announced and shown without one.
    void theGateOpensWithoutAFrame() {
        BoardHitTreeModel model(kTwoPlayers, nullptr);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.RecreateStructure(smallTree(), {});
        const QModelIndex leafIndex = model.index(0, 0, categoryIndex(model));
        // Reads player 1's hit frequency through an index taken once. That works because this test
        // does not rebuild the tree after taking it.
        auto shown = [&leafIndex] {
            return leafIndex.data(BoardHitTreeModel::FirstPlayerDataRole)
                .toMap()
                .value("hit_frequency")
                .toDouble();
        };
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.renderingDone = 1.0;
        model.UpdateResults(resultFor({{1, 12.0}}));  // announced; no frame follows
        QVERIFY(changes.count() > 0);
        QCOMPARE(model.renderingDone, 0.0);
        // The same result again changes no figure, so nothing is announced and no frame follows;
        // it is taken all the same, and the new results after it are shown.
        model.UpdateResults(resultFor({{1, 12.0}}));
        // The waiting macro runs the event loop, and there the model opens its gate and takes the
        // pending result by itself. Nothing in the test sets renderingDone after the first result.
        QTRY_VERIFY(!model.HasPendingResults());
        // The figure is the sample as a percentage of the total: 12 * 100 / 120 = 10. The samples
        // 24 and 36 below give 20 and 30.
        QCOMPARE(shown(), 12.0 * 100.0 / 120.0);
        for (double sample : {24.0, 36.0}) {
            changes.clear();
            model.UpdateResults(resultFor({{1, sample}}));
            // The result may be announced during the call or only later in the event loop, so the
            // signal is waited for. Clearing the spy beforehand makes sure that it belongs to this
            // sample.
            QTRY_VERIFY(changes.count() > 0);
            QVERIFY(!model.HasPendingResults());
            QCOMPARE(shown(), sample * 100.0 / 120.0);
        }
        // Once nothing is pending, the gate is open for the next result at once.
        QTRY_COMPARE(model.renderingDone, 1.0);
        changes.clear();
        // The gate was seen open just before, so this result has to be announced inside the call.
        // That is why the next check does not wait.
        model.UpdateResults(resultFor({{1, 48.0}}));
        QVERIFY(changes.count() > 0);
    }

    // "Hide empty rows" is a display switch: whatever the figures, the tree as stored (groups of
    // hand types with children included) and the group definitions stay as they are.
    void hidingEmptyRowsKeepsTheStoredTree_data() {
        QTest::addColumn<bool>("withResult");
        QTest::newRow("no result") << false;
        QTest::newRow("player 1 hits only a few rows") << true;
    }
    void hidingEmptyRowsKeepsTheStoredTree() {
        QFETCH(bool, withResult);
        BoardHitTreeModel model(kTwoPlayers, nullptr);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.RecreateStructure(createStandardTree(false), {});
        // The run without a result matters because no row has hits then, so hiding affects the
        // largest number of rows.
        if (withResult) {
            namespace f = backend::intensiveCalculations::handStrengthFlags;
            // Hits of player 1 on the flush row itself and on one of its children only.
            model.renderingDone = 1.0;
            model.UpdateResults(
                resultFor({{f::Flush, 8.0}, {f::Flush | f::Rank1, 8.0}, {f::TwoPair, 4.0}}));
        }
        // The exported text records the whole stored tree and the key lists record the definitions
        // used for evaluation. Both are taken before the first switch and stay the reference for
        // the whole loop.
        const std::string stored = exportToJSON(*model.GetRootNode());
        const auto groups = model.GetCurrentEvaluationGroups();
        // Goes through both positions twice, so a loss that shows only when rows come back, or
        // when they are hidden a second time, is noticed too.
        for (bool hidden : {false, true, false, true}) {
            model.SetEmptyRowsHidden(hidden);
            QCOMPARE(exportToJSON(*model.GetRootNode()), stored);
            const auto now = model.GetCurrentEvaluationGroups();
            QCOMPARE(now.size(), groups.size());
            for (std::size_t g = 0; g < groups.size(); ++g) QCOMPARE(now[g].keys, groups[g].keys);
        }
    }

    void playerTitlesFollowNames() {
        PlayerNameModel names;
        BoardHitTreeModel model(kTwoPlayers, &names);
        // Titles exist for all ten columns, whether or not a player's column is visible.
        QCOMPARE(model.playerColumnTitles.size(), 10);
        QSignalSpy titles(&model, &BoardHitTreeModel::playerColumnTitlesChanged);
        names.SetPlayerName(3, "Zoe");
        QCOMPARE(titles.count(), 1);
        QCOMPARE(model.playerColumnTitles[3], QString("Zoe"));
        QSignalSpy visibility(&model, &BoardHitTreeModel::playerColumnVisibilitiesChanged);
        model.SetPlayerColumnVisibility(4, true);
        // Setting the same visibility again is announced again; the signal count of 2 below
        // records that. The number of visible columns still rises only from two to three.
        model.SetPlayerColumnVisibility(4, true);
        QCOMPARE(visibility.count(), 2);
        QCOMPARE(model.GetNumberOfVisiblePlayerColumns(), 3);
        QCOMPARE(model.property("numberOfVisiblePlayerColumns").toInt(), 3);
        // Taking the name model away must also end the connection to it: the rename to "Ann"
        // afterwards no longer reaches the titles, and their signal count stays at 1.
        model.SetPlayerNameModel(nullptr);
        names.SetPlayerName(3, "Ann");
        QCOMPARE(titles.count(), 1);
        // A name beyond the names' length is refused and announces nothing.
        QSignalSpy renamed(&names, &PlayerNameModel::playerNameChanged);
        // A name of exactly kMaxNameLength characters is the longest one taken, and one character
        // more is refused. The earlier name "Ann" then stays in place.
        const QString longest(static_cast<int>(backend::serialization::kMaxNameLength), 'n');
        QVERIFY(!names.SetPlayerName(3, longest + "n"));
        QCOMPARE(names.GetPlayerName(3), QString("Ann"));
        QCOMPARE(renamed.count(), 0);
        QVERIFY(names.SetPlayerName(3, longest));
        QCOMPARE(renamed.count(), 1);
    }

    // The tree goes back only into the schema row it was read from.
    void treeIsWrittenOnlyIntoItsOwnRow() {
        BoardHitGroupSchemaModel schemas;
        QAbstractItemModelTester schemasTester(
            &schemas, QAbstractItemModelTester::FailureReportingMode::QtTest);
        schemas.SetSchemas({{"a", "{}", false}, {"b", "{}", false}});
        BoardHitTreeModel model(kTwoPlayers, nullptr);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The model has no tree from a schema yet, so there is no row that could be written.
        QVERIFY(!model.WriteTreeToSchema(schemas, schemas.index(0)));
        // Ties the tree to row 1. From here WriteTreeToSchema accepts that row and refuses row 0,
        // whose text must stay "{}".
        model.RecreateStructure(smallTree(), schemas.index(1));
        QVERIFY(!model.WriteTreeToSchema(schemas, schemas.index(0)));
        QCOMPARE(schemas.index(0).data(BoardHitGroupSchemaModel::SchemaRole).toString(),
                 QString("{}"));
        // Only through the model the row belongs to.
        BoardHitGroupSchemaModel otherSchemas;
        otherSchemas.SetSchemas({{"a", "{}", false}, {"b", "{}", false}});
        // The index fits the tree but the model passed does not own it. Writing by row number
        // alone would put the tree into a foreign list, so both lists are checked for their old
        // text.
        QVERIFY(!model.WriteTreeToSchema(otherSchemas, schemas.index(1)));
        QCOMPARE(otherSchemas.index(1).data(BoardHitGroupSchemaModel::SchemaRole).toString(),
                 QString("{}"));
        QCOMPARE(schemas.index(1).data(BoardHitGroupSchemaModel::SchemaRole).toString(),
                 QString("{}"));
        QVERIFY(model.WriteTreeToSchema(schemas, schemas.index(1)));
        QCOMPARE(text(schemas.index(1).data(BoardHitGroupSchemaModel::SchemaRole).toString()),
                 exportToJSON(*model.GetRootNode()));
        // The model follows its row through the removal: row 1 becomes row 0 and writing to it
        // works. Once that row itself is removed, the schema index becomes invalid.
        schemas.removeRows(0, 1);  // the row moves up with its tree
        QVERIFY(model.WriteTreeToSchema(schemas, schemas.index(0)));
        schemas.removeRows(0, 1);
        QVERIFY(!model.GetSchemaIndex().isValid());
    }

    // Each document goes through the reader for text and the one for streams. The rows pin down
    // what is optional and what is not: unknown keys are passed over, while label, read_only and
    // schema must be present with the right type.
    void schemaListJson_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("labels");  // empty with failure: the import throws
        QTest::addColumn<bool>("fails");
        // "null" has to be read as an empty list because that is what the export writes for one;
        // schemaListRoundTripAndRoles checks the writing side.
        QTest::newRow("null") << QByteArray("null") << QStringList{} << false;
        QTest::newRow("empty array") << QByteArray("[]") << QStringList{} << false;
        QTest::newRow("extra member")
            << QByteArray(R"x([{"label":"x","read_only":false,"schema":"{}","more":1}])x")
            << QStringList{"x"} << false;
        // An object is accepted in place of an array, and its values are taken in the order of
        // their keys. "B" is written first under "b", but "a" sorts before it, so the labels are
        // A, B.
        QTest::newRow("object in key order")
            << QByteArray(
                   R"x({"b":{"label":"B","read_only":false,"schema":""},"a":{"label":"A","read_only":true,"schema":""}})x")
            << QStringList{"A", "B"} << false;
        QTest::newRow("no read_only")
            << QByteArray(R"x([{"label":"x","schema":"{}"}])x") << QStringList{} << true;
        QTest::newRow("read_only 1")
            << QByteArray(R"x([{"label":"x","read_only":1,"schema":"{}"}])x") << QStringList{}
            << true;
        QTest::newRow("null label")
            << QByteArray(R"x([{"label":null,"read_only":true,"schema":"{}"}])x") << QStringList{}
            << true;
        // Values under unknown keys may be nested and may even contain a "label" of the wrong
        // type. They must not be mistaken for members of the schema around them.
        QTest::newRow("values under other keys")
            << QByteArray(
                   R"x([{"more":[{"label":5},[[]]],"label":"x","read_only":true,"schema":"{}","x":{}}])x")
            << QStringList{"x"} << false;
        QTest::newRow("lone number") << QByteArray("5") << QStringList{} << true;
        QTest::newRow("lone string") << QByteArray("\"x\"") << QStringList{} << true;
        QTest::newRow("not JSON") << QByteArray("[{") << QStringList{} << true;
        QTest::newRow("trailing text") << QByteArray("[] x") << QStringList{} << true;
    }
    void schemaListJson() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, labels);
        QFETCH(bool, fails);
        std::vector<Schema> schemas;
        // The stream reader agrees with the text reader.
        std::istringstream stream(text.toStdString());
        bool streamFails = false;
        std::vector<Schema> streamed;
        // Only the library's exceptions are caught. Another type of exception would escape and
        // fail the test, so both readers are held to reporting errors as JSON exceptions.
        try {
            streamed = importGroupSchemasFromJson(stream);
        } catch (const nlohmann::json::exception&) {
            streamFails = true;
        }
        QCOMPARE(streamFails, fails);
        try {
            schemas = importGroupSchemasFromJson(text.toStdString());
        } catch (const nlohmann::json::exception&) {
            // Reaching this point is right only for rows that are meant to fail. The results are
            // not compared then, since neither reader returned a list.
            QVERIFY(fails);
            return;
        }
        QVERIFY(streamed == schemas);
        QVERIFY(!fails);
        QStringList read;
        for (const Schema& s : schemas) read << s.label;
        QCOMPARE(read, labels);
    }

    void schemaListLibraryMessages_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong type") << QByteArray(R"x([{"label":"x","read_only":1,"schema":""}])x")
                                    << "type must be boolean, but is number";
        QTest::newRow("missing key")
            << QByteArray(R"x([{"label":"x","schema":""}])x") << "key 'read_only' not found";
        QTest::newRow("broken") << QByteArray("[{") << "syntax error while parsing object key";
        // Refused at the first schema that cannot be read, before the rest is parsed (the rest is
        // not even JSON).
        QTest::newRow("refused at the first empty schema")
            << QByteArray("[{},{},[[[ not JSON") << "key 'label' not found";
        QTest::newRow("refused at a list where text belongs")
            << QByteArray(R"x([{"label":[{},[[[ not JSON)x") << "type must be string, but is array";
    }
    void schemaListLibraryMessages() {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        try {
            // QFAIL returns from the test, so a list that is read without an exception ends there
            // and does not reach the handler.
            importGroupSchemasFromJson(text.toStdString());
            QFAIL("no exception");
        } catch (const nlohmann::json::exception& error) {
            // Looks for the message inside the text, because the library puts its own exception
            // name and number in front of it.
            QVERIFY2(QString(error.what()).contains(message), error.what());
        }
    }

    // Schema and row labels keep within the names' length: the readers refuse a longer one, the
    // models do not take one, and a copy's label is shortened to fit.
    // Every text of a schema list and of a schema's tree: a value of its bound's number of
    // characters (two bytes each) is read; one of ten megabytes is refused (the list with the
    // bound's message, the tree as no tree).
    void textsHoldToTheirBounds_data() {
        // A placeholder keeps the documents small in the data table; the test puts the long values
        // in. The bound is passed as an index that both functions use on kTextBounds.
        QTest::addColumn<QByteArray>("document");  // "@@" where the value goes
        QTest::addColumn<bool>("list");            // a schema list, else a tree
        QTest::addColumn<int>("bound");            // index in kTextBounds
        using namespace backend::serialization;
        // Compares addresses, not contents, since kTextBounds holds pointers. The bound passed
        // must therefore be one of the very objects the table points to.
        const auto index = [](const TextBound& kind) {
            for (int i = 0; i < static_cast<int>(std::size(kTextBounds)); ++i)
                if (kTextBounds[i] == &kind) return i;
            return -1;
        };
        QTest::newRow("list label")
            << QByteArray(R"x([{"label":"@@","read_only":false,"schema":"{}"}])x") << true
            << index(kNameBound);
        QTest::newRow("list schema")
            << QByteArray(R"x([{"label":"x","read_only":false,"schema":"@@"}])x") << true
            << index(kSchemaTextBound);
        QTest::newRow("list, unknown key")
            << QByteArray(R"x([{"label":"x","read_only":false,"schema":"{}","y":"@@"}])x") << true
            << index(kOtherTextBound);
        // Uses a real exported tree, so each key is tested in a place where the export really
        // writes it.
        const QByteArray tree = QByteArray::fromStdString(exportToJSON(*createStandardTree(false)));
        for (const auto& [key, kind] :
             std::vector<std::pair<QByteArray, const TextBound*>>{{"label", &kNameBound},
                                                                  {"custom_label", &kNameBound},
                                                                  {"color", &kOtherTextBound},
                                                                  {"version", &kOtherTextBound}}) {
            // The opening quote belongs to the search text. Without it, looking for the key label
            // would also match inside "custom_label".
            const QByteArray opening = "\"" + key + "\":\"";
            QByteArray document = tree;
            const int start = document.indexOf(opening) + opening.size();
            // indexOf gives -1 for a key that is not there, and `start` is then one less than the
            // length of the opening. This check catches that before the text is changed.
            QVERIFY(start >= opening.size());
            // Replaces the first value of this key up to the next quotation mark. That works as
            // long as the value contains no escaped quotation mark.
            document.replace(start, document.indexOf('"', start) - start, "@@");
            QTest::newRow(("tree " + key).constData()) << document << false << index(*kind);
        }
    }
    void textsHoldToTheirBounds() {
        QFETCH(QByteArray, document);
        QFETCH(bool, list);
        QFETCH(int, bound);
        const backend::serialization::TextBound& kind = *backend::serialization::kTextBounds[bound];
        // Fills the value with a character that takes two bytes in UTF-8. At the bound it has
        // twice as many bytes as characters, so a reader that counted bytes would refuse it.
        QByteArray inside;
        for (std::size_t i = 0; i < kind.maxCharacters; ++i) inside += "\xC3\xA9";
        const auto filled = [&](const QByteArray& value) {
            QByteArray text = document;
            return text.replace("@@", value).toStdString();
        };
        if (list) {
            QCOMPARE(importGroupSchemasFromJson(filled(inside)).size(), std::size_t{1});
            try {
                // 10 << 20 is 10,485,760 bytes of a one-byte character.
                importGroupSchemasFromJson(filled(QByteArray(10 << 20, 'a')));
                QFAIL("read");
            } catch (const nlohmann::json::exception& error) {
                QVERIFY2(QString(error.what()).endsWith(kind.tooLongMessage), error.what());
            }
        } else {
            QVERIFY(importFromJSON(filled(inside))->GetChildCount() > 0);
            // The two readers report failure differently: the list reader throws, while the tree
            // reader returns a root without children. An empty root is therefore the sign of a
            // refused tree.
            QCOMPARE(importFromJSON(filled(QByteArray(10 << 20, 'a')))->GetChildCount(), 0);
        }
    }

    void labelsKeepWithinTheNameLimit() {
        const std::string longest(backend::serialization::kMaxNameLength, 'l');
        const auto schemaList = [](const std::string& label) {
            return "[{\"label\":\"" + label + "\",\"read_only\":false,\"schema\":\"[]\"}]";
        };
        QCOMPARE(importGroupSchemasFromJson(schemaList(longest)).at(0).label.size(),
                 static_cast<int>(longest.size()));
        try {
            importGroupSchemasFromJson(schemaList(longest + "l"));
            QFAIL("no exception");
        } catch (const nlohmann::json::exception& error) {
            QVERIFY2(QString(error.what()).contains(backend::serialization::kNameTooLongMessage),
                     error.what());
        }

        nlohmann::json tree = nlohmann::json::parse(standardGroupSchema().schema);
        // Follows the first child downwards until a row with a label is found, and edits the label
        // in place. The same document then serves for the longest label allowed and for one
        // character more.
        nlohmann::json* row = &tree;
        while (!row->contains("label")) row = &(*row)["children"][0];
        (*row)["label"] = longest;
        QVERIFY(importFromJSON(tree.dump())->GetChildCount() > 0);
        (*row)["label"] = longest + "l";
        QCOMPARE(importFromJSON(tree.dump())->GetChildCount(), 0);
        // The check of a list says why, with the bound's message.
        try {
            // importFromJSON only gives an empty tree for an unreadable text, without a reason.
            // checkGroupSchemaTrees is the function that throws and can say what was wrong.
            checkGroupSchemaTrees({{"Mine", tree.dump(), false}});
            QFAIL("no exception");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString(error.what()).endsWith(backend::serialization::kNameTooLongMessage),
                     error.what());
        }

        BoardHitGroupSchemaModel schemas;
        schemas.SetSchemas({{"Mine", "[]", false}});
        const QString within(static_cast<int>(longest.size()), QLatin1Char('w'));
        QVERIFY(!schemas.setData(schemas.index(0), within + "w", Qt::EditRole));
        QCOMPARE(schemas.index(0).data(256).toString(), QString("Mine"));
        QVERIFY(schemas.setData(schemas.index(0), within, Qt::EditRole));
        // The label is already as long as allowed, so there is no room for " copy". The copy keeps
        // the suffix and gives up the last five characters of the original, which leaves the
        // length the same.
        schemas.CopyAndAppend(schemas.index(0));
        const QString copied = schemas.index(1).data(256).toString();
        QCOMPARE(copied.size(), within.size());
        QVERIFY(copied.endsWith(" copy"));

        BoardHitTreeModel model(kTwoPlayers, nullptr);
        model.RecreateStructure(smallTree(), {});
        // The tree model refuses a label that is too long in the same way as the schema list does:
        // false is returned and the old label stays.
        QVERIFY(!model.setData(categoryIndex(model), within + "w", Qt::DisplayRole));
        QVERIFY(categoryIndex(model).data().toString() != within + "w");
        QVERIFY(model.setData(categoryIndex(model), within, Qt::DisplayRole));
        QCOMPARE(categoryIndex(model).data().toString(), within);
    }

    void schemaListRoundTripAndRoles() {
        QCOMPARE(exportGroupSchemasToJson({}), std::string("null"));
        // The first entry has letters and a symbol outside ASCII in its label, and quotation marks
        // and a backslash in its schema, so the round trip covers both the encoding and the
        // escaping.
        const std::vector<Schema> list{{QString::fromUtf8("Größe ♠"), "{\"a\":\"\\\"\"}", true},
                                       {"Custom", "[]", false}};
        const std::string written = exportGroupSchemasToJson(list);
        QVERIFY(written.find("Größe ♠") != std::string::npos);
        QVERIFY(written.rfind("[{\"label\":", 0) == 0);
        QCOMPARE(importGroupSchemasFromJson(written), list);

        BoardHitGroupSchemaModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.SetSchemas({standardGroupSchema()});
        // The "(read-only)" suffix is added for display only. The edit role and the label role 256
        // give the plain label, so the suffix cannot get into a copy's name or into the store.
        QCOMPARE(model.index(0).data(Qt::DisplayRole).toString(), QString("Default (read-only)"));
        QCOMPARE(model.index(0).data(Qt::EditRole).toString(), QString("Default"));
        QCOMPARE(model.index(0).data(256).toString(), QString("Default"));
        QVERIFY(!(model.flags(model.index(0)) & Qt::ItemIsEditable));
        // The read-only mark protects itself: role 258 cannot be set to false on such a row.
        // Copying is the way to an editable version, as the copy below starts out editable with
        // the same schema text.
        QVERIFY(!model.setData(model.index(0), false, 258));
        model.CopyAndAppend(model.index(0));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(1).data(Qt::DisplayRole).toString(), QString("Default copy"));
        QVERIFY(model.flags(model.index(1)) & Qt::ItemIsEditable);
        QCOMPARE(model.index(1).data(257), model.index(0).data(257));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Writing the schema text succeeds but sends no dataChanged, unlike what one might expect
        // from setData. Code that has to react to a new text cannot rely on that signal.
        QVERIFY(model.setData(model.index(1), "{}", 257));
        QCOMPARE(model.index(1).data(257).toString(), QString("{}"));
        QCOMPARE(changed.count(), 0);
        // Row 5 is beyond the list, so index() gives an invalid index. Reading from it gives an
        // invalid variant and writing to it is refused.
        QVERIFY(!model.index(5).data(257).isValid());
        QVERIFY(!model.setData(model.index(5), "x", 256));
        model.removeRows(0, 1);
        QCOMPARE(model.GetSchemas().front().label, QString("Default copy"));
    }

    // A schema that cannot be read is left out and the others are read; the whole stored text is
    // kept in a backup file first, and the list is stored without it. A text that is no JSON, or
    // without any schema that can be read, gives the built-in schemas.
    void storedSchemasAreRead_data() {
        QTest::addColumn<QVariant>("stored");  // invalid: nothing stored
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("backedUp");
        QTest::addColumn<int>("leftOut");  // -1: everything read; 0: the whole list
        // A tree without groups, so that schemas stored by the user can be told from the built-in
        // ones.
        const std::string other = exportToJSON(*createStandardTreeWithoutGroups(false));
        const Schema custom{"Mine", other, false};
        QTest::newRow("absent") << QVariant() << QStringList{"Default", "Custom"} << false << -1;
        // A read-only first entry is a stored form of the built-in schema. It is replaced by the
        // present one, so "Old" disappears without counting as left out and without a backup.
        QTest::newRow("row 0 changed")
            << QVariant(
                   QString::fromStdString(exportGroupSchemasToJson({{"Old", other, true}, custom})))
            << QStringList{"Default", "Mine"} << false << -1;
        // An empty list is valid and differs from an absent one: only "Default" is added, and the
        // example "Custom" is not.
        QTest::newRow("empty list")
            << QVariant(QString("[]")) << QStringList{"Default"} << false << -1;
        QTest::newRow("garbage") << QVariant(QString("{{ not json"))
                                 << QStringList{"Default", "Custom"} << true << 0;
        // No backup can be written: none is named (and no empty file is left in its place).
        QTest::newRow("garbage on a full disk") << QVariant(QString("{{ not json on a full disk"))
                                                << QStringList{"Default", "Custom"} << false << 0;
        QTest::newRow("mistyped") << QVariant(QString(R"x([{"label":3}])x"))
                                  << QStringList{"Default", "Custom"} << true << 0;
        // With an editable schema in front there is nothing to replace, so "Default" is inserted
        // before it and "Mine" moves from row 0 to row 1.
        QTest::newRow("editable first row")
            << QVariant(QString::fromStdString(exportGroupSchemasToJson({custom})))
            << QStringList{"Default", "Mine"} << false << -1;
        // A list that parses, with a schema whose tree the tree reader cannot read.
        std::string hugeFlag = other;
        const std::size_t at = hugeFlag.find("\"add\":");
        QVERIFY(at != std::string::npos);
        // The text searched for is six characters long, so the digits go directly behind the
        // colon. The number is then at least 10^30, far beyond what a 64-bit flag word can hold.
        hugeFlag.insert(at + 6, "1000000000000000000000000000000");  // the old digits follow
        for (const auto& [name, tree] :
             std::vector<std::pair<const char*, std::string>>{{"tree []", "[]"},
                                                              {"tree {}", "{}"},
                                                              {"tree 1e999", "1e999"},
                                                              {"flag word of 10^30", hugeFlag},
                                                              {"tree not JSON", "{{"}}) {
            QTest::newRow(name) << QVariant(QString::fromStdString(exportGroupSchemasToJson(
                                       {{"Old", other, true}, custom, {"Broken", tree, false}})))
                                << QStringList{"Default", "Mine"} << true << 1;
        }
        // Schemas that cannot be read among readable ones: a label past the name bound, a label
        // in the tree past it, a schema of the wrong type, and the same on a full disk (the store
        // keeps its text: nothing else keeps it).
        const std::string longName(backend::serialization::kMaxNameLength + 1, 'n');
        std::string longGroupLabel = other;
        const std::size_t label = longGroupLabel.find("\"label\":\"");
        QVERIFY(label != std::string::npos);
        // Nine characters is the length of the search text with its opening quotation mark, so the
        // long name is put in front of the label's own text.
        longGroupLabel.insert(label + 9, longName);
        // Two of the five entries are left out: the one with the long name and the one with the
        // long label in its tree. "Old" is replaced by "Default" and is not counted, so three
        // labels are left.
        const std::string mixed =
            exportGroupSchemasToJson({{"Old", other, true},
                                      custom,
                                      {QString::fromStdString(longName), other, false},
                                      {"Long group label", longGroupLabel, false},
                                      {"Kept", other, false}});
        QTest::newRow("three of five unreadable")
            << QVariant(QString::fromStdString(mixed)) << QStringList{"Default", "Mine", "Kept"}
            << true << 2;
        QTest::newRow("a schema not an object")
            << QVariant(
                   QString::fromStdString("[[1]," + exportGroupSchemasToJson({custom}).substr(1)))
            << QStringList{"Default", "Mine"} << true << 1;
        QTest::newRow("three of five unreadable on a full disk")
            << QVariant(QString::fromStdString(mixed)) << QStringList{"Default", "Mine", "Kept"}
            << false << 2;
    }
    void storedSchemasAreRead() {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, labels);
        QFETCH(bool, backedUp);
        QFETCH(int, leftOut);
        if (stored.isValid()) storeSchemasText(stored.toString());
        // The name of the data row decides whether the disk is full, so these rows must keep names
        // that end in "full disk".
        const bool diskFull = QByteArray(QTest::currentDataTag()).endsWith("full disk");
        // Listed after the text was stored, so the settings file is already included. A further
        // file afterwards can only be a backup that was begun.
        const QStringList filesBefore = QDir(settingsHelper::writablePath()).entryList(QDir::Files);
        QString remembered;
        {
            // The full disk lasts only for this block. It must end before the checks, and it
            // begins after the list was stored, since storing needs room as well.
            std::optional<testSupport::FullDisk> full;
            if (diskFull) full.emplace();
            remembered = settingsHelper::rememberBoardHitSchemas();
        }
        if (diskFull)
            QCOMPARE(QDir(settingsHelper::writablePath()).entryList(QDir::Files), filesBefore);
        const auto schemas = importGroupSchemasFromJson(text(remembered));
        QStringList read;
        for (const Schema& s : schemas) read << s.label;
        QCOMPARE(read, labels);
        QCOMPARE(schemas.front(), standardGroupSchema());
        for (std::size_t i = 1; i < schemas.size(); ++i) {
            // "Custom" comes from the built-in pair and not from the store. It has the same tree
            // as "Default" but can be edited.
            if (schemas[i].label == "Custom") {
                QCOMPARE(schemas[i].schema, standardGroupSchema().schema);
                QVERIFY(!schemas[i].readOnly);
            }
        }
        const QString backup = settingsHelper::rememberBoardHitSchemasBackupPath();
        QCOMPARE(!backup.isEmpty(), backedUp);
        if (backedUp) {
            QFile file(backup);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The backup must hold the stored text unchanged, unreadable parts included, because
            // the list in the store may be overwritten afterwards.
            QCOMPARE(QString::fromUtf8(file.readAll()), stored.toString());
        }
        const auto problem = settingsHelper::rememberBoardHitSchemasProblem();
        // The absence of a problem is mapped to -1, which keeps it apart from 0, the value for a
        // list that could not be read as a whole.
        QCOMPARE(problem ? problem->leftOut : -1, leftOut);
        if (leftOut > 0) {
            // Stored without what was left out once the whole text is kept; else as it was.
            QCOMPARE(settingsHelper::storedBoardHitSchemas(),
                     std::optional<QString>(backedUp ? remembered : stored.toString()));
        }
    }

    // "Default" put in front of an editable first schema moves every row down: a stored row
    // follows its schema, once (the list is stored in its new form).
    void aDefaultInFrontMovesTheStoredRow_data() {
        QTest::addColumn<QVariant>("storedRow");  // invalid: none stored
        QTest::addColumn<bool>("readOnlyFirst");
        QTest::addColumn<QString>("opened");
        // Row 0 becomes row 1 and row 1 becomes row 2 when "Default" is inserted. With no row
        // stored, the choice falls on row 1 anyway, which is "Mine". A read-only first entry is
        // replaced where it stands, so there row 1 stays row 1.
        QTest::newRow("first schema current") << QVariant(0) << false << "Mine";
        QTest::newRow("second schema current") << QVariant(1) << false << "Other";
        QTest::newRow("no row stored") << QVariant() << false << "Mine";
        QTest::newRow("read-only first row replaced") << QVariant(1) << true << "Mine";
    }
    void aDefaultInFrontMovesTheStoredRow() {
        QFETCH(QVariant, storedRow);
        QFETCH(bool, readOnlyFirst);
        QFETCH(QString, opened);
        const std::string tree = exportToJSON(*createStandardTreeWithoutGroups(false));
        std::vector<Schema> list{{"Mine", tree, false}, {"Other", tree, false}};
        if (readOnlyFirst) list.insert(list.begin(), Schema{"Old default", tree, true});
        storeSchemasText(QString::fromStdString(exportGroupSchemasToJson(list)));
        if (storedRow.isValid()) settingsHelper::memorizeSelectedBoardHitSchema(storedRow.toInt());
        // The second round reads what the first one left in the store. If the row were moved
        // again, "first schema current" would go from 0 to 1 and then to 2, and would open
        // "Other".
        for (int start = 0; start < 2; ++start) {  // two starts: the row moves once
            BoardHitGroupSchemaModel schemas;
            schemas.SetSchemas(
                importGroupSchemasFromJson(text(settingsHelper::rememberBoardHitSchemas())));
            // Three in each case: two schemas plus an inserted "Default", or three schemas of
            // which the first is replaced.
            QCOMPARE(schemas.rowCount(), 3);
            BoardHitSchemaDropdownModel choice(&schemas);
            QCOMPARE(schemas.index(choice.GetSelectedIndex()).data(256).toString(), opened);
        }
    }

    void selectedRowIsChecked_data() {
        // A stored row is used only if it exists in the list. Otherwise the choice is row 1, or
        // row 0 when the list has a single schema, so 7 gives 1 for three schemas and 0 for one.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("schemaCount");
        QTest::addColumn<int>("selected");
        QTest::newRow("nothing stored") << QVariant() << 2 << 1;
        QTest::newRow("stored 0") << QVariant(0) << 2 << 0;
        QTest::newRow("beyond the list") << QVariant(7) << 3 << 1;
        QTest::newRow("beyond a one-row list") << QVariant(7) << 1 << 0;
        QTest::newRow("negative") << QVariant(-1) << 2 << 1;
    }
    void selectedRowIsChecked() {
        QFETCH(QVariant, stored);
        QFETCH(int, schemaCount);
        QFETCH(int, selected);
        if (stored.isValid()) settingsHelper::memorizeSelectedBoardHitSchema(stored.toInt());
        BoardHitGroupSchemaModel schemas;
        schemas.SetSchemas(
            std::vector<Schema>(static_cast<std::size_t>(schemaCount), Schema{"s", "{}", false}));
        {
            // The dropdown reads the stored row when it is built. The block ends its life before
            // the store is read again, so the last selection has to be there by the time it is
            // destroyed.
            BoardHitSchemaDropdownModel dropdown(&schemas);
            QCOMPARE(dropdown.GetSelectedIndex(), selected);
            QSignalSpy user(&dropdown, &BoardHitSchemaDropdownModel::userChangedSelection);
            QSignalSpy content(&dropdown, &BoardHitSchemaDropdownModel::contentChanged);
            dropdown.SetSelectedIndex(0);
            // The signal counts the user's choice and not a change of row: in the case "stored 0"
            // the row was 0 already, and it is sent all the same.
            QCOMPARE(user.count(), 1);
            QCOMPARE(user.at(0).at(1).value<QModelIndex>(), schemas.index(0));
            // A row of -1 means that no schema is current. It is announced with an invalid index,
            // which receivers of contentChanged have to be ready for.
            dropdown.UpdateCurrentIndexAndAnnounceChangedContent(-1);
            QCOMPARE(content.count(), 1);
            QVERIFY(!content.at(0).at(0).value<QModelIndex>().isValid());
            dropdown.SetSelectedIndex(schemaCount - 1);
        }
        QCOMPARE(settingsHelper::rememberSelectedBoardHitSchema(), schemaCount - 1);
    }

    // Another running copy stored its schema list and this copy changed its own: a store asked
    // for while the question is open (a view stores after a schema switch, or as it goes) waits
    // for the answer. Nothing is written before it; the answer alone decides what the store holds
    // and the list shows, and the next store asks and writes nothing.
    void anotherCopysSchemasWaitForTheAnswer_data() {
        // The buttons stand for three outcomes: Discard keeps the stored list, Save replaces it
        // with this model's, and SaveAll joins them with the other copy's new schema in front of
        // this one's.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("kept");
        QTest::newRow("keep the other's") << int(QMessageBox::Discard) << "Default,Custom,Theirs";
        QTest::newRow("keep mine") << int(QMessageBox::Save) << "Default,Custom,Mine";
        QTest::newRow("keep both") << int(QMessageBox::SaveAll) << "Default,Custom,Theirs,Mine";
    }
    void anotherCopysSchemasWaitForTheAnswer() {
        QFETCH(int, answer);
        QFETCH(QString, kept);
        BoardHitGroupSchemaModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // With the settings cleared this loads "Default" and "Custom". Storing them gives both
        // sides a common starting point, against which later changes can be recognised.
        model.LoadFromSettings();
        model.StoreInSettings();
        std::vector<Schema> theirs = model.GetSchemas();
        theirs.push_back({"Theirs", theirs[1].schema, false});
        // Writes past the model, as a second process would, so the model does not know of the
        // change until it stores.
        testSupport::storeBoardHitSchemasText(
            QString::fromStdString(exportGroupSchemasToJson(theirs)));
        // Changes this side too: row 2 is a copy of "Custom" renamed to "Mine". Both lists now
        // have a third schema, and neither contains the other's.
        model.CopyAndAppend(model.index(1));
        QVERIFY(model.setData(model.index(2), "Mine", BoardHitGroupSchemaModel::LabelRole));

        int asked = 0;
        QString storedWhileAsking;
        // Has to be set up before the store below, because the message box blocks that call until
        // a button is clicked from here.
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) return;
            ++asked;
            QCOMPARE(box->windowTitle(), QStringLiteral("Changed in another Corvane"));
            // A store within a store. It must neither open a second box, which `asked` would
            // count, nor write, which the labels read straight afterwards would show.
            model.StoreInSettings();
            storedWhileAsking = boardHitModelsStoredLabels();
            box->button(QMessageBox::StandardButton(answer))->click();
        });
        model.StoreInSettings();
        QCOMPARE(asked, 1);
        // While the question is open the store still has the other copy's list. "Mine" being there
        // would mean that the list had been overwritten before the answer.
        QCOMPARE(storedWhileAsking, QStringLiteral("Default,Custom,Theirs"));
        QCOMPARE(boardHitModelsStoredLabels(), kept);
        // The model has to take on the result as well. If it went on showing its old list, the
        // next store would bring back what the answer had just decided against.
        QStringList shown;
        for (const Schema& schema : model.GetSchemas()) shown << schema.label;
        QCOMPARE(shown.join(','), kept);
        model.StoreInSettings();
        QCOMPARE(asked, 1);
        QCOMPARE(boardHitModelsStoredLabels(), kept);
    }
};

// The test class is declared in a .cpp file, so the code that moc generates for Q_OBJECT has to be
// included at the end of this same file.
CORVANE_QTEST_MAIN(BoardHitModelsTest)
#include "boardHitModelsTest.moc"
