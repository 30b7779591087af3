// Shows the EV/FE scene in a quick widget as the view does, for a look at it (screenshots).
//   --tree NAME    default (the start tree), root, newFlop (a flop node just added), twoLeaves,
//                  warningThenError, siblingTurns, longName (the start tree, its first player
//                  named with 1,000 characters) or big (a seeded three-player tree of about 200
//                  nodes)
//   --dark         the dark theme
//   --scale S      the canvas scale (the root node is centred)
//   --evaluated    a seeded Monte Carlo run fills the figures first
//   --running      the scene as while an evaluation runs
//   --error        the error or warning box shown
//   --popup KIND   raise, board or new: that pop-up opened
//   --pick LABELS  with the board pop-up: the entries of these labels clicked in turn
//                  (space-separated, e.g. "Ks 7d 2c"; "random1" is the first placeholder)
// Settings and data go to a temporary folder, as in the tests.

#include <QApplication>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>

#include "../../../bench/support/evFeTrees.h"
#include "backend/evFe/treeEvaluationFunctions.h"
#include "evFeSceneTrees.h"
#include "support/viewerMain.h"
#include "ui/utility/styleHelper.h"

namespace {

QString argumentAfter(const QStringList& arguments, const QString& option,
                      const QString& fallback) {
    const int at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : fallback;
}

int firstRowOfType(const ui::EVFETreeModel& model, const QString& type) {
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.data(model.index(row, 0)).toMap().value(QStringLiteral("type")) == type) {
            return row;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(argc, argv, testSupport::ViewerSetup().StyledByViewer());
    const bool dark = app.dark();
    const QStringList& arguments = app.arguments();
    ui::styleHelper::applyPalette(dark ? ui::styleHelper::Dark : ui::styleHelper::Light);

    const QString tree =
        argumentAfter(arguments, QStringLiteral("--tree"), QStringLiteral("default"));
    std::unique_ptr<ui::EVFETreeModel> model;
    if (tree == QLatin1String("big")) {
        model = evFeSceneTrees::makeModel(3);
        for (auto& rangeTree : model->GetOrchestrator().rangeTrees) {
            backend::range::HandRangeStringManipulator(
                backend::range::getRootsFirstChildAsRangeNode(rangeTree)->GetRange())
                .SetRangeByUserString("random");
        }
        benchSupport::evFe::postsToRiver(model->GetOrchestrator(), 20);
        model->Update();
    } else {
        model = evFeSceneTrees::makeModel();
        if (tree == QLatin1String("default")) evFeSceneTrees::buildDefaultTree(*model);
        if (tree == QLatin1String("newFlop")) evFeSceneTrees::buildNewFlop(*model);
        if (tree == QLatin1String("twoLeaves")) evFeSceneTrees::buildTwoLeaves(*model);
        if (tree == QLatin1String("warningThenError"))
            evFeSceneTrees::buildWarningThenError(*model);
        if (tree == QLatin1String("siblingTurns")) evFeSceneTrees::buildSiblingTurns(*model);
        if (tree == QLatin1String("longName")) evFeSceneTrees::buildLongName(*model);
    }
    if (arguments.contains(QStringLiteral("--evaluated"))) {
        std::atomic<bool> stop{false};
        backend::evFe::treeEvaluationFunctions::EvaluationOptions options;
        options.seed = 7;
        options.sampleBudget = 200000;
        backend::evFe::treeEvaluationFunctions::evaluateTreeWithMonteCarlo(
            *model->GetOrchestrator().tree.GetRoot(), [](void*) {}, stop, options);
        model->Update();
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("EV/FE scene"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* quickWidget = new QQuickWidget(&window);
    quickWidget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    layout->addWidget(quickWidget);
    // Within a smaller screen's available area.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    window.resize(std::min(1500, available.width()), std::min(950, available.height()));
    window.show();

    quickWidget->rootContext()->setContextProperty(QStringLiteral("myModel"), model.get());
    quickWidget->setSource(QUrl(QStringLiteral("qrc:/resources/qml/evFe/EVFEView.qml")));
    QQuickItem* root = quickWidget->rootObject();
    if (root == nullptr) return 1;
    auto* canvas = root->findChild<QQuickItem*>(QStringLiteral("canvas"));
    const double scale =
        argumentAfter(arguments, QStringLiteral("--scale"), QStringLiteral("1")).toDouble();
    const QString popup = argumentAfter(arguments, QStringLiteral("--popup"), QString());
    const bool running = arguments.contains(QStringLiteral("--running"));
    const bool error = arguments.contains(QStringLiteral("--error"));

    QTimer::singleShot(0, &window, [&] {
        canvas->setProperty("scale", scale);
        QVariant position;
        // The start tree from its fifth node on (with a long name from the named player's node
        // on), a single root in the middle, the big tree from its root at the left.
        const bool small = model->rowCount() > 4 && tree != QLatin1String("big");
        const int first = tree == QLatin1String("longName") ? 1 : 4;
        QMetaObject::invokeMethod(root, "getNodePosition", Q_RETURN_ARG(QVariant, position),
                                  Q_ARG(QVariant, small ? first : 0));
        const QPointF point = position.toPointF();
        canvas->setProperty("x", tree == QLatin1String("big") ? point.x() - 600 * scale
                                 : small                      ? point.x() - 300
                                                              : point.x());
        canvas->setProperty("y", point.y());
        root->setProperty("evaluationRunning", running);
        if (error) QMetaObject::invokeMethod(root, "showErrorOrWarning");
        if (popup == QLatin1String("new")) {
            QMetaObject::invokeMethod(root, "openNewTreePopup");
        } else if (popup == QLatin1String("board")) {
            QMetaObject::invokeMethod(
                root, "openBoardCardPopup",
                Q_ARG(QVariant, firstRowOfType(*model, QStringLiteral("board"))));
            QObject* board = root->property("boardCardSelectionPopup").value<QObject*>();
            const QStringList picks = argumentAfter(arguments, QStringLiteral("--pick"), QString())
                                          .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString& label : picks)
                QMetaObject::invokeMethod(board, "toggle", Q_ARG(QVariant, label));
        } else if (popup == QLatin1String("raise")) {
            QMetaObject::invokeMethod(
                root, "openRaiseSizePopup",
                Q_ARG(QVariant, firstRowOfType(*model, QStringLiteral("raise")) + 4),
                Q_ARG(QVariant, QPointF(700, 400)));
        }
    });
    return app.exec();
}
