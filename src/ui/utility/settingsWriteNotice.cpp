#include "ui/utility/settingsWriteNotice.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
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

}  // namespace

SettingsWriteNotice::SettingsWriteNotice(QWidget* window) : QObject(window), window_(window) {
    settingsHelper::StoreWrites& writes = settingsHelper::storeWrites();
    connect(&writes, &settingsHelper::StoreWrites::writeFailed, this,
            &SettingsWriteNotice::writeFailed, Qt::QueuedConnection);
    connect(
        &writes, &settingsHelper::StoreWrites::allStored, this,
        [this] {
            // Told again at the next failure, unless something failed meanwhile.
            if (settingsHelper::unstoredSettings().isEmpty()) told_.clear();
        },
        Qt::QueuedConnection);
    // A write that failed before the window existed.
    if (!settingsHelper::unstoredSettings().isEmpty()) {
        QMetaObject::invokeMethod(this, &SettingsWriteNotice::writeFailed, Qt::QueuedConnection);
    }
}

QString SettingsWriteNotice::title() {
    return tr("Settings not stored");
}

QString SettingsWriteNotice::noticeText(const QStringList& what, const QString& reason) {
    return tr("Corvane could not store %1 in its settings file (%2). The disk may be full.\n\n"
              "Everything stays as you see it. Corvane writes it again with the next change "
              "and asks before it quits.")
        .arg(listed(what), reason);
}

QString SettingsWriteNotice::quitText(const QStringList& what, const QString& reason) {
    return tr("Corvane could not store %1 in its settings file (%2).\n\n"
              "Free some disk space and retry, or quit without storing them: the next start "
              "will not have them.")
        .arg(listed(what), reason);
}

void SettingsWriteNotice::writeFailed() {
    // A failure while the notice shows is looked at once it is closed.
    if (showing_) return;
    const QStringList what = settingsHelper::unstoredSettings();
    // Stored meanwhile, or the window is closing.
    if (what.isEmpty() || !window_->isVisible()) return;
    // Told already, unless more is unstored than the user was told of.
    bool news = false;
    for (const QString& item : what) news = news || !told_.contains(item);
    if (!news) return;
    told_ = what;
    showing_ = true;
    dialogHelper::warning(window_, title(),
                          noticeText(what, settingsHelper::unstoredSettingsReason()));
    showing_ = false;
    // What failed while the notice showed.
    writeFailed();
}

bool storeSettingsBeforeQuitting() {
    // The sessions handed to their writer last are in their file, or unstored.
    settingsHelper::waitForTrainingSessionsWrite();
    for (;;) {
        const QStringList what = settingsHelper::unstoredSettings();
        if (what.isEmpty()) return true;
        const int answer = dialogHelper::question(
            nullptr, SettingsWriteNotice::title(),
            SettingsWriteNotice::quitText(what, settingsHelper::unstoredSettingsReason()),
            QMessageBox::Retry, tr("Retry"), QMessageBox::Discard, tr("Quit without storing"));
        if (answer != QMessageBox::Retry) {
            settingsHelper::discardUnstoredSettings();
            return false;
        }
        if (settingsHelper::storeUnstoredSettings()) return true;
    }
}

QString whichToKeepText(const QString& what, const QString& bothText) {
    return SettingsWriteNotice::tr(
               "Another running Corvane stored %1 since this one last read them, and they were "
               "changed here as well.\n\nKeep the other's: this window takes them as the other "
               "Corvane stored them.\nKeep mine: the ones of this window are stored in their "
               "place.\nKeep both: %2")
        .arg(what, bothText);
}

KeepChoice askWhichToKeep(const QString& what, const QString& bothText) {
    const int answer =
        dialogHelper::question(nullptr, SettingsWriteNotice::tr("Changed in another Corvane"),
                               whichToKeepText(what, bothText), QMessageBox::Discard,
                               SettingsWriteNotice::tr("Keep the other's"), QMessageBox::Save,
                               SettingsWriteNotice::tr("Keep mine"), QMessageBox::SaveAll,
                               SettingsWriteNotice::tr("Keep both"));
    if (answer == QMessageBox::Discard) return KeepChoice::Theirs;
    if (answer == QMessageBox::Save) return KeepChoice::Mine;
    return KeepChoice::Both;
}

SharedSettled storeShared(settingsHelper::SharedValue value, const QString& text,
                          QByteArray& storedStamp, bool changed, const QString& what,
                          const QString& bothText) {
    using settingsHelper::SharedWrite;
    for (;;) {
        const SharedWrite written =
            settingsHelper::memorizeShared(value, text, storedStamp, changed);
        storedStamp = written.stamp;
        if (written.outcome == SharedWrite::Written) return {};
        SharedSettled settled{SharedSettled::TakeStored, written.stored};
        if (written.outcome == SharedWrite::TakeStored) return settled;
        switch (askWhichToKeep(what, bothText)) {
            case KeepChoice::Mine:
                // Written again over the stored value just read; asked again when yet another
                // value was stored meanwhile.
                changed = true;
                continue;
            case KeepChoice::Both:
                settled.outcome = SharedSettled::KeepBoth;
                return settled;
            case KeepChoice::Theirs:
                return settled;
        }
    }
}

}  // namespace ui
