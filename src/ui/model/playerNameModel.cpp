/*
 * Keeps one display name per player index and announces a name only when it differs from the
 * stored one.
 */
#include "ui/model/playerNameModel.h"

#include <string>

#include "ui/exception/exceptions.h"
#include "ui/utility/nameEditing.h"

namespace ui {

PlayerNameModel::PlayerNameModel(QObject* parent)
    : QObject(parent), names{tr("CO"), tr("BTN"),   tr("UTG"),   tr("MP1"), tr("SB"),
                             tr("BB"), tr("UTG+1"), tr("UTG+2"), tr("MP2"), tr("MP3")} {}

namespace {
void checkPlayerIndex(int playerID) {
    if (playerID < 0 || playerID >= NUMBER_OF_PLAYERS) {
        CORVANE_THROW(LogicError, "Player index outside 0 to 9: " + std::to_string(playerID));
    }
}
}  // namespace

const QString& PlayerNameModel::GetPlayerName(int playerID) const {
    checkPlayerIndex(playerID);
    // The reference leads into the stored array, so it shows later renames; copy it to keep the
    // old name.
    return names[static_cast<std::size_t>(playerID)];
}

bool PlayerNameModel::SetPlayerName(int playerID, const QString& playerName) {
    checkPlayerIndex(playerID);
    if (!nameEditing::fits(playerName)) return false;
    QString& stored = names[static_cast<std::size_t>(playerID)];
    // An unchanged name counts as success without a signal, so a view that writes back the name it
    // was just told starts no loop.
    if (stored == playerName) {
        return true;
    }
    stored = playerName;
    emit playerNameChanged(playerID, playerName);
    return true;
}

}  // namespace ui
