// The training set and session models: what they load from the settings (nothing stored, "null",
// stored text, unreadable text kept in a backup), their rows under the model tester as they
// change, the session columns, and the main model controller that owns both.

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>
#include <future>
#include <map>
#include <random>
#include <set>

#include "backend/range/handRangeStringAccessor.h"
#include "backend/rangeTrainer/trainerTestSupport.h"
#include "backend/serialization/trainerJson.h"
#include "backend/threading/threadPool.h"
#include "support/fullDisk.h"
#include "support/heavyRanges.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "support/storedSharedValues.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/settingsQuit.h"

using namespace trainerTest;
using ui::TrainingSessionModel;
using ui::TrainingSetModel;
namespace settings = ui::settingsHelper;

namespace {

using Tester = QAbstractItemModelTester;

std::unique_ptr<Tester> tester(QAbstractItemModel* model) {
    return std::make_unique<Tester>(model, Tester::FailureReportingMode::QtTest);
}

std::unique_ptr<TrainingSet> setNamed(const std::string& identifier, const std::string& label,
                                      int scenarios) {
    auto set = std::make_unique<TrainingSet>();
    set->identifier = identifier;
    set->label = label;
    // Each scenario with an identifier of its own, as the editor gives them.
    for (int i = 0; i < scenarios; ++i) {
        set->trainingScenarios.push_back(scenarioWith(UTG, {}));
        set->trainingScenarios.back().identifier = identifier + "-" + std::to_string(i);
    }
    return set;
}

TrainingItem itemOf(bool successful) {
    TrainingItem item;
    item.dealtHand = "AdKs";
    item.position = BTN;
    item.successful = successful;
    return item;
}

std::unique_ptr<TrainingSession> sessionOf(const std::string& set, std::vector<bool> outcomes,
                                           const QDateTime& start) {
    auto session = std::make_unique<TrainingSession>();
    session->dateTime = start.toString(Qt::TextDate).toStdString();
    session->trainingSet = set;
    for (bool outcome : outcomes) session->trainingItems.push_back(itemOf(outcome));
    return session;
}

QStringList backups(const QString& stem) {
    return QDir(settings::writablePath())
        .entryList({stem + "-unreadable-*.json"}, QDir::Files, QDir::Name);
}

// The one name of after that is not in before.
QString added(const QStringList& before, const QStringList& after) {
    for (const QString& name : after) {
        if (!before.contains(name)) return name;
    }
    return QString();
}

// Sets whose ranges bring just more weight groups than the readers take: scenarios whose range to
// train holds each class at a weight of its own.
QString setsBeyondTheWeightGroupLimit() {
    backend::serialization::Json scenario =
        backend::serialization::toJson(backend::rangeTrainer::TrainingScenario());
    std::string heavy;
    for (int w = 1; w <= 169; ++w) {
        const std::string tag = std::to_string(w / 10) + "." + std::to_string(w % 10);
        heavy += "[" + tag + "]AA[/" + tag + "]";
    }
    scenario["rangeToTrain"]["range"] = heavy;
    std::string text = R"([{"identifier":"{heavy}","label":"Heavy","trainingScenarios":[)";
    const std::string one = scenario.dump();
    for (std::int64_t groups = 0; groups <= backend::serialization::kMaxWeightGroups;
         groups += 170) {
        if (groups > 0) text += ',';
        text += one;
    }
    return QString::fromStdString(text + "]}]");
}

// A scenario in the stored form: the hero, the previous actions ("CO RAISE 2.5;BTN CALL 0"),
// the reaction ranges under a parent range of all hands, their actions and the range to train.
backend::serialization::Json shapeScenario(const std::string& identifier, const std::string& hero,
                                           const std::string& previous,
                                           const std::vector<std::string>& ranges,
                                           const std::vector<std::string>& actions,
                                           const std::string& toTrain = "random") {
    using backend::serialization::Json;
    Json scenario;
    scenario["identifier"] = identifier;
    scenario["position"] = hero;
    scenario["previousActions"] = nullptr;
    for (const QString& part : QString::fromStdString(previous).split(';', Qt::SkipEmptyParts)) {
        const QStringList words = part.split(' ');
        scenario["previousActions"].push_back({{"action", words[1].toStdString()},
                                               {"position", words[0].toStdString()},
                                               {"size", words[2].toDouble()}});
    }
    Json parent{{"range", "random"}, {"children", nullptr}};
    for (const std::string& range : ranges)
        parent["children"].push_back({{"range", range}, {"children", nullptr}});
    scenario["reactionRangeTree"] = parent;
    scenario["rangeToTrain"] = {{"range", toTrain}, {"children", nullptr}};
    scenario["actionForReactionRangeIndex"] = nullptr;
    for (const std::string& action : actions)
        scenario["actionForReactionRangeIndex"].push_back(action);
    return scenario;
}

backend::serialization::Json shapeSet(const std::string& identifier, const std::string& label,
                                      std::vector<backend::serialization::Json> scenarios) {
    backend::serialization::Json set{
        {"identifier", identifier}, {"label", label}, {"trainingScenarios", nullptr}};
    for (auto& scenario : scenarios) set["trainingScenarios"].push_back(std::move(scenario));
    return set;
}

// The hands each action answers right in a scenario of the stored form: the union of the ranges
// listed with it (a range without an action answers nothing).
std::map<std::string, std::string> shapeAnswersOf(const backend::serialization::Json& scenario) {
    std::map<std::string, backend::range::HandRange> unions;
    const auto& actions = scenario["actionForReactionRangeIndex"];
    const auto& ranges = scenario["reactionRangeTree"]["children"];
    for (std::size_t i = 0; actions.is_array() && i < actions.size(); ++i) {
        backend::range::HandRange range;
        if (ranges.is_array() && i < ranges.size())
            setRange(range, ranges[i]["range"].get<std::string>());
        unions[actions[i].get<std::string>()] += range;
    }
    std::map<std::string, std::string> answers;
    for (const auto& [action, range] : unions) {
        if (!range.IsEmpty())
            answers[action] = backend::range::HandRangeStringAccessor(range).GetUserString();
    }
    return answers;
}

// One set of the given scenarios, each with a range to train whose every class has a weight of
// its own (170 weight groups a scenario) and an identifier of its own, so that the sets read back
// as they are.
QString heavySets(const std::string& identifier, int scenarios) {
    backend::serialization::Json scenario =
        backend::serialization::toJson(backend::rangeTrainer::TrainingScenario());
    scenario["rangeToTrain"]["range"] = testSupport::heavyRangeText(7);
    std::string text = R"([{"identifier":")" + identifier + R"(","label":")" + identifier +
                       R"(","trainingScenarios":[)";
    for (int i = 0; i < scenarios; ++i) {
        scenario["identifier"] = identifier + "-" + std::to_string(i);
        text += (i > 0 ? "," : "") + scenario.dump();
    }
    return QString::fromStdString(text + "]}]");
}

