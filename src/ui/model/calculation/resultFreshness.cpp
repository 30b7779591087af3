/*
 * Tracks staleness by comparing two counters: one moves on with each real change of the inputs,
 * the other holds the revision of the result on display. Each operation that can alter the state
 * remembers the old one, changes the fields, and lets update emit signals just for what differs.
 */
#include "ui/model/calculation/resultFreshness.h"

namespace ui {

ResultFreshness::ResultFreshness(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("resultFreshness"));
}

// Null ranges are left out, so a player with a null range compares equal to a player who is
// absent.
std::map<int, backend::range::HandRange> ResultFreshness::copyOf(const PlayerToRangeMap& ranges) {
    std::map<int, backend::range::HandRange> copies;
    for (const auto& [player, range] : ranges) {
        // A plain copy: ranges compare equal only as objects of the same type.
        if (range != nullptr) copies.emplace(player, backend::range::HandRange(*range));
    }
    return copies;
}

void ResultFreshness::RangesAnnounced(const PlayerToRangeMap& ranges) {
    std::map<int, backend::range::HandRange> now = copyOf(ranges);
    // Compared by content: the map holds pointers to ranges that are edited in place, so equal
    // pointers would not prove equal hands.
    if (now == followedRanges) return;
    followedRanges = std::move(now);
    InputsChanged();
}

void ResultFreshness::CardsAnnounced(const QString& board, const QString& deadCards) {
    if (board == followedBoard && deadCards == followedDeadCards) return;
    followedBoard = board;
    followedDeadCards = deadCards;
    InputsChanged();
}

void ResultFreshness::InputsChanged() {
    // Must be read before the revision moves, or update could not see the change.
    const bool wasStale = IsStale();
    ++inputRevision;
    update(wasStale, hasResult);
}

void ResultFreshness::ResultShown(int revision) {
    const bool wasStale = IsStale();
    const bool hadResult = hasResult;
    // May be an older revision: a result for 4 arriving while the inputs are at 5 is shown, but
    // counts as stale.
    shownRevision = revision;
    hasResult = true;
    update(wasStale, hadResult);
}

void ResultFreshness::Clear() {
    const bool wasStale = IsStale();
    const bool hadResult = hasResult;
    hasResult = false;
    update(wasStale, hadResult);
}

QString ResultFreshness::StaleToolTip() const {
    if (!IsStale()) {
        return QString();
    }
    if (!staleReason.isEmpty()) return staleReason;
    return tr(
        "Out of date: these figures belong to the previous ranges, board or dead cards. "
        "Run the calculation again for the current ones.");
}

void ResultFreshness::SetStaleReason(const QString& reason) {
    staleReason = reason;
}

void ResultFreshness::update(bool wasStale, bool hadResult) {
    // Both signals go out after the fields are final, so a slot on the first one already reads the
    // new staleness.
    if (hadResult != hasResult) {
        emit hasResultChanged(hasResult);
    }
    if (wasStale != IsStale()) {
        emit staleChanged(IsStale());
    }
}

}  // namespace ui
