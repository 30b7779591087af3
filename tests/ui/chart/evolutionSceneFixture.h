#pragma once

// Context of the equity evolution scene under test: the ten real result models, the player
// names and the players to evaluate, with invokable setters for the QML test cases.

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QVariantList>
#include <array>
#include <cmath>
#include <memory>

#include "support/quickTestMain.h"
#include "ui/model/equity/equityEvolutionPlayerResultModel.h"

class EvolutionSceneFixture : public QObject {
    Q_OBJECT

public:
    EvolutionSceneFixture() {
        for (auto& model : models) {
            model = std::make_unique<ui::EquityEvolutionPlayerResultModel>();
        }
    }

    // Player's bars: entry r of equities is the equity of card row r as a fraction of 1; an
    // entry that is not a number (null, undefined) leaves that card without a result.
    Q_INVOKABLE void setEquities(int player, const QVariantList& equities) {
        ui::EquityEvolutionPlayerResultModel::Bars bars{};
        for (int row = 0; row < equities.size() && row < 52; ++row) {
            bool isNumber = false;
            const double equity = equities[row].toDouble(&isNumber);
            if (isNumber && equities[row].isValid() && !equities[row].isNull() &&
                std::isfinite(equity)) {
                bars[static_cast<std::size_t>(row)] = {equity * 4.0, 0.0, 4.0};
            }
        }
        models[static_cast<std::size_t>(player)]->Update(bars);
    }

    Q_INVOKABLE void setPlayersToEvaluate(const QVariantList& ticked) {
        engine->rootContext()->setContextProperty(QStringLiteral("playersToEvaluate"), ticked);
    }

    Q_INVOKABLE void setPlayerNames(const QVariantList& names) {
        engine->rootContext()->setContextProperty(QStringLiteral("playerNames"), names);
    }

public slots:
    void qmlEngineAvailable(QQmlEngine* qmlEngine) {
        engine = qmlEngine;
        testSupport::countSceneWarnings(engine);
        QVariantList modelList;
        QVariantList names;
        QVariantList ticked;
        for (std::size_t player = 0; player < models.size(); ++player) {
            modelList << QVariant::fromValue(static_cast<QObject*>(models[player].get()));
            names << QStringLiteral("Player %1").arg(player + 1);
            ticked << (player < 2);
        }
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("resultModels"), modelList);
        context->setContextProperty(QStringLiteral("playerNames"), names);
        context->setContextProperty(QStringLiteral("playersToEvaluate"), ticked);
        context->setContextProperty(QStringLiteral("evolutionFixture"), this);
    }

private:
    std::array<std::unique_ptr<ui::EquityEvolutionPlayerResultModel>, 10> models;
    QQmlEngine* engine = nullptr;
};
