#pragma once

#include <QObject>
#include <QString>
#include <array>

#include "ui/model/playerCount.h"

namespace ui {

// The display names of the ten global players (indices 0 to 9). Every view that shows a player's
// name reads it here and follows playerNameChanged. GUI thread only.
class PlayerNameModel : public QObject {
    Q_OBJECT

public:
    using PlayerNames = std::array<QString, NUMBER_OF_PLAYERS>;

    // Starts with the position abbreviations "CO", "BTN", "UTG", ... ; emits nothing.
    explicit PlayerNameModel(QObject* parent = nullptr);

    // Replaces the name and emits playerNameChanged, unless the name is already the stored one.
    // A name longer than the names the program keeps (ui/utility/nameEditing.h) is refused:
    // false, the name stays. Throws ui::LogicError for an index outside 0 to 9.
    bool SetPlayerName(int playerID, const QString& playerName);
    // Throws ui::LogicError for an index outside 0 to 9.
    const QString& GetPlayerName(int playerID) const;
    const PlayerNames& GetPlayerNames() const { return names; }

signals:
    void playerNameChanged(int playerID, QString playerName);

private:
    PlayerNames names;
};

}  // namespace ui
