// The range trainer's host and dashboard: the state swap (the old state leaves the layout at once
// and goes at the next turn of the event loop), the load message before the first dashboard, the
// button enables, the buttons that do nothing without what they need, the remembered sorting, and
// the export and import of all sets with their errors.

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "backend/range/tree/treeRangeNode.h"
#include "backend/rangeTrainer/trainerTestSupport.h"
#include "backend/serialization/importLimits.h"
#include "backend/serialization/trainerJson.h"
#include "backend/threading/threadPool.h"
#include "support/fileDialogAnswers.h"
#include "support/fullDisk.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "support/storedSharedValues.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/rangeTrainer/trainingDashboardViewController.h"
#include "ui/view/rangeTrainer/trainingDefinitionViewController.h"
#include "ui/view/rangeTrainer/trainingReportViewController.h"
#include "ui/view/rangeTrainer/trainingTrainingResultViewController.h"
#include "ui/view/rangeTrainer/trainingTrainingViewController.h"
#include "ui/view/rangeTrainer/trainingViewController.h"
#include "ui/view/rangeTrainer/trainingViewControllerStateBase.h"

using namespace trainerTest;
using ui::TrainingDashboardViewController;
using ui::TrainingSessionModel;
using ui::TrainingSetModel;
using ui::TrainingViewController;
using ui::TrainingViewControllerStateBase;
namespace settings = ui::settingsHelper;

namespace {

// A state that counts the theme switches it was told of.
class ProbeState : public TrainingViewControllerStateBase {
public:
    void updateStyle() override { ++styleUpdates; }
    int styleUpdates = 0;
};

// The boxes that appear one after the other, answered in order; what each showed.
struct Box {
    QString title;
    QString text;
};
struct Boxes {
    QList<QMessageBox::StandardButton> answers;
    QList<Box> seen;
    // Runs first when a box shows (before the box's own event loop turns).
    std::function<void()> shown;
};

void answerNext(std::shared_ptr<Boxes> boxes, QWidget* except = nullptr) {
    testSupport::whenModalAppears(
        [boxes](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) return;
            if (boxes->shown) boxes->shown();
            boxes->seen.push_back({box->windowTitle(), box->text()});
            const QMessageBox::StandardButton answer =
                boxes->answers.isEmpty() ? QMessageBox::Ok : boxes->answers.takeFirst();
            if (!boxes->answers.isEmpty()) answerNext(boxes, box);
            if (QAbstractButton* button = box->button(answer)) {
                button->click();
            } else {
                box->reject();
            }
        },
        except);
}

std::shared_ptr<Boxes> answerBoxes(QList<QMessageBox::StandardButton> answers) {
    auto boxes = std::make_shared<Boxes>();
    boxes->answers = std::move(answers);
    answerNext(boxes);
    return boxes;
}

std::unique_ptr<TrainingSet> setOf(const std::string& identifier, const std::string& label,
                                   int scenarios) {
    auto set = std::make_unique<TrainingSet>();
    set->identifier = identifier;
    set->label = label;
    for (int i = 0; i < scenarios; ++i) {
        set->trainingScenarios.push_back(scenarioWith(UTG, {}));
        set->trainingScenarios.back().identifier = identifier + "-" + std::to_string(i);
    }
    return set;
}

std::unique_ptr<TrainingSession> sessionOf(const std::string& set, const std::string& start,
                                           int items) {
    auto session = std::make_unique<TrainingSession>();
    session->dateTime = start;
    session->trainingSet = set;
    session->trainingItems.resize(static_cast<std::size_t>(items));
    return session;
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// A dashboard on its own models: two sets (one without scenarios) and three sessions of the
// first.
struct Fixture {
    explicit Fixture(ui::MainModelController& controller) : sessions(sets) {
        sets.SetTrainingSets({});
        sets.Append(setOf("{full}", "Opening", 2));
        sets.Append(setOf("{empty}", "Nothing yet", 0));
        // Told apart by their numbers of items.
        sessions.Append(sessionOf("{full}", "Mon Dec 7 10:00:00 2026", 1));
        sessions.Append(sessionOf("{full}", "Tue Dec 8 10:00:00 2026", 2));
        sessions.Append(sessionOf("{gone}", "Wed Dec 9 10:00:00 2026", 3));
        dashboard = std::make_unique<TrainingDashboardViewController>(controller, sets, sessions);
    }

    QPushButton* button(const QString& text) const {
        for (auto* b : dashboard->findChildren<QPushButton*>()) {
            if (b->text() == text) return b;
        }
        return nullptr;
    }
    QTableView* setsTable() const { return dashboard->findChildren<QTableView*>().at(0); }
    QTableView* sessionsTable() const { return dashboard->findChildren<QTableView*>().at(1); }
    QSortFilterProxyModel* proxy() const {
        return qobject_cast<QSortFilterProxyModel*>(sessionsTable()->model());
    }
    void selectSet(int row) const { setsTable()->selectRow(row); }

    TrainingSetModel sets;
    TrainingSessionModel sessions;
    std::unique_ptr<TrainingDashboardViewController> dashboard;
};

// The second set of the fixture (which no editor in these tests opens) gets `scenarios` scenarios
// of five ranges, the last with an identifier `padding` bytes long (which no view shows).
void dashboardGrowSets(TrainingSetModel& sets, int scenarios, std::size_t padding) {
    TrainingSet* second = sets.GetTrainingSet(sets.index(1, 0));
    const TrainingScenario scenario = scenarioWith(UTG, {});
    for (int i = 0; i < scenarios; ++i) second->trainingScenarios.push_back(scenario);
    second->trainingScenarios.back().identifier.assign(padding, 'x');
}

// The sets' text as the store and "Export all" have it.
std::string dashboardText(const TrainingSetModel& sets) {
    return backend::serialization::dumpTrainerJson(
        backend::serialization::toJson(sets.GetTrainingSets()));
}

// The ranges of all scenarios, as the import counts them.
int dashboardRangeCount(const TrainingSetModel& sets) {
    int ranges = 0;
    for (const auto& set : sets.GetTrainingSets()) {
        for (const TrainingScenario& scenario : set->trainingScenarios) {
            for (const backend::range::Tree* tree :
                 {&scenario.reactionRangeTree, &scenario.rangeToTrain}) {
                backend::range::forEachRangeNodeChild(
                    &tree->GetRoot(),
                    [&ranges](const backend::range::TreeRangeNode*) { ++ranges; });
            }
        }
    }
    return ranges;
}

QWidget* currentState(TrainingViewController& host) {
    QLayoutItem* item = host.layout()->itemAt(0);
    return item != nullptr ? item->widget() : nullptr;
}

}  // namespace

class TrainingDashboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        testSupport::clearSettings();
        controller = std::make_unique<ui::MainModelController>();
    }
    void init() {
        testSupport::clearSettings();
        QVERIFY(folder.isValid());
    }
    void cleanup() {
        ui::dialogHelper::setCommitAnswer({});
        ui::dialogHelper::setMessageAnswer({});
    }
    void cleanupTestCase() { controller.reset(); }

    // The host starts with a dashboard; a hand-over puts the new state in its place at once and
    // deletes the old one at the next turn of the event loop; the new state can hand over in
    // turn, and a theme switch (the application's, through the style helper, and the host's
    // own) reaches the state shown, only that one.
    void hostSwapsStates() {
        Fixture f(*controller);
        TrainingViewController host(*controller, f.sets, f.sessions);
        QCOMPARE(host.layout()->count(), 1);
        QPointer<QWidget> dashboard = currentState(host);
        QVERIFY(qobject_cast<TrainingDashboardViewController*>(dashboard.data()) != nullptr);
        QCOMPARE(dashboard->parentWidget(), &host);

        auto* probe = new ProbeState;
        QPointer<QWidget> first = probe;
        emit qobject_cast<TrainingViewControllerStateBase*>(dashboard.data())
            ->requestStateChange(probe);
        QCOMPARE(host.layout()->count(), 1);
        QCOMPARE(currentState(host), probe);
        QCOMPARE(probe->parentWidget(), &host);
        QVERIFY(!dashboard.isNull());  // still running the slot that asked
        QVERIFY(dashboard->isHidden());
        QTRY_VERIFY(dashboard.isNull());

        host.updateStyle();
        QCOMPARE(probe->styleUpdates, 1);
        ui::styleHelper::setStyledIcons(ui::styleHelper::Dark);
        QCOMPARE(probe->styleUpdates, 2);

        auto* second = new ProbeState;
        emit probe->requestStateChange(second);
        QCOMPARE(currentState(host), second);
        QTRY_VERIFY(first.isNull());
        host.updateStyle();
        ui::styleHelper::setStyledIcons(ui::styleHelper::Light);
        QCOMPARE(second->styleUpdates, 2);
    }

    // Stored sets that cannot be read: the message comes first, the dashboard once it is closed.
    void loadMessageBeforeTheFirstDashboard() {
        testSupport::storeTrainingSetsText(QStringLiteral("[{\"broken"));
        TrainingSetModel sets;
        TrainingSessionModel sessions(sets);
        QCOMPARE(sets.rowCount(), 1);  // the built-in sets
        int statesWhileShown = -1;
        TrainingViewController* hostSeen = nullptr;
        auto boxes = std::make_shared<Boxes>();
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) return;
            if (boxes->shown) boxes->shown();
            boxes->seen.push_back({box->windowTitle(), box->text()});
            statesWhileShown = hostSeen->layout()->count();
            box->accept();
        });
        TrainingViewController host(*controller, sets, sessions);
        hostSeen = &host;
        QCOMPARE(host.layout()->count(), 0);
        QTRY_COMPARE(host.layout()->count(), 1);
        QCOMPARE(boxes->seen.size(), 1);
        QCOMPARE(statesWhileShown, 0);
        QVERIFY(boxes->seen[0].text.contains(QStringLiteral("could not be read")));
        QVERIFY(qobject_cast<TrainingDashboardViewController*>(currentState(host)) != nullptr);
        // Told once: a second host starts with its dashboard.
        TrainingViewController again(*controller, sets, sessions);
        QCOMPARE(again.layout()->count(), 1);
    }

    void buttonEnables() {
        Fixture f(*controller);
        auto check = [&f](bool set, bool session) {
            for (const char* text : {"Train this", "Remove", "Edit"}) {
                QVERIFY2(f.button(text)->isEnabled() == set, text);
            }
            for (const char* text : {"Add new", "View report", "Export all", "Import all"}) {
                QVERIFY2(f.button(text)->isEnabled(), text);
            }
            QCOMPARE(f.button("View session")->isEnabled(), session);
        };
        check(false, false);
        f.selectSet(0);
        check(true, false);
        f.sessionsTable()->selectRow(1);
        check(true, true);
        f.setsTable()->clearSelection();
        check(false, true);
        // A reset of the sets (an import) takes the selection with it.
        f.selectSet(1);
        f.sets.SetTrainingSetsFromJson(f.sets.DumpTrainingSets());
        check(false, true);
        QVERIFY(f.button("Train this")->isDefault());
    }

    // Without what they need the buttons hand over to nothing and change nothing.
    void buttonsWithoutTheirInputsDoNothing() {
        Fixture f(*controller);
        QSignalSpy handOvers(f.dashboard.get(),
                             &TrainingViewControllerStateBase::requestStateChange);
        f.dashboard->startTrainingSession();  // no selection
        f.selectSet(1);                       // a set without scenarios: says so
        auto told = answerBoxes({QMessageBox::Ok});
        f.button("Train this")->click();
        QCOMPARE(told->seen.size(), 1);
        QCOMPARE(f.sessions.rowCount(), 3);
        f.button("View report")->click();  // a set without sessions
        f.setsTable()->clearSelection();
        f.button("View report")->click();  // no set
        f.button("Edit")->click();
        QCOMPARE(handOvers.count(), 0);
        QCOMPARE(f.sets.rowCount(), 2);
    }

    // "Train this" on a set that can deal nothing says so, naming the set, and records no
    // session; a set that can deal starts one.
    void trainThisSaysWhenNothingCanBeDealt_data() {
        QTest::addColumn<QString>("hero");
        QTest::addColumn<QString>("raiser");
        QTest::addColumn<QString>("raise");
        QTest::addColumn<QString>("toTrain");
        QTest::addColumn<QString>("told");
        QTest::newRow("no scenarios") << ""
                                      << ""
                                      << ""
                                      << ""
                                      << "has no scenarios yet";
        QTest::newRow("reaction ranges all empty") << "UTG"
                                                   << ""
                                                   << ""
                                                   << "random"
                                                   << "Nothing of the training set";
        QTest::newRow("an empty range to train") << "UTG"
                                                 << ""
                                                 << "AA"
                                                 << ""
                                                 << "Nothing of the training set";
        QTest::newRow("reactions outside the range to train") << "UTG"
                                                              << ""
                                                              << "AA"
                                                              << "KK"
                                                              << "Nothing of the training set";
        QTest::newRow("previous actions no seat can follow") << "UTG"
                                                             << "CO"
                                                             << "AA"
                                                             << "random"
                                                             << "Nothing of the training set";
        QTest::newRow("hero in the big blind first-in") << "BB"
                                                        << ""
                                                        << "AA"
                                                        << "random"
                                                        << "Nothing of the training set";
        QTest::newRow("dealable") << "BTN"
                                  << "CO"
                                  << "AA"
                                  << "AA,KK"
                                  << "";
    }
    void trainThisSaysWhenNothingCanBeDealt() {
        QFETCH(QString, hero);
        QFETCH(QString, raiser);
        QFETCH(QString, raise);
        QFETCH(QString, toTrain);
        QFETCH(QString, told);
        Fixture f(*controller);
        auto set = std::make_unique<TrainingSet>();
        set->identifier = "{spot}";
        set->label = "Spot <b>&</b>";
        if (!hero.isEmpty()) {
            std::vector<PlayerAction> previous;
            if (!raiser.isEmpty())
                previous.push_back(act(*positionFromName(raiser.toStdString()), RAISE, 2.5));
            TrainingScenario scenario =
                scenarioWith(*positionFromName(hero.toStdString()), previous, raise.toStdString());
            scenario.identifier = "{spot}-0";
            setRange(scenario.GetRangeNodeToTrain()->GetRange(), toTrain.toStdString());
            set->trainingScenarios.push_back(std::move(scenario));
        }
        f.sets.Append(std::move(set));
        QSignalSpy handOvers(f.dashboard.get(),
                             &TrainingViewControllerStateBase::requestStateChange);
        f.selectSet(2);
        std::shared_ptr<Boxes> boxes = told.isEmpty() ? nullptr : answerBoxes({QMessageBox::Ok});
        f.button("Train this")->click();
        for (int i = 0; i < handOvers.count(); ++i)
            delete handOvers.at(i).at(0).value<TrainingViewControllerStateBase*>();
        if (told.isEmpty()) {
            QCOMPARE(handOvers.count(), 1);
            QCOMPARE(f.sessions.rowCount(), 4);
            return;
        }
        QCOMPARE(boxes->seen.size(), 1);
        QCOMPARE(boxes->seen[0].title, QString("Nothing to train"));
        QVERIFY2(boxes->seen[0].text.contains(told), qPrintable(boxes->seen[0].text));
        QVERIFY2(boxes->seen[0].text.contains("Spot <b>&</b>"), qPrintable(boxes->seen[0].text));
        QCOMPARE(handOvers.count(), 0);
        QCOMPARE(f.sessions.rowCount(), 3);
    }

    // "Import all" tells what the trainer refused or changed of a file's sets: a refusal in the
    // import's error box (the sets kept), changes in a box of their own (the sets replaced).
    void importTellsRefusalsAndChanges_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("told");
        QTest::newRow("three ranges for two actions")
            << QByteArray(
                   R"([{"identifier":"{m}","label":"Mixed","trainingScenarios":[{"actionForReactionRangeIndex":["RAISE","FOLD"],"identifier":"{a}","position":"UTG","previousActions":null,"rangeToTrain":{"children":null,"range":"22+"},"reactionRangeTree":{"children":[{"children":null,"range":"QQ+"},{"children":null,"range":"99-JJ"},{"children":null,"range":"22-88"}],"range":"22+"}}]}])")
            << "Import error"
            << "reaction range 3 have no action";
        QTest::newRow("one range for three actions")
            << QByteArray(
                   R"([{"identifier":"{s}","label":"Short","trainingScenarios":[{"actionForReactionRangeIndex":["RAISE","CALL","FOLD"],"identifier":"{a}","position":"UTG","previousActions":null,"rangeToTrain":{"children":null,"range":"AA,KK,QQ"},"reactionRangeTree":{"children":[{"children":null,"range":"AA"}],"range":"AA,KK,QQ"}}]}])")
            << "Training sets imported"
            << "1 reaction range(s) and 3 action(s)";
        // The reader's tree rules: hands of two reaction ranges shared out, a hand outside the
        // parent range left out.
        QTest::newRow("overlapping reaction ranges")
            << QByteArray(
                   R"([{"identifier":"{s}","label":"Short","trainingScenarios":[{"actionForReactionRangeIndex":["RAISE","CALL","FOLD"],"identifier":"{a}","position":"UTG","previousActions":null,"rangeToTrain":{"children":null,"range":"TT+"},"reactionRangeTree":{"children":[{"children":null,"range":"AA,KK,QQ"},{"children":null,"range":"KK,QQ,JJ"},{"children":null,"range":"QQ,JJ,TT"}],"range":"TT+"}}]}])")
            << "Training sets imported"
            << "reaction range 1 (RAISE) is read as \u201cAA\u201d instead of \u201cQQ+\u201d: "
               "Reaction range 2 (CALL) also holds \u201cKK\u201d and keeps it. Reaction range "
               "3 (FOLD) also holds \u201cQQ\u201d and keeps it.";
        QTest::newRow("a reaction hand outside the parent")
            << QByteArray(
                   R"([{"identifier":"{s}","label":"Short","trainingScenarios":[{"actionForReactionRangeIndex":["RAISE","CALL","FOLD"],"identifier":"{a}","position":"UTG","previousActions":null,"rangeToTrain":{"children":null,"range":"AA,QQ"},"reactionRangeTree":{"children":[{"children":null,"range":"AA"},{"children":null,"range":"QQ"},{"children":null,"range":"JJ"}],"range":"AA,QQ"}}]}])")
            << "Training sets imported"
            << "reaction range 3 (FOLD) is read as no hands instead of \u201cJJ\u201d: "
               "\u201cJJ\u201d is beyond the parent range \u201cAA,QQ\u201d and was left out.";
    }
    void importTellsRefusalsAndChanges() {
        QFETCH(QByteArray, file);
        QFETCH(QString, title);
        QFETCH(QString, told);
        Fixture f(*controller);
        const QString before = f.sets.DumpTrainingSets();
        const QString path = folder.filePath(QString(QTest::currentDataTag()) + ".json");
        writeFile(path, file);
        testSupport::FileDialogAnswers dialogs;
        dialogs.answers << path;
        auto boxes = answerBoxes({QMessageBox::Yes, QMessageBox::Ok});
        f.button("Import all")->click();
        QCOMPARE(boxes->seen.size(), 2);
        QCOMPARE(boxes->seen[1].title, title);
        QVERIFY2(boxes->seen[1].text.contains(told), qPrintable(boxes->seen[1].text));
        QVERIFY2(boxes->seen[1].text.contains("Train UTG first-in"),
                 qPrintable(boxes->seen[1].text));
        if (title == "Import error") {
            QCOMPARE(f.sets.DumpTrainingSets(), before);
        } else {
            QCOMPARE(f.sets.rowCount(), 1);
            QCOMPARE(f.sets.GetTrainingSet(f.sets.index(0, 0))->label, std::string("Short"));
        }
    }

    // "Add new" appends a new set at once and opens its editor; "Edit" opens the selected set's.
    void addAndEditOpenTheSetEditor() {
        Fixture f(*controller);
        QSignalSpy handOvers(f.dashboard.get(),
                             &TrainingViewControllerStateBase::requestStateChange);
        auto editorName = [&handOvers](int i) {
            auto* state = handOvers.at(i).at(0).value<TrainingViewControllerStateBase*>();
            std::unique_ptr<QWidget> owned(state);
            if (qobject_cast<ui::TrainingDefinitionViewController*>(state) == nullptr) {
                return QString("<not an editor>");
            }
            return state->findChild<QLineEdit*>()->text();
        };
        f.button("Add new")->click();
        QCOMPARE(f.sets.rowCount(), 3);
        const TrainingSet* added = f.sets.GetTrainingSet(f.sets.index(2, 0));
        QCOMPARE(added->label, std::string("New training set"));
        QVERIFY(!QUuid::fromString(QString::fromStdString(added->identifier)).isNull());
        QCOMPARE(added->identifier.front(), '{');
        QVERIFY(added->trainingScenarios.empty());
        QCOMPARE(handOvers.count(), 1);
        QCOMPARE(editorName(0), QString("New training set"));
        // Not written yet: the editor's "Save and back" writes the new set.
        QCOMPARE(settings::rememberTrainingSets(), settings::builtInTrainingSets());

        f.selectSet(1);
        f.button("Edit")->click();
        QCOMPARE(handOvers.count(), 2);
        QCOMPARE(editorName(1), QString("Nothing yet"));
    }

    // "Train this" appends a session of the set and hands over to its first item; "View
    // report" to the report; "View session" to the result of the session in the row chosen in
    // the sorted table.
    void trainReportAndSessionHandOver() {
        Fixture f(*controller);
        QSignalSpy handOvers(f.dashboard.get(),
                             &TrainingViewControllerStateBase::requestStateChange);
        auto next = [&handOvers]() {
            return std::unique_ptr<TrainingViewControllerStateBase>(
                handOvers.takeFirst().at(0).value<TrainingViewControllerStateBase*>());
        };
        // Newest first: table row 0 is the session of Wednesday (three items).
        f.sessionsTable()->selectRow(0);
        f.button("View session")->click();
        auto result = next();
        QVERIFY(qobject_cast<ui::TrainingTrainingResultViewController*>(result.get()) != nullptr);
        bool found = false;
        for (auto* label : result->findChildren<QLabel*>()) {
            found = found || label->text().contains("out of <b>3</b>");
        }
        QVERIFY(found);
        f.selectSet(0);
        f.button("Train this")->click();
        QCOMPARE(f.sessions.rowCount(), 4);
        const TrainingSession* started = f.sessions.GetTrainingSession(f.sessions.index(3, 0));
        QCOMPARE(started->trainingSet, std::string("{full}"));
        QVERIFY(!started->dateTime.empty());
        QVERIFY(qobject_cast<ui::TrainingTrainingViewController*>(next().get()) != nullptr);

        f.button("View report")->click();
        QVERIFY(qobject_cast<ui::TrainingReportViewController*>(next().get()) != nullptr);

        QCOMPARE(handOvers.count(), 0);
    }

    void removeAsksFirst() {
        Fixture f(*controller);
        f.selectSet(0);
        auto no = answerBoxes({QMessageBox::No});
        f.button("Remove")->click();
        QCOMPARE(no->seen.size(), 1);
        QCOMPARE(no->seen[0].title, QString("Do you really want to remove this set?"));
        QCOMPARE(f.sets.rowCount(), 2);
        auto yes = answerBoxes({QMessageBox::Yes});
        f.button("Remove")->click();
        QCOMPARE(f.sets.rowCount(), 1);
        QCOMPARE(f.sets.GetTrainingSet(f.sets.index(0, 0))->identifier, std::string("{empty}"));
        QCOMPARE(f.sessions.rowCount(), 3);  // the sessions of the removed set stay
    }

    // An import ("Import all", Yes) and a removal ("Remove", Yes) are stored at once, through the
    // checked write: a new model reads them from the store. When another running copy stored its
    // sets meanwhile, the write asks which to keep, and "Keep mine" stores this window's.
    void importAndRemovalAreStoredAtOnce_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("othersStored");
        for (const char* action : {"import", "remove"}) {
            QTest::addRow("%s", action) << QString(action) << false;
            QTest::addRow("%s, another copy's sets stored", action) << QString(action) << true;
        }
    }
    void importAndRemovalAreStoredAtOnce() {
        QFETCH(QString, action);
        QFETCH(bool, othersStored);
        Fixture f(*controller);
        QAbstractItemModelTester check(&f.sets,
                                       QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.sets.StoreToSettings();
        const auto textOf = [](const std::string& identifier, const std::string& label) {
            TrainingSetModel::Sets sets;
            sets.push_back(setOf(identifier, label, 1));
            return backend::serialization::dumpTrainerJson(backend::serialization::toJson(sets));
        };
        const QString path = folder.filePath("imported.json");
        writeFile(path, QByteArray::fromStdString(textOf("{imported}", "Imported")));
        if (othersStored)
            testSupport::storeTrainingSetsText(
                QString::fromStdString(textOf("{theirs}", "Theirs")));
        QList<QMessageBox::StandardButton> answers{QMessageBox::Yes};
        if (othersStored) answers << QMessageBox::Save;  // "Keep mine"
        auto boxes = answerBoxes(answers);
        testSupport::FileDialogAnswers dialogs;
        dialogs.answers << path;
        if (action == "import") {
            f.button("Import all")->click();
        } else {
            f.selectSet(0);
            f.button("Remove")->click();
        }
        QCOMPARE(boxes->seen.size(), othersStored ? 2 : 1);
        if (othersStored)
            QCOMPARE(boxes->seen[1].title, QStringLiteral("Changed in another Corvane"));
        QCOMPARE(f.sets.rowCount(), 1);
        QCOMPARE(f.sets.GetTrainingSet(f.sets.index(0, 0))->identifier,
                 std::string(action == "import" ? "{imported}" : "{empty}"));
        QVERIFY(settings::unstoredSettings().isEmpty());
        const TrainingSetModel next;
        QCOMPARE(next.DumpTrainingSets(), f.sets.DumpTrainingSets());
    }

    // Sessions another running copy stored while the dashboard was hidden (another tab chosen)
    // show once it is shown again, without a question: this copy changed nothing since.
    void anotherCopysSessionsShowWhenTheDashboardShows() {
        Fixture f(*controller);
        f.sessions.StoreToSettings();
        f.sessions.WaitForStoredSessions();
        int asked = 0;
        ui::dialogHelper::setMessageAnswer([&asked](const ui::dialogHelper::MessageRequest&) {
            ++asked;
            return int(QMessageBox::Cancel);
        });
        f.dashboard->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.dashboard.get()));
        f.dashboard->hide();
        // The other copy's write: a new file in the old one's place.
        std::vector<TrainingSession> theirs;
        for (const char* start : {"Mon Dec 7 10:00:00 2026", "Tue Dec 8 10:00:00 2026",
                                  "Wed Dec 9 10:00:00 2026", "Thu Dec 10 10:00:00 2026"})
            theirs.push_back(*sessionOf("{full}", start, 0));
        const QString file = settings::trainingSessionsFile();
        writeFile(file + ".other",
                  QByteArray::fromStdString(backend::serialization::writeTrainingSessions(theirs)));
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::rename(file + ".other", file));
        QCOMPARE(f.proxy()->rowCount(), 3);
        f.dashboard->show();
        QTRY_COMPARE(f.proxy()->rowCount(), 4);
        QCOMPARE(asked, 0);
    }

    // The sessions table opens with the remembered sorting (date descending at first), and a
    // new sorting outlives the dashboard.
    void sortingSurvivesANewDashboard() {
        {
            Fixture f(*controller);
            QCOMPARE(f.proxy()->sortColumn(), 0);
            QCOMPARE(f.proxy()->sortOrder(), Qt::DescendingOrder);
            f.sessionsTable()->sortByColumn(1, Qt::AscendingOrder);
        }
        QCOMPARE(settings::rememberTrainingSessionTableSorting(),
                 std::make_pair(1, Qt::AscendingOrder));
        Fixture again(*controller);
        QCOMPARE(again.proxy()->sortColumn(), 1);
        QCOMPARE(again.proxy()->sortOrder(), Qt::AscendingOrder);
        QCOMPARE(again.sessionsTable()->horizontalHeader()->sortIndicatorSection(), 1);
    }

    // Export writes UTF-8 that the import reads back to the same sets, also with labels beyond
    // ASCII; the dialogs propose "trainingSets.json" in the last folder.
    void exportThenImportKeepsTheSets() {
        Fixture f(*controller);
        QVERIFY(f.sets.setData(f.sets.index(0, 0), QString::fromUtf8("Öffnen ♠ – 3-bet")));
        settings::memorizeLastFolderByPath(folder.filePath("any.cv2"));
        const QString before = f.sets.DumpTrainingSets();
        const QString path = folder.filePath("exported.json");
        testSupport::FileDialogAnswers dialogs;
        dialogs.answers << path;
        f.button("Export all")->click();
        QCOMPARE(contentsOf(path), before.toUtf8());
        QCOMPARE(dialogs.requests.size(), std::size_t(1));
        QVERIFY(dialogs.requests[0].save);
        // A save dialog, titled as the other exports' are (never "Open").
        QCOMPARE(dialogs.requests[0].caption, QString("Save As"));
        QCOMPARE(dialogs.requests[0].folder, folder.path() + "/trainingSets.json");
        QCOMPARE(dialogs.requests[0].filter,
                 QString("Corvane Training Sets Files (*.json);;All Files (*)"));
        QCOMPARE(dialogs.requests[0].defaultSuffix, QString("json"));

        QVERIFY(f.sets.removeRows(0, 2));
        dialogs.answers << path;
        auto yes = answerBoxes({QMessageBox::Yes});
        f.button("Import all")->click();
        QCOMPARE(yes->seen.size(), 1);
        QCOMPARE(yes->seen[0].title, QString("Do you really want to import these training sets?"));
        QCOMPARE(f.sets.DumpTrainingSets(), before);
        QCOMPARE(f.sets.data(f.sets.index(0, 0)).toString(), QString::fromUtf8("Öffnen ♠ – 3-bet"));

        // Declined: no file is asked for.
        auto no = answerBoxes({QMessageBox::No});
        f.button("Import all")->click();
        QCOMPARE(dialogs.requests.size(), std::size_t(2));
    }

    // What cannot be written or read is reported, and nothing changes.
    void exportAndImportErrors_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("unwritable target") << "unwritable"
                                           << "Export error";
        QTest::newRow("loop of linked folders") << "loop"
                                                << "Export error";
        QTest::newRow("linked folder into a missing one") << "dangling"
                                                          << "Export error";
        QTest::newRow("failed commit") << "commit"
                                       << "Export error";
        QTest::newRow("disk full") << "full"
                                   << "Export error";
        QTest::newRow("unreadable file") << "unreadable"
                                         << "Import error";
        QTest::newRow("not trainer JSON") << "invalid"
                                          << "Import error";
        QTest::newRow("wrong value types") << "types"
                                           << "Import error";
        QTest::newRow("file over the import limit") << "large"
                                                    << "Import error";
        // A text past its bound: the bound's message.
        QTest::newRow("set label of 1,001 characters") << "label"
                                                       << "Import error";
        QTest::newRow("blank megabytes") << "blank"
                                         << "Import error";
        // Nothing in the file never replaces the user's sets.
        QTest::newRow("empty list") << "[]"
                                    << "Import error";
        QTest::newRow("null") << "null"
                              << "Import error";
        QTest::newRow("empty file") << ""
                                    << "Import error";
        QTest::newRow("blank file") << " \n"
                                    << "Import error";
    }
    void exportAndImportErrors() {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        Fixture f(*controller);
        auto check = std::make_unique<QAbstractItemModelTester>(
            &f.sets, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QString before = f.sets.DumpTrainingSets();
        testSupport::FileDialogAnswers dialogs;
        QString path = folder.filePath(QString(QTest::currentDataTag()) + ".json");
        const QByteArray old("old contents");
        std::shared_ptr<Boxes> boxes;
        const bool exporting = kind == "unwritable" || kind == "commit" || kind == "full" ||
                               kind == "loop" || kind == "dangling";
        const bool empty = kind.isEmpty() || kind.trimmed() == "[]" || kind.trimmed() == "null" ||
                           kind.trimmed().isEmpty();
        if (exporting) {
            if (kind == "unwritable") {
                path = folder.filePath("missing/folder/sets.json");
            } else if (kind == "loop" || kind == "dangling") {
                // A loop of linked folders, a linked folder that leads into a missing one.
                const QString link = folder.filePath(kind == "loop" ? "lp" : "in");
                QFile::remove(link);
                QVERIFY(QFile::link(kind == "loop" ? "lp" : "gone/deeper", link));
                path = link + "/sets.json";
            } else if (kind == "full") {
                writeFile(path, old);
            } else {
                writeFile(path, old);
                ui::dialogHelper::setCommitAnswer([](QSaveFile& file) {
                    file.cancelWriting();
                    return file.commit();
                });
            }
            dialogs.answers << path;
            boxes = answerBoxes({QMessageBox::Ok});
            // The disk is full for the export only: from the click until its box shows.
            auto full = std::make_shared<std::optional<testSupport::FullDisk>>();
            boxes->shown = [full] { full->reset(); };
            if (kind == "full") full->emplace();
            f.button("Export all")->click();
            full->reset();
            const bool nothingThere = kind == "unwritable" || kind == "loop" || kind == "dangling";
            QCOMPARE(contentsOf(path), nothingThere ? QByteArray("<missing>") : old);
        } else {
            if (kind == "invalid") writeFile(path, "[{\"identifier\": ");
            if (kind == "types") writeFile(path, "[{\"identifier\":1,\"label\":2}]");
            if (kind == "large") {
                // Valid sets, padded with spaces to one byte over the limit.
                QByteArray text = f.sets.DumpTrainingSets().toUtf8();
                text.append(QByteArray(
                    static_cast<int>(backend::serialization::kMaxImportFileBytes) + 1 - text.size(),
                    ' '));
                writeFile(path, text);
            }
            if (kind == "label") {
                writeFile(path, R"([{"identifier":"i","label":")" + QByteArray(1001, 'l') +
                                    R"(","trainingScenarios":null}])");
            }
            // White space around a list of nothing: no sets.
            if (kind == "blank")
                writeFile(path, QByteArray(8 << 20, ' ') + "[" + QByteArray(8 << 20, '\n') + "]");
            if (kind == "unreadable") path = folder.filePath("no such file.json");
            if (empty) writeFile(path, kind.toUtf8());
            dialogs.answers << path;
            boxes = answerBoxes({QMessageBox::Yes, QMessageBox::Ok});
            f.button("Import all")->click();
        }
        QCOMPARE(boxes->seen.size(), exporting ? 1 : 2);
        QCOMPARE(boxes->seen.back().title, title);
        if (kind == "large") {
            QVERIFY(boxes->seen.back().text.contains("File is too large."));
        } else if (kind == "label") {
            QVERIFY2(boxes->seen.back().text.contains("A name is longer than 1,000 characters."),
                     qPrintable(boxes->seen.back().text));
        } else if (empty || kind == "blank") {
            QVERIFY(boxes->seen.back().text.contains("The file holds no training sets."));
        } else if (kind == "loop" || kind == "dangling" || kind == "unwritable") {
            // Told with the system's cause, as a failed save is.
            QCOMPARE(
                boxes->seen.back().text,
                QStringLiteral("The training sets could not be written to %1: %2.")
                    .arg(QDir::toNativeSeparators(path),
                         QString::fromLocal8Bit(std::strerror(kind == "loop" ? ELOOP : ENOENT))));
        } else if (kind != "invalid" && kind != "types") {
            QVERIFY(boxes->seen.back().text.contains(QDir::toNativeSeparators(path)));
        }
        QCOMPARE(f.sets.DumpTrainingSets(), before);
    }

    // "Import all" of a large file leaves the window free: the file is read on the pool while
    // the dashboard says so and takes no input; then the sets are replaced and the dashboard is
    // usable again. A refused file is reported once it has been read.
    void importRunsOffTheWindow() {
        Fixture f(*controller);
        backend::threading::ThreadPool pool(1);
        f.sets.SetThreadPool(pool);
        const QString path = folder.filePath("many.json");
        TrainingSetModel source;
        source.SetTrainingSets({});
        source.Append(setOf("{many}", "Many", 200));
        const QByteArray text = source.DumpTrainingSets().toUtf8();
        writeFile(path, text);
        const QString before = f.sets.DumpTrainingSets();
        auto* notice = f.dashboard->findChild<QLabel*>("importNotice");
        QVERIFY(notice != nullptr);
        QVERIFY(notice->isHidden());

        std::promise<void> gate;
        std::shared_future<void> opened = gate.get_future().share();
        pool.Post([opened] { opened.wait(); });
        testSupport::FileDialogAnswers dialogs;
        dialogs.answers << path;
        auto yes = answerBoxes({QMessageBox::Yes});
        f.button("Import all")->click();
        QCOMPARE(yes->seen.size(), 1);
        QCOMPARE(f.sets.DumpTrainingSets(), before);
        QVERIFY(!notice->isHidden());
        for (const char* name : {"Import all", "Export all", "Add new", "View report"}) {
            QVERIFY2(!f.button(name)->isEnabled(), name);
        }
        QVERIFY(!f.setsTable()->isEnabled());
        gate.set_value();
        QTRY_VERIFY(!f.sets.IsImportRunning());
        QCOMPARE(f.sets.DumpTrainingSets().toUtf8(), text);
        QVERIFY(notice->isHidden());
        QVERIFY(f.button("Import all")->isEnabled());
        QVERIFY(f.setsTable()->isEnabled());
        QVERIFY(!f.button("Edit")->isEnabled());

        // A file with no sets: reported once read, the sets kept.
        writeFile(path, "[]");
        dialogs.answers << path;
        auto boxes = answerBoxes({QMessageBox::Yes, QMessageBox::Ok});
        f.button("Import all")->click();
        QTRY_COMPARE(boxes->seen.size(), 2);
        QCOMPARE(boxes->seen.back().title, QString("Import error"));
        QVERIFY(boxes->seen.back().text.contains("The file holds no training sets."));
        QCOMPARE(f.sets.DumpTrainingSets().toUtf8(), text);
        QVERIFY(f.button("Import all")->isEnabled());
    }

    // The import reads the text up to the first NUL byte.
    void importStopsAtNul() {
        Fixture f(*controller);
        const QString path = folder.filePath("nul.json");
        QByteArray text = f.sets.DumpTrainingSets().toUtf8();
        f.sets.removeRows(1, 1);
        writeFile(path, text + QByteArray(1, '\0') + "garbage");
        testSupport::FileDialogAnswers dialogs;
        dialogs.answers << path;
        auto yes = answerBoxes({QMessageBox::Yes});
        f.button("Import all")->click();
        QCOMPARE(yes->seen.size(), 1);
        QCOMPARE(f.sets.DumpTrainingSets().toUtf8(), text);
    }

    // The sets grow only as far as "Import all" reads them back. At the limit "Add scenario" and
    // "Add new" are refused with a message and change nothing; just below it they add, and what
    // "Export all" then writes is imported again whole.
    void growthStopsWhereTheImportStops_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("scenarios");
        QTest::addColumn<int>("spareBytes");
        QTest::addColumn<bool>("added");
        // The fixture's sets hold 2 scenarios of 5 ranges; a new scenario brings 5 more.
        const int room = (backend::serialization::kMaxTrainerRanges - 10) / 5;
        QTest::newRow("scenario to the range limit") << "Add scenario" << room - 1 << -1 << true;
        QTest::newRow("scenario beyond the range limit") << "Add scenario" << room << -1 << false;
        // A new set brings no range, but its text: one byte beyond the size limit. (A text at the
        // limit is read: the reader's own check, trainerJsonTest.)
        QTest::newRow("set beyond the size limit") << "Add new" << 1 << 1 << false;
    }
    void growthStopsWhereTheImportStops() {
        QFETCH(QString, edit);
        QFETCH(int, scenarios);
        QFETCH(int, spareBytes);
        QFETCH(bool, added);
        Fixture f(*controller);
        std::size_t padding = 1;
        if (spareBytes >= 0) {
            // Padded so that a new set would end the text spareBytes beyond the limit (the text
            // of a new set, and the comma before it).
            TrainingSet fresh;
            fresh.identifier = QUuid::createUuid().toString().toStdString();
            fresh.label = "New training set";
            const std::size_t newSet =
                backend::serialization::dumpTrainerJson(backend::serialization::toJson(fresh))
                    .size() +
                1;
            dashboardGrowSets(f.sets, scenarios, padding);
            const std::size_t room =
                static_cast<std::size_t>(backend::serialization::kMaxImportFileBytes) -
                dashboardText(f.sets).size();
            padding += room - newSet + static_cast<std::size_t>(spareBytes);
            f.sets.GetTrainingSet(f.sets.index(1, 0))
                ->trainingScenarios.back()
                .identifier.assign(padding, 'x');
        } else {
            dashboardGrowSets(f.sets, scenarios, padding);
        }
        // What changes: the sets and the scenarios of each (the text would take long to compare
        // at the size limit).
        const auto shape = [&f] {
            std::vector<std::size_t> scenarios;
            for (const auto& set : f.sets.GetTrainingSets())
                scenarios.push_back(set->trainingScenarios.size());
            return scenarios;
        };
        const std::vector<std::size_t> before = shape();
        const int rangesBefore = dashboardRangeCount(f.sets);
        QSignalSpy handOvers(f.dashboard.get(),
                             &TrainingViewControllerStateBase::requestStateChange);
        // A box is awaited only where one is due (a wait left armed would take a later box).
        std::shared_ptr<Boxes> boxes = added ? nullptr : answerBoxes({QMessageBox::Ok});
        std::unique_ptr<QWidget> editor;
        if (edit == "Add new") {
            f.button("Add new")->click();
        } else {
            editor = std::make_unique<ui::TrainingDefinitionViewController>(*controller, f.sets,
                                                                            f.sessions, 0);
            for (auto* b : editor->findChildren<QPushButton*>()) {
                if (b->text() == edit) b->click();
            }
        }
        for (int i = 0; i < handOvers.count(); ++i) {
            delete handOvers.at(i).at(0).value<TrainingViewControllerStateBase*>();
        }
        if (!added) {
            QCOMPARE(boxes->seen.size(), 1);
            QVERIFY2(boxes->seen[0].text.contains("more than the program can read back"),
                     qPrintable(boxes->seen[0].text));
            QVERIFY(shape() == before);
            QCOMPARE(handOvers.count(), 0);
            return;
        }
        QVERIFY(shape() != before);
        QCOMPARE(dashboardRangeCount(f.sets), rangesBefore + (edit == "Add new" ? 0 : 5));
        // Written by "Export all", read by the import.
        const QString path = folder.filePath("grown.json");
        testSupport::FileDialogAnswers dialogs;
        dialogs.answers << path;
        f.button("Export all")->click();
        const QByteArray exported = contentsOf(path);
        QVERIFY(exported.toStdString() == dashboardText(f.sets));
        QCOMPARE(backend::serialization::readTrainingSets(exported.toStdString()).size(),
                 f.sets.GetTrainingSets().size());
    }

    // Sets stored by an older version beyond the import's limits are the user's own: they are
    // read whole at the start, nothing is put aside, they do not grow, and "Export all" says why
    // it writes no file that the import would refuse.
    void storeBeyondTheLimitIsRead() {
        const int ranges = backend::serialization::kMaxTrainerRanges + 10;
        QString stored;
        {
            TrainingSetModel older;
            older.SetTrainingSets({});
            older.Append(setOf("{old}", "Kept from before", 0));
            auto& scenarios = older.GetTrainingSet(older.index(0, 0))->trainingScenarios;
            const TrainingScenario scenario = scenarioWith(UTG, {});
            // Each with an identifier of its own, as the editor gives them.
            while (static_cast<int>(scenarios.size()) * 5 < ranges) {
                scenarios.push_back(scenario);
                scenarios.back().identifier = "{old}-" + std::to_string(scenarios.size());
            }
            stored = older.DumpTrainingSets();
        }
        testSupport::storeTrainingSetsText(stored);
        TrainingSetModel sets;
        QCOMPARE(sets.TakeLoadProblem(), QString());
        QCOMPARE(sets.DumpTrainingSets(), stored);
        QCOMPARE(dashboardRangeCount(sets), ranges);

        TrainingSessionModel sessions(sets);
        TrainingDashboardViewController dashboard(*controller, sets, sessions);
        const QString path = folder.filePath("beyond.json");
        testSupport::FileDialogAnswers dialogs;
        dialogs.answers << path;
        auto boxes = answerBoxes({QMessageBox::Ok});
        for (auto* b : dashboard.findChildren<QPushButton*>()) {
            if (b->text() == "Export all") b->click();
        }
        QCOMPARE(boxes->seen.size(), 1);
        QCOMPARE(boxes->seen[0].title, QString("Export error"));
        QVERIFY(boxes->seen[0].text.contains(backend::serialization::kTooManyTrainerRangesMessage));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!sets.ProblemWithNewScenario(sets.index(0, 0)).isEmpty());
        QCOMPARE(sets.DumpTrainingSets(), stored);
    }

private:
    std::unique_ptr<ui::MainModelController> controller;
    QTemporaryDir folder;
};

CORVANE_QTEST_MAIN(TrainingDashboardTest)
#include "trainingDashboardTest.moc"
