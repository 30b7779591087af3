#pragma once

// Whether the figures a view shows still belong to the inputs they were computed from.
//
// A view follows the inputs its calculation reads (player ranges, board and dead cards) with
// FollowRanges and FollowCards; every change of them moves the input revision on. An
// announcement of the inputs seen last is no change: storing an edit refreshes every player's
// card removal, and the ranges are announced again with the same hands, also after an instant
// calculation has started on them. A view notes the revision when it
// starts a calculation and passes it on with each result it shows (ResultShown). The figures
// shown are stale while a result is shown that was computed for an earlier revision: the view
// dims them and tells why (StaleToolTip) until a result of the current inputs arrives, or until
// it clears them (Clear). Before any result there is nothing to show (HasResult false), which a
// view shows as blank rather than as a zero figure. GUI thread only.

#include <QObject>
#include <QString>
#include <map>

#include "backend/range/handRange.h"
#include "ui/model/calculation/playerToRangeMap.h"

namespace ui {

class ResultFreshness : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool stale READ IsStale NOTIFY staleChanged)
    Q_PROPERTY(bool hasResult READ HasResult NOTIFY hasResultChanged)
    Q_PROPERTY(QString staleToolTip READ StaleToolTip NOTIFY staleChanged)

public:
    explicit ResultFreshness(QObject* parent = nullptr);

    // Every emission of that signal (taking a PlayerToRangeMap) that hands over other ranges than
    // the ones seen last changes the inputs; the ranges are seen as given at first.
    template <class Sender, class Signal>
    void FollowRanges(const Sender* sender, Signal signal, const PlayerToRangeMap& current) {
        if (sender == nullptr) return;
        followedRanges = copyOf(current);
        connect(sender, signal, this, &ResultFreshness::RangesAnnounced);
    }
    // Every emission of that signal (taking the board and the dead-card texts) that names other
    // cards than the ones seen last changes the inputs; the cards are seen as given at first.
    template <class Sender, class Signal>
    void FollowCards(const Sender* sender, Signal signal, const QString& board,
                     const QString& deadCards) {
        if (sender == nullptr) return;
        followedBoard = board;
        followedDeadCards = deadCards;
        connect(sender, signal, this, &ResultFreshness::CardsAnnounced);
    }
    // The ranges handed over now: a change of the inputs when they differ from the ones seen.
    void RangesAnnounced(const PlayerToRangeMap& ranges);
    // The board and dead cards now: a change of the inputs when they differ from the ones seen.
    void CardsAnnounced(const QString& board, const QString& deadCards);

    // The inputs changed: a result shown so far belongs to the previous ones.
    void InputsChanged();
    // The revision of the current inputs; a calculation started now computes for it.
    int InputRevision() const { return inputRevision; }

    // A result computed for the inputs of that revision is now shown.
    void ResultShown(int revision);
    // Nothing is shown any more.
    void Clear();

    bool HasResult() const { return hasResult; }
    bool IsStale() const { return hasResult && shownRevision != inputRevision; }
    // Why stale figures are dimmed; empty while they are current.
    QString StaleToolTip() const;
    // What the figures belong to when they are stale, for views whose inputs are no ranges and
    // cards (the text the tool tip then gives).
    void SetStaleReason(const QString& reason);

signals:
    void staleChanged(bool stale);
    void hasResultChanged(bool hasResult);

private:
    void update(bool wasStale, bool hadResult);
    static std::map<int, backend::range::HandRange> copyOf(const PlayerToRangeMap& ranges);

    int inputRevision = 0;
    int shownRevision = 0;
    bool hasResult = false;
    std::map<int, backend::range::HandRange> followedRanges;
    QString followedBoard;
    QString followedDeadCards;
    QString staleReason;
};

}  // namespace ui
