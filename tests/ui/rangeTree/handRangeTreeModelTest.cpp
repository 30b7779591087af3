// The range tree model: shape, roles, editing operations, import and export, and drops checked
// against the range-tree writer's dump (a move keeps the range families, a copy adds exactly the
// dragged one, a refusal changes nothing).

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/importLimits.h"
#include "backend/serialization/nestingGuard.h"
#include "support/fullDisk.h"
#include "support/qtTestMain.h"
#include "ui/exception/exceptions.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/handRange/treeNodeMimeData.h"
#include "ui/rangeTree/rangeTreeTestSupport.h"
#include "ui/utility/textBounds.h"

using namespace rangeTreeTest;
using backend::range::TreeFolderNode;
using backend::range::TreeRangeNode;
using ui::HandRangeTreeModel;
using ui::TreeNodeMimeData;

// The data tables carry row paths as std::vector<int> columns. QTest::addColumn and QFETCH pass
// their values through Qt's meta type system, which has to know the type.
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Holds a tree, the model over it and a QAbstractItemModelTester that listens to the model and
// reports an inconsistent signal or index as a test failure. The member order matters: the model
// is built on the tree and the tester on the model, and destruction runs the other way round, so
// neither outlives what it looks at.
struct Fixture {
    explicit Fixture(const char* xml = personalXml(), bool constant = true)
        : tree(treeFromXml(xml)), model(tree) {
        // Set before the tester is attached, so the tester sees the model in its final
        // configuration from the start.
        model.SetFirstFolderConstant(constant);
        tester = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    // A path lists the row to take at each level, from the top: {2, 0, 1} is the second child of
    // the first child of the third top-level row. An empty path gives the invalid index, which
    // stands for the top level.
    QModelIndex at(std::vector<int> path) const { return model.GetModelIndex(path); }
    QString name(const QModelIndex& index) const {
        // EditRole gives the bare name; DisplayRole would give a folder's name wrapped in bold
        // markup.
        return model.data(index, Qt::EditRole).toString();
    }
    // Names of the direct children, in row order, without descending further. The invalid index
    // lists the top level.
    QStringList childNames(const QModelIndex& parent) const {
        QStringList names;
        for (int row = 0; row < model.rowCount(parent); ++row)
            names << name(model.index(row, 0, parent));
        return names;
    }
    Tree tree;
    HandRangeTreeModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The model keeps the node's address in the index, so this cast holds for indexes of a
// HandRangeTreeModel alone. The pointer is good only as long as the node stays in its tree; take a
// dump or a clone before an edit that removes it.
const TreeNode* nodeOf(const QModelIndex& index) {
    return static_cast<const TreeNode*>(index.internalPointer());
}

// What the dragging view does: payload from the source, drop on the target, the source row
// removed only when the model recorded a move, then the report.
bool drag(HandRangeTreeModel& source, const QModelIndex& dragged, HandRangeTreeModel& target,
          Qt::DropAction action, int row, const QModelIndex& parent) {
    // Forgets what an earlier drag recorded; otherwise a refused drop could still find an old
    // Moved entry below and remove a row.
    source.ClearPendingDrop();
    std::unique_ptr<QMimeData> payload(source.mimeData({dragged}));
    // The drop inserts before the source row is removed, so the row number may shift in between.
    // Moving row 3 to row 0 puts the source at row 4 by the time it is removed; the persistent
    // index follows it.
    const QPersistentModelIndex persistent(dragged);
    const bool result = target.dropMimeData(payload.get(), action, row, 0, parent);
    // A copy and a drop into another tree leave the source row alone, whatever action was asked
    // for: the recorded type decides, not the action.
    if (source.HasPendingDrop() && source.GetPendingDropType() == HandRangeTreeModel::Moved &&
        persistent.isValid()) {
        source.removeRows(persistent.row(), 1, persistent.parent());
    }
    // Reported after the removal, so that the index in the signal names the final place. For row 1
    // dropped at row 4 the node first lands at 4 and is at 3 once the source row is gone.
    source.EmitDropSignal();
    // Runs what is waiting in the event queue, so that callers can count signals right after the
    // call.
    QCoreApplication::processEvents();
    return result;
}

}  // namespace

// Each private slot is a test, and a slot ending in _data fills the table whose rows the slot of
// the same name runs through. Tests build their own trees, so they share nothing but the settings,
// which init() resets. The paths in the tables rest on the personal tree: "Predefined Patterns"
// with two ranges, "Custom" with the ranges A to E, and "Groups" with a range R (groups G1 and G2)
// followed by the empty folder "Sub". A change to that tree shifts most of the expected rows.
class HandRangeTreeModelTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each row of a data table.
    void init() {
        testSupport::clearSettings();
        // Recolouring would change the dump of an inserted copy, and the drop tests compare dumps
        // and families. Only recolouringAtInsert() switches it on, for itself.
        setColorizeAtInsert(false);
    }

