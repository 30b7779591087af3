#pragma once

// What the user is told when the settings store could not take a write (see
// settingsHelper::storeWrites): once in the window, and the texts of the quit's question about it
// (settingsQuit.h).

#include <QObject>
#include <QString>
#include <QStringList>

#include "ui/utility/settingsStore.h"

class QWidget;

namespace ui {

// A child of the main window: when a write of the settings store or of the training sessions'
// file fails, says (through dialogHelper::warning) what is not stored; the values stay in use and
// are written again with the next change. A further failure is told again only when more is
// unstored than the last notice named (one that failed while the notice showed included), and
// the new notice names everything unstored; once everything is stored again, the next failure is
// told again. Nothing is shown while the window is hidden: a failure of that time is told once it
// shows (one during the start's own dialogs, before the window first shows), or, when it is
// closing, the question at quit takes over.
class SettingsWriteNotice : public QObject {
    Q_OBJECT

public:
    explicit SettingsWriteNotice(QWidget* window);

    static QString title();
    // The notice's text for what is unstored (settingsHelper::unstoredSettings) and why, one
    // reason for each file (settingsHelper::unstoredSettingsReasons).
    static QString noticeText(const QStringList& what, const QStringList& reasons);
    // The question's text at quit; what the user can do depends on the cause.
    static QString quitText(const QStringList& what, const QStringList& reasons,
                            settingsStore::Cause cause = settingsStore::Cause::DiskFull);
    // Tells which file holds this copy's value that "Keep both" kept at quit (what: "the range
    // tree", ...); path empty: it could not be kept, and the user is asked again.
    static QString keptAtQuitText(const QString& what, const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void writeFailed();

    QWidget* window_;
    // What the last notice named (stands only while everything was not stored again since).
    QStringList told_;
    // The count of moments everything was stored (StoreWrites::AllStoredCount) when told_ was
    // last set, or when the notice was made.
    quint64 toldAtCount_ = 0;
    bool showing_ = false;
};

}  // namespace ui
