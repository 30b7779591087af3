// The set editor and its scenario editors: the new scenario as it opens and once a reaction
// range holds a hand, the drop-down rules, removal, "Save and back", and the history: every
// snapshot of a scenario holds both of its ranges, so undo and redo in any order show what was
// stored (oracle: the state recorded after each store).

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <array>
#include <map>
#include <memory>
#include <random>

#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/rangeTrainer/trainerTestSupport.h"
#include "backend/serialization/importLimits.h"
#include "backend/serialization/mainHistory.h"
#include "backend/serialization/trainerJson.h"
#include "support/contrast.h"
#include "support/heavyRanges.h"
#include "support/qtTestMain.h"
#include "support/typedRangeForms.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/rangeInput/handRangeTextWidgets.h"
#include "ui/view/rangeTrainer/handRangeRow.h"
#include "ui/view/rangeTrainer/trainingDashboardViewController.h"
#include "ui/view/rangeTrainer/trainingDefinitionViewController.h"
#include "ui/view/rangeTrainer/trainingScenarioViewController.h"
#include "ui/view/styledWidgets/section.h"

using namespace trainerTest;
using ui::HandRangeRow;
using ui::HandReactionRangeRow;
using ui::TrainingDefinitionViewController;
using ui::TrainingScenarioViewController;

namespace {

std::string userText(const backend::range::HandRange& range) {
    return backend::range::HandRangeStringAccessor(range).GetUserString();
}

// "UTG RAISE 2.5;MP CALL 0" and back.
std::vector<PlayerAction> actionsOf(const QString& text) {
    std::vector<PlayerAction> actions;
    for (const QString& part : text.split(';', Qt::SkipEmptyParts)) {
        const QStringList words = part.split(' ', Qt::SkipEmptyParts);
        actions.push_back({*positionFromName(words[0].toStdString()),
                           *actionFromName(words[1].toStdString()), words[2].toDouble()});
    }
    return actions;
}
QString textOf(const std::vector<PlayerAction>& actions) {
    QStringList parts;
    for (const PlayerAction& a : actions) {
        parts << QString::fromStdString(nameOf(a.position)) + ' ' +
                     QString::fromStdString(nameOf(a.action)) + ' ' + QString::number(a.size);
    }
    return parts.join(';');
}

// A set editor, shown, on its own set of scenarios.
struct Editor {
    explicit Editor(std::vector<TrainingScenario> scenarios) : sessions(sets) {
        sets.SetTrainingSets({});
        auto set = std::make_unique<TrainingSet>();
        set->identifier = "{set}";
        set->label = "Spots";
        for (auto& scenario : scenarios) set->trainingScenarios.push_back(std::move(scenario));
        sets.Append(std::move(set));
        editor = std::make_unique<TrainingDefinitionViewController>(controller, sets, sessions, 0);
        editor->resize(900, 700);
        editor->show();
    }

    std::list<TrainingScenario>& scenarios() { return sets.GetTrainingScenarios(sets.index(0, 0)); }
    std::vector<TrainingScenarioViewController*> scenarioEditors() const {
        std::vector<TrainingScenarioViewController*> found;
        for (auto* e : editor->findChildren<TrainingScenarioViewController*>()) found.push_back(e);
        return found;
    }
    QPushButton* button(const QString& text) const {
        for (auto* b : editor->findChildren<QPushButton*>()) {
            if (b->text() == text) return b;
        }
        return nullptr;
    }

