#include "ui/model/calculation/handsInPlay.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

#include "ui/utility/labelHelper.h"

namespace ui::handsInPlay {

namespace {

// Why the player has no hand; %1 stands for its name.
QString whyNoHand(HandsLeft left) {
    switch (left) {
        case HandsLeft::Some:
            break;
        case HandsLeft::EmptyRange:
            return QCoreApplication::translate("ui::handsInPlay",
                                               "%1 has no hand: the range is empty.");
        case HandsLeft::TakenByBoard:
            return QCoreApplication::translate(
                "ui::handsInPlay",
                "%1 has no hand left: every hand of the range holds a board card.");
        case HandsLeft::TakenByDeadCards:
            return QCoreApplication::translate(
                "ui::handsInPlay",
                "%1 has no hand left: every hand of the range holds a dead card.");
        case HandsLeft::TakenByBoardAndDeadCards:
            return QCoreApplication::translate(
                "ui::handsInPlay",
                "%1 has no hand left: every hand of the range holds a board card or a dead card.");
    }
    return QString();
}

}  // namespace

NoHandWords noHandWords(const std::vector<TickedPlayer>& players) {
    const auto hasRange = [](const TickedPlayer& player) {
        return player.left != HandsLeft::EmptyRange;
    };
    if (std::none_of(players.begin(), players.end(), hasRange)) return {};
    QStringList whole;
    QStringList shown;
    for (const TickedPlayer& player : players) {
        const QString why = whyNoHand(player.left);
        if (why.isEmpty()) continue;
        whole << why.arg(player.name);
        shown << why.arg(utility::labelHelper::elidedName(player.name));
    }
    const auto inPlay = std::count_if(players.begin(), players.end(), [](const TickedPlayer& p) {
        return p.left == HandsLeft::Some;
    });
    if (inPlay < 2) {
        const QString nothing = QCoreApplication::translate(
            "ui::handsInPlay", "Nothing is calculated: fewer than two players have a hand left.");
        whole << nothing;
        shown << nothing;
    }
    return {whole.join(QLatin1Char('\n')), shown.join(QLatin1Char('\n'))};
}

}  // namespace ui::handsInPlay
