// Stored values the program cannot read (the range tree, the board-hit schemas, the training sets,
// the training sessions) are told at start in one box once the main window shows, whichever part
// of it is open, naming the file each text was kept in before anything wrote the value again;
// the next start says nothing.

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>
#include <memory>

#include "backend/rangeTrainer/trainingScenario.h"
#include "backend/serialization/nameLimit.h"
#include "backend/serialization/trainerJson.h"
#include "mainViewTestSupport.h"
#include "support/heavyRanges.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "support/storedSharedValues.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/unreadableTextBackup.h"

using mainViewTest::MainWindow;

namespace {

// A value stored as the program cannot read it, and the start name of the file that keeps it.
struct UnreadableValue {
    QString stem;
    QString text;
};

const QString rangeTreeText = QStringLiteral("<CorvaneTree><folder name=\"broken");
const QString setsText = QStringLiteral("[{\"identifier\": \"cut sh");
const QString sessionsText = QStringLiteral("[{\"dateTime\": 7");
const QString schemasText = QStringLiteral("{{ not json");

// A schema list of three: "Default", one the reader refuses (a label past the name bound) and
// "Mine".
QString schemasWithOneUnreadable() {
    const ui::BoardHitGroupSchemaModel::GroupSchema standard = ui::standardGroupSchema();
    return QString::fromStdString(ui::exportGroupSchemasToJson(
        {standard,
         {QString(int(backend::serialization::kMaxNameLength) + 1, QLatin1Char('n')),
          standard.schema, false},
         {QStringLiteral("Mine"), standard.schema, false}}));
}

// The native store as the row "settings file cut short" left it: ended inside its last line.
QByteArray& cutNativeStore() {
    static QByteArray bytes;
    return bytes;
}

// The native store, written whole, is cut inside its last line with no last good copy beside it,
// and found so by the start's check.
void cutNativeStoreShort() {
    ui::settingsHelper::memorizeLayoutFirstShown(true);
    ui::settingsHelper::memorizeDarkMode(false);
    const QString file =
        QSettings(ui::settingsHelper::organization, ui::settingsHelper::application).fileName();
    QFile store(file);
    QVERIFY(store.open(QIODevice::ReadOnly));
    const QByteArray whole = store.readAll();
    store.close();
    QVERIFY(whole.endsWith("\n") && whole.size() > 8);
    cutNativeStore() = whole.left(whole.size() - 3);
    QFile::remove(file + QStringLiteral(".lastgood"));
    QVERIFY(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(store.write(cutNativeStore()), qint64(cutNativeStore().size()));
    store.close();
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(".*was cut short and has no last good copy.*"));
    QVERIFY(!ui::settingsHelper::recoverStoresCutShort());
}

// The user's training sets, stored after the range tree's line in the INI store.
QString usersTrainingSets() {
    return ui::settingsHelper::builtInTrainingSets().replace(
        QStringLiteral("\"label\":\"Six-Max Opening Ranges\""),
        QStringLiteral("\"label\":\"Mine\""));
}

// The INI store with the range tree's line cut inside its quote (the rest of the file as it was,
// the user's training sets after it), without a last good copy; the bytes go to cutNativeStore.
void cutTreeLineInsideItsQuote() {
    testSupport::storeRangeTreeText(rangeTreeText);
    testSupport::storeTrainingSetsText(usersTrainingSets());
    const QString file = ui::unreadableTextBackup::storeFile();
    QFile store(file);
    QVERIFY(store.open(QIODevice::ReadOnly));
    QByteArray bytes = store.readAll();
    store.close();
    const int line = bytes.indexOf("customRangeTree=\"");
    const int lineEnd = bytes.indexOf('\n', line);
    QVERIFY(line >= 0 && lineEnd > line + 20 && bytes.indexOf("trainingSets=") > lineEnd);
    bytes.remove(line + 20, lineEnd - line - 20);
    cutNativeStore() = bytes;
    QFile::remove(file + QStringLiteral(".lastgood"));
    QVERIFY(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(store.write(bytes), qint64(bytes.size()));
    store.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*holds lines that run on.*"));
    QVERIFY(!ui::settingsHelper::recoverStoresCutShort());
}

void storeUnreadable(const QString& kind) {
    if (kind == "settings file cut short") cutNativeStoreShort();
    if (kind == "tree line cut inside its quote") cutTreeLineInsideItsQuote();
    if (kind == "range tree") testSupport::storeRangeTreeText(rangeTreeText);
    if (kind == "board-hit schemas") testSupport::storeBoardHitSchemasText(schemasText);
    if (kind == "one board-hit schema")
        testSupport::storeBoardHitSchemasText(schemasWithOneUnreadable());
    if (kind == "training sets") testSupport::storeTrainingSetsText(setsText);
    if (kind == "training sessions") ui::settingsHelper::memorizeTrainingSessions(sessionsText);
}

// The files of the application-data folder whose names start with the stem.
QStringList keptFiles(const QString& stem) {
    QDir folder(ui::settingsHelper::writablePath());
    QStringList files;
    for (const QString& name :
         folder.entryList({stem + QStringLiteral("-unreadable-*")}, QDir::Files, QDir::Name))
        files << folder.filePath(name);
    return files;
}

QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Notes the title of every real message box (which must not come: the program's boxes go through
// the message seam) and closes it, as long as the list lives.
void unreadableValuesCatchRealBoxes(std::weak_ptr<QStringList> titles) {
    testSupport::whenModalAppears([titles](QWidget* modal) {
        if (const std::shared_ptr<QStringList> list = titles.lock()) {
            *list << modal->windowTitle();
            unreadableValuesCatchRealBoxes(titles);
        }
    });
}

// Starts the program's window on the stores as they are and shows it; the warnings it asked
// through the message seam.
struct Start {
    QList<ui::dialogHelper::MessageRequest> asked;
    std::shared_ptr<QStringList> realBoxes = std::make_shared<QStringList>();
    std::unique_ptr<MainWindow> w;

    Start() {
        ui::dialogHelper::setMessageAnswer([this](const ui::dialogHelper::MessageRequest& request) {
            asked << request;
            return int(QMessageBox::Ok);
        });
        unreadableValuesCatchRealBoxes(realBoxes);
        w = std::make_unique<MainWindow>();
        w->window->show();
    }
    ~Start() {
        w.reset();
        ui::dialogHelper::setMessageAnswer({});
    }
};

// What the file kept for the stem holds: the text stored for that value.
QString keptText(const QString& stem, const QStringList& kinds) {
    if (stem == "customRangeTree") return rangeTreeText;
    if (stem == "trainingSets") return setsText;
    if (stem == "trainingSessions") return sessionsText;
    if (stem == "Corvane2") return QString::fromUtf8(cutNativeStore());
    return kinds.contains("one board-hit schema") ? schemasWithOneUnreadable() : schemasText;
}

}  // namespace

class UnreadableStoredValuesTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        testSupport::clearSettings();
        for (const QString& stem : {"customRangeTree", "boardHitSchemas", "trainingSets",
                                    "trainingSessions", "Corvane2"}) {
            for (const QString& file : keptFiles(stem)) QFile::remove(file);
        }
    }

