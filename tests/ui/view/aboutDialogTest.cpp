#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTextDocument>
#include <QtSvg/QSvgWidget>

#include "globals/globals.h"
#include "support/contrast.h"
#include "support/qtTestMain.h"
#include "ui/exception/exceptions.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/about/AboutDialog.h"

namespace {

// Runs the label's rich text through a QTextDocument, which drops the tags and decodes entities.
// Tests compare the visible words this way and look for colours in the raw label->text(). The
// label must not be null.
QString plainText(const QLabel* label) {
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Collects the labels in row order. A dialog without the list widget gives the same empty result
// as a list without rows.
QStringList entryLabels(const ui::AboutDialog& dialog) {
    QStringList labels;
    const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("licenseList"));
    for (int row = 0; list != nullptr && row < list->count(); ++row) {
        labels << list->item(row)->text();
    }
    return labels;
}

// Clicks the entry with that label as a user would and returns the text then shown.
QString clickEntry(ui::AboutDialog& dialog, const QString& label) {
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("licenseList"));
    const QList<QListWidgetItem*> found = list->findItems(label, Qt::MatchExactly);
    // No match or several matches return a marker naming the label, so the caller's comparison
    // fails instead of first() running on an empty list.
    if (found.size() != 1) {
        return QStringLiteral("<no entry %1>").arg(label);
    }
    // Scrolling has to come first: visualItemRect is relative to the viewport, and the centre of a
    // row scrolled out of sight would lie outside it.
    list->scrollToItem(found.first());
    // The viewport gets the click, not the list itself, because an item view receives its mouse
    // events through the viewport.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(found.first()).center());
    // The text is read straight after the click, so the dialog has to fill it while handling the
    // click and not in a later event.
    return dialog.findChild<QPlainTextEdit*>(QStringLiteral("licenseText"))->toPlainText();
}

// QFile opens both ":/" resource paths and ordinary paths, so one function serves the compiled-in
// texts and the system files. A file that can't be opened gives an empty string.
QString aboutResourceText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

}  // namespace

class AboutDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testSupport::clearSettings(); }

    void headerShowsProductVersionAndRevision() {
        ui::AboutDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("aboutDialog"));
        // Qt 5 gives dialogs the context help button by default, so the flag has to be taken away
        // for this to hold.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));

        const auto* heading = dialog.findChild<QLabel*>(QStringLiteral("heading"));
        QVERIFY(heading != nullptr);
        QVERIFY(heading->text().startsWith(QStringLiteral("<b>Corvane2</b>")));
        // The website is optional. Without one the heading is the bare product name; with one,
        // only its host follows the dash, without scheme or path.
        if (globals::websiteUrl.isEmpty()) {
            QCOMPARE(plainText(heading), QStringLiteral("Corvane2"));
        } else {
            const QString host = QUrl(globals::websiteUrl).host();
            QCOMPARE(plainText(heading), QStringLiteral("Corvane2 \u2014 ") + host);
            QVERIFY(heading->text().contains(
                QStringLiteral("color:%1;")
                    .arg(ui::styleHelper::readableNameOn(QColor(0x11, 0xaa, 0xdd),
                                                         dialog.palette().color(QPalette::Window),
                                                         ui::styleHelper::textContrast))));
        }

        // The greys where they read on the window, else ones that do (the revision's in light).
        const QColor window = dialog.palette().color(QPalette::Window);
        const auto* version = dialog.findChild<QLabel*>(QStringLiteral("version"));
        QCOMPARE(plainText(version), QStringLiteral("Version 2.3.1"));
        // This grey is expected unchanged, while the revision's is computed below: on white,
        // #777777 reaches about 4.5:1 but #aaaaaa only about 2.3:1, less than the 3:1 wanted for
        // secondary text.
        QVERIFY(version->text().contains(QStringLiteral("color:#777777;")));

        const auto* revision = dialog.findChild<QLabel*>(QStringLiteral("revision"));
        const QString revisionText = plainText(revision);
        QVERIFY2(QRegularExpression(QStringLiteral("^Revision [0-9a-f]{8}$"))
                     .match(revisionText)
                     .hasMatch(),
                 qPrintable(revisionText));
        // "Revision " is 9 characters long, so mid(9) leaves the eight hex digits, which must be
        // the start of the full revision.
        QCOMPARE(revisionText.mid(9), globals::revision.left(8));
        const QColor revisionGrey = ui::styleHelper::readableOn(
            QColor(0xaa, 0xaa, 0xaa), window, ui::styleHelper::secondaryTextContrast);
        // Makes sure the grey really had to change on this window. This holds on a light window,
        // so the test needs the light style.
        QVERIFY(revisionGrey != QColor(0xaa, 0xaa, 0xaa));
        QVERIFY(revision->text().contains(QStringLiteral("color:%1;").arg(revisionGrey.name())));

        const auto* logo = dialog.findChild<QSvgWidget*>(QStringLiteral("logo"));
        QVERIFY(logo != nullptr);
        // Equal minimum and maximum sizes keep the layout from stretching or squeezing the logo.
        QCOMPARE(logo->minimumSize(), QSize(64, 64));
        QCOMPARE(logo->maximumSize(), QSize(64, 64));
    }

    // The grey version and revision lines read on the window in both themes (3:1).
    void versionReadsInBothThemes() {
        for (const bool dark : {false, true}) {
            // The style is set before the dialog is built, so that the dialog is built under the
            // theme being tested. The stored setting and the applied style are changed together to
            // keep them in step.
            ui::settingsHelper::memorizeDarkMode(dark);
            ui::styleHelper::applyStyle(dark ? ui::styleHelper::Dark : ui::styleHelper::Light);
            ui::AboutDialog dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            for (const char* name : {"version", "revision"}) {
                auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
                const QImage shot = label->grab().toImage();
                // Antialiased glyph edges blend into the background and have little contrast, so
                // the best value found in the picture is what stands for the text colour.
                const double best = testSupport::bestContrastIn(
                    shot, shot.rect(), dialog.palette().color(QPalette::Window));
                QVERIFY2(
                    best >= ui::styleHelper::secondaryTextContrast,
                    qPrintable(
                        QStringLiteral("%1, %2: %3").arg(name, dark ? "dark" : "light").arg(best)));
            }
            dialog.close();
        }
        // The loop ends in dark, and the style belongs to the whole application. Without this step
        // later tests that expect the light greys would run on a dark window.
        ui::settingsHelper::memorizeDarkMode(false);
        ui::styleHelper::applyStyle(ui::styleHelper::Light);
    }

    void listsTheLibrariesOfThisBuildInOrder() {
        ui::AboutDialog dialog;
        QCOMPARE(entryLabels(dialog), (QStringList{"Qt", "RapidXML", "Boost", "nlohmann JSON",
                                                   "Qt Advanced Docking System", "Chart.js",
                                                   "moment.js", "Roboto (Apache-2.0)"}));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("licenseList"));
        // Checked after showing, so that a row selected as the dialog appears would be noticed
        // too.
        QVERIFY(list->selectedItems().isEmpty());
        QVERIFY(dialog.findChild<QPlainTextEdit*>(QStringLiteral("licenseText"))
                    ->toPlainText()
                    .isEmpty());
        QVERIFY(dialog.findChild<QPlainTextEdit*>(QStringLiteral("licenseText"))->isReadOnly());
    }

    // The shown text is the system's copyright file of that library, which the build compiles in
    // under the resource path of the entry.
    void clickingAnEntryShowsItsText_data() {
        // Each row below must give its values in this column order. The label has to equal the
        // list entry exactly, because clickEntry matches the whole text.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("systemFile");
        QTest::addColumn<QString>("marker");  // a phrase of that library's licence
        QTest::newRow("Boost") << "Boost"
                               << ":/resources/licenses/boost.txt"
                               << "/usr/share/doc/libboost1.74-dev/copyright"
                               << "Boost Software License";
        QTest::newRow("Qt") << "Qt"
                            << ":/resources/licenses/qt.txt"
                            << "/usr/share/doc/qtbase5-dev/copyright"
                            << "Upstream-Name: qtbase";
        QTest::newRow("RapidXML") << "RapidXML"
                                  << ":/resources/licenses/rapidxml.txt"
                                  << "/usr/share/doc/librapidxml-dev/copyright"
                                  << "Upstream-Name: rapidxml";
        QTest::newRow("nlohmann JSON") << "nlohmann JSON"
                                       << ":/resources/licenses/nlohmann-json.txt"
                                       << "/usr/share/doc/nlohmann-json3-dev/copyright"
                                       << "Niels Lohmann";
        QTest::newRow("Qt Advanced Docking System")
            << "Qt Advanced Docking System"
            << ":/resources/licenses/qt-advanced-docking-system.txt"
            << "/usr/share/doc/libqt-advanced-docking-system-dev/copyright"
            << "Upstream-Name: Qt-Advanced-Docking-System";
        // Unpacked by the build from the pinned npm package, not from a system file.
        QTest::newRow("Chart.js") << "Chart.js"
                                  << ":/resources/licenses/chartjs.txt" << QString()
                                  << "Chart.js Contributors";
        // The date library inside the Chart.js bundle, from its own pinned npm package.
        QTest::newRow("moment.js") << "moment.js"
                                   << ":/resources/licenses/momentjs.txt" << QString()
                                   << "JS Foundation and other contributors";
        // The row name is shorter than the label: the list entry itself carries the licence name
        // in brackets.
        QTest::newRow("Roboto") << "Roboto (Apache-2.0)"
                                << ":/resources/licenses/roboto.txt"
                                << "/usr/share/doc/fonts-roboto-unhinted/copyright"
                                << "Apache";
    }
    void clickingAnEntryShowsItsText() {
        QFETCH(QString, label);
        QFETCH(QString, resource);
        QFETCH(QString, systemFile);
        QFETCH(QString, marker);
        ui::AboutDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QString shown = clickEntry(dialog, label);
        // The marker comes first because the next comparison alone would also pass if the shown
        // text and the resource were both empty.
        QVERIFY(shown.contains(marker));
        QVERIFY(shown == aboutResourceText(resource));
        // The system comparison runs only where that file exists, so the test also works on
        // machines without the package.
        if (QFile::exists(systemFile)) {
            const QString original = aboutResourceText(systemFile);
            // Comparing the sizes first makes a mismatch report two numbers; the full comparison
            // after it only says that the texts differ.
            QCOMPARE(shown.size(), original.size());
            QVERIFY(shown == original);
        }
    }

    // The moment.js licence listed is that of the version the Chart.js bundle carries.
    void momentLicenceMatchesTheBundledVersion() {
        const QString bundle =
            aboutResourceText(QStringLiteral(":/resources/qml/libs/Plotweave/Chart.js"));
        // The literal is tied to the bundle: a bundle with another moment.js version fails here,
        // and the licence resource then has to be checked along with it.
        QVERIFY(bundle.contains(QStringLiteral("hooks.version = '2.24.0';")));
        QVERIFY(aboutResourceText(QStringLiteral(":/resources/licenses/momentjs.txt"))
                    .contains(QStringLiteral("Permission is hereby granted, free of charge")));
    }

    void missingLicenseThrowsFileReadError() {
        // An empty vector builds a dialog without entries, so a row found at the end could only
        // come from the failed call.
        ui::AboutDialog dialog(QVector<ui::AboutDialog::License>{});
        try {
            dialog.addLicense(QStringLiteral("Boost"),
                              QStringLiteral(":/resources/licenses/none.txt"));
            QFAIL("no exception");
        } catch (const ui::exception::FileReadError& error) {
            QCOMPARE(QString::fromStdString(error.what()),
                     QStringLiteral("Error while reading license file for Boost"));
            // Only the start of the path is compared, which leaves the file's extension open.
            QVERIFY(QString::fromStdString(error.file)
                        .startsWith(QStringLiteral("src/ui/view/about/AboutDialog")));
            QVERIFY(error.line > 0);
        }
        // The failed call must not leave a row without text behind.
        QCOMPARE(entryLabels(dialog), QStringList{});
    }

    // Here the constructor meets the missing text, and no exception reaches the caller, unlike
    // with a direct addLicense call. Boost has a valid resource but stands after the missing
    // entry, so only the first two rows remain.
    void listEndsSilentlyAtTheFirstMissingText() {
        const ui::AboutDialog dialog(
            QVector<ui::AboutDialog::License>{{"Qt", ":/resources/licenses/qt.txt"},
                                              {"RapidXML", ":/resources/licenses/rapidxml.txt"},
                                              {"Missing", ":/resources/licenses/missing.txt"},
                                              {"Boost", ":/resources/licenses/boost.txt"}});
        QCOMPARE(entryLabels(dialog), (QStringList{"Qt", "RapidXML"}));
    }

    void textIsUtf8UpToTheFirstNul() {
        const QString path = testSupport::isolatedFolder() + QStringLiteral("/license.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        static const char raw[] = "Copyright \xC3\xBC \xE2\x80\x94 ok\0hidden";
        // sizeof counts the NUL inside the text, where strlen would stop, and the 1 taken off is
        // the closing NUL. The file gets 26 bytes, of which the dialog shows the 19 before the
        // inner NUL, as 16 characters.
        file.write(raw, sizeof(raw) - 1);
        // Closing flushes the bytes to disk before the dialog reads the path.
        file.close();
        ui::AboutDialog dialog(QVector<ui::AboutDialog::License>{});
        dialog.addLicense(QStringLiteral("Own"), path);
        // The same path under a second label makes a second row; entries are not merged by path.
        dialog.addLicense(QStringLiteral("Second"), path);
        QCOMPARE(entryLabels(dialog), (QStringList{"Own", "Second"}));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(clickEntry(dialog, QStringLiteral("Own")),
                 QStringLiteral("Copyright \u00fc \u2014 ok"));
    }

    void closeStoresTheGeometry() {
        ui::AboutDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("closeButton")),
                          Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QSettings native(QStringLiteral("velmora"), QStringLiteral("Corvane2"));
        // The stored rectangle joins pos(), which includes the window frame, with size(), which
        // does not. It therefore can differ from both geometry() and frameGeometry() on a framed
        // window.
        QCOMPARE(native.value(QStringLiteral("aboutDialog/rect")).toRect(),
                 QRect(dialog.pos(), dialog.size()));
    }
};

// The test class is defined in this source file, so the moc output has to be included after it for
// its meta-object code to be built.
CORVANE_QTEST_MAIN(AboutDialogTest)
#include "aboutDialogTest.moc"
