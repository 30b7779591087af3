/*
 * Feeds made-up hands, bands, headers and ticks to the models behind the QML equity graph, so that
 * a test case needs no calculation. qmlEngineAvailable stores the engine and publishes the models
 * and the fixture itself as context properties; setters that replace such a property go through
 * the stored engine and so work only after that call. Hands collect in one shared result that is
 * passed on whole, so setting one player's hands keeps those of the others.
 */
#pragma once

// Context of the equity graph scene under test: the real result model and ten band models, the
// players to evaluate and the legend, with invokable setters for the QML test cases.

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <memory>

#include "support/quickTestMain.h"
#include "ui/model/equity/equityGraphGroupModel.h"
#include "ui/model/equity/equityGraphResultModel.h"

class GraphSceneFixture : public QObject {
    Q_OBJECT

public:
    // The band models exist before the engine does, so setSeparateGraphs and setBands can rely on
    // each slot being filled.
    GraphSceneFixture() {
        for (auto& model : bandModels) {
            model = std::make_unique<ui::EquityGraphGroupModel>();
        }
    }

    // Player's hands: each entry {equity (fraction), group, hand index}; announced at once.
    Q_INVOKABLE void setHands(int player, const QVariantList& hands) {
        fillHands(player, hands);
        resultModel.readyForUpdate = true;
        resultModel.Update(result);
    }

    // As setHands, the result tagged with a display mode (the result model's ResultMode: 0
    // sorted, 1 clustered).
    Q_INVOKABLE void setHandsOfMode(int player, const QVariantList& hands, int mode) {
        fillHands(player, hands);
        resultModel.readyForUpdate = true;
        resultModel.Update(result, static_cast<ui::EquityGraphResultModel::ResultMode>(mode));
    }

    // Replaces the hands of one player and announces nothing; the callers do that. The player must
    // be a valid index of the result.
    void fillHands(int player, const QVariantList& hands) {
        result[static_cast<std::size_t>(player)].clear();
        for (const QVariant& entry : hands) {
            const QVariantMap hand = entry.toMap();
            backend::intensiveCalculations::BucketResultWithHand made;
            // With a fixed total of 4, wins / total gives back the wanted equity: 0.75 becomes 3
            // wins of 4.
            made.total = 4.0;
            made.wins = hand.value(QStringLiteral("equity")).toDouble() * 4.0;
            made.group = hand.value(QStringLiteral("group")).toInt();
            made.handIndex = hand.value(QStringLiteral("hand")).toInt();
            result[static_cast<std::size_t>(player)].push_back(made);
        }
    }

    Q_INVOKABLE void clearHands() {
        // Empties the hands of all players at once, unlike setHands with an empty list, which
        // empties one.
        result = {};
        resultModel.readyForUpdate = true;
        resultModel.Update(result);
    }

    Q_INVOKABLE void setHeaders(const QVariantList& names, const QVariantList& visible) {
        std::vector<QString> nameList;
        std::vector<bool> visibilities;
        for (const QVariant& name : names) nameList.push_back(name.toString());
        for (const QVariant& flag : visible) visibilities.push_back(flag.toBool());
        resultModel.SetPlayerNamesAndVisibilities(nameList, visibilities);
    }

    // Player's bands: each entry a map of EquityGraphArea's fields (equities as fractions; a
    // missing equity stays absent).
    Q_INVOKABLE void setBands(int player, const QVariantList& bands) {
        std::vector<ui::EquityGraphArea> areas;
        for (const QVariant& entry : bands) {
            const QVariantMap band = entry.toMap();
            ui::EquityGraphArea area;
            area.combinations = band.value(QStringLiteral("combinations")).toInt();
            area.groupIdx = band.value(QStringLiteral("groupIdx")).toInt();
            area.color = QColor(band.value(QStringLiteral("color")).toString());
            area.label = band.value(QStringLiteral("label")).toString();
            // The three equities are handled alike through pointers to members, each paired with
            // its key in the map.
            for (const auto& [key, field] :
                 {std::pair{"minEquity", &ui::EquityGraphArea::minEquity},
                  std::pair{"averageEquity", &ui::EquityGraphArea::averageEquity},
                  std::pair{"maxEquity", &ui::EquityGraphArea::maxEquity}}) {
                // Without this check a missing key would read as 0.0, which is also a real equity.
                if (band.contains(QLatin1String(key))) {
                    area.*field = band.value(QLatin1String(key)).toDouble();
                }
            }
            area.startPercentage = band.value(QStringLiteral("startPercentage")).toDouble();
            area.endPercentage = band.value(QStringLiteral("endPercentage")).toDouble();
            areas.push_back(area);
        }
        bandModels[static_cast<std::size_t>(player)]->SetAreas(areas);
    }

    Q_INVOKABLE void setPlayersToEvaluate(const QVariantList& ticked) {
        // Setting an existing context property again makes the bindings that use it evaluate anew.
        engine->rootContext()->setContextProperty(QStringLiteral("playersToEvaluate"), ticked);
    }

    // The ten band models (cluster mode) or none (sort mode).
    Q_INVOKABLE void setSeparateGraphs(bool separate) {
        // Stays empty in sort mode, so QML sees a list of length 0 and not null.
        QVariantList models;
        if (separate) {
            for (auto& model : bandModels) models << QVariant::fromValue(model.get());
        }
        engine->rootContext()->setContextProperty(QStringLiteral("areaModels"), models);
    }

    Q_INVOKABLE void setLegend(const QVariant& legend) {
        // A null or undefined legend from QML is turned into an explicit null, so that the
        // property does not read as undefined.
        engine->rootContext()->setContextProperty(
            QStringLiteral("areaLegendModel"),
            legend.isNull() ? QVariant::fromValue(nullptr) : legend);
    }

public slots:
    // Qt Quick Test calls this slot by its name once the engine exists and before the QML test
    // cases are loaded.
    void qmlEngineAvailable(QQmlEngine* qmlEngine) {
        engine = qmlEngine;
        qRegisterMetaType<ui::EquityGraphGroupModel*>("ui::EquityGraphGroupModel*");
        testSupport::countSceneWarnings(engine);
        QVariantList ticked;
        // Ten entries, of which the first two players are ticked.
        for (int player = 0; player < 10; ++player) ticked << (player < 2);
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("resultModel"), &resultModel);
        context->setContextProperty(QStringLiteral("playersToEvaluate"), ticked);
        context->setContextProperty(QStringLiteral("areaLegendModel"),
                                    QVariant::fromValue(nullptr));
        context->setContextProperty(QStringLiteral("graphFixture"), this);
        // Uses the stored engine, so it must come after the assignment above. Tests start in
        // cluster mode.
        setSeparateGraphs(true);
    }

private:
    ui::EquityGraphResultModel resultModel;
    std::array<std::unique_ptr<ui::EquityGraphGroupModel>, 10> bandModels;
    // Kept between calls, so that each update carries the latest hands of every player.
    backend::intensiveCalculations::EquityGraphResult result{};
    // Not owned, and null until qmlEngineAvailable has run.
    QQmlEngine* engine = nullptr;
};