    void toldOnceAtStart_data() {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("stems");  // of the files named, in the box's order
        QTest::newRow("nothing unreadable") << QStringList() << QStringList();
        QTest::newRow("range tree") << QStringList{"range tree"} << QStringList{"customRangeTree"};
        QTest::newRow("board-hit schemas")
            << QStringList{"board-hit schemas"} << QStringList{"boardHitSchemas"};
        QTest::newRow("one board-hit schema")
            << QStringList{"one board-hit schema"} << QStringList{"boardHitSchemas"};
        QTest::newRow("training sets")
            << QStringList{"training sets"} << QStringList{"trainingSets"};
        QTest::newRow("training sessions")
            << QStringList{"training sessions"} << QStringList{"trainingSessions"};
        // A settings file with no earlier copy to put back, cut inside a line: told like the
        // values, instead of starting over silently (the window layout, the first start's
        // question).
        QTest::newRow("settings file cut short")
            << QStringList{"settings file cut short"} << QStringList{"Corvane2"};
        // A line cut inside its quote would take the lines after it into its value: the whole
        // file is kept and named, and the training sets after that line are read.
        QTest::newRow("tree line cut inside its quote")
            << QStringList{"tree line cut inside its quote"} << QStringList{"Corvane2"};
        QTest::newRow("all of them")
            << QStringList{"range tree", "board-hit schemas", "training sets", "training sessions"}
            << QStringList{"customRangeTree", "boardHitSchemas", "trainingSets",
                           "trainingSessions"};
    }
    void toldOnceAtStart() {
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, stems);
        for (const QString& kind : kinds) storeUnreadable(kind);
        QMap<QString, QString> firstKept;  // by stem
        {
            Start start;
            QVERIFY(QTest::qWaitForWindowExposed(start.w->window.get()));
            if (!kinds.isEmpty()) QTRY_COMPARE(start.asked.size(), 1);
            MainWindow::settle();
            QCOMPARE(start.asked.size(), kinds.isEmpty() ? 0 : 1);
            QCOMPARE(*start.realBoxes, QStringList());
            if (!kinds.isEmpty()) {
                const ui::dialogHelper::MessageRequest& box = start.asked.first();
                QCOMPARE(box.icon, QMessageBox::Warning);
                QCOMPARE(box.title, QStringLiteral("Stored data could not be read"));
                // Each file named once, in the order of the values, holding the stored text.
                int at = 0;
                for (const QString& stem : stems) {
                    const QStringList kept = keptFiles(stem);
                    QCOMPARE(kept.size(), 1);
                    const int named = box.text.indexOf(QDir::toNativeSeparators(kept.first()));
                    QVERIFY2(named > at, qPrintable(box.text));
                    at = named;
                    QCOMPARE(fileText(kept.first()), keptText(stem, kinds));
                    firstKept[stem] = kept.first();
                }
                if (kinds.contains("one board-hit schema")) {
                    // Counted as one, and named by its row (its label cannot be read).
                    QVERIFY2(box.text.contains("A stored board-hit schema that could not be read "
                                               "is left out: the schema in row 2."),
                             qPrintable(box.text));
                    // The readable schema is shown.
                    QStringList labels;
                    for (const auto& schema :
                         start.w->controller->GetBoardHitGroupSchemaModel()->GetSchemas())
                        labels << schema.label;
                    QCOMPARE(labels, (QStringList{"Default", "Mine"}));
                }
                if (kinds.contains("tree line cut inside its quote")) {
                    QVERIFY2(box.text.contains(
                                 "The settings file " +
                                 QDir::toNativeSeparators(ui::unreadableTextBackup::storeFile()) +
                                 " held lines Corvane could not read"),
                             qPrintable(box.text));
                    QCOMPARE(ui::settingsHelper::rememberTrainingSets(), usersTrainingSets());
                }
                if (kinds.contains("settings file cut short")) {
                    const QString file =
                        QSettings(ui::settingsHelper::organization, ui::settingsHelper::application)
                            .fileName();
                    QVERIFY2(box.text.contains("The settings file " +
                                               QDir::toNativeSeparators(file) + " was cut short"),
                             qPrintable(box.text));
                }
            }
        }
        // The range tree and the schemas were stored again once kept: the next start has nothing
        // to tell of them. The trainer's stores keep their text until the trainer writes them:
        // the next start keeps it again and tells it, naming the new file.
        QStringList toldAgain;
        for (const QString& stem : stems) {
            if (stem.startsWith("training")) toldAgain << stem;
        }
        Start next;
        QVERIFY(QTest::qWaitForWindowExposed(next.w->window.get()));
        if (!toldAgain.isEmpty()) QTRY_COMPARE(next.asked.size(), 1);
        MainWindow::settle();
        QCOMPARE(next.asked.size(), toldAgain.isEmpty() ? 0 : 1);
        QCOMPARE(*next.realBoxes, QStringList());
        for (const QString& stem : stems) {
            const QStringList kept = keptFiles(stem);
            QCOMPARE(kept.size(), toldAgain.contains(stem) ? 2 : 1);
            for (const QString& file : kept) {
                QCOMPARE(fileText(file), keptText(stem, kinds));
                QCOMPARE(!toldAgain.isEmpty() &&
                             next.asked.first().text.contains(QDir::toNativeSeparators(file)),
                         file != firstKept.value(stem));
            }
        }
    }

    // Stored training sets that were all read, but changed by the trainer's rules (hands of two
    // reaction ranges shared out), are no stored data that could not be read: their changes come
    // in a box of the trainer's own, and a real read failure beside them still in its box.
    void storedSetsReadWithChangesAreNoReadFailure_data() {
        QTest::addColumn<bool>("treeUnreadable");
        QTest::newRow("changes alone") << false;
        QTest::newRow("changes and an unreadable range tree") << true;
    }
    void storedSetsReadWithChangesAreNoReadFailure() {
        QFETCH(bool, treeUnreadable);
        if (treeUnreadable) storeUnreadable("range tree");
        testSupport::storeTrainingSetsText(QString::fromUtf8(
            R"([{"identifier":"{s}","label":"Short","trainingScenarios":[{"actionForReactionRangeIndex":["RAISE","CALL","FOLD"],"identifier":"{a}","position":"UTG","previousActions":null,"rangeToTrain":{"children":null,"range":"TT+"},"reactionRangeTree":{"children":[{"children":null,"range":"AA,KK,QQ"},{"children":null,"range":"KK,QQ,JJ"},{"children":null,"range":"QQ,JJ,TT"}],"range":"TT+"}}]}])"));
        Start start;
        QVERIFY(QTest::qWaitForWindowExposed(start.w->window.get()));
        const int boxes = treeUnreadable ? 2 : 1;
        QTRY_COMPARE(start.asked.size(), boxes);
        MainWindow::settle();
        QCOMPARE(start.asked.size(), boxes);
        QCOMPARE(*start.realBoxes, QStringList());
        const ui::dialogHelper::MessageRequest& changes = start.asked.last();
        QCOMPARE(changes.title, QStringLiteral("Range Training"));
        QVERIFY2(changes.text.startsWith("The training sets were read with changes"),
                 qPrintable(changes.text));
        QVERIFY2(changes.text.contains("Reaction range 2 (CALL) also holds \u201cKK\u201d and "
                                       "keeps it. Reaction range 3 (FOLD) also holds "
                                       "\u201cQQ\u201d and keeps it."),
                 qPrintable(changes.text));
        QVERIFY(!changes.text.contains("could not read"));
        if (treeUnreadable) {
            const ui::dialogHelper::MessageRequest& failure = start.asked.first();
            QCOMPARE(failure.title, QStringLiteral("Stored data could not be read"));
            QVERIFY(!failure.text.contains("read with changes"));
        }
    }

    // Another running copy stores training sets this one cannot read (broken, or beyond the
    // weight-group limit); when this copy reads the store again (it becomes active), it says so
    // in the start's box, naming the file that keeps the text, and uses the built-in sets.
    void storedSetsUnreadableWhenReadAgainAreTold_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("broken") << setsText;
        std::string heavy = R"([{"identifier":"h","label":"h","trainingScenarios":[)";
        backend::serialization::Json scenario =
            backend::serialization::toJson(backend::rangeTrainer::TrainingScenario());
        scenario["rangeToTrain"]["range"] =
            testSupport::inFractionsForm(testSupport::heavyRangeText(5));
        for (int i = 0; i < 240; ++i) heavy += (i > 0 ? "," : "") + scenario.dump();
        QTest::newRow("beyond the weight-group limit, with fractions")
            << QString::fromStdString(heavy + "]}]");
    }
    void storedSetsUnreadableWhenReadAgainAreTold() {
        QFETCH(QString, stored);
        Start start;
        QVERIFY(QTest::qWaitForWindowExposed(start.w->window.get()));
        MainWindow::settle();
        QCOMPARE(start.asked.size(), 0);
        testSupport::storeTrainingSetsText(stored);
        start.w->controller->GetTrainingSetModel()->SyncWithStore();
        QTRY_COMPARE(start.asked.size(), 1);
        MainWindow::settle();
        QCOMPARE(start.asked.size(), 1);
        QCOMPARE(*start.realBoxes, QStringList());
        const ui::dialogHelper::MessageRequest& box = start.asked.first();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.title, QStringLiteral("Stored data could not be read"));
        const QStringList kept = keptFiles("trainingSets");
        QCOMPARE(kept.size(), 1);
        QVERIFY2(box.text.contains(QDir::toNativeSeparators(kept.first())), qPrintable(box.text));
        QCOMPARE(fileText(kept.first()), stored);
        QCOMPARE(start.w->controller->GetTrainingSetModel()->DumpTrainingSets(),
                 ui::settingsHelper::builtInTrainingSets());
    }
};

CORVANE_QTEST_MAIN(UnreadableStoredValuesTest)
#include "unreadableStoredValuesTest.moc"
