#pragma once

// Whether the figures a view shows still belong to the inputs they were computed from.
//
// A view follows the inputs its calculation reads (player ranges, board and dead cards) with
// Follow; every change of them moves the input revision on. A view notes the revision when it
// starts a calculation and passes it on with each result it shows (ResultShown). The figures
// shown are stale while a result is shown that was computed for an earlier revision: the view
// dims them and tells why (StaleToolTip) until a result of the current inputs arrives, or until
// it clears them (Clear). Before any result there is nothing to show (HasResult false), which a
// view shows as blank rather than as a zero figure. GUI thread only.

#include <QObject>
#include <QString>

namespace ui {

class ResultFreshness : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool stale READ IsStale NOTIFY staleChanged)
    Q_PROPERTY(bool hasResult READ HasResult NOTIFY hasResultChanged)
    Q_PROPERTY(QString staleToolTip READ StaleToolTip NOTIFY staleChanged)

public:
    explicit ResultFreshness(QObject* parent = nullptr);

    // Every emission of that signal is a change of the inputs.
    template <class Sender, class Signal>
    void Follow(const Sender* sender, Signal signal) {
        if (sender != nullptr) {
            connect(sender, signal, this, &ResultFreshness::InputsChanged);
        }
    }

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

signals:
    void staleChanged(bool stale);
    void hasResultChanged(bool hasResult);

private:
    void update(bool wasStale, bool hadResult);

    int inputRevision = 0;
    int shownRevision = 0;
    bool hasResult = false;
};

}  // namespace ui
