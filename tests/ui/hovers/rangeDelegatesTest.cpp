// The range name painted in the range line edit (fitting, swatch, reserved padding), the range
// tree rows (range text suffix, colour-group icon) and the weight bars of the weight-group list.

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListView>
#include <QPaintEvent>
#include <QStandardItemModel>
#include <QTextDocument>
#include <QTreeView>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/nameLimit.h"
#include "support/contrast.h"
#include "support/qtTestMain.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"
#include "ui/utility/nameEditing.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/rangeDelegates/handRangeDelegates.h"
#include "ui/view/rangeInput/handRangeTextWidgets.h"
#include "ui/view/rangeInput/handRangeWeightGroupWidgets.h"

using backend::range::ColorPair;
using backend::range::TreeNode;
using backend::range::TreeRangeNode;

namespace {

// A line edit that lets the delegate paint after itself, as the range line does, and counts the
// style sheets written to it.
class PaintedLineEdit : public QLineEdit {
public:
    ui::HandRangeLineDelegate* delegate = nullptr;
    int styleSheetWrites = 0;

    void setStyleSheetCounted(const QString& sheet) { QLineEdit::setStyleSheet(sheet); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        if (delegate) delegate->paintEvent(event);
    }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::StyleChange) ++styleSheetWrites;
        QLineEdit::changeEvent(event);
    }
};

// Independent fitting: whole name, else prefixes of len-3, len-4, ... characters plus "...".
QString expectedName(const QString& name, const QFontMetrics& metrics, int width, int margin) {
    if (metrics.horizontalAdvance(name) + margin < width / 3) return name;
    for (int length = name.size() - 3; length > 0; --length) {
        const QString candidate = name.left(length) + "...";
        if (metrics.horizontalAdvance(candidate) + margin < width / 3) return candidate;
    }
    return QString();
}

// The same fitting with any measure, one prefix after the other from the longest: the shown text
// every faster search must give.
QString expectedNameMeasured(const QString& name, const ui::HandRangeLineDelegate::Measure& measure,
                             int width, int margin) {
    if (measure(name) + margin < width / 3) return name;
    for (int length = name.size() - 3; length > 0; --length) {
        const QString candidate = name.left(length) + "...";
        if (measure(candidate) + margin < width / 3) return candidate;
    }
    return QString();
}

// Character widths of 2 to 12 pixels that vary along a name, as a proportional font's do.
int rangeDelegatesTestWidth(const QString& text) {
    int sum = 0;
    for (const QChar c : text) sum += c == QLatin1Char('.') ? 2 : 2 + c.unicode() % 11;
    return sum;
}

// A name of the length whose characters cycle through letters, digits and spaces.
QString rangeDelegatesTestName(int length) {
    const QString alphabet = QStringLiteral("Wide il 1Mm.Small blind vs BTN, 3bet: ");
    QString name;
    name.reserve(length);
    for (int i = 0; i < length; ++i) name.append(alphabet.at((i * 7 + i / 13) % alphabet.size()));
    return name;
}

void setRange(backend::range::HandRange& range, const std::string& text) {
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
}

// Rows of both themes, a selected row and one that is not: the columns "dark" and "selected".
void addThemeAndSelectionRows() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("selected");
    QTest::newRow("light, selected") << false << true;
    QTest::newRow("light") << false << false;
    QTest::newRow("dark, selected") << true << true;
    QTest::newRow("dark") << true << false;
}

// The theme of a row of addThemeAndSelectionRows, stored and applied.
void useRowTheme(bool dark) {
    testSupport::clearSettings();
    ui::settingsHelper::memorizeDarkMode(dark);
    ui::styleHelper::applyStyle(dark ? ui::styleHelper::Dark : ui::styleHelper::Light);
}

const ColorPair kRed{220, 40, 40, 120, 10, 10, true};
const ColorPair kBlue{40, 60, 230, 10, 20, 110, true};

}  // namespace

