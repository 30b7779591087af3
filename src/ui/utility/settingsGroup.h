#pragma once

// Internal to the settings layer (settingsHelper.cpp and settingsAccessors.cpp): the program's
// default store objects, one per store file, and the view of one group of a store through which
// the per-key accessors read and write.

#include <QByteArray>
#include <QRect>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <limits>
#include <memory>
#include <optional>

#include "ui/utility/logging.h"
#include "ui/utility/settingsStore.h"

namespace ui::settingsHelper::detail {

enum class Kind { Native, Ini };

// Whether the native store is an INI file as well (not on Windows and macOS).
bool iniBackedNativeStore();
// The store object of the kind's file as the settings class names it now (made at its first use).
settingsStore::Store& defaultStore(Kind kind);
// Writes again the training sessions a failed write left unstored; true when none are left.
bool storeUnstoredSessions();

// A view of one group of a store for one accessor call. What it is given is written when it goes
// (see settingsStore::Store::Write), together with whatever earlier writes left unstored, and the
// other store's and the training sessions' unstored values follow a write that succeeded. Until
// then reads give the unstored values.
//
// The INI form keeps the keys outside every group in a section "[General]" and therefore writes a
// group called "general" as "[%General]", which it reads back as the group "General". Keys of
// such a group are written as "General/key", so that what a later start reads from the file is
// what was written; a value still held under "general/key" (written so in this process by an
// older form) is read first and dropped on the next write.
class Group {
public:
    Group(Kind kind, const QString& group)
        : kind_(kind),
          store_(defaultStore(kind)),
          group_(group),
          prefix_(group + QLatin1Char('/')) {
        settings_ = store_.Open();
        // Read again when the store was replaced.
        if (store_.CheckOnce()) settings_->sync();
        if (group.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0 && store_.Guarded()) {
            prefix_ = QStringLiteral("General/");
            if (group != QLatin1String("General")) alternativePrefix_ = group + QLatin1Char('/');
        }
    }
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;
    ~Group() { commit(); }

    bool contains(const QString& key) const { return containsKey(readKey(key)); }
    QVariant value(const QString& key) const { return valueOf(readKey(key)); }
    // Written when the object goes (see commit).
    void setValue(const QString& key, const QVariant& value) {
        written_[prefix_ + key] = value;
        if (!alternativePrefix_.isEmpty()) written_[alternativePrefix_ + key] = std::nullopt;
    }
    void remove(const QString& key) {
        written_[prefix_ + key] = std::nullopt;
        if (!alternativePrefix_.isEmpty()) written_[alternativePrefix_ + key] = std::nullopt;
    }
    // A shared value, written only over its base (see settingsStore::Shared).
    void setShared(const QString& key, settingsStore::Shared value) {
        shared_[prefix_ + key] = std::move(value);
    }

    // Writes what the object was given, once; later calls (and the destructor) write nothing.
    settingsStore::Written commit() {
        if (committed_ || (written_.empty() && shared_.empty())) return {};
        committed_ = true;
        settingsStore::Written result = store_.Write(*settings_, written_, shared_);
        if (!result.stored) return result;
        settingsStore::Store& other =
            defaultStore(kind_ == Kind::Native ? Kind::Ini : Kind::Native);
        if (&other != &store_ && other.HasUnstored()) other.WriteUnstored();
        // The sessions' file follows too, with no store's lock held.
        storeUnstoredSessions();
        return result;
    }

    // The key's full name in the store.
    QString fullKey(const QString& key) const { return prefix_ + key; }
    // The stored text of the key as it is, without what this process left unstored.
    std::optional<QString> storedText(const QString& key) const {
        if (!settings_->contains(prefix_ + key)) return std::nullopt;
        return settings_->value(prefix_ + key).toString();
    }

    // A shared value as this copy reads it: the text it goes on with (the stored one, or one of
    // its own that waits) and the stamp that belongs to that text (see settingsStore::SharedRead).
    settingsStore::SharedRead sharedText(const QString& key) const {
        return store_.ReadShared(*settings_, prefix_ + key);
    }

    // A stored value that could not be used: say which key falls back.
    void reportUnreadable(const QString& key, const QString& fallback) const {
        qCDebug(lcSettings).noquote()
            << "settings: unreadable value of" << group_ + "/" + key << "read as" << fallback;
    }
    void reportClamped(const QString& key, long long stored, long long read) const {
        qCDebug(lcSettings).noquote() << "settings: value" << stored << "of" << group_ + "/" + key
                                      << "outside its limits, read as" << read;
    }

private:
    // The value written by this object, or left unstored by a failed write, under the full key,
    // if any (nothing inside: removed).
    std::optional<std::optional<QVariant>> unstoredValue(const QString& fullKey) const {
        const auto own = written_.find(fullKey);
        if (own != written_.end()) return own->second;
        const auto shared = shared_.find(fullKey);
        if (shared != shared_.end()) return QVariant(shared->second.text);
        return store_.UnstoredValue(fullKey);
    }
    bool containsKey(const QString& fullKey) const {
        if (const auto pending = unstoredValue(fullKey)) return pending->has_value();
        return settings_->contains(fullKey);
    }
    QVariant valueOf(const QString& fullKey) const {
        if (const auto pending = unstoredValue(fullKey)) return pending->value_or(QVariant());
        return settings_->value(fullKey);
    }
    QString readKey(const QString& key) const {
        if (!alternativePrefix_.isEmpty() && containsKey(alternativePrefix_ + key)) {
            return alternativePrefix_ + key;
        }
        return prefix_ + key;
    }

    Kind kind_;
    settingsStore::Store& store_;
    settingsStore::Entries written_;
    settingsStore::SharedEntries shared_;
    bool committed_ = false;
    std::unique_ptr<QSettings> settings_;
    QString group_;
    QString prefix_;
    QString alternativePrefix_;
};

// Reads of single values. Each returns nothing when the key is absent or its value does not
// convert (the latter with a debug line), so the caller substitutes the key's default.
std::optional<bool> readBool(const Group& group, const QString& key);
std::optional<long long> readInteger(const Group& group, const QString& key);
// An integer setting with the default for absent or unreadable values, and limits: a value
// outside [lowest, highest] reads as the nearest limit.
int readInt(const Group& group, const QString& key, int fallback,
            long long lowest = std::numeric_limits<int>::min(),
            long long highest = std::numeric_limits<int>::max());
bool readBoolOr(const Group& group, const QString& key, bool fallback);
// Texts: every stored scalar converts; a list or a geometry value does not.
std::optional<QString> readString(const Group& group, const QString& key);
std::optional<QRect> readRect(const Group& group, const QString& key);
// Saved states of windows and docking containers; the caller says what goes unrestored.
std::optional<QByteArray> readByteArray(const Group& group, const QString& key);
// A built-in text from the resources (empty, with a warning, when missing).
QString resourceText(const QString& path);
// A short text (a path, an address, a version): one longer than its bound is read as unreadable,
// so that a damaged or hostile store cannot hand megabytes to a label or a dialog.
std::optional<QString> readShortString(const Group& group, const QString& key);
// A stored text that is not blank, else the built-in one from the resources.
QString readTextOrResource(const Group& group, const QString& key, const QString& resource,
                           const QString& resourceName);

}  // namespace ui::settingsHelper::detail
