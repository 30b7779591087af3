/*
 * Builds the trainer's short texts from a scenario, looking up the phrases at run time in one
 * translation context. The title and the answer choices, except those of a big blind with nothing
 * before it, take their verbs from get3rdPersonVerb. That function names an action by the number
 * of raises before it, which its callers work out from the previous actions. Nothing is kept
 * between calls.
 */
#include "ui/utility/trainingDisplayHelpers.h"

#include <QCoreApplication>

namespace ui::trainingDisplayHelpers {

using namespace backend::rangeTrainer;

namespace {

QString word(const char* text) {
    return QCoreApplication::translate("QCoreApplication", text);
}

}  // namespace

QString seatName(Position position) {
    return QString::fromStdString(nameOf(position));
}

QString sizeText(double size) {
    return QString::number(size, 'f', 1);
}

QString get3rdPersonVerb(Action action, int raises, bool withTo) {
    switch (action) {
        case BLIND:
            return word("sets blind");
        case CHECK:
            return word("checks");
        case RAISE: {
            // Only 1 and 2 earlier raises have a name of their own; 0 and anything from 3 up give
            // the plain "raises".
            const QString verb = raises == 1   ? word("3-bets")
                                 : raises == 2 ? word("4-bets")
                                               : word("raises");
            return withTo ? verb + QLatin1Char(' ') + word("to") : verb;
        }
        case CALL:
            return raises == 0 ? word("limps") : word("calls");
        case FOLD:
            return word("folds");
    }
    // A value outside the enumeration has no verb.
    return QString();
}

std::vector<std::pair<Action, QString>> getActionsAnd3rdPersonVerbs(
    const TrainingScenario& scenario) {
    const std::vector<PlayerAction>& actions = scenario.previousActions;
    // Facing raises and calls: each verb as the action would be named after those raises.
    auto choices = [](int raises, std::vector<Action> order) {
        std::vector<std::pair<Action, QString>> result;
        for (Action action : order)
            result.emplace_back(action, get3rdPersonVerb(action, raises, false));
        return result;
    };
    // With 0 raises this order reads "raises", "folds", "limps"; the facing order with 1 raise
    // reads "3-bets", "calls", "folds".
    const std::vector<Action> open{RAISE, FOLD, CALL};
    const std::vector<Action> facing{RAISE, CALL, FOLD};
    if (actions.empty()) {
        if (scenario.position == BB) return {{CHECK, word("checks")}, {RAISE, word("raises")}};
        return choices(0, open);
    }
    if (actions.size() == 1) {
        return actions[0].action == CALL ? choices(0, open) : choices(1, facing);
    }
    if (actions.size() == 2) {
        const Action first = actions[0].action;
        const Action second = actions[1].action;
        // After two raises the hero's own raise is a 4-bet; a raise and a call leave the count at
        // 1, so it is a 3-bet.
        if (first == RAISE) return choices(second == RAISE ? 2 : 1, facing);
        if (first == CALL && second == RAISE) return choices(1, facing);
        if (first == CALL && second == CALL) return choices(0, open);
    }
    // Three or more previous actions, or a pair not matched above, have no answers; canDeal
    // refuses a scenario whose list is empty.
    return {};
}

QString getScenarioTitle(const TrainingScenario& scenario) {
    QString title = word("Train %1").arg(seatName(scenario.position));
    const std::vector<PlayerAction>& actions = scenario.previousActions;
    if (actions.empty()) return title + QLatin1Char(' ') + word("first-in");
    auto describe = [](const PlayerAction& action, int raises) {
        QString text = seatName(action.position) + QLatin1Char(' ') +
                       get3rdPersonVerb(action.action, raises, true);
        if (action.action == RAISE) text += QLatin1Char(' ') + sizeText(action.size);
        return text;
    };
    title += QLatin1Char(' ') + word("after") + QLatin1Char(' ') + describe(actions[0], 0);
    // The first action decides the second verb: after a raise, a raise to 9 reads "3-bets to 9.0",
    // after a limp "raises to 9.0".
    if (actions.size() >= 2) {
        title += QLatin1Char(' ') + word("and") + QLatin1Char(' ') +
                 describe(actions[1], actions[0].action == RAISE ? 1 : 0);
    }
    return title;
}

}  // namespace ui::trainingDisplayHelpers
