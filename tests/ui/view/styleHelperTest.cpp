// Themes: the dark palette, the application style sheet, the themed image paths and the widgets
// that follow a theme change.

#include <qtadvanceddocking/DockAreaWidget.h>
#include <qtadvanceddocking/DockManager.h>
#include <qtadvanceddocking/DockWidget.h>
#include <qtadvanceddocking/DockWidgetTab.h>
#include <qtadvanceddocking/FloatingDockContainer.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "support/contrast.h"
#include "support/qtTestMain.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/dock/containerWidget.h"
#include "ui/view/styledWidgets/clickableSvgWidget.h"
#include "ui/view/styledWidgets/iconButton.h"
#include "ui/view/styledWidgets/styledAction.h"

using namespace ui;
namespace sh = ui::styleHelper;

// addColumn and QFETCH carry their values in a QVariant, which needs these enums as meta types.
// The table of the dark palette uses both as columns.
Q_DECLARE_METATYPE(QPalette::ColorRole)
Q_DECLARE_METATYPE(QPalette::ColorGroup)

namespace {

// A file that cannot be opened gives an empty string, so a caller must check for that before it
// compares anything with the result.
QString readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

// Every image a style sheet refers to through url(...).
QStringList imagesOf(const QString& sheet) {
    // For "url(:/resources/up.svg)" the captured part is ":/resources/up.svg". An image named
    // twice is listed twice, and quotes would stay part of the path.
    QStringList images;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("url\\(\\s*([^)\\s]+)\\s*\\)")).globalMatch(sheet);
    while (it.hasNext()) {
        images << it.next().captured(1);
    }
    return images;
}

// Two QIcon objects cannot be compared directly, so both are drawn at the same 24 x 24 size and
// their pixels are compared.
QImage styleIconImage(const QIcon& icon) {
    return icon.pixmap(QSize(24, 24)).toImage();
}

// The size is fixed so that two renderings can be compared pixel by pixel. The fill is needed
// because a new QImage holds undefined pixels, which would make equal pictures differ.
QImage renderSvg(QSvgRenderer& renderer) {
    QImage image(QSize(163, 128), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QImage renderStyleFile(const QString& path) {
    QSvgRenderer renderer(path);
    return renderSvg(renderer);
}

// Counts the polish and unpolish calls the widget's style receives.
class CountingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Counts and then passes the call on, so the widget is still styled. The two using lines below
    // bring back the overloads for palettes and the application, which these overrides would
    // otherwise hide.
    void polish(QWidget* widget) override {
        ++polished;
        QProxyStyle::polish(widget);
    }
    void unpolish(QWidget* widget) override {
        ++unpolished;
        QProxyStyle::unpolish(widget);
    }
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    // Both counters run from the moment the style is set, so a test zeroes them just before the
    // step it measures.
    int polished = 0;
    int unpolished = 0;
};

// Within a few steps of the colour in every channel: the style may shade a selection a little.
bool nearColour(const QColor& actual, const QColor& expected) {
    // For the accent #ff9f00, which is 255, 159, 0, a pixel of 231, 135, 24 still counts and one
    // with a red of 230 does not.
    return std::abs(actual.red() - expected.red()) <= 24 &&
           std::abs(actual.green() - expected.green()) <= 24 &&
           std::abs(actual.blue() - expected.blue()) <= 24;
}

// The two arguments are separate on purpose: the stored setting picks the images, the applied
// style picks the palette and the sheet. The setting must be stored first, because widgets choose
// their images while the style is being applied.
void useTheme(bool storedDarkMode, sh::Style applied) {
    settingsHelper::memorizeDarkMode(storedDarkMode);
    sh::applyStyle(applied);
}

}  // namespace

// Palette, style sheet and the stored dark mode belong to the whole process, so each test inherits
// what the last one left unless init resets it. Most checks go through what is really drawn: a
// widget is shown, grabbed into an image and measured there, since a style or a sheet may override
// what the palette says.
class StyleHelperTest : public QObject {
    Q_OBJECT

private slots:
    // With the settings cleared the images are the light ones too, so every test starts with
    // setting and style in agreement.
    void init() {
        testSupport::clearSettings();
        sh::applyStyle(sh::Light);
    }