QByteArray sessionsFileText() {
    QFile file(settings::trainingSessionsFile());
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return file.readAll();
}

QByteArray fileText(const QString& name) {
    QFile file(QDir(settings::writablePath()).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return file.readAll();
}

}  // namespace

class TrainingModelsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testSupport::clearSettings(); }

    void builtInSetsWithoutStoredText() {
        TrainingSetModel sets;
        auto check = tester(&sets);
        QCOMPARE(sets.rowCount(), 1);
        QCOMPARE(sets.columnCount(), 2);
        QCOMPARE(sets.data(sets.index(0, 0)).toString(), QString("Six-Max Opening Ranges"));
        QCOMPARE(sets.data(sets.index(0, 1)).toString(), QString("5"));
        QCOMPARE(sets.headerData(0, Qt::Horizontal).toString(), QString("Scenario set name"));
        QCOMPARE(sets.headerData(1, Qt::Horizontal).toString(), QString("Number of scenarios"));
        // The name's editor opens with the name; the count is not edited.
        QCOMPARE(sets.data(sets.index(0, 0), Qt::EditRole).toString(),
                 QString("Six-Max Opening Ranges"));
        QVERIFY(!sets.data(sets.index(0, 1), Qt::EditRole).isValid());
        QVERIFY(sets.TakeLoadProblem().isEmpty());
        QCOMPARE(sets.DumpTrainingSets(), settings::builtInTrainingSets());
        TrainingSessionModel sessions(sets);
        QCOMPARE(sessions.rowCount(), 0);
        QVERIFY(sessions.TakeLoadProblem().isEmpty());
    }

    void storedNullHoldsNoSets() {
        testSupport::storeTrainingSetsText("null");
        TrainingSetModel sets;
        QCOMPARE(sets.rowCount(), 0);
        QCOMPARE(sets.DumpTrainingSets(), QString("null"));
    }

    void setRowsChangeUnderTheTester() {
        testSupport::storeTrainingSetsText("null");
        TrainingSetModel sets;
        auto check = tester(&sets);
        sets.Append(setNamed("{a}", "Alpha", 2));
        sets.Append(setNamed("{b}", "Beta", 0));
        sets.Append(setNamed("{a}", "Second alpha", 1));
        QCOMPARE(sets.rowCount(), 3);
        QCOMPARE(sets.GetTrainingSet(std::string("{a}"))->label, std::string("Alpha"));
        QCOMPARE(sets.GetTrainingSet(std::string("{zz}")), nullptr);
        QCOMPARE(sets.GetTrainingSet(sets.index(1, 0))->label, std::string("Beta"));
        QCOMPARE(sets.GetTrainingSet(sets.index(5, 0)), nullptr);
        QCOMPARE(sets.GetTrainingSet(QModelIndex()), nullptr);

        // Renaming: column 0 only, edit role only, announced.
        QSignalSpy changed(&sets, &QAbstractItemModel::dataChanged);
        QVERIFY(sets.flags(sets.index(0, 0)).testFlag(Qt::ItemIsEditable));
        QVERIFY(!sets.flags(sets.index(0, 1)).testFlag(Qt::ItemIsEditable));
        QVERIFY(!sets.setData(sets.index(0, 1), "x"));
        QVERIFY(!sets.setData(sets.index(0, 0), "x", Qt::DisplayRole));
        QVERIFY(sets.setData(sets.index(0, 0), QString::fromUtf8("Ränge ♠")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(sets.data(sets.index(0, 0)).toString(), QString::fromUtf8("Ränge ♠"));
        QVERIFY(sets.setData(sets.index(1, 0), ""));
        QCOMPARE(sets.data(sets.index(1, 0)).toString(), QString());
        // Up to the names' length (trainerJson.h's reader takes no longer label).
        const QString longest(static_cast<int>(backend::serialization::kMaxNameLength), 'l');
        QVERIFY(!sets.setData(sets.index(1, 0), longest + "l"));
        QCOMPARE(sets.data(sets.index(1, 0)).toString(), QString());
        QVERIFY(sets.setData(sets.index(1, 0), longest));
        QCOMPARE(sets.data(sets.index(1, 0)).toString(), longest);

        // A deep copy under a new identifier.
        sets.CopyAndAppend(sets.index(0, 0), "{copy}");
        QCOMPARE(sets.rowCount(), 4);
        TrainingSet* copy = sets.GetTrainingSet(sets.index(3, 0));
        QCOMPARE(copy->identifier, std::string("{copy}"));
        QCOMPARE(copy->trainingScenarios.size(), std::size_t(2));
        setRange(copy->trainingScenarios.front().GetReactionRangeNode(0)->GetRange(), "KK,QQ");
        QCOMPARE(sets.GetTrainingScenarios(sets.index(0, 0))
                     .front()
                     .GetReactionRangeNode(0)
                     ->GetRange()
                     .GetCombinations(),
                 6.0);
        QVERIFY_EXCEPTION_THROWN(sets.GetTrainingScenarios(sets.index(9, 0)), std::out_of_range);

        // Removing: only rows inside the list.
        QVERIFY(!sets.removeRows(3, 2));
        QVERIFY(!sets.removeRows(-1, 1));
        QVERIFY(!sets.removeRows(0, 0));
        QCOMPARE(sets.rowCount(), 4);
        QVERIFY(sets.removeRows(1, 2));
        QCOMPARE(sets.rowCount(), 2);
        QCOMPARE(sets.GetTrainingSet(sets.index(1, 0))->identifier, std::string("{copy}"));
        QCOMPARE(sets.rowCount(sets.index(0, 0)), 0);
        QCOMPARE(sets.columnCount(sets.index(0, 0)), 0);

        // Stored and read back. The copy's scenarios hold the identifiers of the first set's: they
        // are read with new ones, and the start tells so; all else reads back as stored.
        sets.StoreToSettings();
        TrainingSetModel again;
        QCOMPARE(again.rowCount(), 2);
        QVERIFY(again.TakeLoadProblem().isEmpty());
        QVERIFY(again.TakeLoadChanges().contains("the identifier of an earlier scenario"));
        using backend::serialization::Json;
        Json read = Json::parse(again.DumpTrainingSets().toStdString());
        const Json stored = Json::parse(sets.DumpTrainingSets().toStdString());
        for (Json& scenario : read[1]["trainingScenarios"]) {
            for (const Json& first : read[0]["trainingScenarios"])
                QVERIFY(scenario["identifier"] != first["identifier"]);
        }
        QVERIFY(read[1]["trainingScenarios"][0]["identifier"] !=
                read[1]["trainingScenarios"][1]["identifier"]);
        for (std::size_t i = 0; i < 2; ++i) {
            read[1]["trainingScenarios"][i]["identifier"] =
                stored[1]["trainingScenarios"][i]["identifier"];
        }
        QCOMPARE(read, stored);
    }

    void badImportLeavesTheSetsUnchanged() {
        TrainingSetModel sets;
        auto check = tester(&sets);
        const QString before = sets.DumpTrainingSets();
        QSignalSpy reset(&sets, &QAbstractItemModel::modelReset);
        sets.SetTrainingSetsFromJson(QString());
        QCOMPARE(reset.count(), 0);
        std::mt19937 random(5);
        std::string text = before.toStdString();
        int thrown = 0;
        for (int round = 0; round < 300; ++round) {
            std::string mutated = text;
            for (int i = 0; i < 3; ++i) {
                mutated[random() % mutated.size()] = "{}[]\":,0aA"[random() % 10];
            }
            try {
                sets.SetTrainingSetsFromJson(QString::fromStdString(mutated));
                sets.SetTrainingSetsFromJson(before);
            } catch (const backend::serialization::JSONFileContainsInvalidValues&) {
                ++thrown;
            } catch (const nlohmann::json::exception&) {
                ++thrown;
            }
            QCOMPARE(sets.DumpTrainingSets(), before);
        }
        QVERIFY(thrown > 200);
        QVERIFY_EXCEPTION_THROWN(sets.SetTrainingSetsFromJson("{\"label\":1}"),
                                 nlohmann::json::exception);
        QCOMPARE(sets.rowCount(), 1);
    }

    // An import reads on the pool and replaces the sets on the GUI thread once read: while the
    // pool is held up, nothing has changed and the import counts as running. A second import
    // stops the first, whose sets never arrive; a text without sets and a broken text change
    // nothing and say why.
    void importsReadOnThePool() {
        backend::threading::ThreadPool pool(1);
        TrainingSetModel sets;
        auto check = tester(&sets);
        sets.SetThreadPool(pool);
        sets.SetTrainingSets({});
        sets.Append(setNamed("{old}", "Old", 2));
        const QString before = sets.DumpTrainingSets();
        TrainingSetModel source;
        source.SetTrainingSets({});
        source.Append(setNamed("{first}", "First", 1));
        const QByteArray first = source.DumpTrainingSets().toUtf8();
        source.Append(setNamed("{second}", "Second", 3));
        const QByteArray second = source.DumpTrainingSets().toUtf8();
        QSignalSpy finished(&sets, &TrainingSetModel::importFinished);

        // The pool's one thread waits at a gate.
        std::promise<void> gate;
        std::shared_future<void> opened = gate.get_future().share();
        pool.Post([opened] { opened.wait(); });
        sets.StartImport(first);
        sets.StartImport(second);
        QVERIFY(sets.IsImportRunning());
        QCoreApplication::processEvents();
        QCOMPARE(sets.DumpTrainingSets(), before);
        QCOMPARE(finished.count(), 0);
        gate.set_value();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toString(), QString());
        QVERIFY(!sets.IsImportRunning());
        QCOMPARE(sets.DumpTrainingSets().toUtf8(), second);
        // The first import's result, if it was read at all, is never published.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 1);

        const struct {
            QByteArray text;
            QString problem;
        } refused[] = {{"", "The file holds no training sets."},
                       {" \n", "The file holds no training sets."},
                       {"null", "The file holds no training sets."},
                       {"[]", "The file holds no training sets."},
                       {"[{\"identifier\": ", QString()}};
        for (const auto& row : refused) {
            finished.clear();
            sets.StartImport(row.text);
            QTRY_COMPARE(finished.count(), 1);
            const QString problem = finished[0][0].toString();
            QVERIFY2(!problem.isEmpty(), row.text.constData());
            if (!row.problem.isEmpty()) QCOMPARE(problem, row.problem);
            QCOMPARE(sets.DumpTrainingSets().toUtf8(), second);
        }
    }

    void sessionColumns() {
        testSupport::storeTrainingSetsText("null");
        TrainingSetModel sets;
        sets.Append(setNamed("{a}", "Alpha", 1));
        TrainingSessionModel sessions(sets);
        auto check = tester(&sessions);
        QCOMPARE(sessions.columnCount(), 3);
        const QDateTime start(QDate(2026, 12, 13), QTime(10, 15, 30));
        sessions.Append(sessionOf("{a}", {true, false, false}, start));
        sessions.Append(sessionOf("{a}", {true, true, false}, start.addDays(1)));
        sessions.Append(sessionOf("{gone}", {true}, start));
        sessions.Append(sessionOf("", {}, start));
        QCOMPARE(sessions.data(sessions.index(0, 0)).toDateTime(), start);
        QCOMPARE(sessions.data(sessions.index(0, 0)).type(), QVariant::DateTime);
        QCOMPARE(sessions.data(sessions.index(0, 1)).toString(), QString("Alpha"));
        QCOMPARE(sessions.data(sessions.index(0, 2)).toString(), QString("33.3 %"));
        QCOMPARE(sessions.data(sessions.index(1, 2)).toString(), QString("66.7 %"));
        QCOMPARE(sessions.data(sessions.index(2, 1)).toString(), QString());
        QCOMPARE(sessions.data(sessions.index(2, 2)).toString(), QString("100.0 %"));
        QCOMPARE(sessions.data(sessions.index(3, 1)).toString(), QString());
        QCOMPARE(sessions.data(sessions.index(3, 2)).toString(), QString());
        QVERIFY(!sessions.data(sessions.index(0, 2), Qt::EditRole).isValid());
        QCOMPARE(sessions.headerData(0, Qt::Horizontal).toString(),
                 QString("Training session date/time"));
        QCOMPARE(sessions.headerData(1, Qt::Horizontal).toString(), QString("Training scenario"));
        QCOMPARE(sessions.headerData(2, Qt::Horizontal).toString(), QString("Success rate"));

        // A session whose set was removed keeps its set and items across a restart.
        QVERIFY(sets.removeRows(0, 1));
        QCOMPARE(sessions.data(sessions.index(0, 1)).toString(), QString());
        sessions.StoreToSettings();
        sets.StoreToSettings();
        TrainingSetModel restartedSets;
        TrainingSessionModel restarted(restartedSets);
        QCOMPARE(restarted.rowCount(), 4);
        QCOMPARE(restarted.GetTrainingSessions()[0]->trainingSet, std::string("{a}"));
        QCOMPARE(restarted.GetTrainingSessions()[0]->trainingItems.size(), std::size_t(3));
        QCOMPARE(restarted.data(restarted.index(1, 2)).toString(), QString("66.7 %"));

        QVERIFY(!sessions.removeRows(2, 3));
        QVERIFY(sessions.removeRows(0, 2));
        QCOMPARE(sessions.rowCount(), 2);
        QCOMPARE(sessions.GetTrainingSession(sessions.index(2, 0)), nullptr);
        TrainingSessionModel::Sessions replacement;
        replacement.push_back(sessionOf("{a}", {false}, start));
        sessions.SetTrainingSessions(std::move(replacement));
        QCOMPARE(sessions.rowCount(), 1);
        QCOMPARE(sessions.data(sessions.index(0, 2)).toString(), QString("0.0 %"));
    }

    void unreadableStoredTextIsKeptAndToldOnce() {
        const QString garbage = QString::fromUtf8("[{\"label\": \"kaputt ä\"");
        testSupport::storeTrainingSetsText(garbage);
        settings::memorizeTrainingSessions("[{\"dateTime\":\"x\",\"trainingItems\":[{}]}]");
        const QStringList setsBefore = backups("trainingSets");
        const QStringList sessionsBefore = backups("trainingSessions");
        TrainingSetModel sets;
        TrainingSessionModel sessions(sets);
        QCOMPARE(sets.rowCount(), 1);
        QCOMPARE(sets.DumpTrainingSets(), settings::builtInTrainingSets());
        QCOMPARE(sessions.rowCount(), 0);

        const QStringList setsAfter = backups("trainingSets");
        QCOMPARE(setsAfter.size(), setsBefore.size() + 1);
        const QString setBackup = added(setsBefore, setsAfter);
        QCOMPARE(fileText(setBackup), garbage.toUtf8());
        const QString problem = sets.TakeLoadProblem();
        QVERIFY(problem.contains("training sets could not be read"));
        QVERIFY(problem.contains(setBackup));
        QVERIFY(sets.TakeLoadProblem().isEmpty());

        const QStringList sessionsAfter = backups("trainingSessions");
        QCOMPARE(sessionsAfter.size(), sessionsBefore.size() + 1);
        const QString sessionBackup = added(sessionsBefore, sessionsAfter);
        QCOMPARE(fileText(sessionBackup),
                 QByteArray("[{\"dateTime\":\"x\",\"trainingItems\":[{}]}]"));
        QVERIFY(sessions.TakeLoadProblem().contains(sessionBackup));
        QVERIFY(sessions.TakeLoadProblem().isEmpty());

        // The stored text is not replaced until the user saves; a second start keeps another
        // backup beside the first.
        TrainingSetModel second;
        QCOMPARE(backups("trainingSets").size(), setsAfter.size() + 1);
        QCOMPARE(fileText(setBackup), garbage.toUtf8());

        // On a full disk no backup can be kept: none is named, no empty file is left, and the
        // message says that the text stays in the settings file.
        QString problemOnAFullDisk;
        {
            testSupport::FullDisk full;
            TrainingSetModel third;
            problemOnAFullDisk = third.TakeLoadProblem();
        }
        QCOMPARE(backups("trainingSets").size(), setsAfter.size() + 1);
        QVERIFY2(problemOnAFullDisk.startsWith("Your stored training sets could not be read, and "
                                               "no copy of them could be kept"),
                 qPrintable(problemOnAFullDisk));
        QVERIFY2(!problemOnAFullDisk.contains("-unreadable-"), qPrintable(problemOnAFullDisk));
        QVERIFY2(problemOnAFullDisk.contains(QDir::toNativeSeparators(
                     QSettings(QSettings::IniFormat, QSettings::UserScope, settings::organization,
                               settings::application)
                         .fileName())),
                 qPrintable(problemOnAFullDisk));
    }

    // Sets stored by an earlier version whose ranges bring more weight groups than this one
    // reads are not read (gigabytes and minutes): the start says so, naming the limit, keeps the
    // stored text whole in a file and uses the built-in sets meanwhile.
    void storedSetsBeyondTheWeightGroupLimitAreToldAndKept() {
        const QString stored = setsBeyondTheWeightGroupLimit();
        testSupport::storeTrainingSetsText(stored);
        const QStringList before = backups("trainingSets");
        TrainingSetModel sets;
        QCOMPARE(sets.DumpTrainingSets(), settings::builtInTrainingSets());
        const QString backup = added(before, backups("trainingSets"));
        QVERIFY(!backup.isEmpty());
        QCOMPARE(fileText(backup), stored.toUtf8());
        const QString problem = sets.TakeLoadProblem();
        QVERIFY2(problem.contains(backend::serialization::kTooManyWeightGroupsMessage),
                 qPrintable(problem));
        QVERIFY(problem.contains(backup));
        QCOMPARE(settings::rememberTrainingSets(), stored);
    }

    // An import beyond the limit is refused at once with the limit's message: the sets in use
    // and the stored ones stay as they were.
    void importBeyondTheWeightGroupLimitReplacesNothing() {
        testSupport::storeTrainingSetsText("null");
        TrainingSetModel sets;
        sets.SetTrainingSets({});
        sets.Append(setNamed("{old}", "Old", 2));
        sets.StoreToSettings();
        const QString before = sets.DumpTrainingSets();
        QCOMPARE(settings::rememberTrainingSets(), before);
        QSignalSpy finished(&sets, &TrainingSetModel::importFinished);
        sets.StartImport(setsBeyondTheWeightGroupLimit().toStdString());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toString(),
                 QString(backend::serialization::kTooManyWeightGroupsMessage));
        QCOMPARE(sets.DumpTrainingSets(), before);
        QCOMPARE(settings::rememberTrainingSets(), before);
    }

    // The trainer reads only sets it can show, train and report right, by one rule for "Import
    // all" and for the stored sets at the start: a set or scenario it cannot take is refused with
    // a message naming the set and the scenario (the import replaces nothing, the start keeps the
    // stored text in a file and uses the built-in sets); one that only needs ranges or actions
    // without hands added or left out, or new identifiers, is read so and the message says how.
    // Oracles for what is read: three reaction ranges with one action each, every action answers
    // right the same hands as in the file, identifiers unique (the first holder keeping its own),
    // both reads give the same sets, and a second read of them changes nothing.
    void setsTheTrainerCannotTakeAreRefusedOrMended_data() {
        using backend::serialization::Json;
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("told");
        const auto one = [](const std::string& label, Json scenario) {
            return QByteArray::fromStdString(
                Json::array({shapeSet("{set}", label, {std::move(scenario)})}).dump());
        };
        const auto sets = [](std::vector<Json> list) {
            Json value = Json::array();
            for (auto& set : list) value.push_back(std::move(set));
            return QByteArray::fromStdString(value.dump());
        };
        // A "%1" in a label stays as typed in every sentence.
        const QString utg = "Set \u201cMixed %1\u201d, scenario 1 (\u201cTrain UTG first-in\u201d)";
        QTest::newRow("three ranges for two actions")
            << one("Mixed %1",
                   shapeScenario("{a}", "UTG", "", {"QQ+", "99-JJ", "22-88"}, {"RAISE", "FOLD"}))
            << "refused" << QStringList{utg, "reaction range 3 have no action"};
        QTest::newRow("a fourth range holding hands")
            << one("Mixed %1", shapeScenario("{a}", "UTG", "", {"AA", "KK", "QQ", "22"},
                                             {"RAISE", "CALL", "CHECK", "FOLD"}))
            << "refused" << QStringList{utg, "reaction range 4", "takes three"};
        QTest::newRow("an action no button offers")
            << one("Mixed %1",
                   shapeScenario("{a}", "SB", "", {"AA", "KK", "QQ"}, {"RAISE", "CHECK", "FOLD"}))
            << "refused"
            << QStringList{"Set \u201cMixed %1\u201d, scenario 1 (\u201cTrain SB first-in\u201d)",
                           "answered CHECK", "raises, folds, limps"};
        QTest::newRow("a fold before the hero")
            << one("Mixed %1", shapeScenario("{a}", "MP", "UTG FOLD 0", {"AA"}, {"RAISE"}))
            << "refused" << QStringList{"Train MP after UTG folds", "previous actions"};
        QTest::newRow("three previous actions")
            << one("Mixed %1", shapeScenario("{a}", "BB", "UTG RAISE 2.5;CO CALL 0;BTN CALL 0",
                                             {"AA", "KK", "QQ"}, {"RAISE", "CALL", "FOLD"}))
            << "refused" << QStringList{"Train BB after UTG raises to 2.5", "previous actions"};
        // Hands no answer offers, but none of them is ever dealt: taken as they are.
        QTest::newRow("a check range outside the range to train")
            << one("Mixed %1", shapeScenario("{a}", "SB", "", {"AA", "KK", "QQ"},
                                             {"RAISE", "CHECK", "FOLD"}, "AA,QQ"))
            << "kept" << QStringList{};
        // Nothing to deal is no shape fault: "Train this" tells (the editor makes such sets).
        QTest::newRow("an empty range to train")
            << one("Mixed %1", shapeScenario("{a}", "UTG", "", {"AA", "KK", "QQ"},
                                             {"RAISE", "CALL", "FOLD"}, ""))
            << "kept" << QStringList{};
        QTest::newRow("previous actions no seat can follow")
            << one("Mixed %1", shapeScenario("{a}", "UTG", "CO RAISE 2.5", {"AA", "KK", "QQ"},
                                             {"RAISE", "CALL", "FOLD"}))
            << "kept" << QStringList{};
        QTest::newRow("the built-in sets")
            << settings::builtInTrainingSets().toUtf8() << "kept" << QStringList{};
        // The file of the crash in the set editor (one reaction range for three actions).
        QTest::newRow("one range for three actions")
            << one("Short",
                   shapeScenario("{a}", "UTG", "", {"AA"}, {"RAISE", "CALL", "FOLD"}, "AA,KK,QQ"))
            << "mended"
            << QStringList{"Set \u201cShort\u201d, scenario 1 (\u201cTrain UTG first-in\u201d)",
                           "1 reaction range(s) and 3 action(s)", "RAISE, CALL, FOLD"};
        QTest::newRow("two ranges for two actions")
            << one("Mixed %1", shapeScenario("{a}", "CO", "", {"AA", "KK"}, {"RAISE", "FOLD"}))
            << "mended" << QStringList{"2 reaction range(s) and 2 action(s)", "RAISE, FOLD, CALL"};
        QTest::newRow("empty ranges and actions beyond the third")
            << one("Mixed %1", shapeScenario("{a}", "CO", "", {"AA", "", "QQ", "", ""},
                                             {"RAISE", "CALL", "FOLD", "CHECK", "BLIND"}))
            << "mended" << QStringList{"5 reaction range(s) and 5 action(s)", "RAISE, CALL, FOLD"};
        QTest::newRow("no actions for empty ranges")
            << one("Mixed %1", shapeScenario("{a}", "CO", "", {"", ""}, {})) << "mended"
            << QStringList{"2 reaction range(s) and 0 action(s)"};
        const Json utgSpot =
            shapeScenario("{u}", "UTG", "", {"AA", "KK", "QQ"}, {"RAISE", "CALL", "FOLD"});
        const Json coSpot =
            shapeScenario("{u}", "CO", "", {"JJ", "TT", "99"}, {"RAISE", "CALL", "FOLD"});
        QTest::newRow("two sets with one identifier")
            << sets({shapeSet("{same}", "First", {utgSpot}),
                     shapeSet("{same}", "Second",
                              {shapeScenario("{c}", "CO", "", {"JJ"}, {"RAISE", "CALL", "FOLD"})})})
            << "mended"
            << QStringList{"Set \u201cSecond\u201d: the identifier of an earlier set",
                           "1 reaction range(s)"};
        QTest::newRow("two scenarios with one identifier in a set")
            << sets({shapeSet("{set}", "Mixed", {utgSpot, coSpot})}) << "mended"
            << QStringList{
                   "Set \u201cMixed\u201d, scenario 2 (\u201cTrain CO first-in\u201d): the "
                   "identifier of an earlier scenario"};
        QTest::newRow("one scenario identifier in two sets")
            << sets({shapeSet("{one}", "One", {utgSpot}), shapeSet("{two}", "Two", {coSpot})})
            << "mended"
            << QStringList{
                   "Set \u201cTwo\u201d, scenario 1 (\u201cTrain CO first-in\u201d): the "
                   "identifier of an earlier scenario"};
    }
    void setsTheTrainerCannotTakeAreRefusedOrMended() {
        QFETCH(QByteArray, text);
        QFETCH(QString, outcome);
        QFETCH(QStringList, told);
        const auto tells = [&told](const QString& message) {
            for (const QString& part : told)
                QVERIFY2(message.contains(part), qPrintable(message + " lacks: " + part));
        };

        // "Import all" over sets of the user's, stored.
        QString imported;
        {
            TrainingSetModel sets;
            auto check = tester(&sets);
            sets.SetTrainingSets({});
            sets.Append(setNamed("{old}", "Old", 1));
            sets.StoreToSettings();
            const QString before = sets.DumpTrainingSets();
            QSignalSpy finished(&sets, &TrainingSetModel::importFinished);
            sets.StartImport(text.toStdString());
            QCOMPARE(finished.count(), 1);
            const QString problem = finished[0][0].toString();
            const QString changes = sets.TakeImportChanges();
            QVERIFY(sets.TakeImportChanges().isEmpty());
            if (outcome == "refused") {
                QVERIFY(changes.isEmpty());
                tells(problem);
                QCOMPARE(sets.DumpTrainingSets(), before);
                QCOMPARE(settings::rememberTrainingSets(), before);
            } else {
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
                QCOMPARE(changes.isEmpty(), outcome == "kept");
                tells(changes);
                imported = sets.DumpTrainingSets();
                QCOMPARE(settings::rememberTrainingSets(), imported);
            }
        }

        // The same text stored, read at the start.
        testSupport::clearSettings();
        testSupport::storeTrainingSetsText(QString::fromUtf8(text));
        const QStringList backupsBefore = backups("trainingSets");
        TrainingSetModel started;
        const QString problem = started.TakeLoadProblem();
        if (outcome == "refused") {
            QVERIFY(problem.contains("training sets could not be read"));
            tells(problem);
            QCOMPARE(started.DumpTrainingSets(), settings::builtInTrainingSets());
            const QString backup = added(backupsBefore, backups("trainingSets"));
            QCOMPARE(fileText(backup), text);
            QCOMPARE(settings::rememberTrainingSets().toUtf8(), text);
            return;
        }
        // Read whole, with or without changes: the changes are told as such, not as a problem.
        QVERIFY(problem.isEmpty());
        const QString startChanges = started.TakeLoadChanges();
        QCOMPARE(startChanges.isEmpty(), outcome == "kept");
        tells(startChanges);
        QCOMPARE(started.DumpTrainingSets(), imported);
        // Read again: the same sets (the same new identifiers), and unchanged once stored.
        QCOMPARE(TrainingSetModel().DumpTrainingSets(), imported);
        started.StoreToSettings();
        TrainingSetModel again;
        QVERIFY(again.TakeLoadProblem().isEmpty());
        QVERIFY(again.TakeLoadChanges().isEmpty());
        QCOMPARE(again.DumpTrainingSets(), imported);

        using backend::serialization::Json;
        const Json read = Json::parse(imported.toStdString());
        const Json given = Json::parse(text.toStdString());
        QCOMPARE(read.size(), given.size());
        std::set<std::string> setIdentifiers;
        std::set<std::string> scenarioIdentifiers;
        std::set<std::string> firstSetIdentifiers;
        std::set<std::string> firstScenarioIdentifiers;
        for (std::size_t s = 0; s < read.size(); ++s) {
            const Json& set = read[s];
            const Json& givenSet = given[s];
            if (firstSetIdentifiers.insert(givenSet["identifier"].get<std::string>()).second)
                QCOMPARE(set["identifier"], givenSet["identifier"]);
            QVERIFY(setIdentifiers.insert(set["identifier"].get<std::string>()).second);
            QCOMPARE(set["trainingScenarios"].size(), givenSet["trainingScenarios"].size());
            for (std::size_t i = 0; i < set["trainingScenarios"].size(); ++i) {
                const Json& scenario = set["trainingScenarios"][i];
                const Json& givenScenario = givenSet["trainingScenarios"][i];
                QCOMPARE(scenario["reactionRangeTree"]["children"].size(), std::size_t(3));
                QCOMPARE(scenario["actionForReactionRangeIndex"].size(), std::size_t(3));
                QVERIFY(shapeAnswersOf(scenario) == shapeAnswersOf(givenScenario));
                if (firstScenarioIdentifiers.insert(givenScenario["identifier"].get<std::string>())
                        .second)
                    QCOMPARE(scenario["identifier"], givenScenario["identifier"]);
                QVERIFY(
                    scenarioIdentifiers.insert(scenario["identifier"].get<std::string>()).second);
            }
        }
    }

    // The reader keeps the tree rules: reaction ranges that hold the same hands share them out
    // (the later range keeps them), and a reaction hand outside the parent range is left out.
    // Each such change is told with the others, naming set, scenario and range, and what was
    // given up: at an import and at a start from the stored text alike. Once stored, the sets
    // read back without a change.
    void reactionRangeChangesOfTheReaderAreTold_data() {
        using backend::serialization::Json;
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("told");
        const auto one = [](Json scenario) {
            return QByteArray::fromStdString(
                Json::array({shapeSet("{set}", "Overlap", {std::move(scenario)})}).dump());
        };
        const QString where =
            "Set \u201cOverlap\u201d, scenario 1 (\u201cTrain UTG first-in\u201d)";
        QTest::newRow("overlapping reaction ranges")
            << one(shapeScenario("{a}", "UTG", "", {"AA,KK,QQ", "KK,QQ,JJ", "QQ,JJ,TT"},
                                 {"RAISE", "CALL", "FOLD"}))
            << QStringList{"AA", "KK", "TT-QQ"}
            << QStringList{
                   where +
                       ": reaction range 1 (RAISE) is read as \u201cAA\u201d instead of "
                       "\u201cQQ+\u201d: Reaction range 2 (CALL) also holds \u201cKK\u201d "
                       "and keeps it. Reaction range 3 (FOLD) also holds \u201cQQ\u201d and "
                       "keeps it.",
                   where +
                       ": reaction range 2 (CALL) is read as \u201cKK\u201d instead of "
                       "\u201cJJ-KK\u201d: Reaction range 3 (FOLD) also holds "
                       "\u201cJJ-QQ\u201d and keeps it."};
        Json outside =
            shapeScenario("{a}", "UTG", "", {"AA", "QQ", "JJ"}, {"RAISE", "CALL", "FOLD"});
        outside["reactionRangeTree"]["range"] = "AA,QQ";
        QTest::newRow("a reaction hand outside the parent")
            << one(outside) << QStringList{"AA", "QQ", ""}
            << QStringList{
                   where +
                   ": reaction range 3 (FOLD) is read as no hands instead of \u201cJJ\u201d: "
                   "\u201cJJ\u201d is beyond the parent range \u201cAA,QQ\u201d and was "
                   "left out."};
    }
    void reactionRangeChangesOfTheReaderAreTold() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, told);
        const auto check = [&](const QString& message, const TrainingSetModel& sets) {
            QVERIFY2(message.startsWith("The training sets were read with changes"),
                     qPrintable(message));
            for (const QString& sentence : told)
                QVERIFY2(message.contains(sentence), qPrintable(message + "\nlacks: " + sentence));
            QCOMPARE(message.count("\n"), told.size());
            const auto& scenario = sets.GetTrainingSets().at(0)->trainingScenarios.front();
            for (int i = 0; i < kept.size(); ++i) {
                backend::range::HandRange expected;
                setRange(expected, kept[i].toStdString());
                const auto& read =
                    scenario.GetReactionRangeNode(static_cast<std::size_t>(i))->GetRange();
                QCOMPARE(backend::range::HandRangeStringAccessor(read).GetUserString(),
                         backend::range::HandRangeStringAccessor(expected).GetUserString());
            }
        };
        {
            TrainingSetModel sets;
            QSignalSpy finished(&sets, &TrainingSetModel::importFinished);
            sets.StartImport(text.toStdString());
            QCOMPARE(finished.count(), 1);
            QCOMPARE(finished[0][0].toString(), QString());
            check(sets.TakeImportChanges(), sets);
        }
        QVERIFY(TrainingSetModel().TakeLoadProblem().isEmpty());
        testSupport::clearSettings();
        testSupport::storeTrainingSetsText(QString::fromUtf8(text));
        TrainingSetModel started;
        // All of it was read: the changes are no problem of reading.
        QVERIFY(started.TakeLoadProblem().isEmpty());
        check(started.TakeLoadChanges(), started);
        started.StoreToSettings();
        QVERIFY(TrainingSetModel().TakeLoadProblem().isEmpty());
    }

    void controllerOwnsBothModels() {
        testSupport::storeTrainingSetsText("not json");
        {
            ui::MainModelController controller;
            TrainingSetModel* sets = controller.GetTrainingSetModel();
            TrainingSessionModel* sessions = controller.GetTrainingSessionModel();
            QVERIFY(sets != nullptr && sessions != nullptr);
            QCOMPARE(sets->rowCount(), 1);
            QVERIFY(!sets->TakeLoadProblem().isEmpty());
            sessions->Append(sessionOf("{3f6b1c2e-8a4d-4e57-9b61-2d0c7a95e418}", {true, false},
                                       QDateTime::currentDateTime()));
            QCOMPARE(sessions->data(sessions->index(0, 1)).toString(),
                     QString("Six-Max Opening Ranges"));
            sessions->StoreToSettings();
        }
        ui::MainModelController again;
        QCOMPARE(again.GetTrainingSessionModel()->rowCount(), 1);
        QCOMPARE(again.GetTrainingSessionModel()
                     ->data(again.GetTrainingSessionModel()->index(0, 2))
                     .toString(),
                 QString("50.0 %"));
    }

    // The sessions are written on a worker thread: the model's end waits for the write, so what
    // was stored just before the program ends is in the store file; a later store replaces it.
    void sessionsStoredLastAreInTheFileWhenTheModelGoes() {
        testSupport::storeTrainingSetsText("null");
        settings::memorizeTrainingSessions("null");
        const auto storedCount = [] {
            QFile file(settings::trainingSessionsFile());
            return file.open(QIODevice::ReadOnly) ? file.readAll().count("dateTime") : -1;
        };
        {
            TrainingSetModel sets;
            TrainingSessionModel sessions(sets);
            for (int i = 0; i < 300; ++i) {
                sessions.Append(
                    sessionOf("{x}", {true, false, true}, QDateTime::currentDateTime()));
                if (i == 100) sessions.StoreToSettings();
            }
            sessions.StoreToSettings();
        }
        QCOMPARE(storedCount(), 300);
        TrainingSetModel sets;
        TrainingSessionModel restarted(sets);
        QCOMPARE(restarted.rowCount(), 300);
        QVERIFY(restarted.removeRows(0, 299));
        restarted.StoreToSettings();
        restarted.WaitForStoredSessions();
        QCOMPARE(storedCount(), 1);
    }

    // Sessions a full disk kept out of their file are told by the settings notice, which names
    // the training results and the file; they stay in use, and reach the file with the next
    // change of a setting, or through the question at quit once there is room again. The next
    // start has them.
    void sessionsUnstoredOnAFullDiskAreToldAndStoredLater_data() {
        QTest::addColumn<bool>("atQuit");
        QTest::newRow("with the next change") << false;
        QTest::newRow("at quit, retried until there is room") << true;
    }
    void sessionsUnstoredOnAFullDiskAreToldAndStoredLater() {
        QFETCH(bool, atQuit);
        testSupport::storeTrainingSetsText("null");
        settings::memorizeTrainingSessions("null");
        QList<ui::dialogHelper::MessageRequest> asked;
        std::unique_ptr<testSupport::FullDisk> fullAtQuit;
        ui::dialogHelper::setMessageAnswer([&](const ui::dialogHelper::MessageRequest& request) {
            asked.append(request);
            if (request.icon != QMessageBox::Question) return int(QMessageBox::Ok);
            // Room is made before the second retry.
            if (asked.size() == 3) fullAtQuit.reset();
            return int(QMessageBox::Retry);
        });
        QWidget window;
        window.show();
        ui::SettingsWriteNotice notice(&window);
        {
            TrainingSetModel sets;
            TrainingSessionModel sessions(sets);
            sessions.Append(sessionOf("{x}", {true, false}, QDateTime::currentDateTime()));
            {
                testSupport::FullDisk full;
                sessions.StoreToSettings();
                sessions.WaitForStoredSessions();
            }
            QCoreApplication::processEvents();
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked[0].icon, QMessageBox::Warning);
            QCOMPARE(asked[0].title, QString("Settings not stored"));
            QVERIFY2(asked[0].text.contains("the training results"), qPrintable(asked[0].text));
            QVERIFY2(asked[0].text.contains("Corvane2.trainingSessions.json"),
                     qPrintable(asked[0].text));
            QCOMPARE(settings::unstoredSettings(), QStringList{"the training results"});
            QCOMPARE(sessionsFileText(), QByteArray("null"));
            // This run goes on with the session.
            TrainingSessionModel reopened(sets);
            QCOMPARE(reopened.rowCount(), 1);
        }
        if (atQuit) {
            fullAtQuit = std::make_unique<testSupport::FullDisk>();
            QVERIFY(ui::storeSettingsBeforeQuitting());
            QCOMPARE(asked.size(), 3);
            QCOMPARE(asked[1].icon, QMessageBox::Question);
            QVERIFY2(asked[1].text.contains("the training results"), qPrintable(asked[1].text));
        } else {
            settings::memorizeTrainingItemsForSession(12);
            QCOMPARE(asked.size(), 1);
        }
        ui::dialogHelper::setMessageAnswer({});
        QVERIFY(settings::unstoredSettings().isEmpty());
        // The next start reads the file.
        QVERIFY(sessionsFileText().contains("{x}"));
        TrainingSetModel sets;
        TrainingSessionModel restarted(sets);
        QCOMPARE(restarted.rowCount(), 1);
    }

    // Another copy stored heavy sets while this one imported heavy sets of its own: each within
    // the limit, both together beyond it. "Keep both" is refused with the limit's sentence and the
    // question comes again without it; nothing beyond the limit is ever stored, and the answer
    // given then is carried out.
    void keepingBothBeyondTheWeightGroupLimitIsRefused_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("then keep mine") << int(QMessageBox::Save);
        QTest::newRow("then keep the other's") << int(QMessageBox::Discard);
    }
    void keepingBothBeyondTheWeightGroupLimitIsRefused() {
        QFETCH(int, answer);
        TrainingSetModel model;
        model.StoreToSettings();
        const QString theirs = heavySets("{theirs}", 120);
        const QString mine = heavySets("{mine}", 120);
        QVERIFY(!backend::serialization::trainingSetsLimitProblem(theirs.toStdString()));
        QVERIFY(!backend::serialization::trainingSetsLimitProblem(mine.toStdString()));
        testSupport::storeTrainingSetsText(theirs);
        QList<ui::dialogHelper::MessageRequest> asked;
        QStringList storedWhileAsked;
        ui::dialogHelper::setMessageAnswer([&](const ui::dialogHelper::MessageRequest& request) {
            asked << request;
            storedWhileAsked << settings::rememberTrainingSets();
            if (request.title != QStringLiteral("Changed in another Corvane"))
                return int(QMessageBox::Ok);
            return asked.size() == 1 ? int(QMessageBox::SaveAll) : answer;
        });
        QSignalSpy finished(&model, &TrainingSetModel::importFinished);
        model.StartImport(mine.toStdString());
        QTRY_COMPARE(finished.count(), 1);
        ui::dialogHelper::setMessageAnswer({});
        QCOMPARE(finished.first().first().toString(), QString());
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked[0].buttons.testFlag(QMessageBox::SaveAll));
        QVERIFY(!asked[1].buttons.testFlag(QMessageBox::SaveAll));
        QVERIFY2(asked[1].text.startsWith("Both could not be kept: the training sets would"),
                 qPrintable(asked[1].text.left(300)));
        const QString stored = settings::rememberTrainingSets();
        for (const QString& text : storedWhileAsked + QStringList{stored})
            QVERIFY(!backend::serialization::trainingSetsLimitProblem(text.toStdString()));
        QCOMPARE(model.DumpTrainingSets(), stored);
        const QString kept =
            answer == QMessageBox::Save ? QStringLiteral("{mine}") : QStringLiteral("{theirs}");
        QVERIFY(stored.contains(kept));
        QCOMPARE(stored.contains("{mine}") && stored.contains("{theirs}"), false);
    }

    void anotherCopysSetsWaitForTheAnswer_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("keep the other's") << int(QMessageBox::Discard);
        QTest::newRow("keep mine") << int(QMessageBox::Save);
        QTest::newRow("keep both") << int(QMessageBox::SaveAll);
    }

    // Another copy stored its sets while this one changed its own: the real question is open, and
    // the sets are asked to be stored and brought together with the store meanwhile (the window
    // becomes active again). Nothing is written before the answer, nothing is asked twice, and
    // the answer is what the store and the model hold.
    void anotherCopysSetsWaitForTheAnswer() {
        QFETCH(int, answer);
        TrainingSetModel model;
        model.StoreToSettings();
        const QString builtIn = settings::rememberTrainingSets();
        {
            // The other copy: it read the same sets, renamed the first and stored them.
            TrainingSetModel other;
            QVERIFY(other.setData(other.index(0, 0), QStringLiteral("Theirs")));
            other.StoreToSettings();
        }
        const QString theirs = settings::rememberTrainingSets();
        QVERIFY(theirs != builtIn);
        model.Append(setNamed("{6d1e0a4b-2f7c-4c1a-9e3d-5b8f7a2c1d90}", "Mine", 1));
        const QString mine = model.DumpTrainingSets();

        int asked = 0;
        QString storedWhileAsking;
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) return;
            ++asked;
            QCOMPARE(box->windowTitle(), QStringLiteral("Changed in another Corvane"));
            model.StoreToSettings();
            model.SyncWithStore();
            QCoreApplication::processEvents();
            storedWhileAsking = settings::rememberTrainingSets();
            box->button(QMessageBox::StandardButton(answer))->click();
        });
        model.StoreToSettings();
        QCOMPARE(asked, 1);
        QCOMPARE(storedWhileAsking, theirs);
        QCoreApplication::processEvents();
        const QString stored = settings::rememberTrainingSets();
        QCOMPARE(model.DumpTrainingSets(), stored);
        switch (answer) {
            case QMessageBox::Discard:
                QCOMPARE(stored, theirs);
                break;
            case QMessageBox::Save:
                QCOMPARE(stored, mine);
                break;
            default:
                // The other's sets, then this copy's that they lack.
                QVERIFY(stored.startsWith(theirs.left(theirs.size() - 1)));
                QVERIFY(stored.contains(QStringLiteral("Mine")));
                break;
        }
        // The answer is the base of this copy's next writes: nothing is asked or written again.
        model.StoreToSettings();
        model.SyncWithStore();
        QCoreApplication::processEvents();
        QCOMPARE(asked, 1);
        QCOMPARE(settings::rememberTrainingSets(), stored);
    }
};

CORVANE_QTEST_MAIN(TrainingModelsTest)
#include "trainingModelsTest.moc"
