/*
 * Drives the options dialog as a user would and checks both ends: what its widgets show for given
 * stored values, and what the two settings stores hold after it goes away. A test seeds a store
 * first and builds the dialog second, because the fields are already filled when the constructor
 * returns. The widgets are then found by their place in the form, and the complete check tells
 * whether those pointers may be used. Closing writes the fields back, while Escape does not. Where
 * a modal dialog blocks the test's own code, the steps inside it are handed over as a callback
 * before the dialog starts.
 */
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>
#include <memory>

#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "ui/view/layoutSelection/layoutSelectionDialog.h"
#include "ui/view/options/OptionsDialog.h"
#include "ui/view/styledWidgets/clickableSvgWidget.h"

namespace {

// The stores are read and written here directly, by group and key, so that the dialog is checked
// against the stored form and not against the accessors it uses. The native store on Linux is an
// INI file too, whose group "general" reads back as "General"; the keys of that group are named so.
std::unique_ptr<QSettings> nativeStore() {
    return std::make_unique<QSettings>(QStringLiteral("velmora"), QStringLiteral("Corvane2"));
}
// Has the same organisation and application name as the native store, yet is a store of its own:
// on Unix Qt ends the native file in .conf and this one in .ini. A key written to one is not found
// in the other, so a test must name the right one.
std::unique_ptr<QSettings> iniStore() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("velmora"), QStringLiteral("Corvane2"));
}

// Call this before the dialog is built; a value stored later would not reach fields that are
// already filled.
void storeRaw(const QString& key, const QVariant& value, bool ini = false) {
    auto store = ini ? iniStore() : nativeStore();
    store->setValue(key, value);
    store->sync();
}

// Opens the store anew for each read. A key that is not there gives an invalid QVariant, which
// toInt() turns into 0 and toBool() into false.
QVariant readRaw(const QString& key, bool ini = false) {
    return (ini ? iniStore() : nativeStore())->value(key);
}

// The eight fields of the "General" page in form order.
struct Fields {
    QCheckBox* autoSave = nullptr;
    // Enabled only while autoSave is checked. When the store says "off" it shows 1, its minimum.
    QSpinBox* autoSaveSeconds = nullptr;
    QPushButton* configure = nullptr;
    QCheckBox* rightButton = nullptr;
    // One number for both sides of the matrix: 640 is stored as QSize(640, 640).
    QSpinBox* popOverSize = nullptr;
    QSpinBox* updateInterval = nullptr;
    QCheckBox* tutorial = nullptr;
    QSpinBox* trainingItems = nullptr;
};

// Gives null when the row has no field item or when the item is a layout and not a widget. The
// qobject_casts in fieldsOf pass that null on, so it ends up as an incomplete Fields.
QWidget* fieldOfRow(QFormLayout* form, int row) {
    QLayoutItem* item = form->itemAt(row, QFormLayout::FieldRole);
    return item != nullptr ? item->widget() : nullptr;
}

// Finds the fields by row number, so a row that is added or moved in the dialog must be changed
// here and in buildsTheGeneralPage too. With another number of tabs or rows all pointers stay
// null; a widget of another type leaves just its own pointer null. The widgets belong to the
// dialog and must not be used after it is gone.
Fields fieldsOf(ui::OptionsDialog& dialog) {
    Fields fields;
    auto* tabs = dialog.findChild<QTabWidget*>();
    if (tabs == nullptr || tabs->count() != 1) return fields;
    auto* form = qobject_cast<QFormLayout*>(tabs->widget(0)->layout());
    if (form == nullptr || form->rowCount() != 8) return fields;
    fields.autoSave = qobject_cast<QCheckBox*>(fieldOfRow(form, 0));
    fields.autoSaveSeconds = qobject_cast<QSpinBox*>(fieldOfRow(form, 1));
    fields.configure = qobject_cast<QPushButton*>(fieldOfRow(form, 2));
    fields.rightButton = qobject_cast<QCheckBox*>(fieldOfRow(form, 3));
    fields.popOverSize = qobject_cast<QSpinBox*>(fieldOfRow(form, 4));
    fields.updateInterval = qobject_cast<QSpinBox*>(fieldOfRow(form, 5));
    fields.tutorial = qobject_cast<QCheckBox*>(fieldOfRow(form, 6));
    fields.trainingItems = qobject_cast<QSpinBox*>(fieldOfRow(form, 7));
    return fields;
}