    // Unchecked boxes and radio buttons stand out from the window they sit on: in both themes
    // some pixel of the control reaches a contrast of 3:1 against the window colour (WCAG
    // relative luminance), measured on the rendered widget.
    void indicatorsReachThreeToOneAgainstTheWindow_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("radio");
        QTest::newRow("light check box") << false << false;
        QTest::newRow("light radio button") << false << true;
        QTest::newRow("dark check box") << true << false;
        QTest::newRow("dark radio button") << true << true;
    }
    void indicatorsReachThreeToOneAgainstTheWindow() {
        QFETCH(bool, dark);
        QFETCH(bool, radio);
        useTheme(dark, dark ? sh::Dark : sh::Light);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // The cast gives both branches of the conditional a common type, without which it would
        // not compile.
        QAbstractButton* control = radio ? static_cast<QAbstractButton*>(new QRadioButton(&window))
                                         : new QCheckBox(&window);
        layout->addWidget(control);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // grab() paints the widget into a pixmap of its own, so other windows on the screen cannot
        // get into the measurement.
        const QImage shot = control->grab().toImage();
        const double best = testSupport::bestContrastIn(shot, shot.rect(),
                                                        window.palette().color(QPalette::Window));
        QVERIFY2(best >= 3.0, qPrintable(QString::number(best)));
        // A failed check returns before this line. The next test still starts in the light theme,
        // because init applies it again.
        sh::applyStyle(sh::Light);
    }

    // Selected rows and pop-up items (the trainer's tables, every combo box's list, selected tree
    // rows) show their text on the highlight: in the dark theme, whose accent is a light orange,
    // it reaches 4.5:1 against it, as the palette gives it and as a selected item of a list is
    // drawn. (The light theme keeps the widget style's standard colours.)
    void darkSelectedTextReadsOnTheHighlight() {
        useTheme(true, sh::Dark);
        const QPalette palette = QApplication::palette();
        // The disabled group is left out: its highlighted text is a faint white there, as the
        // table of darkPaletteFollowsTheTable lists.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const double ratio =
                testSupport::contrastRatio(palette.color(group, QPalette::HighlightedText),
                                           palette.color(group, QPalette::Highlight));
            QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
        }
        QListWidget list;
        list.addItems({QStringLiteral("Preflop opening ranges"), QStringLiteral("Other")});
        list.resize(300, 120);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // A list in a window that is not active may draw its selection in the inactive colours,
        // while the comparisons below use the active ones.
        QApplication::setActiveWindow(&list);
        list.setCurrentRow(0);
        QVERIFY(list.item(0)->isSelected());
        const QImage shot = list.viewport()->grab().toImage();
        const QRect item = list.visualItemRect(list.item(0));
        // Guards the contrast check that follows. Were the row not highlighted, the dark base
        // #1e1e1e alone would reach about 8:1 against the accent and the check would pass without
        // any readable text. More than half of the row's pixels must therefore be close to the
        // highlight.
        int highlighted = 0;
        for (int y = item.top(); y <= item.bottom(); ++y)
            for (int x = item.left(); x <= item.right(); ++x)
                if (nearColour(shot.pixelColor(x, y),
                               list.palette().color(QPalette::Active, QPalette::Highlight)))
                    ++highlighted;
        QVERIFY2(highlighted * 2 > item.width() * item.height(), "the row is not highlighted");
        const double best = testSupport::bestContrastIn(
            shot, item, list.palette().color(QPalette::Active, QPalette::Highlight));
        QVERIFY2(best >= 4.5, qPrintable(QString::number(best)));

        // A combo box's pop-up list (the scenario editor's choices), under the theme's sheet.
        // Inside a panel with style sheets of its own, as the trainer's scenario editor is.
        QScrollArea area;
        area.setWidgetResizable(true);
        area.setStyleSheet(QStringLiteral("QScrollArea { background: transparent; };"));
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("content"));
        content->setStyleSheet(QStringLiteral("#content { background: transparent; }"));
        auto* contentLayout = new QVBoxLayout(content);
        auto* comboBox = new QComboBox(content);
        contentLayout->addWidget(comboBox);
        // The scroll area takes ownership of the content, and with it of the combo box, so nothing
        // here needs deleting.
        area.setWidget(content);
        QComboBox& combo = *comboBox;
        combo.addItems({QStringLiteral("with UTG being first-in."), QStringLiteral("after")});
        area.resize(300, 120);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        combo.showPopup();
        QAbstractItemView* popup = combo.view();
        // The pop-up is a window of its own; the event loop has to run until it is visible, or
        // there is nothing to grab.
        QTRY_VERIFY(popup->isVisible());
        // Row 1 and not the combo's current row 0, so the highlight has to follow the selection
        // inside the list.
        popup->setCurrentIndex(combo.model()->index(1, 0));
        const QImage listShot = popup->viewport()->grab().toImage();
        // The item is drawn on the highlight (most of its pixels), and its text reads on it.
        const QRect itemRect = popup->visualRect(combo.model()->index(1, 0));
        const QColor highlight = combo.palette().color(QPalette::Active, QPalette::Highlight);
        // The same guard as for the list above: the contrast says something about the text only if
        // the item is drawn on the highlight.
        int onHighlight = 0;
        for (int y = itemRect.top(); y <= itemRect.bottom(); ++y)
            for (int x = itemRect.left(); x <= itemRect.right(); ++x)
                if (nearColour(listShot.pixelColor(x, y), highlight)) ++onHighlight;
        QVERIFY2(onHighlight * 2 > itemRect.width() * itemRect.height(),
                 qPrintable(QString::number(onHighlight)));
        const double inList = testSupport::bestContrastIn(
            listShot, popup->visualRect(combo.model()->index(1, 0)),
            combo.palette().color(QPalette::Active, QPalette::Highlight));
        // Closed before the last check, whose failure would leave the function with the pop-up
        // still open.
        combo.hidePopup();
        QVERIFY2(inList >= 4.5, qPrintable(QString::number(inList)));
        sh::applyStyle(sh::Light);
    }

    // Text the themes draw in colours of their own reads on what it stands on, as rendered: the
    // menu bar's titles at 4.5:1, a tab that is not selected and the text of a disabled accent
    // button (Evaluate) at 3:1.
    void themedTextReads_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void themedTextReads() {
        QFETCH(bool, dark);
        useTheme(dark, dark ? sh::Dark : sh::Light);
        QMainWindow window;
        for (const char* title : {"File", "Edit", "View", "Help"}) {
            window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("x"));
        }
        auto* central = new QWidget(&window);
        auto* layout = new QVBoxLayout(central);
        auto* tabs = new QTabWidget(central);
        tabs->addTab(new QWidget, QStringLiteral("Main History"));
        tabs->addTab(new QWidget, QStringLiteral("Custom Range Tree History"));
        layout->addWidget(tabs);
        auto* button = new QPushButton(QStringLiteral("Please select any hands"), central);
        button->setStyleSheet(sh::accentButtonStyleSheet());
        button->setEnabled(false);
        layout->addWidget(button);
        auto* checkBox = new QCheckBox(QStringLiteral("with equity (non-instant)"), central);
        checkBox->setEnabled(false);
        layout->addWidget(checkBox);
        window.setCentralWidget(central);
        window.resize(500, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);

        QMenuBar* bar = window.menuBar();
        const QImage barShot = bar->grab().toImage();
        // Spans the first to the last title, so the empty rest of the bar is not measured.
        const QRect titles = bar->actionGeometry(bar->actions().first())
                                 .united(bar->actionGeometry(bar->actions().last()));
        const double barRatio = testSupport::textContrastIn(barShot, titles);
        QVERIFY2(barRatio >= sh::textContrast, qPrintable(QString::number(barRatio)));

        QTabBar* tabBar = tabs->tabBar();
        const QImage tabShot = tabBar->grab().toImage();
        // Tab 1 is the one behind, since a tab widget keeps its first tab current. Four pixels are
        // cut off each side so that the tab's frame is not taken for text.
        const double tabRatio =
            testSupport::textContrastIn(tabShot, tabBar->tabRect(1).adjusted(4, 4, -4, -4));
        QVERIFY2(tabRatio >= sh::secondaryTextContrast, qPrintable(QString::number(tabRatio)));

        // The titles of a dock group's tabs that are not in front.
        auto* dockManager = new ads::CDockManager(central);
        // Puts this bare manager into the state that dockingRulesNameClassesOfTheContainer expects
        // of the program's container: no sheet of its own on top of the application's.
        dockManager->setStyleSheet(QString());
        layout->addWidget(dockManager);
        // Null on the first pass, which opens a new area. The second pass gets that area back and
        // adds its dock there as a second tab.
        ads::CDockAreaWidget* group = nullptr;
        for (const char* title : {"Board Hit Evaluation", "Equity Tables"}) {
            auto* dock = new ads::CDockWidget(QString::fromLatin1(title));
            dock->setWidget(new QLabel(QStringLiteral("content")));
            group = dockManager->addDockWidget(ads::CenterDockWidgetArea, dock, group);
        }
        window.resize(600, 400);
        // Brings the second dock to the front, so the tab of dock 0 is the one behind that is
        // measured.
        group->setCurrentIndex(1);
        // Lets pending events run, because the docks were added to a window already on screen and
        // still have to be laid out.
        QTest::qWait(0);
        auto* behind = group->dockWidget(0)->tabWidget();
        QVERIFY(behind->isVisible() && !behind->isActiveTab());
        const QImage dockTabShot = behind->grab().toImage();
        const double dockTabRatio = testSupport::textContrastIn(dockTabShot, dockTabShot.rect());
        QVERIFY2(dockTabRatio >= sh::secondaryTextContrast,
                 qPrintable(QString::number(dockTabRatio)));

        const QImage buttonShot = button->grab().toImage();
        const double buttonRatio =
            testSupport::textContrastIn(buttonShot, buttonShot.rect().adjusted(4, 4, -4, -4));
        // A disabled button may be greyed by the style. The most frequent colour must still be the
        // accent, or the contrast below would be measured on another background.
        QVERIFY2(testSupport::dominantColour(buttonShot, buttonShot.rect()) == sh::accentColour(),
                 "the button keeps the accent");
        QVERIFY2(buttonRatio >= sh::secondaryTextContrast,
                 qPrintable(QString::number(buttonRatio)));

        // Disabled text on the window, right of the box.
        const QImage boxShot = checkBox->grab().toImage();
        // Leaves out the 24 pixels on the left where the indicator is drawn, whose own contrast
        // would otherwise count as the text's.
        const QRect label = boxShot.rect().adjusted(24, 0, 0, 0);
        const double boxRatio =
            testSupport::bestContrastIn(boxShot, label, window.palette().color(QPalette::Window));
        QVERIFY2(boxRatio >= sh::secondaryTextContrast, qPrintable(QString::number(boxRatio)));
        sh::applyStyle(sh::Light);
    }

    // The colour a text is given where its own does not read: unchanged where it does, else
    // reaching the ratio (8-bit colours, as drawn), brightened on dark and darkened on light.
    void readableColours_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("ratio");
        // True where the colour must come back exactly as given, false where it must be changed.
        QTest::addColumn<bool>("kept");
        // #666 on white has a contrast of about 5.7:1, above the wanted 3, so it stays.
        QTest::newRow("grey on white") << QColor("#666") << QColor(Qt::white) << 3.0 << true;
        // The same grey reaches only about 2.2:1 on #323232, so a brighter one must be returned.
        QTest::newRow("grey on the dark window")
            << QColor("#666") << QColor("#323232") << 3.0 << false;
        QTest::newRow("grey on the dark base")
            << QColor("#666") << QColor("#1e1e1e") << 3.0 << false;
        QTest::newRow("grey on the accent") << QColor("#666") << QColor("#ff9f00") << 3.0 << false;
        QTest::newRow("link blue on the light window")
            << QColor("#11aadd") << QColor("#efefef") << 4.5 << false;
        QTest::newRow("white on the light highlight")
            << QColor(Qt::white) << QColor("#308cc6") << 4.5 << false;
        QTest::newRow("dark on the accent") << QColor("#222") << QColor("#ff9f00") << 4.5 << true;
        // The alpha is 216/255, the one the dark palette uses for its text.
        QTest::newRow("translucent white on the accent")
            << QColor::fromRgbF(1, 1, 1, 0.847059) << QColor("#ff9f00") << 4.5 << false;
        // The weight groups' framed row, the pop-overs' undiscounted grey and the scenario
        // editor's red: changed on the dark backgrounds, kept on the light ones.
        QTest::newRow("dark text on the dark base")
            << QColor("#222") << QColor("#1e1e1e") << 4.5 << false;
        QTest::newRow("pop-over grey on the dark window")
            << QColor("#515151") << QColor("#323232") << 3.0 << false;
        QTest::newRow("pop-over grey on the light window")
            << QColor("#515151") << QColor("#efefef") << 3.0 << true;
        // A near miss: red has about 2.98:1 on #373737 and must change, while on white in the next
        // row it has 4:1 and stays.
        QTest::newRow("red on the dark section")
            << QColor("#ff0000") << QColor("#373737") << 3.0 << false;
        QTest::newRow("red on the light section")
            << QColor("#ff0000") << QColor(Qt::white) << 3.0 << true;
    }
    void readableColours() {
        QFETCH(QColor, colour);
        QFETCH(QColor, background);
        QFETCH(double, ratio);
        QFETCH(bool, kept);
        const QColor result = sh::readableOn(colour, background, ratio);
        QCOMPARE(result == colour, kept);
        const QColor opaque = QColor(result.red(), result.green(), result.blue());
        // The ratio is checked for opaque results only. What a translucent colour looks like
        // depends on what it is blended with, so its bare red, green and blue would give a wrong
        // contrast.
        if (result.alpha() == 255) {
            QVERIFY2(testSupport::contrastRatio(opaque, background) >= ratio,
                     qPrintable(result.name()));
            // The program's ratio is the one the tests measure with.
            QVERIFY(std::abs(sh::contrastRatio(opaque, background) -
                             testSupport::contrastRatio(opaque, background)) < 1e-9);
        }
    }

    // Expands 18 roles into three groups each, 54 rows in all. A row whose two values are equal
    // looks the same in every group.
    void darkPaletteFollowsTheTable_data() {
        QTest::addColumn<QPalette::ColorRole>("role");
        QTest::addColumn<QPalette::ColorGroup>("group");
        QTest::addColumn<QRgb>("rgba");
        struct Row {
            QPalette::ColorRole role;
            QRgb all;       // every colour group
            QRgb disabled;  // disabled group, where it differs
        };
        // The last argument is the alpha: 216 is slightly see-through text, 63 the much fainter
        // white of disabled text.
        const QRgb white216 = qRgba(255, 255, 255, 216);
        const QRgb white63 = qRgba(255, 255, 255, 63);
        const QRgb black = qRgba(0, 0, 0, 255);
        const QRgb onAccent = qRgba(0x22, 0x22, 0x22, 255);
        const Row rows[] = {
            {QPalette::Light, 0xff373737, 0xff373737},
            {QPalette::Midlight, 0xff343434, 0xff343434},
            {QPalette::Dark, 0xffbfbfbf, 0xffbfbfbf},
            {QPalette::Mid, 0xff242424, 0xff242424},
            {QPalette::Shadow, black, black},
            {QPalette::Window, 0xff323232, 0xff323232},
            {QPalette::WindowText, white216, white216},
            {QPalette::Base, 0xff1e1e1e, 0xff1e1e1e},
            {QPalette::AlternateBase, 0xff323232, 0xff323232},
            {QPalette::ToolTipBase, white63, white63},
            {QPalette::ToolTipText, black, black},
            {QPalette::Text, white216, white63},
            {QPalette::Button, 0xff323232, 0xff323232},
            {QPalette::ButtonText, black, 0xff1f1f1f},
            {QPalette::BrightText, 0xff373737, 0xff373737},
            {QPalette::Link, 0xff0000ff, 0xff0000ff},
            {QPalette::Highlight, 0xffff9f00, 0xffff9f00},
            {QPalette::HighlightedText, onAccent, white63},
        };
        for (const Row& row : rows) {
            for (QPalette::ColorGroup group :
                 {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                // Role and group appear as their enum numbers, so the window colour of the active
                // group is named "10/0".
                const QByteArray name =
                    QByteArray::number(row.role) + "/" + QByteArray::number(group);
                QTest::newRow(name.constData())
                    << row.role << group << (group == QPalette::Disabled ? row.disabled : row.all);
            }
        }
    }
    void darkPaletteFollowsTheTable() {
        QFETCH(QPalette::ColorRole, role);
        QFETCH(QPalette::ColorGroup, group);
        QFETCH(QRgb, rgba);
        sh::applyPalette(sh::Dark);
        const QBrush brush = QApplication::palette().brush(group, role);
        // A brush can carry a colour and still not paint it plainly, for instance with no pattern
        // or a texture, so the style is checked as well.
        QCOMPARE(brush.style(), Qt::SolidPattern);
        // Compared as hexadecimal text, so that a failure prints readable colours, alpha first,
        // and not large decimal numbers.
        QCOMPARE(QString::number(brush.color().rgba(), 16), QString::number(rgba, 16));
    }

    void darkPaletteKeepsTheRolesItDoesNotList() {
        // Taken after init, so this is the light palette. A role missing from the dark table must
        // keep the colour it had there.
        const QPalette before = QApplication::palette();
        sh::applyPalette(sh::Dark);
        for (QPalette::ColorRole role : {QPalette::LinkVisited}) {
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled}) {
                QCOMPARE(QApplication::palette().color(group, role), before.color(group, role));
            }
        }
    }

    // The standard palette, but for disabled text too pale to read on its background.
    void lightPaletteIsTheStandardPalette() {
        sh::applyPalette(sh::Dark);
        // Shows that the dark palette was really in place, so the light one below is a true return
        // and not just the starting state.
        QVERIFY(QApplication::palette() != QApplication::style()->standardPalette());
        sh::applyPalette(sh::Light);
        const QPalette standard = QApplication::style()->standardPalette();
        // Maps each text role that may differ when disabled to the background it is drawn on.
        const QMap<QPalette::ColorRole, QPalette::ColorRole> disabledText{
            {QPalette::WindowText, QPalette::Window},
            {QPalette::Text, QPalette::Base},
            {QPalette::ButtonText, QPalette::Button}};
        // Runs over Qt's own bounds and not over a list, so a role that is not named here is
        // compared as well.
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto g = static_cast<QPalette::ColorGroup>(group);
                const auto r = static_cast<QPalette::ColorRole>(role);
                const QColor shown = QApplication::palette().color(g, r);
                if (g != QPalette::Disabled || !disabledText.contains(r)) {
                    QCOMPARE(shown, standard.color(g, r));
                    continue;
                }
                const QColor background = standard.color(g, disabledText.value(r));
                // The lower bound of a range: disabled text must be readable, yet the next check
                // keeps it below the contrast of enabled text, or the two could not be told apart.
                QVERIFY(sh::contrastRatio(shown, background) >= sh::secondaryTextContrast);
                QVERIFY2(sh::contrastRatio(shown, background) <
                             sh::contrastRatio(standard.color(QPalette::Active, r), background),
                         "disabled text stays paler than enabled text");
            }
        }
    }

    void styleSheetIsTheFileFollowedByTheThemeBlock() {
        const QString common = readFile(QStringLiteral(":/resources/style.qss"));
        // Every string starts with an empty one, so without this check the two startsWith tests
        // could pass on a file that was not read.
        QVERIFY(!common.isEmpty());

        sh::applyStylesheet(sh::Dark);
        const QString dark = qApp->styleSheet();
        sh::applyStylesheet(sh::Light);
        const QString light = qApp->styleSheet();
        QVERIFY(dark.startsWith(common));
        QVERIFY(light.startsWith(common));
        // Cutting off the common part leaves only the rules of the theme, so the checks below
        // cannot be met by a match in the shared file.
        const QString darkBlock = dark.mid(common.size());
        const QString lightBlock = light.mid(common.size());
        QVERIFY(darkBlock != lightBlock);

        for (const char* image :
             {"dark_images/remove_dark.svg", "dark_images/up_dark.svg", "dark_images/down_dark.svg",
              "dark_images/right_small_dark.svg", "dark_images/down_small_dark.svg"}) {
            QVERIFY2(darkBlock.contains(QStringLiteral(":/resources/") + QLatin1String(image)),
                     image);
        }
        QVERIFY(darkBlock.contains(QLatin1String("1px solid #666")));
        QVERIFY(!darkBlock.contains(QLatin1String("#999")));
        QVERIFY(lightBlock.contains(QLatin1String("1px solid #999")));
        QVERIFY(lightBlock.contains(QLatin1String("1px solid #ccc")));
        // The light block must not name any dark image, and it has no rules for tree branches at
        // all.
        QVERIFY(!lightBlock.contains(QLatin1String("_dark")));
        QVERIFY(!lightBlock.contains(QLatin1String("QTreeView::branch")));
        for (const char* image :
             {":/resources/remove.svg", ":/resources/up.svg", ":/resources/down.svg"}) {
            QVERIFY2(lightBlock.contains(QLatin1String(image)), image);
        }
    }

    // Every namespaced class that a rule of either sheet names ("ads--CDockWidget") is a class of
    // a live docking container's widgets (or the kit's floating window), so no rule is left for a
    // class that no longer exists.
    void dockingRulesNameClassesOfTheContainer() {
        QMainWindow window;
        auto* container = new ui::dock::ContainerWidget(&window);
        window.setCentralWidget(container);
        // Two sections are built, one docked left and one below it, so that the window holds the
        // widgets of a divided container and not just those of a single dock.
        const auto section = ui::dock::SectionContent::newSectionContent(
            QStringLiteral("a"), container, new QLabel(QStringLiteral("a")), new QLabel);
        auto* area = container->addSectionContent(section, nullptr, ui::dock::LeftDropArea);
        container->addSectionContent(ui::dock::SectionContent::newSectionContent(
                                         QStringLiteral("b"), container, nullptr, new QLabel),
                                     area, ui::dock::BottomDropArea);
        QSet<QString> classes;
        // Climbs from each object through its base classes, because a type selector also matches
        // derived classes. Names are rewritten the way style sheets spell namespaces:
        // "ads::CDockWidget" becomes "ads--CDockWidget".
        for (const QObject* object : window.findChildren<QObject*>()) {
            for (const QMetaObject* meta = object->metaObject(); meta != nullptr;
                 meta = meta->superClass()) {
                classes.insert(QString::fromLatin1(meta->className())
                                   .replace(QStringLiteral("::"), QStringLiteral("--")));
            }
        }
        QVERIFY(classes.contains(QStringLiteral("ads--CDockWidgetTab")));
        // Floating windows exist only while a section floats.
        classes.insert(
            QString::fromLatin1(ads::CFloatingDockContainer::staticMetaObject.className())
                .replace(QStringLiteral("::"), QStringLiteral("--")));
        // The kit's own sheet is cleared, so that the theme's rules apply.
        QVERIFY(container->dockManager()->styleSheet().isEmpty());

        sh::applyStylesheet(sh::Dark);
        const QString dark = qApp->styleSheet();
        sh::applyStylesheet(sh::Light);
        const QString both = dark + qApp->styleSheet();
        // Needs at least one "--" between word parts, so "ads--CDockWidgetTab" is taken whole
        // while plain names such as QLabel are passed over.
        const QRegularExpression namespaced(QStringLiteral("\\b([A-Za-z]\\w*(?:--\\w+)+)"));
        int rules = 0;
        for (auto match = namespaced.globalMatch(both); match.hasNext();) {
            const QString name = match.next().captured(1);
            QVERIFY2(classes.contains(name), qPrintable(name));
            ++rules;
        }
        // Without a single match the loop would have checked nothing and still passed.
        QVERIFY(rules > 0);
        for (const char* gone :
             {"SectionWidget", "SectionTitleWidget", "SectionContentWidget", "FloatingWidget"}) {
            QVERIFY2(!both.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(gone))),
                     gone);
        }
    }

    // Without the sheet resource the application sheet stays as it was; the palette still changes.
    void missingStyleFileKeepsTheSheet() {
        const QString before = QStringLiteral("QLabel { margin: 3px; }");
        qApp->setStyleSheet(before);
        // Unregisters the compiled-in resource, so the sheet cannot be found until Q_INIT_RESOURCE
        // puts it back.
        Q_CLEANUP_RESOURCE(style);
        QVERIFY(!QFile::exists(QStringLiteral(":/resources/style.qss")));
        // Must come before the call that logs it. It also demands the message: QtTest fails the
        // test if it never arrives.
        QTest::ignoreMessage(QtDebugMsg, "Style file does not exist.");
        settingsHelper::memorizeDarkMode(true);
        sh::applyStyle(sh::Dark);
        // Restored ahead of the remaining checks, so that a failure in one of them does not leave
        // later tests without the sheet.
        Q_INIT_RESOURCE(style);
        QVERIFY(QFile::exists(QStringLiteral(":/resources/style.qss")));
        QCOMPARE(qApp->styleSheet(), before);
        QCOMPARE(QApplication::palette().color(QPalette::Window).rgba(), qRgb(0x32, 0x32, 0x32));
    }

    void everyImageOfBothSheetsExists() {
        for (sh::Style style : {sh::Dark, sh::Light}) {
            sh::applyStylesheet(style);
            const QStringList images = imagesOf(qApp->styleSheet());
            // Keeps the loop from passing on an empty list, should the pattern no longer find the
            // sheet's images.
            QVERIFY(images.size() >= 3);
            for (const QString& image : images) {
                QVERIFY2(QFile::exists(image), qPrintable(image));
                QVERIFY2(QSvgRenderer(image).isValid(), qPrintable(image));
            }
        }
    }

    // Qt parses the application sheet when it polishes a widget and only warns on a fault.
    void bothSheetsParse() {
        // Static because a message handler is a plain function pointer: the lambda may not capture
        // anything, and a static needs no capture. It outlives the call, hence the clear.
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& message) {
                // The offscreen platform adds notes of its own; only the sheet's faults count.
                if (type != QtDebugMsg &&
                    message.contains(QLatin1String("parse"), Qt::CaseInsensitive)) {
                    warnings << message;
                }
            });
        for (sh::Style style : {sh::Dark, sh::Light}) {
            sh::applyStylesheet(style);
            QWidget widget;
            auto* layout = new QVBoxLayout(&widget);
            layout->addWidget(new QPushButton(QStringLiteral("x")));
            layout->addWidget(new QLabel(QStringLiteral("y")));
            // Polishing is what makes Qt parse the sheet; setting it on the application would not
            // be enough to bring out a warning.
            widget.ensurePolished();
            widget.show();
            QCoreApplication::processEvents();
        }
        // Put back before the check, which may return early, so that later messages reach the
        // usual handler again.
        qInstallMessageHandler(previous);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    void everyThemedImageHasItsDarkVariant() {
        // Needed for the whole loop: in light mode getStyleFilename returns the path unchanged.
        settingsHelper::memorizeDarkMode(true);
        int images = 0;
        QDirIterator it(QStringLiteral(":/resources"), QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Card faces look the same in both themes.
            if (!path.endsWith(QLatin1String(".svg")) ||
                path.contains(QLatin1String("/dark_images/")) ||
                path.startsWith(QLatin1String(":/resources/cards/"))) {
                continue;
            }
            const QString dark = sh::getStyleFilename(path);
            QVERIFY2(dark != path, qPrintable(path));
            QVERIFY2(QFile::exists(dark), qPrintable(dark));
            QVERIFY2(QSvgRenderer(path).isValid(), qPrintable(path));
            QVERIFY2(QSvgRenderer(dark).isValid(), qPrintable(dark));
            ++images;
        }
        // Shows that the iterator really found images; with an empty folder the loop would pass
        // untested.
        QVERIFY(images >= 9);
    }

    void styleFilename_data() {
        // A QVariant and not a bool, because the table has three cases: dark, light and no setting
        // at all.
        QTest::addColumn<QVariant>("darkMode");  // invalid: not stored
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QVariant on(true);
        // Two things change: "dark_images/" goes in before the file name and "_dark" before the
        // extension.
        QTest::newRow("resource") << on << ":/resources/remove.svg"
                                  << ":/resources/dark_images/remove_dark.svg";
        QTest::newRow("bare name") << on << "remove.svg"
                                   << "dark_images/remove_dark.svg";
        // Only the last dot starts the extension, so "a.b.svg" becomes "a.b_dark.svg".
        QTest::newRow("two dots") << on << ":/resources/a.b.svg"
                                  << ":/resources/dark_images/a.b_dark.svg";
        QTest::newRow("nested folder")
            << on << ":/resources/layouts/2player-board-features.svg"
            << ":/resources/layouts/dark_images/2player-board-features_dark.svg";
        // The double slash survives, since the path is handled as text and not normalised.
        QTest::newRow("absolute path") << on << "/x//y/f.svg"
                                       << "/x//y/dark_images/f_dark.svg";
        // The extension is matched with its case, so ".SVG" counts as another type and the path
        // stays as it is.
        QTest::newRow("upper-case extension") << on << ":/resources/remove.SVG"
                                              << ":/resources/remove.SVG";
        QTest::newRow("png") << on << ":/resources/remove.png"
                             << ":/resources/remove.png";
        QTest::newRow("no extension") << on << "remove"
                                      << "remove";
        QTest::newRow("svg inside the name") << on << "a.svg.png"
                                             << "a.svg.png";
        QTest::newRow("light") << QVariant(false) << ":/resources/remove.svg"
                               << ":/resources/remove.svg";
        QTest::newRow("not stored") << QVariant() << ":/resources/remove.svg"
                                    << ":/resources/remove.svg";
    }
    void styleFilename() {
        QFETCH(QVariant, darkMode);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // The "not stored" row skips this and relies on init having cleared the setting, which
        // must then count as light.
        if (darkMode.isValid()) {
            settingsHelper::memorizeDarkMode(darkMode.toBool());
        }
        QCOMPARE(sh::getStyleFilename(path), expected);
    }

    // The images follow the stored setting, not the style that is applied.
    void styledWidgetsFollowTheStoredTheme() {
        QMainWindow window;
        auto* central = new QWidget(&window);
        auto* layout = new QVBoxLayout(central);
        const QString buttonIcon = QStringLiteral(":/resources/remove.svg");
        const QString actionIcon = QStringLiteral(":/resources/up.svg");
        const QString picture = QStringLiteral(":/resources/layouts/2player-board-features.svg");
        auto* button = new StyledIconButton(buttonIcon, QString(), central);
        auto* svg = new ClickableSvgWidget(picture, central);
        layout->addWidget(button);
        layout->addWidget(svg);
        window.setCentralWidget(central);
        QToolBar* toolBar = window.addToolBar(QStringLiteral("tools"));
        auto* action = new StyledAction(actionIcon, QStringLiteral("Up"), toolBar);
        toolBar->addAction(action);
        window.show();

        // The getters return the names the widgets were given, which are those of the light files.
        QCOMPARE(button->getIconName(), buttonIcon);
        QCOMPARE(action->getIconName(), actionIcon);
        QCOMPARE(svg->getFileName(), picture);

        // Compares what button, action and picture show with the files expected for one theme. It
        // does not apply a theme itself; that has to happen before it is called.
        const auto expectShown = [&](bool dark) {
            const auto file = [dark](const QString& light) {
                return dark ? sh::getStyleFilename(light) : light;
            };
            // Comes before the comparisons because the file lambda asks getStyleFilename, which
            // reads this setting. Storing it does not alter the widgets, so they still show what
            // the last applied theme gave them.
            settingsHelper::memorizeDarkMode(dark);  // for getStyleFilename above
            QCOMPARE(styleIconImage(button->icon()), styleIconImage(QIcon(file(buttonIcon))));
            QCOMPARE(styleIconImage(action->icon()), styleIconImage(QIcon(file(actionIcon))));
            QCOMPARE(renderSvg(*svg->renderer()), renderStyleFile(file(picture)));
        };
        // The light and dark files must differ when drawn, or the comparisons would pass whichever
        // one is shown.
        QVERIFY(styleIconImage(QIcon(buttonIcon)) !=
                styleIconImage(QIcon(QStringLiteral(":/resources/dark_images/remove_dark.svg"))));
        QVERIFY(renderStyleFile(picture) !=
                renderStyleFile(QStringLiteral(
                    ":/resources/layouts/dark_images/2player-board-features_dark.svg")));

        expectShown(false);

        useTheme(true, sh::Dark);
        expectShown(true);
        QCOMPARE(QApplication::palette().color(QPalette::Highlight).rgba(), qRgb(0xff, 0x9f, 0x00));
        // Shown as they stay: the widgets keep their images until the next theme change.
        settingsHelper::memorizeDarkMode(false);
        QCOMPARE(styleIconImage(button->icon()),
                 styleIconImage(QIcon(QStringLiteral(":/resources/dark_images/remove_dark.svg"))));

        useTheme(false, sh::Dark);  // dark palette and sheet, light images
        expectShown(false);
        // The sheet did turn dark although the images are light, which proves that the two follow
        // different inputs.
        QVERIFY(qApp->styleSheet().contains(QLatin1String("remove_dark.svg")));

        // The opposite mix: a light palette and sheet with dark images.
        useTheme(true, sh::Light);
        expectShown(true);

        useTheme(false, sh::Light);
        expectShown(false);
    }

    void actionTakesANewIconAtOnce() {
        settingsHelper::memorizeDarkMode(true);
        StyledAction action(QStringLiteral(":/resources/up.svg"), QStringLiteral("Move"));
        QCOMPARE(action.text(), QStringLiteral("Move"));
        // No theme is applied after this, so the action itself has to look up the dark file and
        // load it.
        action.setIconName(QStringLiteral(":/resources/down.svg"));
        QCOMPARE(action.getIconName(), QStringLiteral(":/resources/down.svg"));
        QCOMPARE(styleIconImage(action.icon()),
                 styleIconImage(QIcon(QStringLiteral(":/resources/dark_images/down_dark.svg"))));
    }

    void iconButtonShowsItsFileAndKeepsItsName() {
        settingsHelper::memorizeDarkMode(true);
        // The plain button loads exactly the file it is given, even in dark mode, and its name is
        // a free label. The styled button further down swaps the same file for its dark variant.
        IconButton plain(QStringLiteral(":/resources/up.svg"), QStringLiteral("arrow"),
                         QStringLiteral("Go"));
        QCOMPARE(plain.getIconName(), QStringLiteral("arrow"));
        QCOMPARE(plain.text(), QStringLiteral("Go"));
        QCOMPARE(styleIconImage(plain.icon()),
                 styleIconImage(QIcon(QStringLiteral(":/resources/up.svg"))));
        StyledIconButton styled(QStringLiteral(":/resources/up.svg"), QStringLiteral("Up"));
        QCOMPARE(styled.text(), QStringLiteral("Up"));
        QVERIFY(styled.isFlat());
        QCOMPARE(styleIconImage(styled.icon()),
                 styleIconImage(QIcon(QStringLiteral(":/resources/dark_images/up_dark.svg"))));
    }

    void aMissingDarkVariantGivesAnEmptyPicture() {
        settingsHelper::memorizeDarkMode(true);
        // The dark name is formed from the text of the path alone, so it can point to a file that
        // is not there. The renderer is then invalid and nothing is drawn.
        ClickableSvgWidget svg(QStringLiteral(":/resources/style.svg"));
        QVERIFY(!svg.renderer()->isValid());
        StyledIconButton button(QStringLiteral(":/resources/none.svg"), QStringLiteral("x"));
        // Either outcome counts as empty: no image at all, or one that is transparent at its
        // centre. The null test comes first, as a null image has no pixel to read.
        QVERIFY(styleIconImage(button.icon()).isNull() ||
                styleIconImage(button.icon()).pixelColor(12, 12).alpha() == 0);
    }

    void everyWidgetIsPolishedAgain() {
        QWidget window;
        auto* child = new QLabel(QStringLiteral("label"), &window);
        CountingStyle style;
        child->setStyle(&style);
        window.show();
        QCoreApplication::processEvents();
        // Showing the window polishes the label as well, so the counts start again here and hold
        // only what setStyledIcons causes.
        style.polished = 0;
        style.unpolished = 0;
        sh::setStyledIcons(sh::Dark);
        // At least one and not exactly one, since a widget may be polished more than once during a
        // change.
        QVERIFY(style.unpolished >= 1);
        QVERIFY(style.polished >= 1);
        // setStyle does not take ownership. The style is declared after the window and so
        // destroyed before it; without this the label would be left with a dangling style.
        child->setStyle(nullptr);
    }

    void svgWidgetEmitsOneClickPerPress_data() {
        // Passed as an int and cast back in the test, which spares the button enum a meta type
        // declaration.
        QTest::addColumn<int>("buttonValue");
        QTest::newRow("left") << int(Qt::LeftButton);
        QTest::newRow("right") << int(Qt::RightButton);
        QTest::newRow("middle") << int(Qt::MiddleButton);
    }
    void svgWidgetEmitsOneClickPerPress() {
        QFETCH(int, buttonValue);
        const auto button = static_cast<Qt::MouseButton>(buttonValue);
        ClickableSvgWidget svg(QStringLiteral(":/resources/logo.svg"));
        svg.resize(64, 64);
        svg.show();
        QSignalSpy clicked(&svg, &ClickableSvgWidget::clicked);
        QTest::mousePress(&svg, button, Qt::NoModifier, QPoint(10, 10));
        // The signal comes with the press. The release that follows must not add a second one, so
        // the count stays at 1.
        QCOMPARE(clicked.count(), 1);
        QVERIFY(clicked.first().isEmpty());
        QTest::mouseRelease(&svg, button, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(clicked.count(), 1);
        QTest::mouseClick(&svg, button, Qt::NoModifier, QPoint(20, 20));
        // A full click is one press and one release, so it adds exactly one to the count.
        QCOMPARE(clicked.count(), 2);
    }
};

CORVANE_QTEST_MAIN(StyleHelperTest)
#include "styleHelperTest.moc"
