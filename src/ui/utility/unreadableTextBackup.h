#pragma once

#include <QString>

// A stored text that could not be read is kept for the user before the program starts over
// without it.
namespace ui::unreadableTextBackup {

// Writes the text as UTF-8 to a new file "<stem>-unreadable-<UTC date and time>.<suffix>" in the
// application's data folder (a number is added to the name while such a file exists, so no file
// is ever replaced), committed whole or not at all. Returns the file's path, or the empty text
// when it could not be written; whyNot, when given, then receives why, in words for the user, as
// the system's error tells it: "the folder is read-only" (the folder's rights, a flag that keeps
// it unchanged, a read-only file system) or "the disk may be full" (any other failure).
QString keep(const QString& stem, const QString& suffix, const QString& text,
             QString* whyNot = nullptr);

// The same for bytes kept as they are (a whole file, byte for byte, whatever its encoding).
QString keepBytes(const QString& stem, const QString& suffix, const QByteArray& bytes,
                  QString* whyNot = nullptr);

// The same for a text kept for another reason, in a file "<stem>-<reason>-<UTC date and
// time>.<suffix>".
QString keepAs(const QString& stem, const QString& reason, const QString& suffix,
               const QString& text, QString* whyNot = nullptr);

// The folder the texts are kept in (the application's data folder).
QString folder();
// The settings file that holds the values several running copies share (the INI store).
QString storeFile();

// The title of the box that tells of a copy kept later (Unkept).
QString keptLaterTitle();

// A stored text that could not be read, of a value its owner writes whole, and that could not be
// kept in a file either: it stays stored as it is. Its owner shows the built-in value meanwhile,
// asks Replaceable before each write of the value, and writes its own value over the stored text
// only when it may. Once the text is kept, or the store holds another text, nothing is pending.
class Unkept {
public:
    Unkept() = default;
    // stem and suffix name the file, as for keep. keptLaterText tells the user, with the file for
    // %1, that the text is kept now.
    Unkept(QString stem, QString suffix, QString text, QString keptLaterText);

    bool Pending() const { return pending_; }
    // The user was told that no copy was kept (the owner's message was handed to the box that
    // tells the stored values that could not be read, before the user can change anything).
    void Told() { told_ = true; }
    // Nothing is pending any more: the store holds another text.
    void Reset() { pending_ = false; }

    // Whether the owner may write its value over the stored text now. While the text is pending,
    // keeping it is tried again: once kept (path receives the file), a box (keptLaterTitle, the
    // owner's keptLaterText) names the file, once, and the value in use replaces the text
    // (keptNow is set); otherwise only a change of the user's (changedHere) replaces it, and only
    // once the user was told. GUI thread only.
    bool Replaceable(bool changedHere, bool& keptNow, QString* path = nullptr);

    // For an owner about to write its whole value (changed: whether it differs from what the
    // owner last stored): whether the write goes on. A change that may not replace the stored
    // text yet is held back; once the stored text is kept, the value in use counts as changed,
    // so that it replaces the text.
    bool AdmitWrite(bool& changed) {
        bool keptNow = false;
        if (!Replaceable(changed, keptNow)) return !changed;
        if (keptNow) changed = true;
        return true;
    }

private:
    QString stem_;
    QString suffix_;
    QString text_;
    QString keptLaterText_;
    bool pending_ = false;
    bool told_ = false;
};

}  // namespace ui::unreadableTextBackup
