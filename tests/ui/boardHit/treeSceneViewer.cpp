// Not a test: the board-hit panel's tree scene for screenshots, on Kh7d2c with the standard tree
// and sampled figures. Options: --dark (dark theme), --players N (2 to 10 checked players),
// --equity (hit frequencies and equities; otherwise combinations and hit frequencies),
// --hidden (empty rows hidden), --expand ("Three of a kind" and its "Trips" opened).

#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <atomic>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/handStrength/boardHitEvaluation.h"
#include "support/engineTestSupport.h"
#include "support/viewerMain.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/boardHit/standardBoardHitTree.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/qmlScene.h"

namespace {

namespace ic = backend::intensiveCalculations;

// One range text per player, reused in turn when there are more players than texts: the fifth
// player (index 4) gets 4 % 4 = 0, the first text again.
const std::vector<std::string> kRanges = {
    "AA,KK,QQ,JJ,TT,AKs,AQs,AJs,KQs,AKo,AQo",
    "99,88,77,66,55,44,33,22,ATs,A9s,A5s,KJs,KTs,QJs,QTs,JTs,T9s,98s,87s,AJo,KQo",
    "AA,KK,QQ,JJ,TT,99,AKs,AQs,AJs,ATs,KQs,KJs,QJs,JTs,AKo,AQo,AJo,KQo",
    "76s,65s,54s,T8s,97s,86s,75s,K9s,Q9s,J9s",
};

}  // namespace

// Builds the tree, computes one result for it, stores that in the model and then loads the scene
// on top. The steps depend on each other in this order: the evaluation asks the tree which hand
// types and groups to count, and the scene finds the finished model under its context name.
int main(int argc, char** argv) {
    testSupport::ViewerApplication app(argc, argv, testSupport::ViewerSetup().ProgramDisplayName());
    const QStringList& arguments = app.arguments();
    int players = 2;
    const int playersAt = arguments.indexOf(QStringLiteral("--players"));
    // As the last argument, --players has no value after it and the default of 2 stays.
    if (playersAt >= 0 && playersAt + 1 < arguments.size()) {
        // toInt() gives 0 for a text that is no number, so "x" ends as 2 players; 14 is cut to 10,
        // the size of the visibility array.
        players = qBound(2, arguments[playersAt + 1].toInt(), 10);
    }
    const bool equity = arguments.contains(QStringLiteral("--equity"));

    ui::PlayerNameModel names;
    std::array<bool, 10> visible{};
    for (int player = 0; player < players; ++player)
        visible[static_cast<std::size_t>(player)] = true;
    ui::BoardHitTreeModel model(visible, &names);
    model.SetEmptyRowsHidden(arguments.contains(QStringLiteral("--hidden")));
    model.RecreateStructure(ui::boardHitTreeModelHelperFunctions::createStandardTree(false), {});

    engineTest::WeightedRangeTexts rangeTexts;
    for (int player = 0; player < players; ++player) {
        rangeTexts.push_back(
            {{1000.0, kRanges[static_cast<std::size_t>(player) % kRanges.size()]}});
    }
    ic::MultiPlayerDetailHandEvaluations categories;
    // Taken from the tree's root, so RecreateStructure() must have run before.
    categories.evaluations =
        ui::boardHitTreeModelHelperFunctions::getDetailHandEvaluations(*model.GetRootNode());
    std::atomic<bool> abort{false};
    ui::BoardHitTreeModel::Result result;
    // Two players without equities are enumerated; more players, or --equity, go through the
    // sampling call, whose callback sets the abort flag at the first interim result.
    if (players <= 2 && !equity) {
        result = ic::getMultiPlayerHitEvaluationViaEnumerateAll(
            engineTest::makeRanges(rangeTexts), "Kh7d2c", "", categories,
            model.GetCurrentEvaluationGroups(), false, abort);
    } else {
        // Sampled until the first interim figures.
        result = ic::getMultiPlayerHitEvaluationViaMonteCarlo(
            engineTest::makeRanges(rangeTexts), "Kh7d2c", "", categories,
            model.GetCurrentEvaluationGroups(), abort,
            [&abort](const ui::BoardHitTreeModel::Result&) { abort = true; }, 3, equity);
    }

    // Stored before the scene exists, so that the cells start with the figures instead of
    // animating towards them (a screenshot could catch them on the way on a busy machine).
    model.renderingDone = 1.0;
    model.UpdateResults(result);

    QQuickWidget view;
    view.setWindowTitle(QStringLiteral("Board Hit Evaluation"));
    // The context property and the registered types must be in place before setSource(), which
    // creates the scene and evaluates its bindings.
    view.rootContext()->setContextProperty(QStringLiteral("myModel"), &model);
    view.setResizeMode(QQuickWidget::SizeRootObjectToView);
    ui::qmlScene::registerTypes();
    view.setSource(QUrl(QStringLiteral("qrc:/resources/qml/BoardHitEvaluationTreeView.qml")));
    // The direct connection runs the lambda within the signal's emission, after each rendered
    // frame, instead of queueing it.
    QObject::connect(
        view.quickWindow(), &QQuickWindow::afterRendering, &view,
        [&model] { model.renderingDone = 1.0; }, Qt::DirectConnection);
    // 300 pixels plus 170 for each player: 640 wide for 2 players, 2000 for 10.
    view.resize(300 + 170 * players, 820);
    if (equity) {
        // The arguments are wrapped as QVariant because a QML function with untyped parameters is
        // exposed with that signature; a plain QString would not match it.
        QMetaObject::invokeMethod(view.rootObject(), "setDisplayParameters",
                                  Q_ARG(QVariant, QStringLiteral("hit_frequency")),
                                  Q_ARG(QVariant, QStringLiteral("equity")),
                                  Q_ARG(QVariant, QStringLiteral("equity")), Q_ARG(QVariant, true),
                                  Q_ARG(QVariant, true));
    } else {
        QMetaObject::invokeMethod(view.rootObject(), "setDisplayParameters",
                                  Q_ARG(QVariant, QStringLiteral("combinations")),
                                  Q_ARG(QVariant, QStringLiteral("hit_frequency")),
                                  Q_ARG(QVariant, QStringLiteral("hit_frequency")),
                                  Q_ARG(QVariant, false), Q_ARG(QVariant, true));
    }
    if (arguments.contains(QStringLiteral("--expand"))) {
        const QModelIndex three = model.index(12, 0);
        // The parent row comes first in the list, then its child in row 1, so the child is
        // expanded inside an already open row.
        for (const QModelIndex& index : {three, model.index(1, 0, three)}) {
            QMetaObject::invokeMethod(view.rootObject(), "expand",
                                      Q_ARG(QVariant, QVariant::fromValue(index)));
        }
    }
    view.show();
    return QApplication::exec();
}