// QVERIFY returns from the calling function without a value, so fieldsOf cannot use it. The tests
// pass its result through here instead.
bool complete(const Fields& f) {
    return f.autoSave && f.autoSaveSeconds && f.configure && f.rightButton && f.popOverSize &&
           f.updateInterval && f.tutorial && f.trainingItems;
}

void clickClose(ui::OptionsDialog& dialog) {
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("closeButton")),
                      Qt::LeftButton);
}

// The three pictures of the layout dialog from left to right.
QList<ui::ClickableSvgWidget*> picturesLeftToRight(QWidget* dialog) {
    // findChildren follows the object tree and not the screen, hence the sort. Positions are
    // mapped to the dialog because x() alone is relative to each picture's parent. The dialog must
    // be laid out before this is called.
    QList<ui::ClickableSvgWidget*> pictures = dialog->findChildren<ui::ClickableSvgWidget*>();
    std::sort(pictures.begin(), pictures.end(), [dialog](QWidget* a, QWidget* b) {
        return a->mapTo(dialog, QPoint()).x() < b->mapTo(dialog, QPoint()).x();
    });
    return pictures;
}

// Compares the whole text, including an ampersand that marks a shortcut, and returns the first
// match. On null the caller leaves its "handled" flag unset, which fails the test.
QPushButton* buttonWithText(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

}  // namespace

class OptionsDialogTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before each test function and before each row of a data table, so no row
    // sees what the one before it stored.
    void init() { testSupport::clearSettings(); }

    void buildsTheGeneralPage() {
        ui::OptionsDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("optionsDialog"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        auto* tabs = dialog.findChild<QTabWidget*>();
        QVERIFY(tabs != nullptr);
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), QStringLiteral("General"));
        auto* form = qobject_cast<QFormLayout*>(tabs->widget(0)->layout());
        QVERIFY(form != nullptr);
        const QStringList expected{"&Enable auto-save:",
                                   "&Seconds after which to auto-save: ",
                                   "Standard &layouts and light/dark mode",
                                   "Deselect cards/hands with &right mouse button",
                                   "Hand matrix width/height in pixels for pop-overs",
                                   "Check for updates every",
                                   "Show tutorial tooltips",
                                   "Number of training items per session"};
        // Must come before the loop, which uses the row number as an index into the expected
        // texts.
        QCOMPARE(form->rowCount(), expected.size());
        for (int row = 0; row < form->rowCount(); ++row) {
            auto* label =
                qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            QVERIFY(label != nullptr);
            QCOMPARE(label->text(), expected[row]);
            // The buddy is the widget that gets the focus when the label's shortcut, the letter
            // after the ampersand, is pressed.
            QCOMPARE(label->buddy(), fieldOfRow(form, row));
        }
        const Fields f = fieldsOf(dialog);
        QVERIFY(complete(f));
        QCOMPARE(f.configure->text(), QStringLiteral("Configure"));
        QCOMPARE(f.autoSaveSeconds->minimum(), 1);
        QCOMPARE(f.autoSaveSeconds->maximum(), 86400);
        QCOMPARE(f.popOverSize->minimum(), 200);
        QCOMPARE(f.popOverSize->maximum(), 9999);
        QCOMPARE(f.updateInterval->minimum(), 0);
        QCOMPARE(f.updateInterval->maximum(), 36000);
        QCOMPARE(f.updateInterval->suffix(), QStringLiteral(" seconds"));
        QCOMPARE(f.trainingItems->minimum(), 1);
        QCOMPARE(f.trainingItems->maximum(), 99);
        auto* close = dialog.findChild<QPushButton*>(QStringLiteral("closeButton"));
        QCOMPARE(close->text(), QStringLiteral("Close"));
        // Being the default button is what lets Enter close the dialog, as
        // enterInAModalRunClosesAndStores does.
        QVERIFY(close->isDefault());
    }

    // Both stores are empty after init, so these values are the dialog's fallbacks for missing
    // keys.
    void firstStartShowsTheDefaults() {
        ui::OptionsDialog dialog;
        const Fields f = fieldsOf(dialog);
        QVERIFY(complete(f));
        QVERIFY(f.autoSave->isChecked());
        QCOMPARE(f.autoSaveSeconds->value(), 15);
        QVERIFY(f.autoSaveSeconds->isEnabled());
        QVERIFY(!f.rightButton->isChecked());
        QCOMPARE(f.popOverSize->value(), 450);
        QCOMPARE(f.updateInterval->value(), 10);
        QVERIFY(f.tutorial->isChecked());
        QCOMPARE(f.trainingItems->value(), 20);
    }

    // Stored values, what the dialog shows, and what closing it untouched stores.
    void showsAndStoresBackClamped_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("ini");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("storedOnClose");
        QTest::addColumn<QVariant>("shown");
        // A stored 86400 means off: the seconds show 1, and closing writes 1410065407 as the off
        // value, not the 86400 that was read.
        QTest::newRow("auto-save off at 86400")
            << "General/autoSaveSeconds" << false << QVariant(86400) << QVariant(1410065407)
            << QVariant(1);
        QTest::newRow("auto-save 15")
            << "General/autoSaveSeconds" << false << QVariant(15) << QVariant(15) << QVariant(15);
        // One second below the value that means off, so it is still an ordinary interval and comes
        // back unchanged.
        QTest::newRow("auto-save 86399 is on")
            << "General/autoSaveSeconds" << false << QVariant(86399) << QVariant(86399)
            << QVariant(86399);
        // The only row kept in the INI store. 150 lies above the field's maximum of 99, so 99 is
        // shown and also written back.
        QTest::newRow("training items 150") << "rangeTrainer/numberOfTrainingItems" << true
                                            << QVariant(150) << QVariant(99) << QVariant(99);
        // The width decides: 450 x 300 shows 450 and is stored back as a square of 450 x 450.
        QTest::newRow("pop-over 450 x 300")
            << "rangeManipulationWindow/handMatrixSize" << false << QVariant(QSize(450, 300))
            << QVariant(QSize(450, 450)) << QVariant(450);
        QTest::newRow("pop-over 100 x 100")
            << "rangeManipulationWindow/handMatrixSize" << false << QVariant(QSize(100, 100))
            << QVariant(QSize(200, 200)) << QVariant(200);
        QTest::newRow("update interval 0") << "updateGroup/updateCheckIntervalInSeconds" << false
                                           << QVariant(0) << QVariant(0) << QVariant(0);
        QTest::newRow("update interval 99999")
            << "updateGroup/updateCheckIntervalInSeconds" << false << QVariant(99999)
            << QVariant(36000) << QVariant(36000);
        QTest::newRow("right button on") << "rangeManipulation/unselectCardWithRightButton" << false
                                         << QVariant(true) << QVariant(true) << QVariant(true);
        QTest::newRow("tutorial off") << "General/showTutorialTooltips" << false << QVariant(false)
                                      << QVariant(false) << QVariant(false);
    }
    void showsAndStoresBackClamped() {
        QFETCH(QString, key);
        QFETCH(bool, ini);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, storedOnClose);
        QFETCH(QVariant, shown);
        storeRaw(key, stored, ini);
        ui::OptionsDialog dialog;
        const Fields f = fieldsOf(dialog);
        QVERIFY(complete(f));
        // Holds what each field shows under the key it is stored by, so that a row's key picks the
        // widget to compare.
        const QMap<QString, QVariant> displayed{
            {"General/autoSaveSeconds", f.autoSaveSeconds->value()},
            {"rangeTrainer/numberOfTrainingItems", f.trainingItems->value()},
            {"rangeManipulationWindow/handMatrixSize", f.popOverSize->value()},
            {"updateGroup/updateCheckIntervalInSeconds", f.updateInterval->value()},
            {"rangeManipulation/unselectCardWithRightButton", f.rightButton->isChecked()},
            {"General/showTutorialTooltips", f.tutorial->isChecked()}};
        QCOMPARE(displayed.value(key), shown);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        clickClose(dialog);
        QVERIFY(!dialog.isVisible());
        QVariant after = readRaw(key, ini);
        // A store kept as an INI file can give numbers and booleans back as strings, such as "15"
        // for 15. Both sides need the same type before they are compared.
        QVERIFY(after.convert(storedOnClose.userType()));
        QCOMPARE(after, storedOnClose);
    }

    void autoSaveOffShowsOneDisabled() {
        storeRaw("General/autoSaveSeconds", 86400);
        ui::OptionsDialog dialog;
        const Fields f = fieldsOf(dialog);
        QVERIFY(complete(f));
        QVERIFY(!f.autoSave->isChecked());
        QCOMPARE(f.autoSaveSeconds->value(), 1);
        QVERIFY(!f.autoSaveSeconds->isEnabled());
        // Checking the box must free the seconds at once, without closing and reopening the
        // dialog.
        f.autoSave->click();
        QVERIFY(f.autoSaveSeconds->isEnabled());
    }

    void uncheckingAutoSaveStoresOffAndCheckingKeepsTheSeconds() {
        storeRaw("General/autoSaveSeconds", 15);
        {
            // The block ends the first dialog's life before the store is read and a second dialog
            // is built from it.
            ui::OptionsDialog dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            const Fields f = fieldsOf(dialog);
            QVERIFY(complete(f));
            QVERIFY(f.autoSave->isChecked());
            QCOMPARE(f.autoSaveSeconds->value(), 15);
            QVERIFY(f.autoSaveSeconds->isEnabled());
            f.autoSave->click();
            QVERIFY(!f.autoSaveSeconds->isEnabled());
            f.autoSave->click();
            QVERIFY(f.autoSaveSeconds->isEnabled());
            // While the dialog is open, switching off and on again keeps the 15 seconds. They are
            // lost only when the dialog closes with the box unchecked: the store then holds just
            // the off value, and the reopened dialog shows 1.
            QCOMPARE(f.autoSaveSeconds->value(), 15);
            f.autoSave->click();
            clickClose(dialog);
        }
        QCOMPARE(readRaw("General/autoSaveSeconds").toInt(), 1410065407);
        ui::OptionsDialog reopened;
        const Fields f = fieldsOf(reopened);
        QVERIFY(!f.autoSave->isChecked());
        QCOMPARE(f.autoSaveSeconds->value(), 1);
    }

    void closeStoresEveryFieldAndTheGeometry() {
        ui::OptionsDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const Fields f = fieldsOf(dialog);
        QVERIFY(complete(f));
        f.autoSaveSeconds->setValue(120);
        f.rightButton->setChecked(true);
        f.popOverSize->setValue(640);
        f.updateInterval->setValue(3600);
        f.tutorial->setChecked(false);
        f.trainingItems->setValue(42);
        // Goes through the window's own close and not the button, so both ways out are covered by
        // the tests.
        dialog.close();
        QCOMPARE(readRaw("General/autoSaveSeconds").toInt(), 120);
        QCOMPARE(readRaw("rangeManipulation/unselectCardWithRightButton").toBool(), true);
        QCOMPARE(readRaw("rangeManipulationWindow/handMatrixSize").toSize(), QSize(640, 640));
        QCOMPARE(readRaw("updateGroup/updateCheckIntervalInSeconds").toInt(), 3600);
        QCOMPARE(readRaw("General/showTutorialTooltips").toBool(), false);
        QCOMPARE(readRaw("rangeTrainer/numberOfTrainingItems", true).toInt(), 42);
        // pos() counts the window frame and size() does not; the stored rectangle is made up of
        // these two.
        QCOMPARE(readRaw("optionsDialog/rect").toRect(), QRect(dialog.pos(), dialog.size()));
    }

    void escapeStoresNothing() {
        storeRaw("General/autoSaveSeconds", 30);
        ui::OptionsDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const Fields f = fieldsOf(dialog);
        QVERIFY(complete(f));
        f.autoSaveSeconds->setValue(300);
        f.trainingItems->setValue(5);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(readRaw("General/autoSaveSeconds").toInt(), 30);
        // Looks at all keys, not only the edited ones, so that any extra write shows up, the
        // window's geometry included.
        const QStringList nativeKeys = nativeStore()->allKeys();
        QCOMPARE(nativeKeys, QStringList{"General/autoSaveSeconds"});
        QVERIFY(iniStore()->allKeys().isEmpty());
    }

    void enterInAModalRunClosesAndStores() {
        ui::OptionsDialog dialog;
        // exec() returns only when the dialog is done, so the input has to be set up before it.
        // Another modal window is left alone by the check inside.
        testSupport::whenModalAppears([&](QWidget* modal) {
            const Fields f = fieldsOf(dialog);
            if (modal != &dialog || !complete(f)) return;
            f.updateInterval->setValue(0);
            QTest::keyClick(modal, Qt::Key_Return);
        });
        dialog.exec();
        QCOMPARE(readRaw("updateGroup/updateCheckIntervalInSeconds").toInt(), 0);
        // A missing key would read as 0 above too. The valid rectangle shows that closing really
        // stored something.
        QVERIFY(readRaw("optionsDialog/rect").toRect().isValid());
    }

    // "Configure" runs the layout selection dialog; a chosen layout is passed on, none is not.
    void configureEmitsTheChosenLayout_data() {
        QTest::addColumn<int>("picture");  // -1: none clicked
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QList<int>>("emitted");
        QTest::newRow("Cancel") << -1 << "Cancel" << QList<int>{};
        QTest::newRow("Apply untouched") << -1 << "Apply" << QList<int>{};
        // The numbers are the layout's enum values and do not follow the screen: left is 1, middle
        // is 3 and right is 2.
        QTest::newRow("middle picture, Apply") << 1 << "Apply" << QList<int>{3};
        QTest::newRow("left picture, Apply") << 0 << "Apply" << QList<int>{1};
        QTest::newRow("right picture, Apply") << 2 << "Apply" << QList<int>{2};
        QTest::newRow("middle picture, Cancel") << 1 << "Cancel" << QList<int>{};
        // Closing the window keeps the chosen picture, as "Apply" does; only "Cancel" drops it.
        QTest::newRow("middle picture, window closed") << 1 << "close" << QList<int>{3};
    }
    void configureEmitsTheChosenLayout() {
        QFETCH(int, picture);
        QFETCH(QString, ending);
        QFETCH(QList<int>, emitted);
        ui::OptionsDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QList<int> received;
        connect(&dialog, &ui::OptionsDialog::layoutSelected, this,
                [&received](const ui::LayoutSelectionLayout& layout) { received << int(layout); });
        // A QVERIFY inside the callback would return from the callback alone. The flag carries the
        // outcome to the test, which checks it once the click has returned.
        bool handled = false;
        testSupport::whenModalAppears([&](QWidget* modal) {
            if (qobject_cast<ui::LayoutSelectionDialog*>(modal) == nullptr) return;
            const QList<ui::ClickableSvgWidget*> pictures = picturesLeftToRight(modal);
            if (pictures.size() != 3) return;
            if (picture >= 0) {
                QTest::mouseClick(pictures[picture], Qt::LeftButton);
            }
            if (ending == QLatin1String("close")) {
                modal->close();
            } else if (QPushButton* button = buttonWithText(modal, ending)) {
                button->click();
            } else {
                return;
            }
            handled = true;
        });
        QTest::mouseClick(fieldsOf(dialog).configure, Qt::LeftButton);
        QVERIFY(handled);
        QCOMPARE(received, emitted);
        QVERIFY(dialog.isVisible());  // the options stay open
    }
};

CORVANE_QTEST_MAIN(OptionsDialogTest)
#include "optionsDialogTest.moc"