    void shapeAndPathsRoundTrip() {
        Fixture f;
        QCOMPARE(f.model.rowCount(), 3);
        QCOMPARE(f.model.columnCount(), 1);
        QCOMPARE(f.childNames({}), QStringList({"Predefined Patterns", "Custom", "Groups"}));
        // Every row: the path leads back to it, its parent knows it.
        std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
            // Depth first from the given parent. The lambda returns nothing because QCOMPARE
            // leaves the surrounding function with a plain return on failure.
            for (int row = 0; row < f.model.rowCount(parent); ++row) {
                const QModelIndex index = f.model.index(row, 0, parent);
                // Three ways to the same index have to agree: by its path, as a child of its
                // parent, and from the bare node pointer.
                QCOMPARE(f.model.GetModelIndex(f.model.GetChildPath(index)), index);
                QCOMPARE(f.model.parent(index), parent);
                QCOMPARE(f.model.IndexOfNode(nodeOf(index)), index);
                visit(index);
            }
        };
        visit({});
        // The empty path and the invalid index stand for each other in both directions.
        QVERIFY(f.model.GetChildPath({}).empty());
        QVERIFY(!f.model.GetModelIndex({}).isValid());
        // A path that no longer fits leads nowhere rather than to another row.
        QVERIFY(!f.model.GetModelIndex({1, 9}).isValid());
        // "Custom" ends at row 4, so {1, 9} fails at its second step; with three top-level rows
        // {7, 0} fails at the first. Neither may fall back to the part of the path that still
        // fits.
        QVERIFY(!f.model.GetModelIndex({7, 0}).isValid());
        // The sibling in column 0 is the index itself, so this counts the two ranges of
        // "Predefined Patterns".
        QCOMPARE(f.model.rowCount(f.model.index(0, 0).siblingAtColumn(0)), 2);
    }

    // Each row names a path and the flags expected there, with the first folder constant or not.
    void flagsOfTheConstantFolder_data() {
        QTest::addColumn<bool>("constant");
        QTest::addColumn<std::vector<int>>("path");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("draggable");
        QTest::addColumn<bool>("dropTarget");
        // The constant folder itself loses all three flags, while the ranges in it keep them. A
        // drop onto such a range is therefore refused not by its flags but by the drop itself;
        // dropTable() covers that.
        QTest::newRow("constant folder") << true << std::vector<int>{0} << false << false << false;
        QTest::newRow("range in constant folder")
            << true << std::vector<int>{0, 0} << true << true << true;
        QTest::newRow("row 0 of another folder")
            << true << std::vector<int>{1, 0} << true << true << true;
        QTest::newRow("second top-level row")
            << true << std::vector<int>{1} << true << true << true;
        QTest::newRow("first row, not constant")
            << false << std::vector<int>{0} << true << true << true;
    }

    void flagsOfTheConstantFolder() {
        QFETCH(bool, constant);
        QFETCH(std::vector<int>, path);
        QFETCH(bool, editable);
        QFETCH(bool, draggable);
        QFETCH(bool, dropTarget);
        Fixture f(personalXml(), constant);
        // An empty path is not in the table; the top level is asked for separately at the end.
        const Qt::ItemFlags flags = f.model.flags(f.at(path));
        QVERIFY(flags & Qt::ItemIsSelectable);
        QVERIFY(flags & Qt::ItemIsEnabled);
        // The conversion to bool gives QCOMPARE the same type on both sides.
        QCOMPARE(bool(flags & Qt::ItemIsEditable), editable);
        QCOMPARE(bool(flags & Qt::ItemIsDragEnabled), draggable);
        QCOMPARE(bool(flags & Qt::ItemIsDropEnabled), dropTarget);
        // The invalid index is the target for drops between or below the top-level rows, so it has
        // to accept drops even with a constant first folder.
        QVERIFY(f.model.flags({}) & Qt::ItemIsDropEnabled);
    }

    // Each row holds a small document. The test looks at the folder's first child if there is one
    // and at the folder otherwise.
    void rolesAndToolTips_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("toolTip");
        const QString head = "<CorvaneTree version=\"2.0\">";
        // The line break is written as &#10; because an XML parser turns a literal one in an
        // attribute into a space. In the tool tip it becomes a <br/>.
        QTest::newRow("folder with a two-line note")
            << head + "<folder name=\"F\" note=\"a&#10;b\"/></CorvaneTree>"
            << "<b>F</b>"
            << "<b>F</b><p><b>Note:</b> a<br/>b";
        // Without a range text the note follows the name directly; a plain range has a <br/>
        // between name and text.
        QTest::newRow("empty range: no line break")
            << head +
                   "<folder name=\"F\"><range name=\"R\" text=\"\" usesColor=\"false\" "
                   "exclusive=\"false\" note=\"n\"/></folder></CorvaneTree>"
            << "R"
            << "<b>R</b><p><b>Note:</b> n";
        QTest::newRow("plain range")
            << head +
                   "<folder name=\"F\"><range name=\"R\" text=\"AA\" usesColor=\"false\" "
                   "exclusive=\"false\"/></folder></CorvaneTree>"
            << "R"
            << "<b>R</b><br/>AA";
        // The reader undoes the XML escapes, so the stored name is <i>x&. The model has to escape
        // it again for rich text, or the name would be taken as markup.
        QTest::newRow("names are escaped in rich text")
            << head + "<folder name=\"&lt;i&gt;x&amp;\" note=\"&lt;b&gt;\"/></CorvaneTree>"
            << "<b>&lt;i&gt;x&amp;</b>"
            << "<b>&lt;i&gt;x&amp;</b><p><b>Note:</b> &lt;b&gt;";
        // A tool tip shows an excerpt of each long text (1,000 characters and an ellipsis): a
        // note and a range text within their bounds would otherwise lay out for seconds.
        const QString note = QString("word ").repeated(2000);
        // The note has 2,000 times 5, so 10,000 characters. The expected tip keeps the first 1,000
        // of them, adds the ellipsis (U+2026), and goes through the same line layout as the
        // model's text.
        QTest::newRow("note at its bound: an excerpt")
            << head + "<folder name=\"F\" note=\"" + note + "\"/></CorvaneTree>"
            << "<b>F</b>"
            << "<b>F</b><p><b>Note:</b> " +
                   ui::textBounds::wholeToolTipMarkup(note.left(1000) + QChar(0x2026));
    }

    void rolesAndToolTips() {
        QFETCH(QString, xml);
        QFETCH(QString, display);
        QFETCH(QString, toolTip);
        // The temporary byte array lives until the constructor has returned, and the tree is
        // parsed by then. The first folder is not constant, so it is treated like any other.
        Fixture f(xml.toUtf8().constData(), false);
        QModelIndex index = f.model.index(0, 0);
        if (f.model.rowCount(index) > 0) index = f.model.index(0, 0, index);
        QCOMPARE(f.model.data(index, Qt::DisplayRole).toString(), display);
        QCOMPARE(f.model.data(index, Qt::ToolTipRole).toString(), toolTip);
        QCOMPARE(f.model.data(index, Qt::SizeHintRole).toSize(), QSize(1, 22));
        // UserRole hands out the node itself, the same pointer that the index carries.
        QCOMPARE(f.model.data(index, Qt::UserRole).value<TreeNode*>(), nodeOf(index));
        QVERIFY(!f.model.data({}, Qt::DisplayRole).isValid());
    }

    // A range's tool tip shows an excerpt of a long range text: every third combination of the
    // deck, which no shorter text names.
    void toolTipShowsAnExcerptOfALongRangeText() {
        // Thirteen ranks in four suits give the 52 cards.
        const QString ranks = "AKQJT98765432";
        const QString suits = "shdc";
        QStringList cards;
        for (const QChar rank : ranks)
            for (const QChar suit : suits) cards << QString(rank) + suit;
        QStringList combinations;
        int counted = 0;
        // Starting the second card after the first visits each pair once: 52 * 51 / 2 = 1,326
        // pairs, of which every third is kept, 442 in all. At four characters each plus commas the
        // XML attribute has 2,209 characters.
        for (int first = 0; first < cards.size(); ++first)
            for (int second = first + 1; second < cards.size(); ++second)
                if (++counted % 3 == 0) combinations << cards[first] + cards[second];
        const QString xml =
            "<CorvaneTree version=\"2.0\"><folder name=\"F\"><range name=\"R\" "
            "text=\"" +
            combinations.join(',') +
            "\" usesColor=\"false\" exclusive=\"false\"/></folder></CorvaneTree>";
        Fixture f(xml.toUtf8().constData(), false);
        const QModelIndex index = f.at({0, 0});
        const auto* node = static_cast<const TreeRangeNode*>(nodeOf(index));
        // The expected excerpt is cut from the text the accessor gives for the parsed range, not
        // from the attribute above, whose order or notation need not survive the parsing.
        const QString text = QString::fromStdString(
            backend::range::HandRangeStringAccessor(node->GetRange()).GetUserString());
        // Guards the premise of the test: a text of up to 1,000 characters would be shown whole
        // and the comparison below would say nothing about the excerpt.
        QVERIFY2(text.size() > 2000, qPrintable(QString::number(text.size())));
        // In lines that keep the tip within the screen.
        QCOMPARE(
            f.model.data(index, Qt::ToolTipRole).toString(),
            "<b>R</b><br/>" + ui::textBounds::wholeToolTipMarkup(text.left(1000) + QChar(0x2026)));
    }

    void weightTagsAreBoldAndSpaced() {
        const char* xml = R"(<CorvaneTree version="2.0"><folder name="F">
<range name="R" text="[50.0]AKs[/50.0][25.0]QQ[/25.0]" usesColor="false" exclusive="false"/>
</folder></CorvaneTree>)";
        Fixture f(xml, false);
        const QString tip = f.model.data(f.at({0, 0}), Qt::ToolTipRole).toString();
        // A closing tag and the opening tag after it are set apart by a space, though the XML has
        // none there, while no space comes between a tag and the hands it encloses.
        QVERIFY2(tip.contains("AKs<b>[/50.0]</b> <b>[25.0]</b>QQ<b>[/25.0]</b>"), qPrintable(tip));
        QVERIFY2(tip.startsWith("<b>R</b><br/><b>[50.0]</b>AKs"), qPrintable(tip));
    }

    void decorations() {
        Fixture f;
        QCOMPARE(f.model.data(f.at({0}), Qt::DecorationRole).value<QPixmap>().size(),
                 QSize(12, 12));
        // A range directly in a folder has no icon even if it holds groups; folders and the groups
        // inside a range have one.
        QVERIFY(!f.model.data(f.at({2, 0}), Qt::DecorationRole).isValid());  // top range
        QCOMPARE(f.model.data(f.at({2, 0, 0}), Qt::DecorationRole).value<QPixmap>().size(),
                 QSize(12, 12));  // group
    }

    // An empty path has two meanings here: in "at" nothing is selected, in "expected" nothing is
    // inserted.
    void insertFolder_data() {
        QTest::addColumn<bool>("foldersEnabled");
        QTest::addColumn<std::vector<int>>("at");
        QTest::addColumn<std::vector<int>>("expected");  // empty: nothing inserted
        QTest::newRow("nothing selected: appended at top")
            << true << std::vector<int>{} << std::vector<int>{3};
        // "Custom" holds rows 0 to 4, so a folder appended to it gets row 5.
        QTest::newRow("folder: appended inside")
            << true << std::vector<int>{1} << std::vector<int>{1, 5};
        // The new folder takes the selected range's row 2 and pushes the range to row 3.
        QTest::newRow("range in folder: before it")
            << true << std::vector<int>{1, 2} << std::vector<int>{1, 2};
        // {2, 0, 1} is the group G2. Its parent is a range, and a folder has no place among
        // groups.
        QTest::newRow("group: refused") << true << std::vector<int>{2, 0, 1} << std::vector<int>{};
        QTest::newRow("folders disabled") << false << std::vector<int>{1} << std::vector<int>{};
    }

    void insertFolder() {
        QFETCH(bool, foldersEnabled);
        QFETCH(std::vector<int>, at);
        QFETCH(std::vector<int>, expected);
        Fixture f;
        f.model.SetFoldersEnabled(foldersEnabled);
        // The dump covers the whole tree, so a refusal that still left a trace anywhere would
        // show.
        const std::string before = dump(f.tree);
        const QModelIndex created = f.model.InsertFolder(f.at(at), "N");
        if (expected.empty()) {
            QVERIFY(!created.isValid());
            QCOMPARE(dump(f.tree), before);
            return;
        }
        QCOMPARE(f.model.GetChildPath(created), expected);
        QVERIFY(f.model.IsFolder(created));
        QCOMPARE(f.name(created), QString("N"));
    }

    void insertFolderBeforeTopLevelRange() {
        const char* xml =
            R"(<CorvaneTree version="2.0"><range name="Top" text="AA" usesColor="false" exclusive="false"/></CorvaneTree>)";
        Fixture f(xml, false);
        // The selected row is a range, so the folder cannot go into it and takes its place
        // instead, here at the top level.
        const QModelIndex created = f.model.InsertFolder(f.at({0}), "N");
        QCOMPARE(f.childNames({}), QStringList({"N", "Top"}));
        QCOMPARE(created.row(), 0);
    }

    // The insert functions take the pointer by rvalue reference and move from it only on success.
    // After a refusal the caller still owns the node, which is why the same pointer can be passed
    // on from call to call here.
    void insertRangesKeepNodeWhenRefused() {
        Fixture f;
        std::unique_ptr<TreeNode> node =
            std::make_unique<TreeRangeNode>("X", false, TreeRangeNode::StandardColor);
        // The row before "Custom" belongs to the top level, where the model does not accept a
        // range. The invalid index in the next call means the same place.
        QVERIFY(!f.model.InsertRangeBeforeItem(f.at({1}), std::move(node)).isValid());
        QVERIFY(node != nullptr);
        QVERIFY(!f.model.InsertRangeIntoItem({}, std::move(node)).isValid());
        QVERIFY(node != nullptr);
        // X takes row 1 and pushes B to row 2.
        const QModelIndex before = f.model.InsertRangeBeforeItem(f.at({1, 1}), std::move(node));
        QCOMPARE(f.model.GetChildPath(before), (std::vector<int>{1, 1}));
        QCOMPARE(f.childNames(f.at({1})), QStringList({"A", "X", "B", "C", "D", "E"}));
        std::unique_ptr<TreeNode> last =
            std::make_unique<TreeRangeNode>("Y", false, TreeRangeNode::StandardColor);
        // "Custom" holds six ranges after the insert of X, so Y is appended as row 6.
        QCOMPARE(f.model.InsertRangeIntoItem(f.at({1}), std::move(last)).row(), 6);
    }

    void placementThatWouldLoseAReferenceTargetIsRefused() {
        // G holds a reference two steps up, to R: a copy of G needs a range above its new place.
        const char* xml = R"(<CorvaneTree version="2.0"><folder name="F">
<range name="R" text="AA,KK" usesColor="false" exclusive="false">
<range name="G" text="AA,KK" usesColor="false" exclusive="true">
<internalReference stepsUpward="2"><range name="Q" text="AA" usesColor="false" exclusive="false"/></internalReference>
</range></range></folder></CorvaneTree>)";
        Fixture f(xml, false);
        // The reference is a child of G: one step up is G, two steps up is R.
        const QModelIndex reference = f.at({0, 0, 0, 0});
        // A reference is a node with an index of its own, but in place of a name it shows the text
        // for invalid items.
        QCOMPARE(f.model.data(reference).toString(), HandRangeTreeModel::InvalidItemText);
        // The clone stands outside the tree and keeps its reference as a number of steps, so
        // whether it resolves depends on where the clone is put.
        std::unique_ptr<TreeNode> copy = nodeOf(f.at({0, 0, 0}))->Clone();
        // Placed directly in F, one step up would be the copy of G and two steps up the folder F,
        // which is not a range.
        QVERIFY(!HandRangeTreeModel::CanPlaceBelow(*nodeOf(f.at({0})), *copy));
        const std::string before = dump(f.tree);
        QVERIFY(!f.model.InsertRangeIntoItem(f.at({0}), std::move(copy)).isValid());
        // The refused call left the clone with the caller; the successful insert below needs it.
        QVERIFY(copy != nullptr);
        QCOMPARE(dump(f.tree), before);
        // A drop of G into the folder is refused the same way, and the tree stays as it was.
        QVERIFY(!drag(f.model, f.at({0, 0, 0}), f.model, Qt::CopyAction, -1, f.at({0})));
        QCOMPARE(dump(f.tree), before);
        // Below a range it finds a target again.
        QVERIFY(HandRangeTreeModel::CanPlaceBelow(*nodeOf(f.at({0, 0})), *copy));
        // Under R the copy sits beside G, and two steps up from its reference is R again.
        QVERIFY(f.model.InsertRangeIntoItem(f.at({0, 0}), std::move(copy)).isValid());
        // Nothing goes into its own subtree.
        QVERIFY(
            !HandRangeTreeModel::CanPlaceBelow(*nodeOf(f.at({0, 0, 0})), *nodeOf(f.at({0, 0}))));
    }

    void removeRowsAndDelete() {
        Fixture f;
        // A negative row, a count of zero and a block that runs over the end are refused as a
        // whole. Rows 4 and 5 of five would overlap by one, and that one row stays too.
        QVERIFY(!f.model.removeRows(-1, 1, f.at({1})));
        QVERIFY(!f.model.removeRows(0, 0, f.at({1})));
        QVERIFY(!f.model.removeRows(4, 2, f.at({1})));
        // Rows 1 and 2 are B and C.
        QVERIFY(f.model.removeRows(1, 2, f.at({1})));
        QCOMPARE(f.childNames(f.at({1})), QStringList({"A", "D", "E"}));
        // Deleting R takes its groups with it and leaves "Sub" as the only row of "Groups".
        f.model.DeleteEntry(f.at({2, 0}));
        QCOMPARE(f.model.rowCount(f.at({2})), 1);
        // Without a valid index nothing is deleted, rather than the whole top level.
        f.model.DeleteEntry({});
        QCOMPARE(f.model.rowCount(), 3);
    }

    void moveUpAndDown() {
        Fixture f;
        // A plain index is enough here: the moves reorder only the children of "Custom", and its
        // own row stays 1.
        const QModelIndex custom = f.at({1});
        // The first row cannot go up and the last cannot go down; both calls leave the order
        // alone.
        f.model.MoveUp(f.at({1, 0}));
        f.model.MoveDown(f.at({1, 4}));
        QCOMPARE(f.childNames(custom), QStringList({"A", "B", "C", "D", "E"}));
        // Swaps A with B, then E with D, which gives B, A, C, E, D.
        f.model.MoveDown(f.at({1, 0}));
        f.model.MoveUp(f.at({1, 4}));
        QCOMPARE(f.childNames(custom), QStringList({"B", "A", "C", "E", "D"}));
    }

    void renameAlwaysReports() {
        Fixture f;
        QSignalSpy renamed(&f.model, &HandRangeTreeModel::rowRenamed);
        // Only the edit role renames; setData() without a role, as below, uses that one.
        QVERIFY(!f.model.setData(f.at({1, 0}), "Z", Qt::DisplayRole));
        // Setting the name a row already has still succeeds and emits rowRenamed, with "A" in both
        // text arguments.
        QVERIFY(f.model.setData(f.at({1, 0}), "A"));
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(renamed.at(0).at(1).toString(), QString("A"));
        QCOMPARE(renamed.at(0).at(2).toString(), QString("A"));
        QVERIFY(f.model.setData(f.at({1}), "Mine"));
        QCOMPARE(f.name(f.at({1})), QString("Mine"));
    }

    void exchangeRangeReplacesInPlace() {
        Fixture f;
        // This refers to a node inside the same tree. It stays valid through the exchange because
        // {1, 2} is replaced and {2, 0} is not touched.
        const TreeRangeNode& replacement = static_cast<const TreeRangeNode&>(*nodeOf(f.at({2, 0})));
        QVERIFY(!f.model.ExchangeRange(f.at({1}), replacement).isValid());  // a folder
        const QModelIndex result = f.model.ExchangeRange(f.at({1, 2}), replacement);
        QCOMPARE(f.model.GetChildPath(result), (std::vector<int>{1, 2}));
        QCOMPARE(f.childNames(f.at({1})), QStringList({"A", "B", "R", "D", "E"}));
        // The replacement is copied together with its groups.
        QCOMPARE(f.childNames(result), QStringList({"G1", "G2"}));
        const auto& copy = static_cast<const TreeRangeNode&>(*nodeOf(result));
        QVERIFY(copy.IsExclusive());
        QVERIFY(copy.GetColor().usesColor);
    }

    void setRangeColorOnlyForGroups() {
        Fixture f;
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        // The six numbers all differ, so a component stored in the wrong place would fail the
        // comparison at the end.
        backend::range::ColorPair pair{1, 2, 3, 4, 5, 6, true};
        // {2, 0} is a range directly in a folder, not a group: its colour stays and no dataChanged
        // goes out.
        f.model.SetRangeColor(f.at({2, 0}), pair);
        QCOMPARE(changed.count(), 0);
        f.model.SetRangeColor(f.at({2, 0, 1}), pair);
        QCOMPARE(changed.count(), 1);
        QVERIFY(static_cast<const TreeRangeNode*>(nodeOf(f.at({2, 0, 1})))->GetColor() == pair);
    }

    void selectedIndexFollowsMovesAndSignalsChanges() {
        Fixture f;
        QSignalSpy spy(&f.model, &HandRangeTreeModel::selectedModelIndexChanged);
        f.model.SetSelectedModelIndex(f.at({1, 3}));
        // Selecting the same row again is not a change, so the count stays at one.
        f.model.SetSelectedModelIndex(f.at({1, 3}));
        QCOMPARE(spy.count(), 1);
        // Removing A moves D from row 3 to row 2. The model's selection follows the node and not
        // the row number.
        f.model.removeRows(0, 1, f.at({1}));
        QCOMPARE(f.name(f.model.GetSelectedModelIndex()), QString("D"));
    }

    // An empty error means success. A "*" stands for some non-empty message, used where the
    // wording of the malformed case is not pinned down.
    void importTable_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");  // empty: success
        QTest::newRow("tree empty")
            << QByteArray("<CorvaneTree version=\"2.0\"></CorvaneTree>") << "tree empty";
        QTest::newRow("empty file") << QByteArray() << "File to read is not existing or empty.";
        QTest::newRow("malformed") << QByteArray("<CorvaneTree><folder") << "*";
        QTest::newRow("good")
            << QByteArray("<CorvaneTree version=\"2.0\"><folder name=\"Only\"/></CorvaneTree>")
            << "";
    }

    void importTable() {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        Fixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath("t.cvt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out the buffered content before the import opens the file.
        file.close();
        // A failed import has to leave the existing tree as it was, so its state is taken before
        // the call.
        const std::string before = dump(f.tree);
        QSignalSpy reset(&f.model, &QAbstractItemModel::modelReset);
        const auto result = f.model.ImportTreeFromFile(path);
        if (error.isEmpty()) {
            // The result is an optional error message: no value means that the import succeeded.
            QVERIFY(!result);
            QCOMPARE(f.childNames({}), QStringList({"Only"}));
            // A successful import replaces the whole tree under a single model reset, after which
            // earlier indexes are void.
            QCOMPARE(reset.count(), 1);
            return;
        }
        QVERIFY(result);
        if (error != "*") QCOMPARE(QString::fromStdString(*result), error);
        QVERIFY(!result->empty());
        QCOMPARE(dump(f.tree), before);
        // No reset on failure, so a view keeps its selection and its expanded rows.
        QCOMPARE(reset.count(), 0);
    }

    void importOverTheSizeLimitIsRefusedUnread() {
        Fixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath("large.cvt");
        QFile file(path);
        // Sparse: it takes no room on the disk.
        QVERIFY(file.open(QIODevice::WriteOnly) &&
                file.resize(backend::serialization::kMaxImportFileBytes + 1));
        file.close();
        const std::string before = dump(f.tree);
        const auto result = f.model.ImportTreeFromFile(path);
        QVERIFY(result);
        // The file is one byte over the limit, the smallest size refused. The exact message
        // matters: its content is no XML, so parsing it would also fail, but with another message.
        QCOMPARE(QString::fromStdString(*result), QString("File is too large."));
        QCOMPARE(dump(f.tree), before);
    }

    void importOfAMissingFileNamesTheFault() {
        Fixture f;
        // A missing file gets the same message as an empty one.
        const auto result = f.model.ImportTreeFromFile("/nonexistent/folder/x.cvt");
        QVERIFY(result);
        QCOMPARE(QString::fromStdString(*result),
                 QString("File to read is not existing or empty."));
    }

    void exportThenImportGivesAnEqualTree() {
        Fixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath("out.cvt");
        QVERIFY(f.model.ExportTree(path));
        // The receiving tree starts with different content, so the equality below can come only
        // from the import.
        Fixture other("<CorvaneTree version=\"2.0\"><folder name=\"x\"/></CorvaneTree>", true);
        QVERIFY(!other.model.ImportTreeFromFile(path));
        QCOMPARE(dump(other.tree), dump(f.tree));
        // The dumps compare what the writer puts out; this compares the trees themselves,
        // following the references.
        QVERIFY(other.tree.EqualsResolvingExternalReferences(f.tree));
    }

    // A tree grows only as far as its readers read it back. An insert, a drop that copies, or a
    // replacement that would take it beyond a reader's limit (the ranges of a file, the nesting
    // of its elements) is refused with a message and changes nothing; within the limit it is
    // made, a move at the limit as well (it adds nothing), and the exported tree is imported
    // again. The personal tree holds 10 ranges; "Padding" fills it up to `spare` ranges short of
    // the limit, or a chain of folders reaches `spare` levels short of the deepest nesting.
    void growthStopsAtTheReadersLimits_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("limit");
        // The room left before the edit, in ranges or in levels. Each edit appears with just
        // enough room and with one too little, which pins the limit exactly.
        QTest::addColumn<int>("spare");
        QTest::addColumn<bool>("changed");
        // One range short of the limit, one range added: the tree ends at the limit, which is
        // still allowed.
        QTest::newRow("range inserted to the limit") << "insert"
                                                     << "ranges" << 1 << true;
        QTest::newRow("range inserted beyond the limit") << "insert"
                                                         << "ranges" << 0 << false;
        QTest::newRow("range pasted before beyond the limit") << "before"
                                                              << "ranges" << 0 << false;
        // The folder "Groups" holds a range with two groups: 3 ranges.
        QTest::newRow("folder copied to the limit") << "copy"
                                                    << "ranges" << 3 << true;
        QTest::newRow("folder copied beyond the limit") << "copy"
                                                        << "ranges" << 2 << false;
        QTest::newRow("folder moved at the limit") << "move"
                                                   << "ranges" << 0 << true;
        // A single range replaced by a range with two groups: 2 ranges more.
        QTest::newRow("range replaced to the limit") << "replace"
                                                     << "ranges" << 2 << true;
        QTest::newRow("range replaced beyond the limit") << "replace"
                                                         << "ranges" << 1 << false;
        QTest::newRow("range inserted to the deepest nesting") << "insert"
                                                               << "nesting" << 1 << true;
        QTest::newRow("range inserted beyond the deepest nesting") << "insert"
                                                                   << "nesting" << 0 << false;
    }
    void growthStopsAtTheReadersLimits() {
        QFETCH(QString, edit);
        QFETCH(QString, limit);
        QFETCH(int, spare);
        QFETCH(bool, changed);
        // The padding goes straight into the tree before a model exists, so no model has to be
        // told about the new rows. That is why the test does without the Fixture.
        Tree tree = treeFromXml(personalXml());
        // Where the edits put their nodes: the folder "Custom", or the deepest folder of a chain.
        std::vector<int> target{1};
        if (limit == "ranges") {
            auto* padding = tree.GetRoot().AddChild<TreeFolderNode>("Padding");
            // Counting from the 10 ranges already there leaves the tree with exactly the limit
            // minus "spare" ranges.
            for (int i = 10; i < backend::serialization::kMaxRangesPerFile - spare; ++i)
                padding->AddChild<TreeRangeNode>("p", false, TreeRangeNode::StandardColor);
        } else {
            // The document element is level 1, "Custom" level 2.
            TreeNode* deepest = tree.GetRoot().GetChildren()[1].get();
            // Each pass adds a folder at "level", so the deepest one ends "spare" levels short of
            // the limit. With a spare of 1 a range put into it lands on the deepest level allowed,
            // with 0 one level below.
            for (int level = 3; level <= backend::serialization::kMaxNestingDepth - spare;
                 ++level) {
                // Beside the five ranges of "Custom", then alone.
                target.push_back(target.size() == 1 ? 5 : 0);
                // AddChild() returns the new folder, which becomes the parent in the next pass,
                // while "target" records the same path as row numbers.
                deepest = deepest->AddChild<TreeFolderNode>("deeper");
            }
        }
        HandRangeTreeModel model(tree);
        model.SetFirstFolderConstant(true);
        // The starting tree has to be within the limits in every row of the table, or a refusal
        // would say nothing about the edit.
        QVERIFY(!HandRangeTreeModel::ExchangeLimitProblem(tree));
        const std::string before = dump(tree);
        QSignalSpy refused(&model, &HandRangeTreeModel::changeRefused);
        const QModelIndex into = model.GetModelIndex(target);
        QVERIFY(into.isValid());
        // A factory rather than a node, because each insert takes over the node it is given.
        auto range = [] {
            return std::make_unique<TreeRangeNode>("new", false, TreeRangeNode::StandardColor);
        };
        bool made = false;
        if (edit == "insert") made = model.InsertRangeIntoItem(into, range()).isValid();
        if (edit == "before")
            made = model.InsertRangeBeforeItem(model.GetModelIndex({1, 0}), range()).isValid();
        // The folder "Groups" is dropped into the target with the three ranges it holds. During a
        // move the tree holds it twice until drag() removes the source row, so the count has to
        // allow for that removal.
        if (edit == "copy" || edit == "move") {
            const Qt::DropAction action = edit == "copy" ? Qt::CopyAction : Qt::MoveAction;
            // For a move the return value is set aside; the changed dump further down proves that
            // it took place.
            made = drag(model, model.GetModelIndex({2}), model, action, -1, into) || edit == "move";
        }
        if (edit == "replace") {
            const auto& groups =
                static_cast<const TreeRangeNode&>(*nodeOf(model.GetModelIndex({2, 0})));
            // The single range A goes and R comes with two groups, so the tree grows by two
            // ranges.
            made = model.ExchangeRange(model.GetModelIndex({1, 0}), groups).isValid();
        }
        if (!changed) {
            QVERIFY(!made);
            QCOMPARE(dump(tree), before);
            // One refusal gives one message, even where the edit runs through several steps, as a
            // drop does.
            QCOMPARE(refused.count(), 1);
            QVERIFY2(refused.at(0).at(0).toString().contains("more than the program can read back"),
                     qPrintable(refused.at(0).at(0).toString()));
            return;
        }
        QVERIFY(made);
        QCOMPARE(refused.count(), 0);
        QCOMPARE(dump(tree) == before, false);
        QTemporaryDir dir;
        const QString path = dir.filePath("grown.cvt");
        QVERIFY(model.ExportTree(path));
        // Reads the grown tree into a fresh one, which proves that the limits kept at editing are
        // no wider than those of the reader.
        Tree read;
        HandRangeTreeModel reader(read);
        QCOMPARE(reader.ImportTreeFromFile(path), std::optional<std::string>());
        QCOMPARE(dump(read), dump(tree));
    }

    void failedExportKeepsTheOldFile() {
        Fixture f;
        QTemporaryDir dir;
        // The folders on the way to the file do not exist, and the export does not create them.
        QVERIFY(!f.model.ExportTree(dir.filePath("missing/sub/out.cvt")));
        // A read-only folder: the old file stays as it was.
        const QString path = dir.filePath("ro/out.cvt");
        QDir(dir.path()).mkdir("ro");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
        old.close();
        // Read and execute only: files in the folder can still be read, but none can be created or
        // replaced in it.
        QFile::setPermissions(dir.filePath("ro"), QFile::ReadOwner | QFile::ExeOwner);
        if (QFileInfo(dir.filePath("ro")).isWritable())
            QSKIP("running with rights that ignore folder permissions");
        QVERIFY(!f.model.ExportTree(path));
        QFile check(path);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("old content"));
        // Gives back the write permission, which QTemporaryDir needs to remove the folder's
        // content at the end.
        QFile::setPermissions(dir.filePath("ro"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // On a full disk, where the tree fits the write buffer and only the flush fails.
    void exportOntoAFullDiskKeepsTheOldFile() {
        Fixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath("out.cvt");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
        old.close();
        {
            // Lives only for this block, so the disk is back to normal when the old file is read
            // again.
            testSupport::FullDisk full;
            QVERIFY(!f.model.ExportTree(path));
        }
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old content"));
        // Nothing but the old file is left, so a failed export also leaves no partly written file
        // beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.cvt"});
    }

    void payload() {
        Fixture f;
        std::unique_ptr<QMimeData> data(f.model.mimeData({f.at({1, 1})}));
        // A drop works with this class and not with bytes: the payload carries the row, the parent
        // index and the address of the tree.
        const auto* payload = qobject_cast<const TreeNodeMimeData*>(data.get());
        QVERIFY(payload != nullptr);
        QCOMPARE(payload->formats(), QStringList({"text/html", "text/x-tree"}));
        QVERIFY(payload->hasFormat("text/x-tree"));
        // The HTML format carries the name of the dragged row for other receivers.
        QCOMPARE(payload->data("text/html"), QByteArray("B"));
        // The tree format is announced so that views accept the drag, but it holds no data. What
        // is dragged is found through the payload object, so it means nothing outside this
        // process.
        QVERIFY(payload->data("text/x-tree").isEmpty());
        QCOMPARE(payload->GetRow(), 1);
        QCOMPARE(payload->GetParentIndex(), f.at({1}));
        QCOMPARE(payload->GetTree(), &f.tree);
        // Drops are accepted for the tree format alone; the HTML is for export.
        QCOMPARE(f.model.mimeTypes(), QStringList({"text/x-tree"}));
        QCOMPARE(f.model.supportedDropActions(), Qt::CopyAction | Qt::MoveAction);
        // A payload describes a single row. Asking for two is a programming error and throws
        // rather than picking one of them.
        try {
            std::unique_ptr<QMimeData> two(f.model.mimeData({f.at({1, 0}), f.at({1, 1})}));
            QFAIL("two indexes accepted");
        } catch (const ui::LogicError& error) {
            // Looks for the message within what(), so text around it does not matter.
            QCOMPARE(QString(error.what())
                         .contains("HandRangeTreeModel::mimeData(.) called with 2 indexes."),
                     true);
        }
    }

    // ----- Drops -----

    void dropTable_data() {
        QTest::addColumn<std::vector<int>>("dragged");
        QTest::addColumn<std::vector<int>>("parent");  // {-1}: invalid parent
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("answer");  // button of the question, empty: none asked
        QTest::addColumn<int>("expected");    // -1 refused/cancelled, else the DataDropType
        QTest::addColumn<std::vector<int>>("landed");
        QTest::addColumn<bool>("sourceStays");
        using V = std::vector<int>;
        // A row of -1 in the table means a drop onto the parent itself and not between its
        // children.
        const int move = Qt::MoveAction, copy = Qt::CopyAction;
        // The copy goes in before row 4, then the source at row 1 is removed, so B ends at row 3.
        QTest::newRow("row 1 to row 4 of a folder")
            << V{1, 1} << V{1} << 4 << move << "" << 0 << V{1, 3} << false;
        QTest::newRow("row 3 to row 0 of a folder")
            << V{1, 3} << V{1} << 0 << move << "" << 0 << V{1, 0} << false;
        // "Groups" holds two rows, so the range is appended as row 2.
        QTest::newRow("range to another folder")
            << V{1, 0} << V{2} << -1 << move << "" << 0 << V{2, 2} << false;
        QTest::newRow("folder to top level")
            << V{2, 1} << V{-1} << -1 << move << "" << 0 << V{3} << false;
        // The constant folder keeps its content: a move out of it is made as a copy, reported as
        // an insertion (1), and the source stays.
        QTest::newRow("out of the constant folder")
            << V{0, 1} << V{1} << -1 << move << "" << 1 << V{1, 5} << true;
        // "Sub" is empty, so the copy becomes its row 0.
        QTest::newRow("copy within the tree")
            << V{1, 0} << V{2, 1} << -1 << copy << "" << 1 << V{2, 1, 0} << true;
        // A drop onto a range can mean two things, so the user is asked. Overwriting puts E in the
        // place of R at {2, 0}; inserting makes it the third group, {2, 0, 2}.
        QTest::newRow("onto a range: overwrite")
            << V{1, 4} << V{2, 0} << -1 << copy << "&Overwrite" << 2 << V{2, 0} << true;
        QTest::newRow("onto a range: insert")
            << V{1, 4} << V{2, 0} << -1 << copy << "&Insert" << 1 << V{2, 0, 2} << true;
        QTest::newRow("onto a range: cancel")
            << V{1, 4} << V{2, 0} << -1 << move << "Cancel" << -1 << V{} << true;
        // A row between the groups says plainly what is meant, so no question is asked.
        QTest::newRow("between groups")
            << V{1, 4} << V{2, 0} << 1 << copy << "" << 1 << V{2, 0, 1} << true;
        QTest::newRow("folder onto a range")
            << V{2, 1} << V{2, 0} << -1 << move << "" << -1 << V{} << true;
        // The top level takes folders and no ranges.
        QTest::newRow("range to top level")
            << V{1, 0} << V{-1} << 1 << move << "" << -1 << V{} << true;
        // Row 0 at the top belongs to the constant folder; a drop there would push it down.
        QTest::newRow("above the constant folder")
            << V{2, 1} << V{-1} << 0 << move << "" << -1 << V{} << true;
        QTest::newRow("into the constant folder")
            << V{1, 0} << V{0} << -1 << copy << "" << -1 << V{} << true;
        QTest::newRow("onto a constant range")
            << V{1, 0} << V{0, 1} << -1 << copy << "" << -1 << V{} << true;
        QTest::newRow("onto itself") << V{2, 0} << V{2, 0} << -1 << move << "" << -1 << V{} << true;
        // The target lies inside what is dragged. Allowing it would hang a node below itself, for
        // a range as for a folder.
        QTest::newRow("into its own subtree")
            << V{2, 0} << V{2, 0, 1} << -1 << move << "" << -1 << V{} << true;
        QTest::newRow("folder into itself")
            << V{2} << V{2, 1} << -1 << move << "" << -1 << V{} << true;
    }

    void dropTable() {
        QFETCH(std::vector<int>, dragged);
        QFETCH(std::vector<int>, parent);
        QFETCH(int, row);
        QFETCH(int, action);
        QFETCH(QString, answer);
        QFETCH(int, expected);
        QFETCH(std::vector<int>, landed);
        QFETCH(bool, sourceStays);
        Fixture f;
        const QModelIndex draggedIndex = f.at(dragged);
        const QModelIndex parentIndex =
            parent == std::vector<int>{-1} ? QModelIndex() : f.at(parent);
        const std::string before = dump(f.tree);
        // Taken before the drop, since the comparison needs the old state of the tree, the dragged
        // node and the target.
        const auto familiesBefore = families(f.tree);
        const auto draggedFamilies = families(*nodeOf(draggedIndex));
        const std::string draggedDump = dump(*nodeOf(draggedIndex));
        // Shows afterwards whether the source row survived: the index turns invalid once its row
        // has been removed.
        const QPersistentModelIndex source(draggedIndex);
        // Only the rows with a question that is not cancelled change an existing range, so only
        // these need its old families.
        const auto replacedFamilies = answer == "&Overwrite" || answer == "&Insert"
                                          ? families(*nodeOf(parentIndex))
                                          : decltype(familiesBefore){};
        QSignalSpy dropped(&f.model, &HandRangeTreeModel::dataDropped);
        // Has to be arranged before the drag, because the drop does not return until the question
        // is answered.
        if (!answer.isEmpty()) answerNextBox(answer);
        drag(f.model, draggedIndex, f.model, Qt::DropAction(action), row, parentIndex);
        // A refusal and a cancelled question look the same from outside: no report and an
        // unchanged tree.
        if (expected < 0) {
            QCOMPARE(dropped.count(), 0);
            QCOMPARE(dump(f.tree), before);
            return;
        }
        QCOMPARE(dropped.count(), 1);
        const QModelIndex landedIndex = dropped.at(0).at(0).value<QModelIndex>();
        QCOMPARE(int(dropped.at(0).at(1).value<HandRangeTreeModel::DataDropType>()), expected);
        QCOMPARE(f.model.GetChildPath(landedIndex), landed);
        QCOMPARE(source.isValid(), sourceStays);
        auto familiesAfter = families(f.tree);
        if (answer == "&Overwrite" || answer == "&Insert") {
            // The target's family is replaced; everything else is as before.
            const QModelIndex top = answer == "&Insert" ? landedIndex.parent() : landedIndex;
            // Takes out a single occurrence for each family. Erasing by value would also remove
            // equal families elsewhere in the tree and hide a loss there.
            for (const auto& family : families(*nodeOf(top)))
                familiesAfter.erase(familiesAfter.find(family));
            auto rest = familiesBefore;
            for (const auto& family : replacedFamilies) rest.erase(rest.find(family));
            QVERIFY(familiesAfter == rest);
            // The source can still be read here, as it stays in each row with an answer that gets
            // this far.
            QCOMPARE(f.name(landedIndex), f.name(source));
            return;
        }
        if (expected == HandRangeTreeModel::Moved) {
            // A move neither loses nor adds a family, and the node arrives exactly as it was
            // picked up.
            QVERIFY(familiesAfter == familiesBefore);
            QCOMPARE(dump(*nodeOf(landedIndex)), draggedDump);
        } else if (nodeOf(landedIndex)->GetParent()->GetNodeType() != TreeNodeType::Range) {
            // A copy into a folder or to the top level adds exactly the dragged families to the
            // old ones.
            auto expectedFamilies = familiesBefore;
            expectedFamilies.insert(draggedFamilies.begin(), draggedFamilies.end());
            QVERIFY(familiesAfter == expectedFamilies);
        } else {
            // A copy dropped between groups becomes part of the target's own family, so the
            // families cannot simply be added up. The node count is compared instead, with the old
            // tree rebuilt from its dump.
            QCOMPARE(countNodes(f.tree.GetRoot()),
                     countNodes(treeFromXml(before).GetRoot()) + countNodes(*nodeOf(source)));
        }
    }

    void foreignPayloadsAreRefused() {
        Fixture f;
        const std::string before = dump(f.tree);
        QMimeData plain;
        // The right format name is not enough; the data object has to be the model's own payload
        // class.
        plain.setData("text/x-tree", "garbage");
        QVERIFY(!f.model.canDropMimeData(&plain, Qt::CopyAction, -1, 0, f.at({1})));
        QVERIFY(!f.model.dropMimeData(&plain, Qt::CopyAction, -1, 0, f.at({1})));
        // A payload whose dragged row is gone.
        std::unique_ptr<QMimeData> stale(f.model.mimeData({f.at({1, 0})}));
        // The payload still names row 0 of "Custom", where B now stands. The drop has to notice
        // that the dragged node is gone instead of copying B.
        f.model.removeRows(0, 1, f.at({1}));
        const std::string afterRemoval = dump(f.tree);
        QVERIFY(!f.model.dropMimeData(stale.get(), Qt::CopyAction, -1, 0, f.at({2})));
        QCOMPARE(dump(f.tree), afterRemoval);
        QVERIFY(!f.model.canDropMimeData(stale.get(), Qt::CopyAction, -1, 1, f.at({2})));
        QVERIFY(before != afterRemoval);
    }

    void foldersNeverDropIntoAPlayersTree() {
        Fixture personal;
        const char* playerXml =
            R"(<CorvaneTree version="2.0"><range name="Player" text="AA,KK" usesColor="false" exclusive="false"><range name="Color group 1" text="" usesColor="false" exclusive="true"/></range></CorvaneTree>)";
        Fixture player(playerXml, false);
        // The player's tree holds one range with its groups; with folders disabled, a folder is
        // refused at the top level as well as among the groups.
        player.model.SetFoldersEnabled(false);
        const std::string before = dump(player.tree);
        QVERIFY(!drag(personal.model, personal.at({1}), player.model, Qt::MoveAction, -1, {}));
        QVERIFY(!drag(personal.model, personal.at({2, 1}), player.model, Qt::CopyAction, 0,
                      player.at({0})));
        QCOMPARE(dump(player.tree), before);
    }

    void dropFromAnotherTreeIsACopyReportedOnceByTheTarget() {
        Fixture personal;
        const char* playerXml =
            R"(<CorvaneTree version="2.0"><range name="Player" text="AA,KK,QQ" usesColor="false" exclusive="false"><range name="Color group 1" text="" usesColor="false" exclusive="true"/></range></CorvaneTree>)";
        Fixture player(playerXml, false);
        player.model.SetFoldersEnabled(false);
        const std::string personalBefore = dump(personal.tree);
        QSignalSpy personalDropped(&personal.model, &HandRangeTreeModel::dataDropped);
        QSignalSpy playerDropped(&player.model, &HandRangeTreeModel::dataDropped);
        // Moves are copies between trees: the source keeps its node.
        QVERIFY(drag(personal.model, personal.at({1, 0}), player.model, Qt::MoveAction, 1,
                     player.at({0})));
        // The action asked for was a move, but only a move within one tree is recorded as such, so
        // drag() removed nothing.
        QCOMPARE(dump(personal.tree), personalBefore);
        // The tree that received the node reports the drop, and the source stays silent.
        QCOMPARE(personalDropped.count(), 0);
        QCOMPARE(playerDropped.count(), 1);
        QCOMPARE(player.model.GetChildPath(playerDropped.at(0).at(0).value<QModelIndex>()),
                 (std::vector<int>{0, 1}));
        QCOMPARE(int(playerDropped.at(0).at(1).value<HandRangeTreeModel::DataDropType>()),
                 int(HandRangeTreeModel::Inserted));
        // And back: a group of the player into a personal folder; the player's group stays.
        const std::string playerBefore = dump(player.tree);
        QVERIFY(drag(player.model, player.at({0, 0}), personal.model, Qt::MoveAction, -1,
                     personal.at({1})));
        QCOMPARE(dump(player.tree), playerBefore);
        // The first report of the personal model, as the drop in the other direction left its
        // count at zero.
        QCOMPARE(personalDropped.count(), 1);
        QCOMPARE(personal.model.rowCount(personal.at({1})), 6);
        // The group was exclusive in the player's tree. As a range directly in a folder it has no
        // range above it, so the copy loses that mark.
        QVERIFY(!static_cast<const TreeRangeNode*>(nodeOf(personal.at({1, 5})))->IsExclusive());
    }

    void topLevelDropIsReported() {
        Fixture f;
        QSignalSpy dropped(&f.model, &HandRangeTreeModel::dataDropped);
        // Row 1 at the top is just below the constant folder, so the copy of "Sub" lands there and
        // pushes "Custom" to row 2.
        drag(f.model, f.at({2, 1}), f.model, Qt::CopyAction, 1, {});
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.at(0).at(0).value<QModelIndex>(), f.at({1}));
        QCOMPARE(f.name(f.at({1})), QString("Sub"));
    }

    void recolouringAtInsert() {
        setColorizeAtInsert(true);
        Fixture f;
        // The source lies in the constant folder, so the move is made as a copy and leaves both
        // nodes to compare: the copy at {1, 5} has a colour, the original still has none.
        drag(f.model, f.at({0, 0}), f.model, Qt::MoveAction, -1, f.at({1}));
        const auto& copy = static_cast<const TreeRangeNode&>(*nodeOf(f.at({1, 5})));
        QVERIFY(copy.GetColor().usesColor);
        QVERIFY(!static_cast<const TreeRangeNode*>(nodeOf(f.at({0, 0})))->GetColor().usesColor);
    }

    void largeTreeUnderTheTester() {
        // 2,000 nodes: 40 folders of 49 ranges.
        std::string xml = "<CorvaneTree version=\"2.0\">";
        for (int folder = 0; folder < 40; ++folder) {
            xml += "<folder name=\"F" + std::to_string(folder) + "\">";
            for (int range = 0; range < 49; ++range) {
                xml += "<range name=\"R" + std::to_string(range) +
                       "\" text=\"AA\" usesColor=\"false\" exclusive=\"false\"/>";
            }
            xml += "</folder>";
        }
        xml += "</CorvaneTree>";
        Fixture f(xml.c_str(), true);
        // 40 folders and 40 * 49 = 1,960 ranges make 2,000 nodes; the root is counted as well.
        QCOMPARE(countNodes(f.tree.GetRoot()), 2001);
        const auto familiesBefore = families(f.tree);
        for (int i = 0; i < 30; ++i) {
            // Sources come from the folders 1 to 7 and targets are the folders 1 to 11, so the
            // constant folder 0 is left out and each drop is a true move. For i = 1 the range at
            // {2, 1} goes to folder 4. A source folder loses at most five of its 49 ranges, so the
            // rows 0 to 4 exist throughout.
            drag(f.model, f.at({1 + i % 7, i % 5}), f.model, Qt::MoveAction, -1,
                 f.at({1 + (i * 3) % 11}));
        }
        // Thirty moves may reorder the ranges but neither lose nor double one, while the tester
        // follows each insert and removal.
        QVERIFY(families(f.tree) == familiesBefore);
        QCOMPARE(countNodes(f.tree.GetRoot()), 2001);
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the output of moc is included below,
// after the class it refers to.
CORVANE_QTEST_MAIN(HandRangeTreeModelTest)
#include "handRangeTreeModelTest.moc"