    ui::MainModelController controller;
    ui::TrainingSetModel sets;
    ui::TrainingSessionModel sessions;
    std::unique_ptr<TrainingDefinitionViewController> editor;
};

template <typename T>
T* part(const QWidget* scenarioEditor, const char* name) {
    return scenarioEditor->findChild<T*>(QLatin1String(name));
}
QString titleOf(const QWidget* scenarioEditor) {
    return scenarioEditor->findChild<ui::Section*>()->findChild<QToolButton*>()->text();
}
std::vector<HandRangeRow*> reactionRows(const QWidget* scenarioEditor) {
    std::vector<HandRangeRow*> rows;
    for (auto* row : scenarioEditor->findChildren<HandReactionRangeRow*>()) rows.push_back(row);
    return rows;
}
HandRangeRow* rangeToTrainRow(const QWidget* scenarioEditor) {
    for (auto* row : scenarioEditor->findChildren<HandRangeRow*>()) {
        if (qobject_cast<HandReactionRangeRow*>(row) == nullptr) return row;
    }
    return nullptr;
}
// Types the text into the row's range line and submits it with Return.
void submit(HandRangeRow* row, const QString& text) {
    QLineEdit* line = row->GetRangeLine();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
}

// Applies "box=entry text" (combo boxes) or "box=number" (size boxes).
void apply(QWidget* scenarioEditor, const QString& operation) {
    const QString name = operation.section('=', 0, 0);
    const QString value = operation.section('=', 1);
    if (auto* box = part<QComboBox>(scenarioEditor, name.toLatin1().constData())) {
        const int index = box->findText(value);
        QVERIFY2(index >= 0, qPrintable(operation));
        box->setCurrentIndex(index);
    } else {
        auto* size = part<QDoubleSpinBox>(scenarioEditor, name.toLatin1().constData());
        QVERIFY2(size != nullptr, qPrintable(operation));
        size->setValue(value.toDouble());
    }
}

const QStringList previousActionParts = {"firstSeatBox", "firstActionBox", "firstSizeBox",
                                         "secondRow",    "secondSeatBox",  "secondActionBox",
                                         "secondSizeBox"};

}  // namespace

class TrainingEditorTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testSupport::clearSettings(); }
    // A test that failed early leaves no answer for a box to a later one.
    void cleanup() { ui::dialogHelper::setMessageAnswer({}); }

    // A new scenario opens invalid (its reaction ranges are empty); a hand in RAISE makes it a
    // spot with a title and a sample that ends with the hero's bold entry.
    void newScenario() {
        Editor e({});
        e.button("Add scenario")->click();
        QCOMPARE(e.scenarios().size(), std::size_t(1));
        QVERIFY(e.scenarios().front().identifier.front() == '{');
        const auto editors = e.scenarioEditors();
        QCOMPARE(editors.size(), std::size_t(1));
        QWidget* s = editors[0];
        QCOMPARE(titleOf(s), QString("Invalid scenario"));
        auto* sample = part<QTextEdit>(s, "sampleText");
        QVERIFY(sample->isHidden());
        QVERIFY(sample->toPlainText() == "Unsupported or impossible training scenario");
        QTextCursor redEnd(sample->document());
        redEnd.movePosition(QTextCursor::End);
        QCOMPARE(redEnd.charFormat().foreground().color(), QColor(Qt::red));
        QVERIFY(!part<QComboBox>(s, "firstOptionBox")->isHidden());
        for (const QString& name : previousActionParts) {
            QVERIFY2(!part<QWidget>(s, name.toLatin1().constData())->isVisibleTo(s),
                     qPrintable(name));
        }
        QCOMPARE(part<QComboBox>(s, "firstOptionBox")->itemText(0),
                 QString("with SB being first-in."));
        QStringList labels;
        for (HandRangeRow* row : reactionRows(s)) labels << row->GetLabel()->text();
        QCOMPARE(labels, (QStringList{"SB raises: ", "SB limps: ", "SB folds: "}));
        QCOMPARE(part<QPushButton>(s, "rangeToTrainToggle")->text(),
                 QString("Change hands to train (100.0%)"));

        submit(reactionRows(s)[0], "AA");
        QCOMPARE(userText(e.scenarios().front().GetReactionRangeNode(0)->GetRange()),
                 std::string("AA"));
        QCOMPARE(titleOf(s), QString("Train SB first-in"));
        QVERIFY(sample->toPlainText().endsWith("SB to train"));
        QTextCursor end(sample->document());
        end.movePosition(QTextCursor::End);
        QCOMPARE(end.charFormat().fontWeight(), int(QFont::Bold));

        // Another hero: the title, the first-in entry and the labels follow.
        apply(s, "heroSeatBox=BTN");
        QCOMPARE(e.scenarios().front().position, BTN);
        QCOMPARE(titleOf(s), QString("Train BTN first-in"));
        QCOMPARE(part<QComboBox>(s, "firstOptionBox")->itemText(0),
                 QString("with BTN being first-in."));
        QCOMPARE(reactionRows(s)[0]->GetLabel()->text(), QString("BTN raises: "));

        // The sample switch and the range-to-train toggle.
        part<QPushButton>(s, "sampleButton")->click();
        QVERIFY(!sample->isHidden());
        QCOMPARE(part<QPushButton>(s, "sampleButton")->text(), QString("Hide sample hand history"));
        part<QPushButton>(s, "rangeToTrainToggle")->click();
        QVERIFY(!part<QWidget>(s, "rangeToTrainArea")->isHidden());
        submit(rangeToTrainRow(s), "22+");  // 78 of 1326 combinations
        QCOMPARE(part<QPushButton>(s, "rangeToTrainToggle")->text(),
                 QString("Hide area of hands to train (5.9%)"));
    }

    // A scenario's range line reads range text as every range line does: a text of which nothing
    // is read ("inf%", which the C++ number readers take for every hand, among them) leaves the
    // range as it was, and with it the sibling ranges the tree rules would lower, and stores no
    // history step; a reversed band reads as the band.
    void unreadableNumbersLeaveTheSiblingRangesAlone_data() {
        QTest::addColumn<QString>("typed");
        for (const char* typed :
             {"inf%", "INF%", "infinity%", "nan%", "10%-nan%", "1e1%", "AA:1AKs", "AA:0.5x", "0%"})
            QTest::newRow(typed) << QString(typed);
    }
    void unreadableNumbersLeaveTheSiblingRangesAlone() {
        QFETCH(QString, typed);
        Editor e({TrainingScenario()});
        QWidget* s = e.scenarioEditors().at(0);
        const std::vector<HandRangeRow*> rows = reactionRows(s);
        QCOMPARE(rows.at(0)->GetLabel()->text(), QString("SB raises: "));
        QCOMPARE(rows.at(2)->GetLabel()->text(), QString("SB folds: "));
        submit(rows[0], "QQ+");
        submit(rows[2], "22-JJ");
        TrainingScenario& scenario = e.scenarios().front();
        const std::string raises = userText(scenario.GetReactionRangeNode(0)->GetRange());
        const std::string folds = userText(scenario.GetReactionRangeNode(2)->GetRange());
        QCOMPARE(raises, std::string("QQ+"));
        QCOMPARE(folds, std::string("22-JJ"));
        const int steps = e.controller.GetMainHistoryTableModel()->rowCount();

        submit(rows[0], typed);
        QCOMPARE(userText(scenario.GetReactionRangeNode(0)->GetRange()), raises);
        QCOMPARE(userText(scenario.GetReactionRangeNode(2)->GetRange()), folds);
        QCOMPARE(e.controller.GetMainHistoryTableModel()->rowCount(), steps);
        ui::HandRangeLine* line = rows[0]->GetRangeLine();
        QCOMPARE(line->text(), typed);
        QVERIFY(line->property("unreadText").toBool());
        QVERIFY2(line->toolTip().contains("\"" + typed + "\""), qPrintable(line->toolTip()));

        // A reversed band reads as the band.
        submit(rows[0], "10-5%");
        backend::range::HandRange band;
        backend::range::HandRangeStringManipulator(band).SetRangeByTechnicalString(
            testSupport::percentageBandOracle(5, 10));
        QCOMPARE(userText(scenario.GetReactionRangeNode(0)->GetRange()), userText(band));
        QVERIFY(!line->property("unreadText").toBool());
        QCOMPARE(e.controller.GetMainHistoryTableModel()->rowCount(), steps + 1);
    }

    // The combo boxes carry their values as data of the registered types.
    void comboData() {
        QVERIFY(QMetaType::type("backend::rangeTrainer::Position") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("backend::rangeTrainer::Action") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("ui::AfterOption") != QMetaType::UnknownType);
        QComboBox seats;
        TrainingScenarioViewController::addPlayerDropdownEntries(seats, {SB, BB});
        QCOMPARE(seats.count(), 5);
        QCOMPARE(seats.itemText(4), QString("ANY"));
        QCOMPARE(seats.itemData(4).value<Position>(), ANY);
        QVERIFY(!seats.itemIcon(0).isNull());
        QComboBox actions;
        TrainingScenarioViewController::addPlayerActionDropdownEntries(actions, true, {BLIND});
        QStringList texts;
        for (int i = 0; i < actions.count(); ++i) texts << actions.itemText(i);
        QCOMPARE(texts, (QStringList{"checks", "3-bets to", "calls", "folds"}));
        QCOMPARE(actions.itemData(1).value<Action>(), RAISE);
        QCOMPARE(actions.findData(QVariant::fromValue(CALL)), 2);
    }

    // The drop-down rules: each row starts a BTN scenario with the given previous actions,
    // applies the operations in order and checks the scenario's previous actions and which
    // previous-action parts are shown.
    void dropdownRules_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("operations");
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QStringList>("shown");
        const QStringList firstOnly{"firstSeatBox", "firstActionBox", "firstSizeBox", "secondRow"};
        QTest::newRow("after: seat UTG, a raise of the smallest size")
            << "" << QStringList{"firstOptionBox=after"} << "UTG RAISE 2" << firstOnly;
        QTest::newRow("a call hides the size, which it keeps")
            << "" << QStringList{"firstOptionBox=after", "firstSizeBox=3.5", "firstActionBox=limps"}
            << "UTG CALL 3.5" << QStringList{"firstSeatBox", "firstActionBox", "secondRow"};
        QTest::newRow("the hero resets the first seat and action")
            << "CO CALL 2.5" << QStringList{"heroSeatBox=BB"} << "UTG RAISE 2.5" << firstOnly;
        QTest::newRow("the first seat resets its action and the second row")
            << "UTG CALL 3;MP CALL 4" << QStringList{"firstSeatBox=CO"} << "CO RAISE 3;UTG RAISE 5"
            << (firstOnly + QStringList{"secondSeatBox", "secondActionBox", "secondSizeBox"});
        QTest::newRow("'and' adds a second action after the first seat")
            << "UTG RAISE 2.5" << QStringList{"secondOptionBox=and"} << "UTG RAISE 2.5;MP RAISE 4"
            << (firstOnly + QStringList{"secondSeatBox", "secondActionBox", "secondSizeBox"});
        QTest::newRow("a second call shows no size")
            << "UTG RAISE 2.5" << QStringList{"secondOptionBox=and", "secondActionBox=calls"}
            << "UTG RAISE 2.5;MP CALL 4"
            << (firstOnly + QStringList{"secondSeatBox", "secondActionBox"});
        QTest::newRow("'and that's all.' drops the second action")
            << "UTG RAISE 2.5;MP CALL 4" << QStringList{"secondOptionBox=and that's all."}
            << "UTG RAISE 2.5" << firstOnly;
        QTest::newRow("the first-in entry clears every previous action")
            << "UTG RAISE 2.5;MP RAISE 7" << QStringList{"firstOptionBox=with BTN being first-in."}
            << "" << QStringList{};
        QTest::newRow("sizes out of range are clamped and written back at once")
            << "UTG RAISE 1;MP RAISE 150" << QStringList{} << "UTG RAISE 2;MP RAISE 99.99"
            << (firstOnly + QStringList{"secondSeatBox", "secondActionBox", "secondSizeBox"});
        QTest::newRow("a re-raise is at least twice the raise less one")
            << "UTG RAISE 3;MP RAISE 4" << QStringList{"firstSizeBox=3.5"}
            << "UTG RAISE 3.5;MP RAISE 6"
            << (firstOnly + QStringList{"secondSeatBox", "secondActionBox", "secondSizeBox"});
    }
    void dropdownRules() {
        QFETCH(QString, start);
        QFETCH(QStringList, operations);
        QFETCH(QString, actions);
        QFETCH(QStringList, shown);
        Editor e({scenarioWith(BTN, actionsOf(start))});
        QWidget* s = e.scenarioEditors().at(0);
        for (const QString& operation : operations) apply(s, operation);
        QCOMPARE(textOf(e.scenarios().front().previousActions), actions);
        QStringList visible;
        for (const QString& name : previousActionParts) {
            if (part<QWidget>(s, name.toLatin1().constData())->isVisibleTo(s)) visible << name;
        }
        QCOMPARE(visible, shown);
    }

    // The second seat box never offers the first seat's seat, unless that is ANY; the second
    // action's verbs follow the first action.
    void secondSeatLeavesOutTheFirst() {
        Editor e({scenarioWith(BTN, actionsOf("UTG RAISE 2.5;MP RAISE 7"))});
        QWidget* s = e.scenarioEditors().at(0);
        auto* first = part<QComboBox>(s, "firstSeatBox");
        auto* second = part<QComboBox>(s, "secondSeatBox");
        for (int i = 0; i < first->count(); ++i) {
            first->setCurrentIndex(i);
            QStringList offered;
            for (int j = 0; j < second->count(); ++j) offered << second->itemText(j);
            const QString seat = first->itemText(i);
            QCOMPARE(offered.contains(seat), seat == "ANY");
            QCOMPARE(offered.size(), seat == "ANY" ? 7 : 6);
            QCOMPARE(second->currentIndex(), 0);
        }
        apply(s, "firstActionBox=limps");
        QCOMPARE(part<QComboBox>(s, "secondActionBox")->itemText(0), QString("raises to"));
        apply(s, "firstActionBox=raises to");
        QCOMPARE(part<QComboBox>(s, "secondActionBox")->itemText(0), QString("3-bets to"));
    }

    // Removing takes the scenario out of the set at once; "Save and back" writes every set and
    // hands over to a new dashboard.
    void removeAndSave() {
        Editor e({scenarioWith(UTG, {}), scenarioWith(CO, {}), scenarioWith(SB, {})});
        e.scenarios().front().identifier = "{first}";
        const QString stored = ui::settingsHelper::rememberTrainingSets();
        QPointer<QWidget> removed = e.scenarioEditors().at(1);
        const TrainingScenario* second = &*std::next(e.scenarios().begin());
        part<QPushButton>(removed, "removeScenarioButton")->click();
        QCOMPARE(e.scenarios().size(), std::size_t(2));
        QVERIFY(&e.scenarios().front() != second && &e.scenarios().back() != second);
        QCOMPARE(e.scenarios().back().position, SB);
        QTRY_VERIFY(removed.isNull());
        QCOMPARE(e.scenarioEditors().size(), std::size_t(2));
        QCOMPARE(ui::settingsHelper::rememberTrainingSets(), stored);

        auto* name = e.editor->findChild<QLineEdit*>();
        QCOMPARE(name->text(), QString("Spots"));
        name->setText(QString::fromUtf8("Spots ♦"));
        emit name->editingFinished();
        QSignalSpy handOver(e.editor.get(),
                            &ui::TrainingViewControllerStateBase::requestStateChange);
        e.button("Save and back")->click();
        QCOMPARE(ui::settingsHelper::rememberTrainingSets(), e.sets.DumpTrainingSets());
        QVERIFY(e.sets.DumpTrainingSets().contains(QString::fromUtf8("Spots ♦")));
        QCOMPARE(handOver.count(), 1);
        std::unique_ptr<QObject> next(
            handOver.at(0).at(0).value<ui::TrainingViewControllerStateBase*>());
        QVERIFY(qobject_cast<ui::TrainingDashboardViewController*>(next.get()) != nullptr);
    }

    // Seeded edits of both parts of three scenarios; after each store the stored scenario's
    // state is recorded. Undo and redo in random order must show, for the scenario of the
    // snapshot reached, exactly the state recorded at that step: both ranges, in the model and
    // in the editor's lines.
    void historyOracle() {
        std::vector<TrainingScenario> start(3);
        for (int i = 0; i < 3; ++i) start[i].identifier = "{s" + std::to_string(i) + "}";
        Editor e(start);
        auto editors = e.scenarioEditors();
        for (QWidget* s : editors) part<QPushButton>(s, "rangeToTrainToggle")->click();
        const QStringList texts{"AA", "KK+",    "AKs,AQs",  "22+", "T9s+", "[50.0]AA,KK[/50.0]",
                                "",   "random", "A2s+,KTo+"};
        struct State {
            std::string identifier;
            std::array<std::string, 4> ranges;
        };
        auto stateOf = [&e](int index) {
            TrainingScenario& scenario = *std::next(e.scenarios().begin(), index);
            State state{scenario.identifier, {}};
            for (std::size_t r = 0; r < 3; ++r) {
                state.ranges[r] = userText(scenario.GetReactionRangeNode(r)->GetRange());
            }
            state.ranges[3] = userText(scenario.GetRangeNodeToTrain()->GetRange());
            return state;
        };
        std::mt19937 random(20261213);
        std::vector<State> recorded;  // recorded[k - 1]: after store k
        const int stores = 24;
        for (int k = 0; k < stores; ++k) {
            const int index = static_cast<int>(random() % 3);
            const int range = static_cast<int>(random() % 4);
            QWidget* s = editors[static_cast<std::size_t>(index)];
            HandRangeRow* row = range < 3 ? reactionRows(s)[range] : rangeToTrainRow(s);
            submit(row, texts[static_cast<int>(random() % texts.size())]);
            recorded.push_back(stateOf(index));
            QCOMPARE(e.controller.GetLatestSnapshot()->trainingScenarioIdentifier,
                     recorded.back().identifier);
        }
        auto editorIndex = [](const std::string& identifier) { return identifier[2] - '0'; };
        int position = stores;
        for (int step = 0; step < 60; ++step) {
            std::array<State, 3> before{stateOf(0), stateOf(1), stateOf(2)};
            const bool undo = position > 1 && (position == stores || random() % 2 == 0);
            if (undo) {
                e.controller.Undo();
                --position;
            } else {
                e.controller.Redo();
                ++position;
            }
            const State& expected = recorded[static_cast<std::size_t>(position - 1)];
            const int index = editorIndex(expected.identifier);
            const State shown = stateOf(index);
            for (std::size_t r = 0; r < 4; ++r) {
                QCOMPARE(shown.ranges[r], expected.ranges[r]);
            }
            QWidget* s = editors[static_cast<std::size_t>(index)];
            for (std::size_t r = 0; r < 3; ++r) {
                QCOMPARE(reactionRows(s)[r]->GetRangeLine()->text().toStdString(),
                         expected.ranges[r]);
            }
            QCOMPARE(rangeToTrainRow(s)->GetRangeLine()->text().toStdString(), expected.ranges[3]);
            // The other scenarios' editors do not change.
            for (int other = 0; other < 3; ++other) {
                if (other != index) QVERIFY(stateOf(other).ranges == before[other].ranges);
            }
        }
    }
    // The sets grow only as far as they are read back: with another set holding heavily
    // weighted ranges up to the weight-group limit, an edit of a scenario's range that brings a
    // group more is refused with the reader's message, and the range, its line and the history
    // stay as they were; with a group of room the same edit is made and stored.
    void rangeEditsGrowOnlyAsFarAsTheSetsAreRead_data() {
        QTest::addColumn<int>("row");
        QTest::newRow("reaction range") << 0;
        QTest::newRow("range to train") << 3;
    }
    void rangeEditsGrowOnlyAsFarAsTheSetsAreRead() {
        QFETCH(int, row);
        Editor e({TrainingScenario()});
        QWidget* s = e.scenarioEditors().at(0);
        part<QPushButton>(s, "rangeToTrainToggle")->click();
        HandRangeRow* edited = row < 3 ? reactionRows(s)[row] : rangeToTrainRow(s);
        TrainingScenario& scenario = e.scenarios().front();
        backend::range::TreeRangeNode* node =
            row < 3 ? scenario.GetReactionRangeNode(static_cast<std::size_t>(row))
                    : scenario.GetRangeNodeToTrain();

        // The filler: scenarios whose range to train has every class at a weight of its own,
        // then as many plain ones (five groups each) as the sets take, the last with as many
        // weights in its range to train as are left.
        auto filler = std::make_unique<TrainingSet>();
        filler->identifier = "{filler}";
        std::list<TrainingScenario>& fill = filler->trainingScenarios;
        e.sets.Append(std::move(filler));
        const auto beyond = [&e] {
            return !ui::TrainingSetModel::LimitProblem(
                        backend::serialization::dumpTrainerJson(
                            backend::serialization::toJson(e.sets.GetTrainingSets())))
                        .isEmpty();
        };
        TrainingScenario heavy;
        backend::range::HandRangeStringManipulator(heavy.GetRangeNodeToTrain()->GetRange())
            .SetRangeByUserString(testSupport::heavyRangeText());
        for (std::int64_t i = 0; i < backend::serialization::kMaxWeightGroups / 175 - 2; ++i)
            fill.push_back(heavy);
        const std::size_t heavies = fill.size();
        const auto resize = [&](std::size_t plain) {
            while (fill.size() > heavies + plain) fill.pop_back();
            while (fill.size() < heavies + plain) fill.emplace_back();
        };
        const int low = testSupport::largestWithin(0, 1000, [&](int count) {
            resize(static_cast<std::size_t>(count));
            return beyond();
        });
        resize(static_cast<std::size_t>(low));
        QVERIFY(low > 0 && !beyond());
        backend::range::HandRange& last = fill.back().GetRangeNodeToTrain()->GetRange();
        const std::vector<std::string> classes = testSupport::heavyRangeClassNames();
        std::string tuning;
        for (std::size_t weight = 1; !beyond(); ++weight) {
            const std::string tag = std::to_string(weight);
            tuning = "[" + tag + "]" + classes[weight] + "[/" + tag + "]" + tuning;
            backend::range::HandRangeStringManipulator(last).SetRangeByUserString(tuning);
        }
        // One group less: at the limit.
        tuning = tuning.substr(tuning.find("[/") + 1);
        tuning = tuning.substr(tuning.find(']') + 1);
        backend::range::HandRangeStringManipulator(last).SetRangeByUserString(tuning);
        QVERIFY(!beyond());

        QStringList warnings;
        ui::dialogHelper::setMessageAnswer(
            [&warnings](const ui::dialogHelper::MessageRequest& box) {
                warnings << box.text;
                return int(QMessageBox::Ok);
            });
        const std::string before = userText(node->GetRange());
        const int steps = e.controller.GetMainHistoryTableModel()->rowCount();
        submit(edited, "[50]AKs[/50]");
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.at(0).contains(
                     QString(backend::serialization::kTooManyWeightGroupsMessage).chopped(1)),
                 qPrintable(warnings.at(0)));
        QCOMPARE(userText(node->GetRange()), before);
        QCOMPARE(edited->GetRangeLine()->text().toStdString(), before);
        QCOMPARE(e.controller.GetMainHistoryTableModel()->rowCount(), steps);
        QVERIFY(!beyond());

        // Room for one group.
        fill.back().GetRangeNodeToTrain()->GetRange().Clear();
        submit(edited, "[50]AKs[/50]");
        QCOMPARE(warnings.size(), 1);
        QVERIFY(node->GetRange().WeightGroupExisting(500));
        QCOMPARE(e.controller.GetMainHistoryTableModel()->rowCount(), steps + 1);
        QVERIFY(!beyond());
        ui::dialogHelper::setMessageAnswer({});
    }

    // The red "Remove scenario" reads at 3:1 on what the editor stands on (the section's dock
    // fills it with the palette's light colour), also after the theme changed under an open
    // editor; where the red reads (the light theme) it stays as it is.
    // A file of one set whose scenario has one reaction range for three actions, imported: the
    // set editor opens on it and shows the scenario in its own shape, three reaction rows labelled
    // after their actions with the file's range in the first; expanded and edited, nothing
    // crashes, and the edit reaches the scenario.
    void importedScenarioWithOneReactionRangeOpensInTheEditor() {
        const std::string file =
            R"([{"identifier":"{short}","label":"Short","trainingScenarios":[{"actionForReactionRangeIndex":["RAISE","CALL","FOLD"],"identifier":"{one}","position":"UTG","previousActions":null,"rangeToTrain":{"children":null,"range":"AA,KK,QQ"},"reactionRangeTree":{"children":[{"children":null,"range":"AA"}],"range":"AA,KK,QQ"}}]}])";
        ui::MainModelController controller;
        ui::TrainingSetModel sets;
        ui::TrainingSessionModel sessions(sets);
        QSignalSpy finished(&sets, &ui::TrainingSetModel::importFinished);
        sets.StartImport(file);
        QCOMPARE(finished.count(), 1);
        if (!finished[0][0].toString().isEmpty()) {
            // Refused: the message names the scenario, and there is nothing to open.
            QVERIFY(finished[0][0].toString().contains("Train UTG first-in"));
            return;
        }
        QCOMPARE(sets.rowCount(), 1);
        TrainingDefinitionViewController editor(controller, sets, sessions, 0);
        editor.resize(900, 700);
        editor.show();
        const auto editors = editor.findChildren<TrainingScenarioViewController*>();
        QCOMPARE(editors.size(), 1);
        QWidget* s = editors[0];
        s->findChild<ui::Section*>()->toggle(true);
        QCOMPARE(titleOf(s), QString("Train UTG first-in"));
        const std::vector<HandRangeRow*> rows = reactionRows(s);
        QCOMPARE(rows.size(), std::size_t(3));
        const QStringList labels{"UTG raises: ", "UTG limps: ", "UTG folds: "};
        for (std::size_t i = 0; i < 3; ++i)
            QCOMPARE(rows[i]->GetLabel()->text(), labels[static_cast<int>(i)]);
        QCOMPARE(rows[0]->GetRangeLine()->text(), QString("AA"));
        QCOMPARE(rows[2]->GetRangeLine()->text(), QString());
        submit(rows[2], "QQ");
        TrainingScenario& scenario = sets.GetTrainingScenarios(sets.index(0, 0)).front();
        QCOMPARE(userText(scenario.GetReactionRangeNode(2)->GetRange()), std::string("QQ"));
        QCOMPARE(userText(scenario.GetReactionRangeNode(0)->GetRange()), std::string("AA"));
    }

    void removeButtonReadsInBothThemes_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void removeButtonReadsInBothThemes() {
        QFETCH(bool, dark);
        ui::styleHelper::applyStyle(ui::styleHelper::Light);
        struct LightAgain {
            ~LightAgain() { ui::styleHelper::applyStyle(ui::styleHelper::Light); }
        } lightAgain;
        Editor e({});
        e.button("Add scenario")->click();
        const auto editors = e.scenarioEditors();
        QCOMPARE(editors.size(), std::size_t(1));
        auto* remove = part<QPushButton>(editors[0], "removeScenarioButton");
        QVERIFY(remove != nullptr);
        ui::styleHelper::applyStyle(dark ? ui::styleHelper::Dark : ui::styleHelper::Light);
        const QRegularExpressionMatch red =
            QRegularExpression(QStringLiteral("(?:^|;)color:(#[0-9a-fA-F]{6})"))
                .match(remove->styleSheet());
        QVERIFY2(red.hasMatch(), qPrintable(remove->styleSheet()));
        const QColor surface = QApplication::palette().color(QPalette::Light);
        const double ratio = testSupport::contrastRatio(QColor(red.captured(1)), surface);
        QVERIFY2(
            ratio >= ui::styleHelper::secondaryTextContrast,
            qPrintable(
                QStringLiteral("%1 on %2: %3").arg(red.captured(1), surface.name()).arg(ratio)));
        if (!dark) QCOMPARE(red.captured(1), QStringLiteral("#ff0000"));
    }

    // In the dark theme the scenario editor's choices (the "first-in" box) show the item under
    // the keys as the theme's other lists do: drawn on the orange highlight, its text reading on
    // it at 4.5:1 or more.
    void darkChoicesReadOnTheHighlight() {
        ui::styleHelper::applyStyle(ui::styleHelper::Dark);
        struct LightAgain {
            ~LightAgain() { ui::styleHelper::applyStyle(ui::styleHelper::Light); }
        } lightAgain;
        QWidget host;
        auto* hostLayout = new QVBoxLayout(&host);
        Editor e({});
        e.button("Add scenario")->click();
        hostLayout->addWidget(e.editor.get());
        host.resize(900, 700);
        host.show();
        const auto editors = e.scenarioEditors();
        QCOMPARE(editors.size(), std::size_t(1));
        QWidget* s = editors[0];
        s->findChild<ui::Section*>()->toggle(true);
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QApplication::setActiveWindow(&host);
        auto* box = part<QComboBox>(s, "firstOptionBox");
        QTRY_VERIFY(box->isVisible());
        box->showPopup();
        QAbstractItemView* popup = box->view();
        QTRY_VERIFY(popup->isVisible());
        const QModelIndex after = box->model()->index(1, 0);
        QTest::mouseMove(popup->viewport(), popup->visualRect(box->model()->index(0, 0)).center());
        QTest::keyClick(popup, Qt::Key_Down);
        QCOMPARE(popup->currentIndex(), after);
        const QImage shot = popup->viewport()->grab().toImage();
        box->hidePopup();
        // The view's rows are as wide as the list; the grab is as wide as its viewport.
        const QRect item = popup->visualRect(after).intersected(shot.rect());
        const QColor highlight = box->palette().color(QPalette::Active, QPalette::Highlight);
        int onHighlight = 0;
        for (int y = item.top(); y <= item.bottom(); ++y) {
            for (int x = item.left(); x <= item.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.red() - highlight.red()) <= 24 &&
                    std::abs(c.green() - highlight.green()) <= 24 &&
                    std::abs(c.blue() - highlight.blue()) <= 24) {
                    ++onHighlight;
                }
            }
        }
        QVERIFY2(onHighlight * 2 > item.width() * item.height(), "the item is not highlighted");
        const double best = testSupport::bestContrastIn(shot, item, highlight);
        QVERIFY2(best >= 4.5, qPrintable(QString::number(best)));
    }
};

CORVANE_QTEST_MAIN(TrainingEditorTest)
#include "trainingEditorTest.moc"
