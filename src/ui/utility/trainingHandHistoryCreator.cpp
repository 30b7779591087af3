/*
 * Writes a hand as rich text by walking the table seat by seat until the hero's turn. The
 * scenario's previous actions become a list of steps that ends with the hero, and a queue of seats
 * is dealt round lap after lap. A seat that is due writes its action, and one that is not due is
 * shown folding once and then passed over. The random form first picks a variation and deals cards
 * for it, then uses the same walk.
 */
#include "ui/utility/trainingHandHistoryCreator.h"

#include <QGuiApplication>
#include <QObject>
#include <QPalette>
#include <deque>
#include <optional>
#include <set>

#include "ui/utility/trainingDisplayHelpers.h"
#include "ui/utility/trainingItemCreator.h"

namespace ui::trainingHandHistoryCreator {

using namespace backend::rangeTrainer;
using trainingDisplayHelpers::seatName;
using trainingDisplayHelpers::sizeText;

namespace {

// Takes the raises made before this one and leaves %1 open for the size, which the caller fills
// in.
QString raiseText(int raisesBefore) {
    switch (raisesBefore) {
        case 0:
            return QObject::tr("raises to %1BB");
        case 1:
            return QObject::tr("3-bets to %1BB");
        case 2:
            return QObject::tr("4-bets to %1BB");
        case 3:
            return QObject::tr("5-bets to %1BB");
        case 4:
            return QObject::tr("6-bets to %1BB");
        default:
            return QObject::tr("raises again to %1BB");
    }
}

// Expects suit characters at positions 1 and 3, as in "AhKd"; positions 0 and 2 are copied as they
// stand. A shorter hand leaves the line of cards blank.
QString handText(const std::string& hand) {
    if (hand.size() < 4) return QString();
    return QString(QLatin1Char(hand[0])) + suitSymbol(QLatin1Char(hand[1])) + QLatin1Char(hand[2]) +
           suitSymbol(QLatin1Char(hand[3]));
}

struct Step {
    Position seat;
    // Empty for the hero's step alone, which is how the walk knows where to stop.
    std::optional<Action> action;
    double size = 0.0;
};

}  // namespace

QString suitSymbol(QChar suit) {
    switch (suit.unicode()) {
        case 'd':
            return QStringLiteral("<span style=\"color:#4f4fef\">\u2666</span>");
        case 'h':
            return QStringLiteral("<span style=\"color:#df3f3f\">\u2665</span>");
        // The dark grey spade nearly vanishes on a dark window background: a light grey there.
        case 's':
            // The palette is read when the text is built, so text already shown keeps its colour
            // if the window's colours change later.
            return QGuiApplication::palette().color(QPalette::Window).lightness() < 128
                       ? QStringLiteral("<span style=\"color:#c8c8c8\">\u2660</span>")
                       : QStringLiteral("<span style=\"color:#4f4f4f\">\u2660</span>");
        case 'c':
            return QStringLiteral("<span style=\"color:#009030\">\u2663</span>");
        default:
            return QString();
    }
}

QString createDeterministic(const TrainingItem& item, const TrainingScenario& scenario) {
    QString text =
        QObject::tr(
            "SB: 100 BB<br/>BB: 100 BB<br/>UTG: 100 BB<br/>MP: 100 BB<br/>CO: 100 BB<br/>"
            "BTN: 100 BB<br/><br/>SB posts small blind 0.5BB.<br/>BB posts big blind "
            "1BB.<br/><br/><b>Dealt to hero:</b><br/>%1<br/>")
            .arg(handText(item.dealtHand));
    std::vector<Step> steps;
    for (const PlayerAction& action : scenario.previousActions) {
        steps.push_back({action.position, action.action, action.size});
    }
    steps.push_back({scenario.position, std::nullopt, 0.0});

    // Example: UTG raises to 2.5, BB raises to 9, the hero is UTG. The first lap writes the raise,
    // grey folds for the seats between and "BB 3-bets to 9.0BB"; the second lap starts at UTG and
    // ends with "UTG to train".
    std::deque<Position> queue;
    std::set<Position> folded;
    int raises = 0;
    bool firstEntry = true;
    std::size_t step = 0;
    while (step < steps.size()) {
        // The step changes only after an entry was written, so leaving here, before the separator,
        // never leaves a comma at the end.
        const Step& current = steps[step];
        // The orbit never meets such a seat: the line ends here.
        if (!isConcreteSeat(current.seat)) break;
        if (!firstEntry) text += QStringLiteral(", ");
        firstEntry = false;
        if (queue.empty()) {
            // A new lap starts whenever the last one is used up. Each lap holds every seat from
            // UTG to BB, so a concrete seat that is due comes up within one lap and the loop ends.
            for (int seat = UTG; seat <= BB; ++seat) queue.push_back(static_cast<Position>(seat));
        }
        const Position seat = queue.front();
        queue.pop_front();
        if (seat == current.seat && current.action) {
            if (*current.action == RAISE) {
                text += QStringLiteral("<span style='color:#f00'>") + seatName(seat) +
                        QLatin1Char(' ') + raiseText(raises).arg(sizeText(current.size)) +
                        QStringLiteral("</span>");
                // Counted after the text is written, since raiseText wants the raises before this
                // one: 0 for the first, 1 for the 3-bet.
                ++raises;
            } else {
                text += seatName(seat) + QLatin1Char(' ');
                switch (*current.action) {
                    case BLIND:
                        text += QObject::tr("posts a blind");
                        break;
                    case CHECK:
                        text += QObject::tr("checks");
                        break;
                    case CALL:
                        text += raises != 0 ? QObject::tr("calls") : QObject::tr("limps");
                        break;
                    case FOLD:
                        text += QObject::tr("folds");
                        folded.insert(seat);
                        break;
                    default:
                        Q_ASSERT(false && "a raise is written above");
                        break;
                }
            }
            ++step;
        } else if (seat == current.seat) {
            text += QStringLiteral("<b>") + seatName(seat) + QObject::tr(" to train") +
                    QStringLiteral("</b>");
            break;
        } else if (folded.count(seat) != 0) {
            // The separator already written serves the next entry.
            firstEntry = true;
        } else {
            text += QStringLiteral("<span style='color:#aaa'>") + seatName(seat) +
                    QObject::tr(" folds") + QStringLiteral("</span>");
            // Remembering the seat keeps later laps from folding it again. This branch also takes
            // a seat that raised or called earlier but has no step when its turn comes round.
            folded.insert(seat);
        }
    }
    return text;
}

QString createRandom(const TrainingScenario& scenario, int n) {
    const TrainingScenario variation = scenario.CreateVariation(n);
    // Only the cards are used from the item; seats and actions come from the variation, so both
    // calls must get the same one. Each call deals anew, so the same n can show other cards.
    const auto item = trainingItemCreator::diceTrainingItem(variation);
    if (!item) return QString();
    return createDeterministic(*item, variation);
}

}  // namespace ui::trainingHandHistoryCreator
