#include "ui/utility/settingsWriteNotice.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QWidget>

#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"

namespace ui {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("ui::SettingsWriteNotice", text);
}

// "a", "a and b", "a, b and c".
QString listed(const QStringList& what) {
    if (what.size() <= 1) return what.value(0);
    return what.mid(0, what.size() - 1).join(QStringLiteral(", ")) + tr(" and ") + what.last();
}

// "it" for one thing named in the singular, "them" otherwise.
QString pronounFor(const QStringList& what) {
    return what.size() == 1 && settingsHelper::namesOneThing(what.first()) ? tr("it") : tr("them");
}

// "its settings file (A: cause)", "its settings files (A: cause; B: cause)".
QString filesWithReasons(const QStringList& reasons) {
    const QString joined = reasons.join(QStringLiteral("; "));
    return reasons.size() > 1 ? tr("its settings files (%1)").arg(joined)
                              : tr("its settings file (%1)").arg(joined);
}

}  // namespace

SettingsWriteNotice::SettingsWriteNotice(QWidget* window) : QObject(window), window_(window) {
    settingsHelper::StoreWrites& writes = settingsHelper::storeWrites();
    connect(&writes, &settingsHelper::StoreWrites::writeFailed, this,
            &SettingsWriteNotice::writeFailed, Qt::QueuedConnection);
    // Whether everything was stored since the last notice is read from the count of those
    // moments, not from a queued signal: on a busy machine such a signal may come only after the
    // next failure, when something is unstored again, and that failure would go untold.
    toldAtCount_ = writes.AllStoredCount();
    // A write that failed before the window existed.
    if (!settingsHelper::unstoredSettings().isEmpty()) {
        QMetaObject::invokeMethod(this, &SettingsWriteNotice::writeFailed, Qt::QueuedConnection);
    }
    // What failed while the window was hidden (its news came while a dialog of the start ran
    // before the window first showed) is told once it shows.
    window_->installEventFilter(this);
}

bool SettingsWriteNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Show &&
        !settingsHelper::unstoredSettings().isEmpty()) {
        // Once the window is shown and drawn, as a notice of an open window is.
        QMetaObject::invokeMethod(this, &SettingsWriteNotice::writeFailed, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

QString SettingsWriteNotice::title() {
    return tr("Settings not stored");
}

QString SettingsWriteNotice::noticeText(const QStringList& what, const QStringList& reasons) {
    return tr("Corvane could not store %1 in %2.\n\n"
              "Everything stays as you see it. Corvane writes %3 again with the next change "
              "and asks before it quits.")
        .arg(listed(what), filesWithReasons(reasons), pronounFor(what));
}

QString SettingsWriteNotice::quitText(const QStringList& what, const QStringList& reasons,
                                      settingsStore::Cause cause) {
    QString remedy;
    switch (cause) {
        case settingsStore::Cause::LockHeld:
            remedy = tr("Retry once the other Corvane has written its settings");
            break;
        case settingsStore::Cause::ReadOnly:
            remedy = tr("Make the file writable and retry");
            break;
        case settingsStore::Cause::FolderReadOnly:
            remedy = tr("Make the folder writable and retry");
            break;
        case settingsStore::Cause::Unreachable:
            remedy = tr("Mend the symbolic links of the settings files and retry");
            break;
        case settingsStore::Cause::DeviceError:
            remedy = tr("Check the disk and retry");
            break;
        case settingsStore::Cause::None:
        case settingsStore::Cause::DiskFull:
            remedy = tr("Free some disk space and retry");
            break;
    }
    return tr("Corvane could not store %1 in %2.\n\n"
              "%3, or quit without storing %4: the next start will not have %4.")
        .arg(listed(what), filesWithReasons(reasons), remedy, pronounFor(what));
}

QString SettingsWriteNotice::keptAtQuitText(const QString& what, const QString& path) {
    if (path.isEmpty()) {
        return tr("Corvane could not keep %1 of this window in a file in its data folder %2 (the "
                  "folder is read-only or the disk is full).\n\nChoose again: keep the other's "
                  "or yours in the settings, or make room and keep both.")
            .arg(what, QDir::toNativeSeparators(settingsHelper::writablePath()));
    }
    return tr("Corvane kept %1 of this window in the file %2. The settings hold what the other "
              "Corvane stored.\n\nImport that file to bring this window's back.")
        .arg(what, QDir::toNativeSeparators(path));
}

void SettingsWriteNotice::writeFailed() {
    // A failure while the notice shows is looked at once it is closed.
    if (showing_) return;
    // Read before what is unstored: a store that ends after this read is counted at the next
    // failure's look, whose notice then names what failed after it.
    const quint64 count = settingsHelper::storeWrites().AllStoredCount();
    // Everything was stored since the last notice: what is unstored now failed after that.
    if (count != toldAtCount_) told_.clear();
    const QStringList what = settingsHelper::unstoredSettings();
    // Stored meanwhile, or the window is closing.
    if (what.isEmpty() || !window_->isVisible()) return;
    // Told already, unless more is unstored than the user was told of.
    bool news = false;
    for (const QString& item : what) news = news || !told_.contains(item);
    if (!news) return;
    told_ = what;
    toldAtCount_ = count;
    showing_ = true;
    dialogHelper::warning(window_, title(),
                          noticeText(what, settingsHelper::unstoredSettingsReasons()));
    showing_ = false;
    // What failed while the notice showed.
    writeFailed();
}

}  // namespace ui
