// The group colour dialog and the note dialog.

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include "backend/range/tree/rangeColorFunctions.h"
#include "support/qtTestMain.h"
#include "ui/rangeTree/rangeTreeTestSupport.h"
#include "ui/view/rangeTree/groupColorSelectionDialog.h"
#include "ui/view/rangeTree/noteDialog.h"

using namespace rangeTreeTest;
using ui::GroupColorSelectionDialog;
using ui::NoteDialog;

namespace {

// Looks up the dialog's widgets by object name, so renaming one there leaves a null pointer here.
// The widgets belong to the dialog, which has to outlive the form.
struct ColorForm {
    explicit ColorForm(GroupColorSelectionDialog& dialog)
        : first(dialog.findChild<QPushButton*>("firstColor")),
          second(dialog.findChild<QPushButton*>("secondColor")),
          one(dialog.findChild<QCheckBox*>("onlyUseOneColor")),
          list(dialog.findChild<QListWidget*>("standardColors")) {}
    QPushButton* first;
    QPushButton* second;
    QCheckBox* one;
    QListWidget* list;
};

// The style sheet is compared as text, so this has to match the dialog's string exactly.
// QColor::name() gives "#rrggbb": Qt::red becomes "border-style:none;background-color:#ff0000".
QString colored(const QColor& color) {
    return "border-style:none;background-color:" + color.name();
}

}  // namespace

class RangeTreeDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testSupport::clearSettings(); }

    // Two equal colours tick the box, and the second button is then disabled and loses its
    // background. Unticking brings the button back with the second colour, still red.
    void equalColorsStartAsOneColor() {
        GroupColorSelectionDialog dialog(Qt::red, Qt::red, nullptr);
        ColorForm form(dialog);
        QCOMPARE(dialog.objectName(), QString("GroupColorSelectionDialog"));
        QCOMPARE(dialog.windowTitle(), QString("Group Colors"));
        QVERIFY(form.one->isChecked());
        QVERIFY(!form.second->isEnabled());
        QCOMPARE(form.second->styleSheet(), QString("border-style:none;"));
        QCOMPARE(form.first->styleSheet(), colored(Qt::red));
        QCOMPARE(form.list->count(), 0);  // no node
        form.one->click();
        QVERIFY(!form.one->isChecked());
        QVERIFY(form.second->isEnabled());
        QCOMPARE(form.second->styleSheet(), colored(Qt::red));
        QCOMPARE(dialog.GetSecondColor(), QColor(Qt::red));
    }

    void standardPairsAreTheUnusedOnes() {
        Tree tree = treeFromXml(personalXml());
        // Goes by position through the personal tree: child 2 is "Groups", its child 0 the range
        // "R", and that one's child 0 the group "G1". The cast relies on G1 being a range node.
        auto* node = static_cast<backend::range::TreeRangeNode*>(
            tree.GetRoot().GetChildren()[2]->GetChildren()[0]->GetChildren()[0].get());
        const auto unused = backend::range::rangeColorFunctions::getUnusedStandardColors(*node);
        GroupColorSelectionDialog dialog(Qt::blue, Qt::blue, node);
        ColorForm form(dialog);
        QCOMPARE(form.list->count(), int(unused.size()));
        // The test goes on with entry 1, so at least two pairs have to be left.
        QVERIFY(form.list->count() > 1);
        const auto& pair = unused[1];
        const QColor from(pair.fromRed, pair.fromGreen, pair.fromBlue);
        const QColor to(pair.toRed, pair.toGreen, pair.toBlue);
        QListWidgetItem* item = form.list->item(1);
        // The item carries its pair as a list of two colours, from first and to second, which is
        // what the click handler has to work from.
        QCOMPARE(item->data(Qt::UserRole).toList(), QVariantList({from, to}));
        QCOMPARE(item->icon().availableSizes().value(0), QSize(25, 25));
        // Emitting the signal directly spares the test from showing the dialog and working out a
        // mouse position.
        emit form.list->itemClicked(item);
        QCOMPARE(dialog.GetFirstColor(), from);
        QCOMPARE(dialog.GetSecondColor(), to);
        // Choosing a pair also sets the box: ticked only if both ends of the pair are the same
        // colour.
        QCOMPARE(form.one->isChecked(), from == to);
        QCOMPARE(form.first->styleSheet(), colored(from));
        QCOMPARE(form.second->styleSheet(), colored(to));
    }

    void pickingColors() {
        GroupColorSelectionDialog dialog(Qt::red, Qt::green, nullptr);
        ColorForm form(dialog);
        QColor answer;  // invalid: cancelled
        QColor offered;
        // The picker replaces the colour dialog. It captures answer by reference, so assigning to
        // answer later changes what the next click returns.
        dialog.SetColorPicker([&](const QColor& initial, QWidget*) {
            offered = initial;
            return answer;
        });
        form.second->click();
        // The picker starts from the colour of the button clicked, here green. The invalid answer
        // leaves both colours as they were.
        QCOMPARE(offered, QColor(Qt::green));
        QCOMPARE(dialog.GetFirstColor(), QColor(Qt::red));
        QCOMPARE(dialog.GetSecondColor(), QColor(Qt::green));
        answer = Qt::yellow;
        form.second->click();
        QCOMPARE(dialog.GetSecondColor(), QColor(Qt::yellow));
        QCOMPARE(form.second->styleSheet(), colored(Qt::yellow));
        // Ticking the box discards the yellow just picked in favour of red. While it stays ticked,
        // a new first colour goes to both, so cyan is expected twice.
        form.one->click();  // one colour: the second follows the first
        QCOMPARE(dialog.GetSecondColor(), QColor(Qt::red));
        answer = Qt::cyan;
        form.first->click();
        QCOMPARE(dialog.GetFirstColor(), QColor(Qt::cyan));
        QCOMPARE(dialog.GetSecondColor(), QColor(Qt::cyan));
    }

    void noteIsTakenOverOnCloseOnly() {
        Tree tree = treeFromXml(personalXml());
        TreeNode* folder = tree.GetRoot().GetChildren()[1].get();
        // Set before the dialog is built, as the editor is expected to start with this text.
        folder->SetNote("old");
        {
            NoteDialog dialog(folder);
            QCOMPARE(dialog.objectName(), QString("noteDialog"));
            QCOMPARE(dialog.findChild<QLabel*>()->text(), QString("<b>Custom</b>"));
            QCOMPARE(dialog.GetEditor()->toPlainText(), QString("old"));
            dialog.show();
            dialog.GetEditor()->setPlainText("first line\nsecond");
            // Escape ends in QDialog::reject(), which hides the dialog without closing it, so the
            // typed text stays in the editor and the node keeps "old".
            QTest::keyClick(&dialog, Qt::Key_Escape);  // rejected: no close event
            QVERIFY(!dialog.isVisible());
            QCOMPARE(folder->GetNote(), std::string("old"));
            dialog.show();
            // The text was not typed again after the second show(): the editor kept it through the
            // rejection, and closing now writes it to the node.
            dialog.findChild<QPushButton*>("noteDialogClose")->click();
            QVERIFY(!dialog.isVisible());
            QCOMPARE(folder->GetNote(), std::string("first line\nsecond"));
        }
        // Other kinds show an empty bold label; names are escaped.
        backend::range::TreeNode plain;
        NoteDialog other(&plain);
        QCOMPARE(other.findChild<QLabel*>()->text(), QString("<b></b>"));
        auto* range = static_cast<backend::range::TreeRangeNode*>(
            tree.GetRoot().GetChildren()[1]->GetChildren()[0].get());
        // The label takes rich text, so an unescaped name would be shown as an italic x and its
        // tags would vanish. The renamed node is "A", the first range in "Custom".
        range->ChangeName("<i>x</i>");
        NoteDialog escaped(range);
        QCOMPARE(escaped.findChild<QLabel*>()->text(), QString("<b>&lt;i&gt;x&lt;/i&gt;</b>"));
    }
};

CORVANE_QTEST_MAIN(RangeTreeDialogsTest)
#include "rangeTreeDialogsTest.moc"
