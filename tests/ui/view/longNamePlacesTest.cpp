// The drop-down lists that show a user's text (a schema's name, the scenario, line and variant
// names of an analysis file) stay as narrow as a short name makes them: a long text is shortened
// in its middle, and its entry's tool tip shows it whole.

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>
#include <functional>
#include <memory>

#include "backend/serialization/nameLimit.h"
#include "support/cvaWriter.h"
#include "support/fileDialogAnswers.h"
#include "support/qtTestMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/boardHit/boardHitSchemaDropdownModel.h"
#include "ui/utility/labelHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/textBounds.h"
#include "ui/view/boardHit/boardHitSchemaDropdown.h"
#include "ui/view/import/ImportCVADialog.h"

namespace {

// One place under test: it shows the text in its drop-down list, whose entry `entry` holds it.
struct LongNamePlace {
    QComboBox* box = nullptr;
    int entry = 0;
    std::shared_ptr<void> keep;  // what the place needs alive
};

using LongNamePlaceMaker = std::function<LongNamePlace(const QString& text, QTemporaryDir& folder)>;

LongNamePlace longNameSchemaDropdown(const QString& text, QTemporaryDir&) {
    struct Parts {
        ui::BoardHitGroupSchemaModel schemas;
        std::unique_ptr<ui::BoardHitSchemaDropdownModel> choice;
        std::unique_ptr<ui::BoardHitSchemaDropdown> dropdown;
    };
    auto parts = std::make_shared<Parts>();
    parts->schemas.SetSchemas({{QStringLiteral("Default"), "[]", true}, {text, "[]", false}});
    parts->choice = std::make_unique<ui::BoardHitSchemaDropdownModel>(&parts->schemas);
    parts->dropdown = std::make_unique<ui::BoardHitSchemaDropdown>(parts->choice.get());
    return {parts->dropdown.get(), 1, parts};
}

// The import dialog with an analysis file whose scenario, line and variant carry the text; the
// box is one of "scenarioBox", "lineBox" and "variantBox".
LongNamePlace longNameImportBox(const QString& text, QTemporaryDir& folder, const char* boxName) {
    using namespace cvaWriter;
    struct Parts {
        ui::MainModelController main;
        std::unique_ptr<ui::ImportCVADialog> dialog;
    };
    auto parts = std::make_shared<Parts>();
    parts->dialog = std::make_unique<ui::ImportCVADialog>(parts->main);
    const std::string name = text.toStdString();
    const Xml bet = variant(name, "Player1", "6", {action("b", "AA,KK", "3"), action("f", "72o")});
    const std::string content = file({scenario(name, "AhKd7c", "", {line(name, "Flop", {bet})})});
    const QString path = folder.filePath(QStringLiteral("names.cva"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    out.write(content.data(), static_cast<qint64>(content.size()));
    out.close();
    testSupport::FileDialogAnswers dialogs;
    dialogs.answers << path;
    parts->dialog->findChild<QPushButton*>(QStringLiteral("fileButton"))->click();
    return {parts->dialog->findChild<QComboBox*>(QString::fromLatin1(boxName)), 0, parts};
}

// The tool tip's text as shown (markup read as such), without the breaks it added.
QString longNameTipText(const QString& tip) {
    QString text = tip;
    if (Qt::mightBeRichText(tip)) {
        QTextDocument document;
        document.setHtml(tip);
        text = document.toPlainText();
    }
    return text.remove(QLatin1Char('\n'));
}

}  // namespace

Q_DECLARE_METATYPE(LongNamePlaceMaker)

class LongNamePlacesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testSupport::clearSettings(); }

    void entriesShortenALongNameAndShowItWhole_data() {
        QTest::addColumn<LongNamePlaceMaker>("make");
        QTest::addColumn<QString>("prefix");  // what the place shows before the text
        QTest::addColumn<QString>("text");
        const int limit = static_cast<int>(backend::serialization::kMaxNameLength);
        const QString longName =
            QStringLiteral("Start") + QString(limit - 8, QLatin1Char('N')) + QStringLiteral("End");
        const QString markup = QStringLiteral("<b>") + QString(limit - 3, QLatin1Char('B'));
        const struct {
            const char* place;
            const char* prefix;
            LongNamePlaceMaker make;
        } places[] = {
            {"schema drop-down", "", longNameSchemaDropdown},
            {"import scenario", "",
             [](const QString& t, QTemporaryDir& f) {
                 return longNameImportBox(t, f, "scenarioBox");
             }},
            {"import line", "Flop: ",
             [](const QString& t, QTemporaryDir& f) { return longNameImportBox(t, f, "lineBox"); }},
            {"import variant", "",
             [](const QString& t, QTemporaryDir& f) {
                 return longNameImportBox(t, f, "variantBox");
             }},
        };
        for (const auto& place : places) {
            QTest::newRow(qPrintable(QStringLiteral("%1, short name").arg(place.place)))
                << place.make << QString::fromLatin1(place.prefix) << QStringLiteral("Hero");
            QTest::newRow(qPrintable(QStringLiteral("%1, names' length").arg(place.place)))
                << place.make << QString::fromLatin1(place.prefix) << longName;
            QTest::newRow(qPrintable(QStringLiteral("%1, reads as markup").arg(place.place)))
                << place.make << QString::fromLatin1(place.prefix) << markup;
        }
    }
    void entriesShortenALongNameAndShowItWhole() {
        QFETCH(LongNamePlaceMaker, make);
        QFETCH(QString, prefix);
        QFETCH(QString, text);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const LongNamePlace place = make(text, folder);
        QVERIFY(place.box != nullptr);
        QVERIFY(place.entry < place.box->count());
        const QString whole = prefix + text;
        const QString shown = place.box->itemText(place.entry);
        const QString tip = place.box->itemData(place.entry, Qt::ToolTipRole).toString();
        QCOMPARE(shown, ui::utility::labelHelper::elidedName(whole));
        QVERIFY(shown.size() <= ui::utility::labelHelper::shownNameLength);
        // As narrow as a list of short names.
        QComboBox shortNames;
        shortNames.addItem(QString(ui::utility::labelHelper::shownNameLength, QLatin1Char('N')));
        QVERIFY2(place.box->sizeHint().width() <= shortNames.sizeHint().width(),
                 qPrintable(QString::number(place.box->sizeHint().width())));
        if (shown == whole) {
            QVERIFY(tip.isEmpty());
            return;
        }
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(shown.startsWith(whole.left(5)));
        QVERIFY(shown.endsWith(whole.right(3)));
        QCOMPARE(longNameTipText(tip), whole);
    }
};

CORVANE_QTEST_MAIN(LongNamePlacesTest)
#include "longNamePlacesTest.moc"
