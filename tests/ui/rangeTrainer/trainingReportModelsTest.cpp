// The figures of a training report: the success rate per session as the chart scene reads it,
// the hand matrix of correct answers against dealt items (checked against a direct count by
// cell), and the success rate per scenario title; both item models under the model tester.

#include <QAbstractItemModelTester>
#include <QJSValue>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QtTest>
#include <array>
#include <cmath>
#include <random>

#include "backend/rangeTrainer/trainerTestSupport.h"
#include "support/qtTestMain.h"
#include "support/storedSharedValues.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/rangeTrainer/trainingReportModelController.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/trainingDisplayHelpers.h"

using namespace trainerTest;
using ui::TrainingReportModelController;

namespace {

using Tester = QAbstractItemModelTester;
using Sessions = TrainingReportModelController::Sessions;

// Sessions owned by the test, handed to the report as plain pointers.
struct SessionList {
    // Each session lives on the heap, so references returned by add() and pointers from pointers()
    // stay valid when the vector reallocates. The tests declare the list before the report, which
    // makes it outlive the report that reads through those pointers.
    std::vector<std::unique_ptr<TrainingSession>> owned;

    TrainingSession& add(const std::string& set) {
        owned.push_back(std::make_unique<TrainingSession>());
        owned.back()->trainingSet = set;
        return *owned.back();
    }
    // The list keeps the order of add(), and that order becomes the x value of the chart points,
    // counted from 1.
    Sessions pointers() const {
        Sessions list;
        for (const auto& session : owned) list.push_back(session.get());
        return list;
    }
};

// The successes come first: with correct 2 and total 3, items 0 and 1 succeed and item 2 fails. A
// total of 0 adds nothing, and a correct count above total simply marks the whole batch as
// successful.
void addItems(TrainingSession& session, const std::string& scenario, int correct, int total,
              const std::string& hand = "AdKs") {
    for (int i = 0; i < total; ++i) {
        TrainingItem item;
        item.dealtHand = hand;
        item.trainingScenario = scenario;
        item.successful = i < correct;
        session.trainingItems.push_back(item);
    }
}

// A set model holding one set "{set}" with the given scenarios.
std::unique_ptr<ui::TrainingSetModel> setModelWith(std::vector<TrainingScenario> scenarios) {
    // Stored before the model is constructed, so that whatever its constructor reads from the
    // stored sets is this text and not something left by an earlier case.
    testSupport::storeTrainingSetsText("null");
    auto model = std::make_unique<ui::TrainingSetModel>();
    auto set = std::make_unique<TrainingSet>();
    set->identifier = "{set}";
    set->label = "Set";
    for (auto& scenario : scenarios) set->trainingScenarios.push_back(std::move(scenario));
    // Ownership of the set passes to the model; the local pointer is empty afterwards, so the
    // scenarios have to be in place before this line.
    model->Append(std::move(set));
    return model;
}

// Position and actions decide the title while the identifier links items to the scenario. That is
// why the expected titles further down can be computed from scenarios with an empty identifier.
TrainingScenario scenarioCalled(const std::string& identifier, Position hero,
                                std::vector<PlayerAction> actions = {}) {
    TrainingScenario scenario = scenarioWith(hero, std::move(actions));
    scenario.identifier = identifier;
    return scenario;
}

// The chart scene over the graph model, as the report loads it; its points as (x, y) pairs.
class ChartScene {
public:
    explicit ChartScene(QAbstractItemModel* model) {
        // The context property has to exist before setSource() loads the scene, because bindings
        // on resultModel are evaluated during loading. The context does not take ownership: the
        // model must outlive this object, so the tests declare the report first.
        widget.rootContext()->setContextProperty(QStringLiteral("resultModel"), model);
        widget.setResizeMode(QQuickWidget::SizeRootObjectToView);
        widget.setSource(QUrl(QStringLiteral("qrc:/resources/qml/RangeTrainerGraph.qml")));
        widget.resize(400, 300);
    }
    // Null when the scene failed to load. points() dereferences it, which is why the first chart
    // test checks it before reading points.
    QQuickItem* root() const { return widget.rootObject(); }
    // Reads what the chart was handed, not the model: chartData.datasets[0].data, an array of
    // objects with x and y. A missing property reads as undefined, whose length converts to 0, and
    // a y that is NaN comes through as NaN.
    QList<QPointF> points() const {
        QList<QPointF> result;
        auto* chart = root()->findChild<QQuickItem*>(QStringLiteral("rangeTrainerChart"));
        const QJSValue data = chart->property("chartData").value<QJSValue>();
        const QJSValue list = data.property("datasets").property(0).property("data");
        const int length = list.property("length").toInt();
        for (int i = 0; i < length; ++i) {
            result << QPointF(list.property(i).property("x").toNumber(),
                              list.property(i).property("y").toNumber());
        }
        return result;
    }
    QQuickWidget widget;
};

// Row and column of the hand matrix of a dealt hand: ace first, suited above the diagonal.
std::pair<int, int> cellOf(const std::string& hand) {
    // The index in this string is the row or column, so a smaller index means a higher rank. For
    // "AdKs" the indices are 0 and 1 and the suits differ, giving (1, 0), below the diagonal;
    // "AdKd" gives (0, 1). Taking minimum and maximum makes the order of the two cards irrelevant,
    // and a pair lands on the diagonal in either branch.
    static const std::string ranks = "AKQJT98765432";
    const int first = static_cast<int>(ranks.find(hand[0]));
    const int second = static_cast<int>(ranks.find(hand[2]));
    const int high = std::min(first, second);
    const int low = std::max(first, second);
    return hand[1] == hand[3] ? std::make_pair(high, low) : std::make_pair(low, high);
}

}  // namespace

class TrainingReportModelsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function, so settings written by one case do not leak
    // into the next.
    void init() { testSupport::clearSettings(); }

    void sessionPointsReachTheChart() {
        auto sets = setModelWith({scenarioCalled("{s}", UTG)});
        SessionList sessions;
        addItems(sessions.add("{set}"), "{s}", 8, 10);
        addItems(sessions.add("{set}"), "{s}", 5, 10);
        // This session names a set that the model lacks. The chart still counts it, unlike the
        // scenario table, because the rate of a session needs no titles.
        addItems(sessions.add("{other}"), "{s}", 10, 10);
        TrainingReportModelController report(sessions.pointers(), *sets);
        auto* graph = report.GetTrainingSuccessGraphModel();
        // The tester stays attached until the end of the case, so the later resets are checked for
        // consistency as well as the initial rows.
        Tester tester(graph, Tester::FailureReportingMode::QtTest);
        QCOMPARE(graph->rowCount(), 3);
        // A valid parent has no children: the model is a flat list.
        QCOMPARE(graph->rowCount(graph->index(0, 0)), 0);
        QVERIFY(!graph->data(graph->index(0, 0), Qt::EditRole).isValid());
        ChartScene scene(graph);
        QVERIFY(scene.root() != nullptr);
        // The method is invoked by name on the same thread, so it runs before the call returns and
        // the points can be compared without waiting.
        QMetaObject::invokeMethod(scene.root(), "onDataChanged");
        QCOMPARE(scene.points(), (QList<QPointF>{{1, 80}, {2, 50}, {3, 100}}));
        // New rows arrive through a model reset; the scene follows once its animation ended.
        QSignalSpy reset(graph, &QAbstractItemModel::modelReset);
        // The pairs are correct and total: 1 of 4 gives 25, while 0 of 0 has no quotient and ends
        // up as NaN.
        graph->SetSessionResults({{1, 4}, {0, 0}});
        QCOMPARE(reset.count(), 1);
        // The old scene has three points, so a size of two shows that the new rows have arrived.
        // The points are then copied once, and the checks below look at a single state of the
        // chart.
        QTRY_COMPARE(scene.points().size(), 2);
        const QList<QPointF> points = scene.points();
        QCOMPARE(points[0], QPointF(1, 25));
        // The session without items has no rate: no point is drawn for it.
        QCOMPARE(points[1].x(), 2.0);
        // NaN is not equal to itself, so this point cannot be matched as a whole; x and y are
        // checked apart.
        QVERIFY(std::isnan(points[1].y()));
        graph->SetSessionResults({});
        QTRY_COMPARE(scene.points().size(), 0);
    }

    void emptySessionHasNoRate() {
        auto sets = setModelWith({});
        SessionList sessions;
        sessions.add("{set}");
        TrainingReportModelController report(sessions.pointers(), *sets);
        // The session keeps its entry although it has no items, so the sessions after it would
        // keep their x values.
        const auto results = TrainingReportModelController::getSessionSuccessResultsFromSessions(
            sessions.pointers());
        QCOMPARE(results.size(), std::size_t(1));
        QCOMPARE(results[0].totalItems, 0);
        auto* graph = report.GetTrainingSuccessGraphModel();
        const QVariant value = graph->data(graph->index(0, 0));
        const auto point = value.value<ui::TrainingSuccessPoint>();
        QCOMPARE(point.x, 1);
        QVERIFY(std::isnan(point.y));
        // The text comes from a string conversion of the custom point type; QVariant gives an
        // empty string for a type without one.
        QCOMPARE(value.toString(), QString("1: nan"));
        QCOMPARE(report.GetTrainingSuccessPerScenarioTableModel()->rowCount(), 0);
    }

    // Random items of random hands: every matrix cell shows the items dealt in its class and
    // the correct ones among them, each suit combination in its own slot.
    void matrixCellsCountTheItems() {
        auto sets = setModelWith({});
        // The fixed seed makes the same hands come up on each run, so a failing cell can be
        // reproduced.
        std::mt19937 random(44);
        static const std::string ranks = "AKQJT98765432";
        static const std::string suits = "dhsc";
        SessionList sessions;
        std::array<std::array<int, 13>, 13> dealt{};
        std::array<std::array<int, 13>, 13> correct{};
        std::map<std::string, int> perHand;
        for (int s = 0; s < 5; ++s) {
            TrainingSession& session = sessions.add("{set}");
            for (int i = 0; i < 40; ++i) {
                std::string hand;
                // Draws again when both cards are identical, that is when rank and suit agree;
                // equal ranks of different suits remain as pairs.
                do {
                    // Elements of a braced list are evaluated from left to right, so the four
                    // draws have a defined order.
                    hand = {ranks[random() % 13], suits[random() % 4], ranks[random() % 13],
                            suits[random() % 4]};
                } while (hand[0] == hand[2] && hand[1] == hand[3]);
                // This hits i = 0, 7, 14, 21, 28 and 35, six items per session and 30 over the
                // five sessions. The random hand is drawn first and then replaced.
                if (i % 7 == 0) hand = "AhAs";  // pairs land in the pair's cell
                TrainingItem item;
                item.dealtHand = hand;
                item.successful = random() % 3 != 0;
                session.trainingItems.push_back(item);
                const auto [row, column] = cellOf(hand);
                ++dealt[row][column];
                correct[row][column] += item.successful ? 1 : 0;
                ++perHand[hand];
            }
        }
        // An item whose hand is no hand counts nowhere.
        TrainingItem broken;
        // Were this item counted, the sum over the combinations below would be 201 instead of 200.
        broken.dealtHand = "Xx";
        sessions.add("{set}").trainingItems.push_back(broken);
        TrainingReportModelController report(sessions.pointers(), *sets);
        ui::HandMatrixGroupModel* matrix = report.GetMatrixModel();
        for (int row = 0; row < 13; ++row) {
            for (int column = 0; column < 13; ++column) {
                const auto& cell = matrix->GetItem(row, column);
                QCOMPARE(cell.sampleCombinations, double(dealt[row][column]));
                QCOMPARE(cell.winCombinations, double(correct[row][column]));
                QCOMPARE(cell.splitCombinations, 0.0);
            }
        }
        // The matrix adds up suit combinations by class; this table keeps them apart. Its sum must
        // be 5 sessions times 40 items.
        const auto table =
            TrainingReportModelController::getEquityTableFromSessions(sessions.pointers());
        double total = 0;
        for (double value : table.total) total += value;
        QCOMPARE(total, 200.0);
        // The fullest slot must match the most frequent hand, which "AhAs" with its 30 or more
        // items makes a large number. Slots that merged several suit combinations would show up
        // here although the sum stayed right.
        QCOMPARE(*std::max_element(table.total.begin(), table.total.end()),
                 double(std::max_element(perHand.begin(), perHand.end(), [](auto& a, auto& b) {
                            return a.second < b.second;
                        })->second));
    }

    void scenarioRowsMergeByTitleAndSortByRate() {
        // Two scenarios with one title, one with another; an item of a removed scenario; a
        // session of an unknown set.
        auto sets = setModelWith({scenarioCalled("{a}", UTG), scenarioCalled("{b}", UTG),
                                  scenarioCalled("{c}", BTN, {act(CO, RAISE, 2.5)})});
        SessionList sessions;
        TrainingSession& first = sessions.add("{set}");
        // "{a}" and "{b}" share a title, so this 1 of 2 joins the 2 of 2 from the second session
        // to make 3 of 4, which is 75.0.
        addItems(first, "{a}", 1, 2);
        addItems(first, "{c}", 2, 3);
        TrainingSession& second = sessions.add("{set}");
        addItems(second, "{b}", 2, 2);
        // The identifier is in no set, so the item finds no title and lands in the row with the
        // empty name, at 0.0.
        addItems(second, "{gone}", 0, 1);
        // If these five failures counted towards "{a}" by identifier alone, the UTG row would read
        // 3 of 9, or 33.3, and not 75.0.
        addItems(sessions.add("{unknown}"), "{a}", 0, 5);
        TrainingReportModelController report(sessions.pointers(), *sets);
        auto* table = report.GetTrainingSuccessPerScenarioTableModel();
        Tester tester(table, Tester::FailureReportingMode::QtTest);
        const QString utg = ui::trainingDisplayHelpers::getScenarioTitle(scenarioCalled("", UTG));
        const QString btn = ui::trainingDisplayHelpers::getScenarioTitle(
            scenarioCalled("", BTN, {act(CO, RAISE, 2.5)}));
        // Pinning one title as a literal keeps the comparison below from resting on the helper
        // alone.
        QCOMPARE(btn, QString("Train BTN after CO raises to 2.5"));
        // Rows come in ascending order of the title: the empty title first.
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->columnCount(), 2);
        QCOMPARE(table->rowCount(table->index(0, 0)), 0);
        QCOMPARE(table->columnCount(table->index(0, 0)), 0);
        const QStringList names{table->data(table->index(0, 0)).toString(),
                                table->data(table->index(1, 0)).toString(),
                                table->data(table->index(2, 0)).toString()};
        QCOMPARE(names, (QStringList{QString(), btn, utg}));
        QCOMPARE(table->data(table->index(0, 1)).toString(), QString("0.0"));
        QCOMPARE(table->data(table->index(1, 1)).toString(), QString("66.7"));
        // The display role gives a percentage rounded to one decimal, whereas the user role gives
        // the unrounded fraction between 0 and 1, which is what sorting uses.
        QCOMPARE(table->data(table->index(1, 1), Qt::UserRole).toDouble(), 2.0 / 3.0);
        QCOMPARE(table->data(table->index(2, 1)).toString(), QString("75.0"));  // 3 of 4
        QCOMPARE(table->data(table->index(2, 0), Qt::UserRole).toString(), utg);
        QVERIFY(!table->data(table->index(2, 1), Qt::ToolTipRole).isValid());
        QCOMPARE(table->headerData(0, Qt::Horizontal).toString(), QString("Scenario name"));
        QCOMPARE(table->headerData(1, Qt::Horizontal).toString(), QString("Success rate in %"));
        QVERIFY(!table->headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
        QCOMPARE(table->headerData(1, Qt::Vertical).toInt(), 2);
        // As the report shows it: sorted by rate, lowest first.
        QSortFilterProxyModel proxy;
        // Sorting by the display text would compare strings and put "100.0" before "66.7"; the
        // user role supplies numbers.
        proxy.setSortRole(Qt::UserRole);
        proxy.setSourceModel(table);
        proxy.sort(1, Qt::AscendingOrder);
        QCOMPARE(proxy.data(proxy.index(0, 1)).toString(), QString("0.0"));
        QCOMPARE(proxy.data(proxy.index(1, 1)).toString(), QString("66.7"));
        QCOMPARE(proxy.data(proxy.index(2, 1)).toString(), QString("75.0"));
        // Replacing the rows is one reset; emptying them leaves a valid, empty table.
        QSignalSpy reset(table, &QAbstractItemModel::modelReset);
        table->SetScenarioResults({});
        QCOMPARE(reset.count(), 1);
        QCOMPARE(table->rowCount(), 0);
    }

    // The title of a scenario is taken from the set where its identifier is first seen.
    void titleCacheFollowsFirstSight() {
        // Both sets hold a scenario "{a}", here with UTG as hero and below with MP, so the title
        // shows which set was consulted.
        auto sets = setModelWith({scenarioCalled("{a}", UTG)});
        auto other = std::make_unique<TrainingSet>();
        other->identifier = "{second}";
        other->trainingScenarios.push_back(scenarioCalled("{a}", MP));
        sets->Append(std::move(other));
        SessionList sessions;
        // The session of "{second}" comes first and fixes the title for "{a}". The item of "{set}"
        // then joins the same row, 1 of 2 in total; looked up set by set, the two items would make
        // two rows.
        addItems(sessions.add("{second}"), "{a}", 1, 1);
        addItems(sessions.add("{set}"), "{a}", 0, 1);
        const auto rows = TrainingReportModelController::getScenarioSuccessResultsFromSession(
            sessions.pointers(), *sets);
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0].scenarioName, QString("Train MP first-in"));
        QCOMPARE(rows[0].successRate, 0.5);
    }

    void noSessionsGiveEmptyModels() {
        auto sets = setModelWith({});
        TrainingReportModelController report({}, *sets);
        QCOMPARE(report.GetTrainingSuccessGraphModel()->rowCount(), 0);
        QCOMPARE(report.GetTrainingSuccessPerScenarioTableModel()->rowCount(), 0);
        // The matrix has its cells even without sessions; they hold zero counts.
        QCOMPARE(report.GetMatrixModel()->GetItem(0, 0).sampleCombinations, 0.0);
        ChartScene scene(report.GetTrainingSuccessGraphModel());
        QMetaObject::invokeMethod(scene.root(), "onDataChanged");
        QCOMPARE(scene.points().size(), 0);
    }
};

CORVANE_QTEST_MAIN(TrainingReportModelsTest)
#include "trainingReportModelsTest.moc"