class RangeDelegatesTest : public QObject {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------------ line delegate
    void lineName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("underRoot");
        const QStringList names = {"A", "BTN", "Opening", "Button opening range",
                                   "Small blind defence against a late position steal attempt"};
        for (const int width : {300, 600}) {
            for (const bool underRoot : {true, false}) {
                for (const QString& name : names) {
                    QTest::addRow("%d %s %s", width, underRoot ? "root" : "child",
                                  qPrintable(name.left(12)))
                        << name << width << underRoot;
                }
            }
        }
        // Too narrow to keep a single character: nothing but swatch and separator.
        QTest::newRow("no room") << "Wide name" << 40 << false;
        QTest::newRow("no room at root") << "Wide name" << 20 << true;
    }

    void lineName() {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(bool, underRoot);

        backend::range::Tree tree;
        auto* top = tree.GetRoot().AddChild<TreeRangeNode>(
            underRoot ? name.toStdString() : "Parent", false, kRed);
        TreeRangeNode* node = top;
        if (!underRoot) node = top->AddChild<TreeRangeNode>(name.toStdString(), false, kBlue);
        ui::HandRangeModelController controller(*node);

        PaintedLineEdit edit;
        auto* delegate = new ui::HandRangeLineDelegate(&controller, &edit);
        edit.delegate = delegate;
        edit.resize(width, 24);
        edit.grab();

        QFont bold = edit.font();
        bold.setWeight(75);
        const QFontMetrics metrics(bold);
        const int swatch = underRoot ? 0 : 10;
        const QString expected = expectedName(name, metrics, width, swatch + 8);
        QCOMPARE(delegate->GetShownName(), expected);
        if (!expected.isEmpty() && expected != name) {
            QVERIFY(expected.endsWith("..."));
            QVERIFY(expected.size() <= name.size());
        }
        const int advance = expected.isEmpty() ? 0 : metrics.horizontalAdvance(expected);
        const int slack = expected.isEmpty() ? -3 : 0;
        const int reserved = advance + swatch + slack + 9;
        QCOMPARE(delegate->GetReservedSpace(), reserved);
        QCOMPARE(edit.styleSheet(), QString("padding-right: %1px").arg(reserved));
        if (!expected.isEmpty()) QVERIFY(advance + swatch + 8 < width / 3);
    }

    // The shown text is the one the prefix-by-prefix search gives, found with a number of
    // measurements that grows with the logarithm of the name's length (counted through the
    // measure, whole name included).
    void lineFitsWithFewMeasurements_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("margin");
        for (const int length : {0, 1, 2, 3, 4, 5, 9, 40, 333, 1000, 4999}) {
            for (const int width : {0, 30, 61, 200, 600, 1600, 40000}) {
                for (const int margin : {8, 18}) {
                    QTest::addRow("%d chars, %d px, margin %d", length, width, margin)
                        << length << width << margin;
                }
            }
        }
    }

    void lineFitsWithFewMeasurements() {
        QFETCH(int, length);
        QFETCH(int, width);
        QFETCH(int, margin);
        const QString name = rangeDelegatesTestName(length);
        int measurements = 0;
        const ui::HandRangeLineDelegate::Measure counted = [&](const QString& text) {
            ++measurements;
            return rangeDelegatesTestWidth(text);
        };
        int advance = -1;
        int slack = -1;
        const QString shown =
            ui::HandRangeLineDelegate::fitName(name, counted, width, margin, advance, slack);
        QCOMPARE(shown, expectedNameMeasured(name, rangeDelegatesTestWidth, width, margin));
        QCOMPARE(advance, shown.isEmpty() ? 0 : rangeDelegatesTestWidth(shown));
        const bool wholeFits = rangeDelegatesTestWidth(name) + margin < width / 3;
        QCOMPARE(slack, shown.isEmpty() && !wholeFits ? -3 : 0);
        const int bound = 2 + static_cast<int>(std::ceil(std::log2(std::max(length, 1))));
        QVERIFY2(
            measurements <= bound,
            qPrintable(QString("%1 measurements for %2 characters").arg(measurements).arg(length)));
    }

    // The same with the line's own bold font, for names of several scripts.
    void lineFitsWithFontMetrics() {
        QFont bold = QLineEdit().font();
        bold.setWeight(75);
        const QFontMetrics metrics(bold);
        const auto measure = [&metrics](const QString& text) {
            return metrics.horizontalAdvance(text);
        };
        const QStringList names = {
            QStringLiteral("Small blind defence against a late position steal attempt"),
            QStringLiteral("WWWWWWWWWWiiiiiiiiiiWWWWWWWWWWiiiiiiiiii"),
            QString::fromUtf8("Verteidigung gegen Steal-Versuche \u00e4\u00f6\u00fc\u00df"),
            rangeDelegatesTestName(700)};
        for (const QString& name : names) {
            for (const int width : {60, 150, 300, 900}) {
                int advance = 0;
                int slack = 0;
                const QString shown =
                    ui::HandRangeLineDelegate::fitName(name, metrics, width, 18, advance, slack);
                QCOMPARE(shown, expectedNameMeasured(name, measure, width, 18));
                QCOMPARE(advance, shown.isEmpty() ? 0 : metrics.horizontalAdvance(shown));
            }
        }
    }

    // A name of a million characters is shown from about twenty measurements: the longest
    // prefix shown fits, one character more would not.
    void lineFitsMillionCharacterName() {
        const QString name = rangeDelegatesTestName(1 << 20);
        int measurements = 0;
        const ui::HandRangeLineDelegate::Measure counted = [&](const QString& text) {
            ++measurements;
            return 7 * text.size();
        };
        int advance = 0;
        int slack = 0;
        const QString shown =
            ui::HandRangeLineDelegate::fitName(name, counted, 600, 18, advance, slack);
        QVERIFY(measurements <= 22);
        QVERIFY(shown.endsWith("..."));
        QCOMPARE(shown.size(), (600 / 3 - 18 - 1) / 7);
        QVERIFY(name.startsWith(shown.left(shown.size() - 3)));
        QCOMPARE(advance, 7 * shown.size());
    }

    // Renaming a row keeps within the names' length: the row's editor takes no more characters
    // and says so where a paste is cut, and the model refuses a longer name.
    void treeRenameKeepsWithinTheNameLimit() {
        backend::range::Tree tree;
        tree.GetRoot().AddChild<TreeRangeNode>("Short", false, kRed);
        ui::HandRangeTreeModel model(tree);
        QTreeView view;
        view.setModel(&model);
        auto* delegate = new ui::HandRangeTreeItemGroupDelegate(true, &view);
        view.setItemDelegate(delegate);
        const QModelIndex row = model.index(0, 0);
        const int limit = static_cast<int>(backend::serialization::kMaxNameLength);

        std::unique_ptr<QWidget> editor(
            delegate->createEditor(view.viewport(), QStyleOptionViewItem(), row));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        QVERIFY(line != nullptr);
        // Room for a name of the names' length in characters outside the basic plane; the
        // edits are held to the length in characters.
        QCOMPARE(line->maxLength(), 2 * limit);
        line->insert(QString(limit - 10, QLatin1Char('x')));
        QVERIFY(line->toolTip().isEmpty());
        line->insert(QString(1500, QLatin1Char('y')));
        QCOMPARE(line->text().size(), limit);
        QCOMPARE(line->toolTip(), ui::nameEditing::tooLongText());
        delegate->setModelData(line, &model, row);
        QCOMPARE(row.data(Qt::EditRole).toString(), line->text());

        const QString within = row.data(Qt::EditRole).toString();
        QVERIFY(!model.setData(row, within + "z"));
        QCOMPARE(row.data(Qt::EditRole).toString(), within);
        QVERIFY(!model.setData(row, QString(1 << 20, QLatin1Char('z'))));
        QCOMPARE(
            QString::fromStdString(
                static_cast<const TreeRangeNode&>(*tree.GetRoot().GetChildren().front()).GetName()),
            within);
    }

    // The swatch shows the node's gradient left of the name; none directly under the root.
    void lineSwatch() {
        backend::range::Tree tree;
        auto* top = tree.GetRoot().AddChild<TreeRangeNode>("Top", false, kRed);
        auto* child = top->AddChild<TreeRangeNode>("Kid", false, kBlue);
        for (const bool underRoot : {true, false}) {
            ui::HandRangeModelController controller(underRoot ? *top : *child);
            PaintedLineEdit edit;
            edit.delegate = new ui::HandRangeLineDelegate(&controller, &edit);
            edit.resize(600, 24);
            const QImage image = edit.grab().toImage();
            const int reserved = edit.delegate->GetReservedSpace();
            QFont bold = edit.font();
            bold.setWeight(75);
            const int advance = QFontMetrics(bold).horizontalAdvance(underRoot ? "Top" : "Kid");
            const int x = 600 - 10 - advance - (underRoot ? 0 : 10);
            QCOMPARE(reserved, advance + (underRoot ? 0 : 10) + 9);
            const QColor centre = image.pixelColor(x + 3 + 5, 12);
            if (underRoot) {
                QVERIFY2(centre.blue() < 200 || centre.red() > 200, "no blue swatch at the root");
            } else {
                // Between the child's two blue colours, far from the line edit's white.
                QVERIFY(centre.blue() > centre.red() + 40);
            }
        }
    }

    // The range line paints itself, then its delegate over it: setting the delegate paints at
    // once, and removing it leaves the line edit alone.
    void rangeLineSetDelegate() {
        backend::range::Tree tree;
        auto* top = tree.GetRoot().AddChild<TreeRangeNode>("Top", false, kRed);
        auto* child = top->AddChild<TreeRangeNode>("Kid", false, kBlue);
        ui::HandRangeModelController controller(*child);
        ui::HandRangeLine line;
        line.resize(600, 24);
        line.show();
        QVERIFY(QTest::qWaitForWindowExposed(&line));
        auto* delegate = new ui::HandRangeLineDelegate(&controller, &line);
        QCOMPARE(delegate->GetReservedSpace(), -1);
        QVERIFY(line.GetDelegate() == nullptr);
        line.SetDelegate(delegate);
        QVERIFY(line.GetDelegate() == delegate);
        QVERIFY(delegate->GetReservedSpace() > 0);  // painted without an event loop turn
        QCOMPARE(delegate->GetShownName(), QString("Kid"));

        QFont bold = line.font();
        bold.setWeight(75);
        const int x = 600 - 10 - QFontMetrics(bold).horizontalAdvance("Kid") - 10;
        const QColor withDelegate = line.grab().toImage().pixelColor(x + 3 + 5, 12);
        QVERIFY(withDelegate.blue() > withDelegate.red() + 40);

        line.SetDelegate(nullptr);
        const QColor without = line.grab().toImage().pixelColor(x + 3 + 5, 12);
        QVERIFY2(!(without.blue() > without.red() + 40), "no swatch without a delegate");
    }

    // A steady name writes its padding once; a renamed range writes it again.
    void lineStyleSheetWrittenOnce() {
        backend::range::Tree tree;
        auto* top = tree.GetRoot().AddChild<TreeRangeNode>("Steady", false, kRed);
        ui::HandRangeModelController controller(*top);
        PaintedLineEdit edit;
        edit.delegate = new ui::HandRangeLineDelegate(&controller, &edit);
        edit.resize(300, 24);
        edit.grab();
        const int afterFirst = edit.styleSheetWrites;
        QVERIFY(afterFirst > 0);
        for (int k = 0; k < 4; ++k) edit.grab();
        QCOMPARE(edit.styleSheetWrites, afterFirst);
        top->ChangeName("A much longer name now");
        edit.grab();
        QVERIFY(edit.styleSheetWrites > afterFirst);
    }

    // No controller, or a parent that is no widget: nothing is painted or written.
    void lineWithoutController() {
        PaintedLineEdit edit;
        edit.delegate = new ui::HandRangeLineDelegate(nullptr, &edit);
        edit.resize(300, 24);
        edit.grab();
        QCOMPARE(edit.delegate->GetReservedSpace(), -1);
        QCOMPARE(edit.styleSheet(), QString());
        QObject plainParent;
        backend::range::Tree tree;
        auto* top = tree.GetRoot().AddChild<TreeRangeNode>("X", false, kRed);
        ui::HandRangeModelController controller(*top);
        ui::HandRangeLineDelegate orphan(&controller, &plainParent);
        orphan.paintEvent(nullptr);
        QCOMPARE(orphan.GetReservedSpace(), -1);
    }

    // ------------------------------------------------------------------ tree delegate
    // A row of a long name or range text keeps within its room: the name, then the range text,
    // cut in their middles with "…" (their starts and ends stay); a row that fits is unchanged.
    // The oracle: the row's markup laid out in the row's font.
    void treeRowsCutLongTextsInTheirMiddles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("range");  // empty: a folder
        QTest::addColumn<int>("room");
        const QString longName = "Start" + QString(990, 'N') + "<End>";
        // Every third combination of the deck: a range text no shorter text names.
        QStringList cards;
        for (const QChar rank : QStringLiteral("AKQJT98765432"))
            for (const QChar suit : QStringLiteral("shdc")) cards << QString(rank) + suit;
        QStringList combinations;
        int counted = 0;
        for (int first = 0; first < cards.size(); ++first)
            for (int second = first + 1; second < cards.size(); ++second)
                if (++counted % 3 == 0) combinations << cards[first] + cards[second];
        const QString longRange = combinations.join(',');
        for (int room : {120, 300}) {
            const QString at = QStringLiteral(" in %1 pixels").arg(room);
            QTest::newRow(qPrintable("long folder name" + at)) << longName << QString() << room;
            QTest::newRow(qPrintable("long range name" + at)) << longName << "AA,KK" << room;
            QTest::newRow(qPrintable("long range text" + at)) << "Group" << longRange << room;
            QTest::newRow(qPrintable("both long" + at)) << longName << longRange << room;
        }
        QTest::newRow("short, whole") << "Group"
                                      << "AA,KK" << 300;
    }
    void treeRowsCutLongTextsInTheirMiddles() {
        QFETCH(QString, name);
        QFETCH(QString, range);
        QFETCH(int, room);
        backend::range::Tree tree;
        TreeNode* node = nullptr;
        if (range.isEmpty()) {
            node = tree.GetRoot().AddChild<backend::range::TreeFolderNode>(name.toStdString());
        } else {
            auto* rangeNode =
                tree.GetRoot().AddChild<TreeRangeNode>(name.toStdString(), false, kRed);
            setRange(rangeNode->GetRange(), range.toStdString());
            node = rangeNode;
        }
        ui::HandRangeTreeModel model(tree);
        const QModelIndex row = model.index(0, 0);
        QCOMPARE(row.data(Qt::UserRole).value<TreeNode*>(), node);
        ui::HandRangeTreeItemGroupDelegate delegate(true);
        QStyleOptionViewItem option;
        option.decorationSize = QSize(16, 16);
        option.font = QApplication::font();
        const QString whole = delegate.rowText(option, row);
        const QString shown = delegate.rowText(option, row, room);
        QTextDocument document;
        document.setDefaultFont(option.font);
        document.setDocumentMargin(0);
        document.setHtml(shown);
        QVERIFY2(document.idealWidth() <= room + 1,
                 qPrintable(QString::number(document.idealWidth())));
        QTextDocument wholeDocument;
        wholeDocument.setDefaultFont(option.font);
        wholeDocument.setDocumentMargin(0);
        wholeDocument.setHtml(whole);
        const QString text = document.toPlainText();
        if (wholeDocument.idealWidth() <= room) {
            QCOMPARE(shown, whole);
            return;
        }
        // The name's start and end stay around an ellipsis, or it is whole; so does the range
        // text (as the row shows it whole), or only its ellipsis is left.
        const QString ellipsis(QChar(0x2026));
        const auto cutInTheMiddle = [&ellipsis](const QString& shownPart,
                                                const QString& wholePart) {
            if (shownPart == wholePart) return true;
            const QString head = shownPart.section(ellipsis, 0, 0);
            const QString tail = shownPart.section(ellipsis, 1);
            return shownPart.count(ellipsis) == 1 && wholePart.startsWith(head) &&
                   wholePart.endsWith(tail);
        };
        const QString wholeText = wholeDocument.toPlainText();
        const QString separator = QStringLiteral(" - ");
        QVERIFY2(cutInTheMiddle(range.isEmpty() ? text : text.section(separator, 0, 0), name),
                 qPrintable(text.left(60)));
        QVERIFY(!text.section(ellipsis, 0, 0).isEmpty());
        if (!range.isEmpty()) {
            const QString shownRange = text.section(separator, 1);
            QVERIFY2(shownRange.isEmpty() || shownRange == ellipsis ||
                         cutInTheMiddle(shownRange, wholeText.section(separator, 1)),
                     qPrintable(shownRange.left(60)));
        }
    }

    void treeRows() {
        backend::range::Tree tree;
        auto* folder = tree.GetRoot().AddChild<backend::range::TreeFolderNode>("Folder");
        (void)folder;
        auto* empty = tree.GetRoot().AddChild<TreeRangeNode>("Empty one", false, kRed);
        auto* full = tree.GetRoot().AddChild<TreeRangeNode>("Full one", false, kRed);
        setRange(full->GetRange(), "AA,KK");
        auto* group = full->AddChild<TreeRangeNode>("Group", false, kBlue);
        setRange(group->GetRange(), "KK");

        QStandardItemModel model;
        auto addRow = [&model](TreeNode* node, const QString& text) {
            auto* item = new QStandardItem(text);
            item->setData(QVariant::fromValue<TreeNode*>(node), Qt::UserRole);
            model.appendRow(item);
            return model.index(model.rowCount() - 1, 0);
        };
        const QModelIndex folderRow = addRow(folder, "<b>F &amp; G</b>");
        const QModelIndex emptyRow = addRow(empty, "Empty one");
        const QModelIndex fullRow = addRow(full, "<i>Full</i> & one");
        const QModelIndex groupRow = addRow(group, "Group");

        ui::HandRangeTreeItemGroupDelegate delegate(true);
        QStyleOptionViewItem option;
        option.decorationSize = QSize(16, 16);
        // Folder rows come as markup from the model; range names are plain text and get escaped.
        QCOMPARE(delegate.rowText(option, folderRow), QString("<b>F &amp; G</b>"));
        QCOMPARE(delegate.rowText(option, emptyRow),
                 QString("Empty one<span style=\"color:#666;\"> - empty</i>"));
        QCOMPARE(delegate.rowText(option, fullRow),
                 QString("&lt;i&gt;Full&lt;/i&gt; &amp; one"
                         "<span style=\"color:#666;\"> - KK+</i>"));
        QVERIFY(delegate.rowText(option, groupRow).endsWith(" - KK</i>"));
        ui::HandRangeTreeItemGroupDelegate plain(false);
        QCOMPARE(plain.rowText(option, emptyRow), QString("Empty one"));

        // Only the colour group gets an icon; its centre lies between the group's colours.
        QVERIFY(delegate.rowIcon(option, folderRow).isNull());
        QVERIFY(delegate.rowIcon(option, emptyRow).isNull());
        QVERIFY(delegate.rowIcon(option, fullRow).isNull());
        const QPixmap icon = delegate.rowIcon(option, groupRow);
        QCOMPARE(icon.size(), QSize(32, 32));
        const QColor centre = icon.toImage().pixelColor(16, 16);
        QVERIFY(centre.red() >= 10 && centre.red() <= 40);
        QVERIFY(centre.green() >= 20 && centre.green() <= 60);
        QVERIFY(centre.blue() >= 110 && centre.blue() <= 230);
        QCOMPARE(icon.toImage().pixelColor(0, 0).alpha(), 0);  // round: corners stay clear

        // Painting through a view runs without a fault.
        QTreeView view;
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.resize(300, 200);
        QVERIFY(!view.grab().isNull());
        view.setItemDelegate(nullptr);
    }

    // A range tree row (the players' range drop-downs, the range window's tree) reads in both
    // themes as drawn: the name at 4.5:1 and the grey range text beside it at 3:1, on a selected
    // row (the highlight) and on one that is not (the view's base).
    void treeRowsReadInBothThemes_data() { addThemeAndSelectionRows(); }
    void treeRowsReadInBothThemes() {
        QFETCH(bool, dark);
        QFETCH(bool, selected);
        useRowTheme(dark);

        backend::range::Tree tree;
        auto* named = tree.GetRoot().AddChild<TreeRangeNode>("CO opening range", false, kRed);
        setRange(named->GetRange(), "QQ+,AKs,AKo");
        // Without a name, the row shows its range text alone.
        auto* unnamed = tree.GetRoot().AddChild<TreeRangeNode>("", false, kRed);
        QStandardItemModel model;
        const std::pair<TreeNode*, QString> rows[] = {{named, QStringLiteral("CO opening range")},
                                                      {unnamed, QString()}};
        for (const auto& [node, name] : rows) {
            auto* item = new QStandardItem(name);
            item->setData(QVariant::fromValue<TreeNode*>(node), Qt::UserRole);
            model.appendRow(item);
        }
        // The name alone (a view without range texts), and the range text alone.
        const struct {
            bool showRangeText;
            int row;
            double ratio;
        } parts[] = {{false, 0, ui::styleHelper::textContrast},
                     {true, 1, ui::styleHelper::secondaryTextContrast}};
        for (const auto& part : parts) {
            QTreeView view;
            view.setModel(&model);
            ui::HandRangeTreeItemGroupDelegate delegate(part.showRangeText);
            view.setItemDelegate(&delegate);
            view.resize(360, 120);
            // No focus frame: only the row's text stands out from its background.
            view.setFocusPolicy(Qt::NoFocus);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            QApplication::setActiveWindow(&view);
            const QModelIndex index = model.index(part.row, 0);
            if (selected) view.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
            view.selectionModel()->setCurrentIndex(selected ? index : model.index(1 - part.row, 0),
                                                   QItemSelectionModel::NoUpdate);
            const QImage shot = view.viewport()->grab().toImage();
            const QRect row = view.visualRect(index);
            const QPalette::ColorGroup group =
                view.isActiveWindow() ? QPalette::Active : QPalette::Inactive;
            const QColor background =
                view.palette().color(group, selected ? QPalette::Highlight : QPalette::Base);
            const double best = testSupport::bestContrastIn(shot, row, background);
            const QString what =
                QStringLiteral("%1 on %2: %3")
                    .arg(part.showRangeText ? "range text" : "name", background.name())
                    .arg(best);
            view.setItemDelegate(nullptr);
            QVERIFY2(best >= part.ratio, qPrintable(what));
        }
        testSupport::clearSettings();
        ui::styleHelper::applyStyle(ui::styleHelper::Light);
    }

    // The weight-group list of the range window reads in both themes as drawn: a row's text at
    // 4.5:1 on what it stands on, selected (the current group, framed) or not.
    void weightRowsReadInBothThemes_data() { addThemeAndSelectionRows(); }
    void weightRowsReadInBothThemes() {
        QFETCH(bool, dark);
        QFETCH(bool, selected);
        useRowTheme(dark);

        backend::range::HandRange range;
        ui::HandRangeWeightGroupModel model(&range);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("100.0 %"));
        ui::HandRangeWeightGroupListView view;
        view.setItemDelegate(new ui::HandRangeWeightGroupListItemDelegate(&view));
        view.setModel(&model);
        view.resize(240, 120);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QApplication::setActiveWindow(&view);
        const QModelIndex row = model.index(0, 0);
        if (!selected) view.selectionModel()->clearSelection();
        QCOMPARE(view.selectionModel()->isSelected(row), selected);
        const QImage shot = view.viewport()->grab().toImage();
        // Inside the frame of a selected row.
        const QRect inside = view.visualRect(row).adjusted(3, 3, -3, -3);
        const QColor background = testSupport::dominantColour(shot, inside);
        const double best = testSupport::bestContrastIn(shot, inside, background);
        testSupport::clearSettings();
        ui::styleHelper::applyStyle(ui::styleHelper::Light);
        QVERIFY2(best >= ui::styleHelper::textContrast,
                 qPrintable(QStringLiteral("on %1: %2").arg(background.name()).arg(best)));
    }

    // ------------------------------------------------------------------ weight-list delegate
    void weightBars_data() {
        QTest::addColumn<int>("weight");
        QTest::addColumn<int>("length");  // bar width in the doubled pixmap, 0 for none
        QTest::newRow("0 %") << 0 << 0;
        QTest::newRow("10 %") << 100 << 6;
        QTest::newRow("20 %") << 200 << 6;
        QTest::newRow("50 %") << 500 << 18;
        QTest::newRow("99.9 %") << 999 << 37;
        QTest::newRow("100 %") << 1000 << 0;
    }

    void weightBars() {
        QFETCH(int, weight);
        QFETCH(int, length);
        QStandardItemModel model;
        auto* item = new QStandardItem("<b>row</b>");
        item->setData(QVariant::fromValue(ui::HandRangeWeightGroupInfo{
                          weight, ui::HandRangeWeightGroupStyle(QColor(250, 0, 0), QColor())}),
                      ui::HandRangeWeightGroupModel::WeightGroupInfoRole);
        model.appendRow(item);
        ui::HandRangeWeightGroupListItemDelegate delegate;
        QStyleOptionViewItem option;
        option.decorationSize = QSize(24, 12);
        const QImage icon = delegate.rowIcon(option, model.index(0, 0)).toImage();
        QCOMPARE(icon.size(), QSize(48, 24));
        // Rightmost painted column on the middle row.
        int right = -1;
        for (int x = 0; x < icon.width(); ++x) {
            if (icon.pixelColor(x, 12).alpha() > 0) right = x;
        }
        if (length == 0) {
            QCOMPARE(right, -1);
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x) QCOMPARE(icon.pixelColor(x, y).alpha(), 0);
        } else {
            // The outline of the rectangle (1, 1, length, ...) ends at 1 + length.
            QVERIFY2(right >= length && right <= length + 2, qPrintable(QString::number(right)));
            // The fill takes the first colour when the second is invalid.
            const QColor inside = icon.pixelColor(1 + length / 2, 12);
            QVERIFY(inside.red() > 200 && inside.green() < 40);
        }
    }

    void weightBarsBelowTwentyAreEqual() {
        QStandardItemModel model;
        for (const int weight : {100, 200}) {
            auto* item = new QStandardItem("w");
            item->setData(QVariant::fromValue(ui::HandRangeWeightGroupInfo{
                              weight, ui::HandRangeWeightGroupStyle(Qt::green, Qt::darkGreen)}),
                          ui::HandRangeWeightGroupModel::WeightGroupInfoRole);
            model.appendRow(item);
        }
        ui::HandRangeWeightGroupListItemDelegate delegate;
        QStyleOptionViewItem option;
        option.decorationSize = QSize(20, 10);
        QCOMPARE(delegate.rowIcon(option, model.index(0, 0)).toImage(),
                 delegate.rowIcon(option, model.index(1, 0)).toImage());

        QListView view;
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.resize(200, 100);
        QVERIFY(!view.grab().isNull());
        view.setItemDelegate(nullptr);
    }
};

CORVANE_QTEST_MAIN(RangeDelegatesTest)
#include "rangeDelegatesTest.moc"
