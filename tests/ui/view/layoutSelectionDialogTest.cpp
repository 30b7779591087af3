// The layout selection dialog: texts and structure, the picture-to-layout mapping, the theme
// buttons with "Cancel" restoring the theme of the opening, and the ways of leaving the dialog.

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "support/colourMode.h"
#include "support/contrast.h"
#include "support/qtTestMain.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/layoutSelection/layoutSelectionDialog.h"
#include "ui/view/styledWidgets/clickableSvgWidget.h"

using namespace ui;
namespace sh = ui::styleHelper;

// Lets the enum travel in a QVariant, which the "layout" column of the data-driven test and its
// QFETCH rely on. The macro has to stand outside any namespace, hence the qualified name.
Q_DECLARE_METATYPE(ui::LayoutSelectionLayout)

namespace {

// Indexed by grid column, left to right. This is not the numeric order of the enum: column 1 is
// TwoPlayers with value 3, column 2 is TwoPlayersWithEquity with value 2.
const char* const pictureFiles[] = {
    ":/resources/layouts/1player-board-features-equity.svg",
    ":/resources/layouts/2player-board-features.svg",
    ":/resources/layouts/2player-board-equity-features.svg",
};
// Must keep the column order of the light list, as picturesShow() uses one index for both.
const char* const darkPictureFiles[] = {
    ":/resources/layouts/dark_images/1player-board-features-equity_dark.svg",
    ":/resources/layouts/dark_images/2player-board-features_dark.svg",
    ":/resources/layouts/dark_images/2player-board-equity-features_dark.svg",
};

// Draws at a fixed 163 x 128, half the 326 x 256 of the widgets, so that two renderers can be
// compared pixel by pixel whatever their widgets' state. A new QImage has undefined content, so
// without the transparent fill equal pictures could compare as different.
QImage render(QSvgRenderer& renderer) {
    QImage image(QSize(163, 128), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QImage renderFile(const char* path) {
    QSvgRenderer renderer(QString::fromLatin1(path));
    return render(renderer);
}

// Returns the first grid layout found on a descendant widget, or null. The dialog's own layout is
// not considered, because findChildren() leaves out the dialog itself. A second grid added to the
// dialog could be found instead of the one with the pictures.
QGridLayout* pictureGrid(QDialog& dialog) {
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (auto* grid = qobject_cast<QGridLayout*>(widget->layout())) {
            return grid;
        }
    }
    return nullptr;
}

// Row 0 holds the pictures, row 1 the radio buttons and row 2 the descriptions. A missing grid, an
// empty cell and a widget of another type all give null, so a non-null result also confirms the
// type.
template <typename Widget>
Widget* cell(QDialog& dialog, int row, int column) {
    QGridLayout* grid = pictureGrid(dialog);
    QLayoutItem* item = grid != nullptr ? grid->itemAtPosition(row, column) : nullptr;
    return item != nullptr ? qobject_cast<Widget*>(item->widget()) : nullptr;
}

ClickableSvgWidget* picture(QDialog& dialog, int column) {
    return cell<ClickableSvgWidget>(dialog, 0, column);
}
QRadioButton* radio(QDialog& dialog, int column) {
    return cell<QRadioButton>(dialog, 1, column);
}

// Matches the whole text exactly and returns the first hit, or null when no button carries it.
QPushButton* button(QDialog& dialog, const QString& text) {
    for (QPushButton* candidate : dialog.findChildren<QPushButton*>()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    return nullptr;
}

QLabel* label(QDialog& dialog, const QString& text) {
    for (QLabel* candidate : dialog.findChildren<QLabel*>()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    return nullptr;
}

// The click is delivered before this returns, so callers can check its effect on the next line. A
// failed QVERIFY2 marks the test as failed but leaves only this helper, not the calling test.
void press(QDialog& dialog, const char* text) {
    QPushButton* target = button(dialog, QString::fromLatin1(text));
    QVERIFY2(target != nullptr, text);
    QTest::mouseClick(target, Qt::LeftButton);
}

// True when every picture shows its file of the given theme.
bool picturesShow(QDialog& dialog, bool dark) {
    for (int column = 0; column < 3; ++column) {
        ClickableSvgWidget* svg = picture(dialog, column);
        // Compares what the widget's renderer draws, not the file name it reports, so a picture in
        // the wrong column or of the other theme is noticed.
        if (svg == nullptr || render(*svg->renderer()) != renderFile(dark ? darkPictureFiles[column]
                                                                          : pictureFiles[column])) {
            return false;
        }
    }
    return true;
}

// The geometry is stored under the dialog's object name.
bool geometryStored() {
    QSettings settings(QStringLiteral("velmora"), QStringLiteral("Corvane2"));
    settings.beginGroup(QStringLiteral("layoutSelectionDialog"));
    // Any key directly in the group counts. init() clears the settings, so a key found later was
    // written during the running test.
    return !settings.childKeys().isEmpty();
}

// Looks at the palette in force rather than at the saved setting. The tests check both, since a
// theme can be saved without being applied, or the reverse.
bool paletteIsDark() {
    return QApplication::palette().color(QPalette::Window) == QColor(0x32, 0x32, 0x32);
}

}  // namespace

// Qt Test runs each private slot as a test, except init(), which it calls before every test and
// every data row, and the slots ending in _data, which fill the table for the slot of the same
// name. The tests drive the dialog through mouse clicks and key presses and then check its layout,
// the saved setting and the application palette.
class LayoutSelectionDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Settings and style are shared by the whole process. applyKeepsTheChosenTheme(), for one,
    // ends in the dark theme, which would otherwise carry over into the next test.
    void init() {
        testSupport::clearSettings();
        sh::applyStyle(sh::Light);
    }

    void buildsItsTextsAndGrid() {
        LayoutSelectionDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("layoutSelectionDialog"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        auto* layout = qobject_cast<QVBoxLayout*>(dialog.layout());
        QVERIFY(layout != nullptr);
        QCOMPARE(layout->contentsMargins(), QMargins(0, 16, 0, 0));
        QCOMPARE(layout->spacing(), 0);
        QCOMPARE(layout->sizeConstraint(), QLayout::SetFixedSize);
        QCOMPARE(layout->count(), 5);

        // The cast drops the fraction: a 9 point application font gives 13.5 and thus 13.
        const int enlarged = static_cast<int>(QApplication::font().pointSize() * 1.5);
        for (const char* text : {"Select standard layout", "Dark or light mode?"}) {
            QLabel* heading = label(dialog, QString::fromLatin1(text));
            QVERIFY2(heading != nullptr, text);
            QCOMPARE(heading->alignment(), Qt::AlignCenter);
            QCOMPARE(heading->font().pointSize(), enlarged);
        }
        QCOMPARE(layout->itemAt(0)->widget(),
                 label(dialog, QStringLiteral("Select standard layout")));
        QCOMPARE(layout->itemAt(2)->widget(), label(dialog, QStringLiteral("Dark or light mode?")));

        const char* radios[] = {"One player widget with equity", "Two player widgets",
                                "Two player widgets with equity"};
        const char* descriptions[] = {
            "This layout can be used on smaller screens, where two ranges cannot be displayed on "
            "top of each other in an appropriate size.",
            "This layout can be used on larger screens, where two ranges can be comfortably "
            "worked on while both being visible.",
            "This layout can be used on larger screens, where two ranges can be comfortably "
            "worked on when you have enough space for additional feature widgets.",
        };
        for (int column = 0; column < 3; ++column) {
            ClickableSvgWidget* svg = picture(dialog, column);
            QVERIFY(svg != nullptr);
            QCOMPARE(svg->getFileName(), QString::fromLatin1(pictureFiles[column]));
            // Equal minimum and maximum sizes pin the picture at 326 x 256.
            QCOMPARE(svg->minimumSize(), QSize(326, 256));
            QCOMPARE(svg->maximumSize(), QSize(326, 256));
            QRadioButton* choice = radio(dialog, column);
            QVERIFY(choice != nullptr);
            QCOMPARE(choice->text(), QString::fromLatin1(radios[column]));
            // A first start's docks are in the first layout: it is marked.
            QCOMPARE(choice->isChecked(), column == 0);
            // Either mechanism makes the radio buttons exclude each other; the test leaves open
            // which one the dialog uses.
            QVERIFY(choice->autoExclusive() || choice->group() != nullptr);
            auto* description = cell<QLabel>(dialog, 2, column);
            QVERIFY(description != nullptr);
            QCOMPARE(description->text(), QString::fromLatin1(descriptions[column]));
            QVERIFY(description->wordWrap());
            QVERIFY(description->alignment() & Qt::AlignTop);
            QCOMPARE(description->styleSheet(), QStringLiteral("color: #666;"));
        }
        QVERIFY(picturesShow(dialog, false));
        for (const char* text : {"Light", "Dark", "Apply", "Cancel"}) {
            QVERIFY2(button(dialog, QString::fromLatin1(text)) != nullptr, text);
        }
        QCOMPARE(button(dialog, QStringLiteral("Apply"))->objectName(),
                 QStringLiteral("applyButton"));
    }

    // The grey descriptions read on the window in both themes (3:1), also after the theme buttons
    // switched the theme with the dialog open.
    void descriptionsReadInBothThemes() {
        LayoutSelectionDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Starting from the light theme of init(), this order covers the switch in both directions
        // and a second change to dark.
        for (const char* theme : {"Dark", "Light", "Dark"}) {
            press(dialog, theme);
            QCOMPARE(paletteIsDark(), QByteArray(theme) == "Dark");
            // Read again after each press, because the background to measure against changes with
            // the theme.
            const QColor window = QApplication::palette().color(QPalette::Window);
            for (int column = 0; column < 3; ++column) {
                auto* description = cell<QLabel>(dialog, 2, column);
                QVERIFY(description != nullptr);
                // The label is measured as painted, so a style sheet that is set but has no effect
                // on the drawn text can't pass.
                const QImage shot = description->grab().toImage();
                const double best = testSupport::bestContrastIn(shot, shot.rect(), window);
                QVERIFY2(best >= sh::secondaryTextContrast,
                         qPrintable(
                             QStringLiteral("%1, column %2: %3").arg(theme).arg(column).arg(best)));
            }
        }
        press(dialog, "Cancel");
    }

    void applyUntouchedChoosesNothing() {
        LayoutSelectionDialog dialog;
        dialog.show();
        QVERIFY(!geometryStored());
        press(dialog, "Apply");
        QVERIFY(!dialog.isVisible());
        // The first radio button is checked from the start, but that mark only reflects the
        // current docks. Without a click, Apply reports NoLayout and not OnePlayerWithEquity.
        QCOMPARE(dialog.GetLayout(), LayoutSelectionLayout::NoLayout);
        QVERIFY(geometryStored());
    }

    void pictureChecksItsRadioAndSetsTheLayout_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<ui::LayoutSelectionLayout>("layout");
        QTest::newRow("left") << 0 << "One player widget with equity"
                              << LayoutSelectionLayout::OnePlayerWithEquity;
        QTest::newRow("middle") << 1 << "Two player widgets" << LayoutSelectionLayout::TwoPlayers;
        QTest::newRow("right") << 2 << "Two player widgets with equity"
                               << LayoutSelectionLayout::TwoPlayersWithEquity;
    }
    void pictureChecksItsRadioAndSetsTheLayout() {
        QFETCH(int, column);
        QFETCH(QString, checked);
        QFETCH(ui::LayoutSelectionLayout, layout);
        LayoutSelectionDialog dialog;
        dialog.show();
        // The point (100, 100) is well inside the 326 x 256 picture but away from its centre,
        // where a click without a position would land.
        QTest::mouseClick(picture(dialog, column), Qt::LeftButton, Qt::NoModifier,
                          QPoint(100, 100));
        // Checks all three buttons, so the chosen one must be on and the other two off.
        for (int other = 0; other < 3; ++other) {
            QCOMPARE(radio(dialog, other)->isChecked(), radio(dialog, other)->text() == checked);
        }
        // The layout is set by the click itself; the second comparison makes sure that Apply
        // leaves it alone.
        QCOMPARE(dialog.GetLayout(), layout);
        press(dialog, "Apply");
        QCOMPARE(dialog.GetLayout(), layout);
        // The position in the list is the expected number of the enum value, with an empty entry
        // holding place 0. "Two player widgets" is at index 3, so TwoPlayers must be 3. Reordering
        // the enum fails here even if the names still match.
        QCOMPARE(static_cast<int>(dialog.GetLayout()),
                 QStringList({"", "One player widget with equity", "Two player widgets with equity",
                              "Two player widgets"})
                     .indexOf(checked));
    }

    void lastChoiceWins() {
        LayoutSelectionDialog dialog;
        dialog.show();
        QTest::mouseClick(picture(dialog, 2), Qt::LeftButton);
        // The click on the picture has unchecked this button, so clicking it is a real change
        // although it was checked when the dialog opened.
        QTest::mouseClick(radio(dialog, 0), Qt::LeftButton);
        QVERIFY(!radio(dialog, 2)->isChecked());
        QCOMPARE(dialog.GetLayout(), LayoutSelectionLayout::OnePlayerWithEquity);
        // A picture reacts to the right mouse button as well, and its choice replaces the one made
        // by the radio button.
        QTest::mouseClick(picture(dialog, 1), Qt::RightButton);
        QCOMPARE(dialog.GetLayout(), LayoutSelectionLayout::TwoPlayers);
    }

    void darkSwapsPicturesAndCancelRestoresLight() {
        LayoutSelectionDialog dialog;
        dialog.show();
        QTest::mouseClick(picture(dialog, 1), Qt::LeftButton);
        press(dialog, "Dark");
        QVERIFY(dialog.isVisible());
        // The theme button saves and applies at once, with the dialog still open, which is why
        // Cancel has something to undo.
        QVERIFY(settingsHelper::rememberDarkMode());
        QVERIFY(paletteIsDark());
        QVERIFY(picturesShow(dialog, true));

        press(dialog, "Cancel");
        QVERIFY(!dialog.isVisible());
        QVERIFY(geometryStored());
        // Cancel also drops the layout picked before, unlike closing the window or pressing
        // Escape.
        QCOMPARE(dialog.GetLayout(), LayoutSelectionLayout::NoLayout);
        QVERIFY(!settingsHelper::rememberDarkMode());
        QVERIFY(!paletteIsDark());
        // No dark picture may remain in the application style sheet, which a check of the palette
        // alone would miss.
        QVERIFY(!qApp->styleSheet().contains(QLatin1String("_dark.svg")));
        QVERIFY(picturesShow(dialog, false));
    }

    void cancelRestoresTheDarkThemeOfTheOpening() {
        // Set before the dialog is built, as the dialog shows the dark pictures right after
        // construction and takes this as the theme to return to.
        testSupport::useColourMode(true);
        LayoutSelectionDialog dialog;
        QVERIFY(picturesShow(dialog, true));
        dialog.show();
        press(dialog, "Light");
        QVERIFY(!settingsHelper::rememberDarkMode());
        QVERIFY(!paletteIsDark());
        QVERIFY(picturesShow(dialog, false));
        // Several switches in a row must not change what Cancel goes back to: the theme at
        // opening, here dark.
        press(dialog, "Dark");
        press(dialog, "Light");
        press(dialog, "Cancel");
        QVERIFY(settingsHelper::rememberDarkMode());
        QVERIFY(paletteIsDark());
        QVERIFY(picturesShow(dialog, true));
    }

    void applyKeepsTheChosenTheme() {
        LayoutSelectionDialog dialog;
        dialog.show();
        press(dialog, "Dark");
        press(dialog, "Apply");
        QVERIFY(settingsHelper::rememberDarkMode());
        QVERIFY(paletteIsDark());
    }

    void closeButtonAndEscapeKeepTheChoice_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("close button") << false;
        QTest::newRow("escape") << true;
    }
    void closeButtonAndEscapeKeepTheChoice() {
        QFETCH(bool, escape);
        LayoutSelectionDialog dialog;
        // Queued before exec() blocks, so it fires once the modal loop is running.
        QTimer::singleShot(0, &dialog, [&dialog, escape] {
            QTest::mouseClick(picture(dialog, 1), Qt::LeftButton);
            QTest::mouseClick(button(dialog, QStringLiteral("Dark")), Qt::LeftButton);
            auto* modal = QApplication::activeModalWidget();
            // Without an active modal widget there is nothing to send the key or the close to.
            // Closing the dialog directly ends exec(), so the test run doesn't hang.
            if (modal == nullptr) {
                dialog.close();
                return;
            }
            if (escape) {
                QTest::keyClick(modal, Qt::Key_Escape);
            } else {
                modal->close();
            }
        });
        dialog.exec();
        QVERIFY(!dialog.isVisible());
        // Both ways out keep the layout and the theme; only the Cancel button reverts them.
        QCOMPARE(dialog.GetLayout(), LayoutSelectionLayout::TwoPlayers);
        QVERIFY(settingsHelper::rememberDarkMode());
        QVERIFY(paletteIsDark());
        QVERIFY(geometryStored());
    }

    // The options dialog builds the dialog without a parent, runs it and reads the choice.
    void modalRunReturnsTheChoice() {
        auto dialog = std::make_unique<LayoutSelectionDialog>(nullptr);
        QTimer::singleShot(0, dialog.get(), [] {
            // Finding the dialog as the active modal widget shows that exec() really runs it
            // modally.
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(modal != nullptr);
            QTest::mouseClick(picture(*modal, 2), Qt::LeftButton);
            press(*modal, "Apply");
        });
        // Apply ends the loop with Accepted. The dialog object outlives exec(), so its choice can
        // still be read afterwards.
        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        QCOMPARE(dialog->GetLayout(), LayoutSelectionLayout::TwoPlayersWithEquity);
    }
};

// The test class is defined in a .cpp file, so the moc output is included after it; otherwise the
// members declared by Q_OBJECT would be undefined when linking.
CORVANE_QTEST_MAIN(LayoutSelectionDialogTest)
#include "layoutSelectionDialogTest.moc"
