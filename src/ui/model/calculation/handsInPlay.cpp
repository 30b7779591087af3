/*
 * Works out, in display-ready words, why ticked players of an equity view cannot take part. One
 * half drops the players without a dealable hand, asks the engine which of the remaining seats
 * conflict, and translates the answer back into the caller's player indices. The other half turns
 * each player's state and those indices into lines of text, built twice in parallel: once with
 * full names, once with shortened ones. The indices only fit if ranges and players were listed in
 * the same order.
 */
#include "ui/model/calculation/handsInPlay.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

#include "ui/utility/labelHelper.h"

namespace ui::handsInPlay {

namespace {

// Why the player has no hand; %1 stands for its name.
QString whyNoHand(HandsLeft left) {
    // Some leaves the switch and ends in the empty string, which noHandWords takes as "no line for
    // this player".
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

std::vector<std::size_t> playersNotDealtTogether(
    const std::vector<const backend::range::HandRange*>& ranges, const QString& board,
    const QString& deadCards) {
    namespace engine = backend::intensiveCalculations;
    engine::WeightedRanges input;
    // Maps a position in the engine's input back to the caller's index, since players without a
    // hand are not passed on. With ranges 0, 2 and 3 holding hands and range 1 empty, this is {0,
    // 2, 3}, so input position 1 means player 2.
    std::vector<std::size_t> players;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        auto seat = seatOf(ranges[i], board, deadCards);
        if (seat.empty()) continue;
        input.push_back(std::move(seat));
        players.push_back(i);
    }
    // A conflict needs two seats, and the engine is asked about at most kMaxPlayers; outside these
    // bounds the result is empty without any check.
    if (input.size() < 2 || input.size() > engine::kMaxPlayers) return {};
    const engine::SeatedRanges seated =
        engine::seatRanges(input, detail::cardsOf(board) | detail::cardsOf(deadCards));
    std::vector<std::size_t> blocked;
    // Two steps lead back to the caller: the engine's seat number gives the input position, and
    // that gives the index in `ranges`.
    for (const std::size_t seat : engine::seatsNotDealtTogether(seated))
        blocked.push_back(players[seated.seats[seat].position]);
    return blocked;
}

namespace {

// "A and B", "A, B and C".
QString namesList(const QStringList& names) {
    // Covers no name (empty text) and a single name, for which there is nothing to join with
    // "and".
    if (names.size() < 2) return names.join(QString());
    const QStringList first = names.mid(0, names.size() - 1);
    // Both names go into one arg call, which fills the two places in a single pass; with chained
    // calls, a "%2" inside a player's name would be taken for a place to fill.
    return QCoreApplication::translate("ui::handsInPlay", "%1 and %2")
        .arg(first.join(QStringLiteral(", ")), names.last());
}

// Why the players cannot be dealt together; %1 stands for their names.
QString whyNotDealtTogether(int players) {
    if (players == 1)
        return QCoreApplication::translate(
            "ui::handsInPlay", "%1 cannot be dealt a hand: every hand left has a weight of 0.");
    if (players == 2)
        return QCoreApplication::translate(
            "ui::handsInPlay",
            "%1 cannot both be dealt a hand: every hand one of them can hold shares a card with "
            "every hand the other can hold.");
    return QCoreApplication::translate(
        "ui::handsInPlay",
        "%1 cannot all be dealt a hand at once: however their ranges are dealt, two of them "
        "would hold the same card.");
}

}  // namespace

NoHandWords noHandWords(const std::vector<TickedPlayer>& players,
                        const std::vector<std::size_t>& blocked) {
    const auto hasRange = [](const TickedPlayer& player) {
        return player.left != HandsLeft::EmptyRange;
    };
    // Also true for an empty player list, so that gives no words either.
    if (std::none_of(players.begin(), players.end(), hasRange)) return {};
    QStringList whole;
    QStringList shown;
    for (const TickedPlayer& player : players) {
        // The sentence is looked up once and filled twice, so that the full and the shortened text
        // keep the same lines in the same order.
        const QString why = whyNoHand(player.left);
        if (why.isEmpty()) continue;
        whole << why.arg(player.name);
        shown << why.arg(utility::labelHelper::elidedName(player.name));
    }
    QStringList blockedWhole;
    QStringList blockedShown;
    for (const std::size_t index : blocked) {
        // An index beyond the list has no name to show; skipping it also keeps it out of the count
        // that picks the wording below.
        if (index >= players.size()) continue;
        blockedWhole << players[index].name;
        blockedShown << utility::labelHelper::elidedName(players[index].name);
    }
    if (!blockedWhole.isEmpty()) {
        const QString why = whyNotDealtTogether(static_cast<int>(blockedWhole.size()));
        whole << why.arg(namesList(blockedWhole));
        shown << why.arg(namesList(blockedShown));
    }
    const auto inPlay = std::count_if(players.begin(), players.end(), [](const TickedPlayer& p) {
        return p.left == HandsLeft::Some;
    });
    // Tested before the conflict so that at most one closing line appears. One player with a hand,
    // one with an empty range and one taken by the board give two reasons and then this line.
    if (inPlay < 2) {
        const QString nothing = QCoreApplication::translate(
            "ui::handsInPlay", "Nothing is calculated: fewer than two players have a hand left.");
        whole << nothing;
        shown << nothing;
    } else if (!blockedWhole.isEmpty()) {
        const QString nothing = QCoreApplication::translate(
            "ui::handsInPlay", "Nothing is calculated: not every player can be dealt a hand.");
        whole << nothing;
        shown << nothing;
    }
    return {whole.join(QLatin1Char('\n')), shown.join(QLatin1Char('\n'))};
}

}  // namespace ui::handsInPlay
