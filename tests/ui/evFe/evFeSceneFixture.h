#pragma once

// Context of the EV/FE scene under test: a real tree model as "myModel", replaced through
// invokable builders from the QML test cases, and a synchronous seeded evaluation that fills the
// key figures.

#include <QMetaMethod>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStringList>
#include <atomic>
#include <memory>

#include "backend/evFe/treeEvaluationFunctions.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "evFeSceneTrees.h"
#include "support/quickTestMain.h"

class EvFeSceneFixture : public QObject {
    Q_OBJECT

public:
    // "root" (a new tree), "default", "newFlop", "twoLeaves", "warningThenError",
    // "siblingTurns", "wideFan" (300 end nodes under the root), "longName" (the default tree, its
    // first player named with the names' full length); the scene made next reads it.
    Q_INVOKABLE void useTree(const QString& name) {
        auto next = evFeSceneTrees::makeModel();
        if (name == QLatin1String("default")) evFeSceneTrees::buildDefaultTree(*next);
        if (name == QLatin1String("newFlop")) evFeSceneTrees::buildNewFlop(*next);
        if (name == QLatin1String("twoLeaves")) evFeSceneTrees::buildTwoLeaves(*next);
        if (name == QLatin1String("warningThenError")) evFeSceneTrees::buildWarningThenError(*next);
        if (name == QLatin1String("siblingTurns")) evFeSceneTrees::buildSiblingTurns(*next);
        if (name == QLatin1String("wideFan")) evFeSceneTrees::buildWideFan(*next, 300);
        if (name == QLatin1String("longName")) evFeSceneTrees::buildLongName(*next);
        engine->rootContext()->setContextProperty(QStringLiteral("myModel"), next.get());
        // The previous model goes after the scenes that read it.
        previous = std::move(model);
        model = std::move(next);
    }

    // The model takes its own tree again from a memento, as undo and redo give a tree: a reset
    // of the model, after which the rows may name other nodes.
    Q_INVOKABLE void reloadTree() {
        const backend::serialization::EvFeInternalTreeMemento memento(model->GetOrchestrator().tree,
                                                                      model->GetRangeTrees());
        model->LoadFromMemento(memento);
    }

    // A seeded Monte Carlo run of a fixed number of samples, then the model's refresh (its
    // dataChanged over every row).
    Q_INVOKABLE void evaluate(int seed) {
        std::atomic<bool> stop{false};
        backend::evFe::treeEvaluationFunctions::EvaluationOptions options;
        options.seed = static_cast<std::uint32_t>(seed);
        options.sampleBudget = 20000;
        backend::evFe::treeEvaluationFunctions::evaluateTreeWithMonteCarlo(
            *model->GetOrchestrator().tree.GetRoot(), [](void*) {}, stop, options);
        model->Update();
    }

    // The signatures of the object's own signals (those of its QML type), as the view controller
    // names them when it connects.
    Q_INVOKABLE QStringList signalSignatures(QObject* object) const {
        QStringList signatures;
        const QMetaObject* meta = object->metaObject();
        for (int k = meta->methodOffset(); k < meta->methodCount(); ++k) {
            const QMetaMethod method = meta->method(k);
            if (method.methodType() == QMetaMethod::Signal) {
                signatures << QString::fromLatin1(method.methodSignature());
            }
        }
        return signatures;
    }

    Q_INVOKABLE QVariantMap rowData(int row) const {
        return model->data(model->index(row, 0), Qt::DisplayRole).toMap();
    }

public slots:
    void qmlEngineAvailable(QQmlEngine* qmlEngine) {
        engine = qmlEngine;
        testSupport::countSceneWarnings(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("evFeFixture"), this);
        useTree(QStringLiteral("default"));
    }

private:
    QQmlEngine* engine = nullptr;
    std::unique_ptr<ui::EVFETreeModel> model;
    std::unique_ptr<ui::EVFETreeModel> previous;
};
