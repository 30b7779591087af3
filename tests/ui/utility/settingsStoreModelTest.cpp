// Several store objects on one settings file, standing for running copies of the program, driven
// by seeded random schedules: edits of shared values and of a plain setting, writes that fail
// (another copy's lock held, a read-only file, a full disk, a write that reads back short), the
// failure ending, retries, quits and each answer of the question "Changed in another Corvane".
// Each copy plays its model the way the program's models do (sharedValueWrite's storeShared):
// it keeps the stamp the store gave back, asks when both sides changed and takes the stored
// value when only the store changed. Two steps run the program's own code through the copy's
// store object (settingsHelper::setIniStoreForTests):
//   - the quit (storeSettingsBeforeQuitting), after the copy's models went, settled what the
//     store signalled or not: its question for every value that met another copy's, with each
//     answer, and the question about what could not be stored, with each answer;
//   - the read of the board-hit schemas (rememberBoardHitSchemas), which rewrites a list an older
//     version stored, sometimes while another copy stores its own list between the read and the
//     rewrite.
// Another program stores, now and then, a text of a value that no copy's model can read: a model
// keeps it in a file or, when none can be written (a full disk), holds it as the program's
// models do (unreadableTextBackup::Unkept). While the quit's question is open, another copy
// sometimes stores the value, so that "Keep mine" meets it and the user is asked again.
// After every step seven invariants are checked:
//   (i)   a stored value is replaced only by a copy that knew it (its base), or by its own copy;
//   (ii)  a question is asked only when both this copy and the store changed the value;
//   (iii) after an answer, the store and the copy hold what was chosen;
//   (iv)  a value of a copy's that never reached the store waits in it (unstored, or as a
//         conflict for its owner); at quit it is stored, kept in a file ("Keep both"), or the user
//         chose the other's or was told that it goes unstored;
//   (v)   a read gives a text together with the stamp of the stored text it stands for;
//   (vi)  a value that met another copy's while it waited is signalled to its owner;
//   (vii) a text no copy could read is replaced by a built-in value only once it is kept in a
//         file.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "support/immutableFile.h"
#include "support/qtTestMain.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/settingsQuit.h"
#include "ui/utility/settingsStore.h"
#include "ui/utility/unreadableTextBackup.h"

#ifdef Q_OS_UNIX
#include "support/fullDisk.h"
#endif

namespace {

namespace store = ui::settingsStore;

const QString storeModelSchemasKey = QStringLiteral("boardHits/boardHitSchemas");
const QStringList storeModelKeys{QStringLiteral("rangeManipulation/customRangeTree"),
                                 QStringLiteral("rangeTrainer/trainingSets"), storeModelSchemasKey};
const QString storeModelPlainKey = QStringLiteral("rangeTrainer/numberOfTrainingItems");

// How the quit's questions name each value.
QString storeModelWords(const QString& key) {
    if (key == storeModelSchemasKey) return QStringLiteral("the board-hit schemas");
    if (key == storeModelKeys[0]) return QStringLiteral("the range tree");
    return QStringLiteral("the training sets");
}

// A board-hit schema list: a read-only schema in front (which a read takes as the built-in one
// and does not rewrite; a small tree keeps the texts short) and one schema of the label;
// older: the label's schema alone, as an older version stored it, which every read rewrites.
QString storeModelSchemas(const QString& label, bool older = false) {
    // A small tree of two groups.
    static const std::string tree =
        R"({"children":[{"children":[],"color":"#ff5cb85c","hand_strengths":[],"label":"Mine",)"
        R"("remainder":false,"type":"group"},{"children":[],"color":"#00808080",)"
        R"("hand_strengths":[],"label":"Other","remainder":true,"type":"group"}]})";
    std::vector<ui::BoardHitGroupSchemaModel::GroupSchema> list;
    if (!older) list.push_back({QStringLiteral("Default"), tree, true});
    list.push_back({label, tree, false});
    return QString::fromStdString(ui::exportGroupSchemasToJson(list));
}

// The text of a value under the key that stands for the name (a schema list names it by its
// schema).
QString storeModelText(const QString& key, const QString& name) {
    return key == storeModelSchemasKey ? storeModelSchemas(name) : name;
}

// A text a copy's model cannot read (another program stored it), of a value other than the
// schemas (whose read is the program's own, see readSchemas).
bool storeModelUnreadable(const QString& text) {
    return text.startsWith(QStringLiteral("unreadable-"));
}

// What a copy's model shows in place of a text it cannot read: its built-in value, named after the
// copy (it writes it once the stored text is kept).
QString storeModelBuiltIn(int copy, const QString& key) {
    return QStringLiteral("c%1-builtin-%2").arg(copy).arg(key);
}

// The name a text stands for: the text itself, or the label of the schema list's own schema.
QString storeModelName(const QString& text) {
    if (!text.startsWith(QLatin1Char('['))) return text;
    static const QRegularExpression label(QStringLiteral("\"label\":\"((?:c|o|start)[^\"]*)\""));
    const QRegularExpressionMatch match = label.match(text);
    return match.hasMatch() ? match.captured(1) : text;
}

// The labels of a schema list as a read gives them: the built-in schema in front, in place of a
// read-only first schema or before an editable one.
QStringList storeModelLabelsAsRead(const QString& text) {
    QStringList labels{QStringLiteral("Default")};
    try {
        const auto list = ui::importGroupSchemasFromJson(text.toStdString());
        for (std::size_t row = 0; row < list.size(); ++row) {
            if (row == 0 && list[row].readOnly) continue;
            labels << list[row].label;
        }
    } catch (const std::exception&) {
        labels << QStringLiteral("unreadable");
    }
    return labels;
}

enum class StoreModelFailure { None, LockHeld, ReadOnly, DiskFull, ShortReadBack };

struct StoreModelCopy {
    int id = 0;
    std::unique_ptr<store::Store> st;
    // What the copy shows, the stamp its model keeps (its base) and the stamp of the text its
    // model last stored or took (to tell whether it changed the value since).
    std::map<QString, QString> text;
    std::map<QString, QByteArray> base;
    std::map<QString, QByteArray> ownStamp;
    // The text the copy last read, took, or saw stored as its own: what the copy knows.
    std::map<QString, QString> known;
    // Keys the store said met another copy's value while they waited: to be settled, and whose
    // conflict the copy was told of (until it settles it).
    std::set<QString> signalled;
    std::set<QString> announced;
    // Bases the copy carried for a key during the current step.
    std::map<QString, std::set<QByteArray>> carried;
    // Stored texts the copy's model could not read nor keep in a file (the user was told).
    std::map<QString, ui::unreadableTextBackup::Unkept> unkept;
};

class StoreModelRun {
public:
    StoreModelRun(const QString& folder, int copies, quint32 seed)
        : folder_(folder), file_(folder + QStringLiteral("/Corvane2.ini")), random_(seed) {
        {
            // The first start: every shared value stored once.
            store::Store first(file_);
            std::unique_ptr<QSettings> settings = first.Open();
            store::Entries initial;
            for (const QString& key : storeModelKeys)
                initial[key] = QVariant(storeModelText(key, QStringLiteral("start-") + key));
            first.Write(*settings, initial);
        }
        // The files "Keep both" wrote for earlier schedules.
        QDir data(ui::settingsHelper::writablePath());
        for (const QString& name : data.entryList(QDir::Files)) data.remove(name);
        stored_ = readStore();
        for (const auto& entry : stored_) remember(entry.second);
        answerOutsideTheQuit();
        for (int copy = 0; copy < copies; ++copy) {
            copies_.push_back(start());
            activate(*copies_.back());
        }
    }
    ~StoreModelRun() {
        setFailure(StoreModelFailure::None);
        ui::settingsHelper::setIniStoreForTests(nullptr);
        ui::dialogHelper::setMessageAnswer({});
    }

    // The first broken invariant ("(i) ..."); empty while all hold.
    const QString& broken() const { return broken_; }
    // Every invariant broken so far ("(i)", ...).
    const std::set<QString>& brokenInvariants() const { return brokenInvariants_; }
    const QStringList& log() const { return log_; }
    int questions() const { return questions_; }
    // Reads whose rewrite met another copy's list, and questions at quit about a value that met
    // another copy's.
    int readsMet() const { return readsMet_; }
    int quitQuestions() const { return quitQuestions_; }
    // Questions at quit while which another copy stored the value.
    int quitQuestionsMet() const { return quitQuestionsMet_; }
    // Texts a copy could neither read nor keep in a file.
    int unkeptTexts() const { return unkeptTexts_; }
    int failedWrites() const { return failedWrites_; }

    void step() {
        for (auto& copy : copies_) copy->carried.clear();
        StoreModelCopy& copy = *copies_[random_.bounded(int(copies_.size()))];
        const QString key = storeModelKeys[random_.bounded(storeModelKeys.size())];
        const int pick = random_.bounded(100);
        if (pick < 26) {
            copy.text[key] = storeModelText(
                key, QStringLiteral("c%1-%2-%3").arg(copy.id).arg(key).arg(++edits_));
            note(QStringLiteral("c%1 edits %2 and saves").arg(copy.id).arg(key));
            save(copy, key);
        } else if (pick < 38) {
            note(QStringLiteral("c%1 writes a plain setting").arg(copy.id));
            std::unique_ptr<QSettings> settings = copy.st->Open();
            write(copy, *settings, {{storeModelPlainKey, QVariant(++edits_)}}, {});
        } else if (pick < 46) {
            activate(copy);
        } else if (pick < 54) {
            const auto failure = static_cast<StoreModelFailure>(1 + random_.bounded(4));
            setFailure(failure);
        } else if (pick < 62) {
            setFailure(StoreModelFailure::None);
        } else if (pick < 74) {
            note(QStringLiteral("c%1 retries").arg(copy.id));
            retry(copy);
        } else if (pick < 76) {
            olderVersionStoresSchemas();
        } else if (pick < 79) {
            anotherProgramStoresUnreadable();
        } else if (pick < 90) {
            readSchemas(copy);
        } else {
            quit(copy);
        }
        settleSignalled();
        checkWaiting();
    }

private:
    std::unique_ptr<StoreModelCopy> start() {
        auto copy = std::make_unique<StoreModelCopy>();
        copy->id = ++copyIds_;
        copy->st = std::make_unique<store::Store>(file_);
        // The schedule decides: a write never waits for a lock.
        copy->st->SetLockWait(0);
        copy->st->SetHooks([this] { afterWrite(); }, {});
        // The start's check of the store, as the program makes it before it reads a setting.
        copy->st->CheckOnce();
        StoreModelCopy* raw = copy.get();
        QObject::connect(copy->st.get(), &store::Store::sharedConflict, copy->st.get(),
                         [raw](const QString& key) {
                             raw->signalled.insert(key);
                             raw->announced.insert(key);
                         });
        note(QStringLiteral("c%1 starts").arg(copy->id));
        for (const QString& key : storeModelKeys) take(*copy, key, storedText(key));
        return copy;
    }

    void note(const QString& line) { log_ << line; }

    // The window of a copy that started becomes active: every model writes its value (an
    // unchanged one only when the store changed; a stored text the model could not keep is tried
    // again).
    void activate(StoreModelCopy& copy) {
        note(QStringLiteral("c%1 saves its values (activation)").arg(copy.id));
        for (const QString& key : storeModelKeys) save(copy, key);
        settleSignalled();
    }

    // A text the store held, known by its stamp.
    void remember(const QString& text) {
        everStored_.insert(text);
        storedByStamp_[store::stampOf(text)] = text;
    }

    void fail(const QString& what) {
        if (broken_.isEmpty()) broken_ = what + QStringLiteral(" at step %1").arg(log_.size());
        brokenInvariants_.insert(what.left(what.indexOf(QLatin1Char(')')) + 1));
    }

    // The store as the next start reads it: a copy under a new name (the settings class shares
    // one parsed copy of a file within the process).
    std::map<QString, QString> readStore() {
        const QString copy = folder_ + QStringLiteral("/read-%1.ini").arg(++reads_);
        std::map<QString, QString> values;
        if (!QFile::copy(file_, copy)) return values;
        {
            QSettings settings(copy, QSettings::IniFormat);
            for (const QString& key : storeModelKeys) {
                if (settings.contains(key)) values[key] = settings.value(key).toString();
            }
        }
        QFile::remove(copy);
        return values;
    }

    std::optional<QString> storedText(const QString& key) const {
        const auto found = stored_.find(key);
        if (found == stored_.end()) return std::nullopt;
        return found->second;
    }

    int ownerOf(const QString& text) const {
        const QString name = storeModelName(text);
        if (!name.startsWith(QLatin1Char('c'))) return 0;
        return name.mid(1, name.indexOf(QLatin1Char('-')) - 1).toInt();
    }

    StoreModelCopy* copyOf(int id) {
        for (auto& copy : copies_) {
            if (copy->id == id) return copy.get();
        }
        return nullptr;
    }

    // After every write: what changed in the store, and by whom (invariant (i)); a text that
    // names no copy was written by the one that ran the program's code (writer).
    void observe(int writer = 0) {
        const std::map<QString, QString> now = readStore();
        for (const QString& key : storeModelKeys) {
            const std::optional<QString> before = storedText(key);
            const auto after = now.find(key);
            if (after == now.end()) {
                if (before) fail(QStringLiteral("(i) %1 was removed").arg(key));
                continue;
            }
            if (before && *before == after->second) continue;
            // (vii): a text that a copy could not read is replaced by a copy's built-in value only
            // once a copy of it is kept in a file.
            if (before && storeModelUnreadable(*before) &&
                after->second.contains(QStringLiteral("-builtin-")) && !keptInFile(*before))
                fail(QStringLiteral("(vii) %1 replaced %2 while no copy of it is kept")
                         .arg(after->second, *before));
            remember(after->second);
            const int owner = ownerOf(after->second) != 0 ? ownerOf(after->second) : writer;
            StoreModelCopy* copy = copyOf(owner);
            const bool ownValue = before && ownerOf(*before) == owner && owner != 0;
            const bool knew =
                copy != nullptr && copy->carried[key].count(store::stampOf(before)) != 0;
            if (!ownValue && !knew) {
                fail(QStringLiteral("(i) c%1's %2 replaced %3 it never knew")
                         .arg(owner)
                         .arg(key, storeModelName(before.value_or(QStringLiteral("nothing")))));
            }
            if (copy != nullptr) copy->known[key] = after->second;
        }
        stored_ = now;
    }

    void afterWrite() {
        if (failure_ != StoreModelFailure::ShortReadBack) return;
        // The written file comes out short: its second half is lost.
        QDirIterator files(folder_, {QStringLiteral("*.writing-*")}, QDir::Files);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.size() > 1) file.resize(file.size() / 2);
        }
    }

    store::Written write(StoreModelCopy& copy, QSettings& settings, const store::Entries& entries,
                         const store::SharedEntries& shared) {
        // Every base the write carries, its own and those that wait in the store.
        for (const QString& key : storeModelKeys) copy.carried[key].insert(copy.base[key]);
        for (const auto& item : shared) copy.carried[item.first].insert(item.second.base);
        store::Written written;
        {
#ifdef Q_OS_UNIX
            std::optional<testSupport::FullDisk> full;
            if (failure_ == StoreModelFailure::DiskFull) full.emplace(0);
#endif
            written = copy.st->Write(settings, entries, shared);
        }
        if (!written.stored) ++failedWrites_;
        observe();
        return written;
    }

    // The copy's model reads the stored text (at its start, or taking another copy's). A text it
    // cannot read is kept in a file, and the built-in value shown; when no file can be written,
    // the text stays stored until a copy of it is kept or the user changes the value (Unkept),
    // and the user is told at once.
    void take(StoreModelCopy& copy, const QString& key, const std::optional<QString>& stored) {
        copy.unkept.erase(key);
        copy.text[key] = stored.value_or(QString());
        copy.known[key] = copy.text[key];
        copy.base[key] = store::stampOf(stored);
        copy.ownStamp[key] = store::stampOf(copy.text[key]);
        if (!stored || !storeModelUnreadable(*stored)) return;
        QString kept;
        {
#ifdef Q_OS_UNIX
            std::optional<testSupport::FullDisk> full;
            if (failure_ == StoreModelFailure::DiskFull) full.emplace(0);
#endif
            kept = ui::unreadableTextBackup::keep(QStringLiteral("storeModel"),
                                                  QStringLiteral("txt"), *stored);
        }
        copy.text[key] = storeModelBuiltIn(copy.id, key);
        copy.ownStamp[key] = store::stampOf(copy.text[key]);
        restated_.insert(copy.text[key]);
        note(QStringLiteral("  c%1 cannot read %2%3")
                 .arg(copy.id)
                 .arg(key, kept.isEmpty() ? QStringLiteral(", nor keep it") : QString()));
        if (!kept.isEmpty()) return;
        ++unkeptTexts_;
        ui::unreadableTextBackup::Unkept unkept(QStringLiteral("storeModel"), QStringLiteral("txt"),
                                                *stored, QStringLiteral("Kept now in %1."));
        unkept.Told();
        copy.unkept[key] = std::move(unkept);
    }

    // What a model's save does (sharedValueWrite's storeShared, and the model's stamps).
    void save(StoreModelCopy& copy, const QString& key) {
        // The write settles a conflict of the key that waited.
        copy.announced.erase(key);
        const QString text = copy.text[key];
        bool changed = store::stampOf(text) != copy.ownStamp[key];
        bool answeredMine = false;
        ui::unreadableTextBackup::Unkept& unkept = copy.unkept[key];
        bool admitted = false;
        {
#ifdef Q_OS_UNIX
            std::optional<testSupport::FullDisk> full;
            if (failure_ == StoreModelFailure::DiskFull) full.emplace(0);
#endif
            admitted = unkept.AdmitWrite(changed);
        }
        if (!admitted) {
            note(QStringLiteral("  held back: the stored text is not kept yet"));
            return;
        }
        for (;;) {
            std::unique_ptr<QSettings> settings = copy.st->Open();
            const store::Written written =
                write(copy, *settings, {}, {{key, store::Shared{text, copy.base[key], changed}}});
            const auto stamp = written.stamps.find(key);
            if (stamp != written.stamps.end()) copy.base[key] = stamp->second;
            if (written.conflicts.empty()) {
                if (changed) unkept.Reset();
                copy.ownStamp[key] = store::stampOf(text);
                const auto waiting = copy.st->UnstoredValue(key);
                const bool waits =
                    waiting && waiting->has_value() && (*waiting)->toString() == text;
                if (answeredMine && storedText(key) != std::optional<QString>(text) && !waits)
                    fail(QStringLiteral("(iii) c%1's %2 neither stored nor waiting after "
                                        "\"Keep mine\"")
                             .arg(copy.id)
                             .arg(key));
                return;
            }
            const store::Conflict& conflict = written.conflicts.front();
            copy.base[key] = conflict.storedStamp;
            // The store holds another copy's value now.
            unkept.Reset();
            if (!conflict.changedHere) {
                // Only the store changed: taken without a question. Nothing of this copy's may
                // be lost so.
                if (text != copy.known[key] && everStored_.count(text) == 0 &&
                    restated_.count(text) == 0)
                    fail(QStringLiteral("(iv) c%1's %2 %3 dropped without a question")
                             .arg(copy.id)
                             .arg(key, storeModelName(text)));
                take(copy, key, conflict.stored);
                return;
            }
            // The question.
            ++questions_;
            const QString before = copy.known[key];
            if (text == before || conflict.stored.value_or(QString()) == before) {
                fail(QStringLiteral("(ii) c%1 asked about %2 though only one side changed")
                         .arg(copy.id)
                         .arg(key));
            }
            const int answer = random_.bounded(3);
            note(QStringLiteral("  c%1 is asked about %2, answers %3")
                     .arg(copy.id)
                     .arg(key)
                     .arg(answer == 0   ? "theirs"
                          : answer == 1 ? "mine"
                                        : "both"));
            if (answer == 1) {
                // Mine: written over the stored value just seen.
                copy.known[key] = conflict.stored.value_or(QString());
                changed = true;
                answeredMine = true;
                continue;
            }
            // Theirs, or both (this copy's kept in a file of its own, the stored one shown).
            if (answer == 2) aside_.insert(text);
            take(copy, key, conflict.stored);
            // (A text the copy cannot read is what it knows, not what it shows.)
            if (storedText(key) != std::optional<QString>(copy.known[key]))
                fail(QStringLiteral("(iii) c%1 and the store differ after its answer on %2")
                         .arg(copy.id)
                         .arg(key));
            return;
        }
    }

    void retry(StoreModelCopy& copy) {
        std::unique_ptr<QSettings> settings = copy.st->Open();
        write(copy, *settings, {}, {});
    }

    // The program's quit, run through the copy's store object: the window and its models go
    // (they may have settled what the store signalled before, or not), their last writes are
    // made, and then storeSettingsBeforeQuitting asks what it asks. Every text the copy showed
    // and never stored is stored afterwards, kept in a file, or the user chose so.
    void quit(StoreModelCopy& copy) {
        note(QStringLiteral("c%1 quits").arg(copy.id));
        if (random_.bounded(2) == 0) {
            settleSignalled();
        } else {
            note(QStringLiteral("  its models go first"));
        }
        // The window's and models' last writes, which carry what waits.
        retry(copy);
        copy.signalled.clear();
        std::vector<std::pair<QString, QString>> pending;
        const std::vector<QString> conflicts = copy.st->ConflictKeys();
        for (const QString& key : storeModelKeys) {
            QStringList texts{copy.text[key]};
            const auto waiting = copy.st->UnstoredValue(key);
            if (waiting && waiting->has_value()) texts << (*waiting)->toString();
            for (const QString& text : texts) {
                if (everStored_.count(text) == 0 && told_.count(text) == 0 &&
                    restated_.count(text) == 0)
                    pending.emplace_back(key, text);
            }
            // The quit's writes carry these bases.
            copy.carried[key].insert(copy.base[key]);
        }
        quitting_ = &copy;
        askedTheirs_.clear();
        toldAtQuit_.clear();
        quitRetries_ = 0;
        askedAgain_ = false;
        ui::settingsHelper::setIniStoreForTests(copy.st.get());
        ui::dialogHelper::setMessageAnswer([this](const ui::dialogHelper::MessageRequest& request) {
            return answerAtQuit(request);
        });
        bool allStored = false;
        {
#ifdef Q_OS_UNIX
            if (failure_ == StoreModelFailure::DiskFull) quitFull_.emplace(0);
#endif
            allStored = ui::storeSettingsBeforeQuitting();
#ifdef Q_OS_UNIX
            quitFull_.reset();
#endif
        }
        answerOutsideTheQuit();
        ui::settingsHelper::setIniStoreForTests(nullptr);
        quitting_ = nullptr;
        observe(copy.id);
        if (allStored && (copy.st->HasUnstored() || !copy.st->ConflictKeys().empty()))
            fail(QStringLiteral("(iv) c%1's quit reported everything stored, and some is not")
                     .arg(copy.id));
        for (const auto& [key, text] : pending) {
            if (everStored_.count(text) != 0 || askedTheirs_.count(key) != 0) continue;
            if (toldAtQuit_.count(key) != 0) {
                told_.insert(text);
                continue;
            }
            if (keptInFile(text)) continue;
            fail(QStringLiteral("(iv) c%1's %2 %3 lost at quit: neither stored, kept in a file, "
                                "nor asked or told")
                     .arg(copy.id)
                     .arg(key, storeModelName(text)));
        }
        for (auto& slot : copies_) {
            if (slot.get() == &copy) {
                slot = start();
                activate(*slot);
                return;
            }
        }
    }

    // Outside the quit, the one box a step may show tells that a text no copy could read is kept
    // in a file now (the write that kept it goes on); any other box is a fault of the step.
    void answerOutsideTheQuit() {
        ui::dialogHelper::setMessageAnswer([this](const ui::dialogHelper::MessageRequest& request) {
            if (request.title != ui::unreadableTextBackup::keptLaterTitle())
                fail(QStringLiteral("a box outside the quit: %1").arg(request.title));
            return QMessageBox::Ok;
        });
    }

    // The quit's questions, each answer picked by the schedule.
    int answerAtQuit(const ui::dialogHelper::MessageRequest& request) {
#ifdef Q_OS_UNIX
        // A box shows: the disk has room again before its event loop runs (support/fullDisk.h).
        if (quitFull_) quitFull_->end();
#endif
        if (request.title == QStringLiteral("Changed in another Corvane")) {
            QString key;
            for (const QString& candidate : storeModelKeys) {
                if (request.text.contains(storeModelWords(candidate))) key = candidate;
            }
            if (key.isEmpty()) {
                fail(QStringLiteral("(ii) a question at quit names no value"));
                return QMessageBox::SaveAll;
            }
            // "Keep mine" writes over the value the question was about.
            const std::map<QString, QString> now = readStore();
            const auto stored = now.find(key);
            quitting_->carried[key].insert(store::stampOf(
                stored != now.end() ? std::optional<QString>(stored->second) : std::nullopt));
            // Asked again after another copy stored meanwhile: often Return (the default).
            const bool returnPressed = askedAgain_ && random_.bounded(2) == 0;
            askedAgain_ = false;
            const int answer = returnPressed ? 2 : random_.bounded(3);
            note(QStringLiteral("  at quit c%1 is asked about %2, answers %3")
                     .arg(quitting_->id)
                     .arg(key)
                     .arg(answer == 0   ? "theirs"
                          : answer == 1 ? "mine"
                                        : "both"));
            if (answer == 0) askedTheirs_.insert(key);
            ++quitQuestions_;
            // While the question is open another copy stores its own value: "Keep mine" then
            // meets it, and the user is asked again.
            if (answer == 1 && failure_ == StoreModelFailure::None && copies_.size() > 1) {
                StoreModelCopy* other = nullptr;
                while (other == nullptr || other == quitting_)
                    other = copies_[random_.bounded(int(copies_.size()))].get();
                ++quitQuestionsMet_;
                other->text[key] = storeModelText(
                    key, QStringLiteral("c%1-%2-%3").arg(other->id).arg(key).arg(++edits_));
                note(QStringLiteral("  c%1 edits %2 and saves meanwhile").arg(other->id).arg(key));
                save(*other, key);
                askedAgain_ = true;
            }
            return answer == 0   ? QMessageBox::Discard
                   : answer == 1 ? QMessageBox::Save
                                 : QMessageBox::SaveAll;
        }
        if (request.title == ui::SettingsWriteNotice::title()) {
            if (quitRetries_ < 3 && random_.bounded(2) == 0) {
                ++quitRetries_;
                note(QStringLiteral("  at quit c%1 retries").arg(quitting_->id));
                if (random_.bounded(2) == 0) setFailure(StoreModelFailure::None);
                return QMessageBox::Retry;
            }
            note(QStringLiteral("  at quit c%1 quits without storing").arg(quitting_->id));
            for (const QString& key : storeModelKeys) {
                if (request.text.contains(storeModelWords(key))) toldAtQuit_.insert(key);
            }
            return QMessageBox::Discard;
        }
        return QMessageBox::Ok;
    }

    // Whether a file in the data folder holds the text ("Keep both" at quit).
    static bool keptInFile(const QString& text) {
        const QDir data(ui::settingsHelper::writablePath());
        for (const QString& name : data.entryList(QDir::Files)) {
            QFile file(data.filePath(name));
            if (file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()) == text)
                return true;
        }
        return false;
    }

    // An older version of the program stores its schema list: unchecked, in the old form that
    // every read rewrites.
    void olderVersionStoresSchemas() {
        if (failure_ != StoreModelFailure::None) return;
        const QString text =
            storeModelSchemas(QStringLiteral("o-%1").arg(++edits_), /*older=*/true);
        note(QStringLiteral("an older version stores %1").arg(storeModelName(text)));
        storedOutside(storeModelSchemasKey, text);
    }

    // Another program stores a text of the range tree or the sets that no copy's model can read.
    // Each copy's next write of the value finds it.
    void anotherProgramStoresUnreadable() {
        if (failure_ != StoreModelFailure::None) return;
        const QString key = storeModelKeys[random_.bounded(2)];
        const QString text = QStringLiteral("unreadable-%1").arg(++edits_);
        note(QStringLiteral("another program stores %1 as %2").arg(text, key));
        storedOutside(key, text);
        // Sometimes the disk is full right after, and a copy starts again before any could keep
        // the text.
        if (random_.bounded(2) == 0) {
            setFailure(StoreModelFailure::DiskFull);
            quit(*copies_[random_.bounded(int(copies_.size()))]);
        }
    }

    // A write of another program under the store's lock, unchecked.
    void storedOutside(const QString& key, const QString& text) {
        QLockFile lock(file_ + QStringLiteral(".writelock"));
        if (!lock.tryLock(0)) return;
        const QString next = file_ + QStringLiteral(".older");
        QFile::remove(next);
        QFile::copy(file_, next);
        {
            QSettings older(next, QSettings::IniFormat);
            older.setValue(key, text);
            older.sync();
        }
        // Seen as changed by every reader of the file, as any writer of it makes its file: the
        // settings class reads a file again only when its size or time changed.
        const QFileInfo before(file_);
        QFile made(next);
        if (made.open(QIODevice::ReadWrite) && made.size() == before.size())
            made.setFileTime(before.lastModified().addSecs(1), QFileDevice::FileModificationTime);
        made.close();
        QFile::remove(file_);
        QFile::rename(next, file_);
        lock.unlock();
        stored_ = readStore();
        for (const auto& entry : stored_) remember(entry.second);
    }

    // The copy's schema model reads the list (as at its start, or after an answer that takes the
    // stored list): the program's read, which rewrites a list in the old form. Sometimes another
    // copy stores its own list while the rewrite waits for the lock.
    void readSchemas(StoreModelCopy& copy) {
        const QString key = storeModelSchemasKey;
        StoreModelCopy* other = nullptr;
        if (failure_ == StoreModelFailure::None && copies_.size() > 1 && random_.bounded(2) == 0) {
            other = copies_[(indexOf(copy) + 1 + random_.bounded(int(copies_.size()) - 1)) %
                            copies_.size()]
                        .get();
        }
        note(QStringLiteral("c%1 reads %2%3")
                 .arg(copy.id)
                 .arg(key)
                 .arg(other ? QStringLiteral(", c%1 stores its own meanwhile").arg(other->id)
                            : QString()));
        // The read's write carries the stamp of what it read, and what waits.
        copy.carried[key].insert(store::stampOf(storedText(key)));
        for (const QString& each : storeModelKeys) copy.carried[each].insert(copy.base[each]);
        std::unique_ptr<QLockFile> held;
        if (other != nullptr) {
            held = std::make_unique<QLockFile>(file_ + QStringLiteral(".writelock"));
            held->setStaleLockTime(0);
            if (!held->tryLock(0)) held.reset();
            copy.st->SetLockWait(-1);
            copy.st->SetHooks(
                [this] { afterWrite(); },
                [this, &held, other, key] {
                    if (!held) return;
                    held.reset();
                    ++readsMet_;
                    other->text[key] = storeModelText(
                        key, QStringLiteral("c%1-%2-%3").arg(other->id).arg(key).arg(++edits_));
                    note(QStringLiteral("  c%1 edits %2 and saves").arg(other->id).arg(key));
                    save(*other, key);
                });
        }
        ui::settingsHelper::setIniStoreForTests(copy.st.get());
        QByteArray stamp;
        QString text;
        {
#ifdef Q_OS_UNIX
            std::optional<testSupport::FullDisk> full;
            if (failure_ == StoreModelFailure::DiskFull) full.emplace(0);
#endif
            text = ui::settingsHelper::rememberBoardHitSchemas(&stamp);
        }
        ui::settingsHelper::setIniStoreForTests(nullptr);
        held.reset();
        copy.st->SetLockWait(0);
        copy.st->SetHooks([this] { afterWrite(); }, {});
        observe(copy.id);
        // (v): a text of the copy's own that waits stands for its base, and stays a change of
        // the copy's; any other stands for the stored text of its stamp, as it is or as the read
        // rewrites it, and the model goes on with it as unchanged (a rewrite that could not be
        // stored restates the stored list).
        const auto waiting = copy.st->UnstoredValue(key);
        copy.base[key] = stamp;
        if (waiting && waiting->has_value() &&
            storeModelLabelsAsRead((*waiting)->toString()) == storeModelLabelsAsRead(text)) {
            // The same list (its read-only schema shown as the built-in one).
            copy.text[key] = (*waiting)->toString();
            return;
        }
        copy.text[key] = text;
        if (everStored_.count(text) == 0) restated_.insert(text);
        copy.known[key] = text;
        copy.ownStamp[key] = store::stampOf(text);
        const auto from = storedByStamp_.find(stamp);
        if (from == storedByStamp_.end()) {
            fail(QStringLiteral("(v) c%1 read %2 %3 with the stamp of no stored text")
                     .arg(copy.id)
                     .arg(key, storeModelName(text)));
        } else if (text != from->second &&
                   storeModelLabelsAsRead(text) != storeModelLabelsAsRead(from->second)) {
            fail(QStringLiteral("(v) c%1 read %2 %3 with the stamp of %4")
                     .arg(copy.id)
                     .arg(key, storeModelName(text), storeModelName(from->second)));
        }
    }

    std::size_t indexOf(const StoreModelCopy& copy) const {
        for (std::size_t index = 0; index < copies_.size(); ++index) {
            if (copies_[index].get() == &copy) return index;
        }
        return 0;
    }

    void settleSignalled() {
        for (int round = 0; round < 8; ++round) {
            bool any = false;
            for (std::size_t index = 0; index < copies_.size(); ++index) {
                StoreModelCopy& copy = *copies_[index];
                if (copy.signalled.empty()) continue;
                any = true;
                const std::set<QString> keys = std::move(copy.signalled);
                copy.signalled.clear();
                for (const QString& key : keys) {
                    note(QStringLiteral("  c%1 settles %2").arg(copy.id).arg(key));
                    save(copy, key);
                }
            }
            if (!any) return;
        }
    }

    // Invariant (iv): a shown value that never reached the store waits; (vi): a value that waits
    // for its owner's answer was signalled to it.
    void checkWaiting() {
        for (auto& slot : copies_) {
            StoreModelCopy& copy = *slot;
            const std::vector<QString> conflicts = copy.st->ConflictKeys();
            for (const QString& key : conflicts) {
                if (copy.announced.count(key) == 0)
                    fail(QStringLiteral("(vi) c%1's %2 met another copy's value, and its owner "
                                        "was never told")
                             .arg(copy.id)
                             .arg(key));
            }
            for (const QString& key : storeModelKeys) {
                const QString& text = copy.text[key];
                if (everStored_.count(text) != 0 || told_.count(text) != 0 ||
                    restated_.count(text) != 0)
                    continue;
                const auto waiting = copy.st->UnstoredValue(key);
                const bool waits =
                    waiting && waiting->has_value() && (*waiting)->toString() == text;
                const bool inConflict =
                    std::find(conflicts.begin(), conflicts.end(), key) != conflicts.end();
                if (!waits && !inConflict)
                    fail(QStringLiteral("(iv) c%1's %2 %3 is neither stored nor waiting")
                             .arg(copy.id)
                             .arg(key, storeModelName(text)));
            }
        }
    }

    void setFailure(StoreModelFailure failure) {
        if (failure == failure_) return;
        // The one before ends.
        if (failure_ == StoreModelFailure::LockHeld) heldLock_.reset();
        if (failure_ == StoreModelFailure::ReadOnly) testSupport::setImmutable(file_, false);
        failure_ = failure;
        if (failure == StoreModelFailure::LockHeld) {
            heldLock_ = std::make_unique<QLockFile>(file_ + QStringLiteral(".writelock"));
            heldLock_->setStaleLockTime(0);
            heldLock_->tryLock(0);
        }
        if (failure == StoreModelFailure::ReadOnly && !testSupport::setImmutable(file_, true))
            failure_ = StoreModelFailure::None;
        static const char* const names[] = {"ends", "lock held by another", "read-only",
                                            "disk full", "short read-back"};
        note(QStringLiteral("failure: %1").arg(names[int(failure_)]));
    }

    QString folder_;
    QString file_;
    QRandomGenerator random_;
    std::vector<std::unique_ptr<StoreModelCopy>> copies_;
    std::map<QString, QString> stored_;
    std::set<QString> everStored_;
    std::set<QString> aside_;
    std::set<QString> told_;
    std::map<QByteArray, QString> storedByStamp_;
    // Texts a read gave that restate a stored text in its new form, unstored.
    std::set<QString> restated_;
    // The quit that runs: its copy, the values the user kept the other's of, the values the
    // question about what could not be stored named when the user quit without storing.
    StoreModelCopy* quitting_ = nullptr;
    std::set<QString> askedTheirs_;
    std::set<QString> toldAtQuit_;
    int quitRetries_ = 0;
    bool askedAgain_ = false;
#ifdef Q_OS_UNIX
    std::optional<testSupport::FullDisk> quitFull_;
#endif
    StoreModelFailure failure_ = StoreModelFailure::None;
    std::unique_ptr<QLockFile> heldLock_;
    QString broken_;
    std::set<QString> brokenInvariants_;
    QStringList log_;
    int copyIds_ = 0;
    int edits_ = 0;
    int reads_ = 0;
    int questions_ = 0;
    int failedWrites_ = 0;
    int readsMet_ = 0;
    int quitQuestions_ = 0;
    int quitQuestionsMet_ = 0;
    int unkeptTexts_ = 0;
};

}  // namespace

class SettingsStoreModelTest : public QObject {
    Q_OBJECT

private slots:
    void schedulesKeepEveryInvariant_data() {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("firstSeed");
        QTest::newRow("two copies") << 2 << 1;
        QTest::newRow("three copies") << 3 << 1001;
    }

    // A few hundred schedules of a few dozen steps each; the first seeds that break each invariant
    // are named, and a row ends at its fifth broken schedule.
    void schedulesKeepEveryInvariant() {
        QFETCH(int, copies);
        QFETCH(int, firstSeed);
        constexpr int schedules = 150;
        constexpr int steps = 40;
        std::map<QString, QStringList> firstBroken;
        QString firstLog;
        int questions = 0;
        int failedWrites = 0;
        int readsMet = 0;
        int quitQuestions = 0;
        int quitQuestionsMet = 0;
        int unkeptTexts = 0;
        int brokenSchedules = 0;
        // The failed writes are expected: their warnings would drown the report.
        QLoggingCategory::setFilterRules(QStringLiteral("corvane.ui.settings.warning=false"));
        // The stores lie in memory where the system offers it: the settings class syncs every
        // file it writes to the disk, which would make hundreds of schedules slow.
        const QString memory = QStringLiteral("/dev/shm");
        const QString base =
            QFileInfo(memory).isDir() && QFileInfo(memory).isWritable() ? memory : QDir::tempPath();
        for (int seed = firstSeed; seed < firstSeed + schedules; ++seed) {
            QTemporaryDir folder(base + QStringLiteral("/storeModel-XXXXXX"));
            QVERIFY(folder.isValid());
            StoreModelRun run(folder.path(), copies, quint32(seed));
            // A schedule ends at its first broken invariant: what follows only repeats it.
            for (int step = 0; step < steps && run.broken().isEmpty(); ++step) run.step();
            questions += run.questions();
            failedWrites += run.failedWrites();
            readsMet += run.readsMet();
            quitQuestions += run.quitQuestions();
            quitQuestionsMet += run.quitQuestionsMet();
            unkeptTexts += run.unkeptTexts();
            if (run.broken().isEmpty()) continue;
            for (const QString& invariant : run.brokenInvariants()) {
                QStringList& seeds = firstBroken[invariant];
                if (seeds.size() < 5) seeds << QString::number(seed);
            }
            if (firstLog.isEmpty())
                firstLog = QStringLiteral("seed %1: %2\n  ").arg(seed).arg(run.broken()) +
                           run.log().join(QStringLiteral("\n  "));
            // A few broken schedules name the fault: the row ends there.
            if (++brokenSchedules == 5) {
                qInfo().noquote() << "stopped after seed" << seed;
                break;
            }
        }
        QStringList summary;
        for (const auto& broken : firstBroken)
            summary << broken.first + QStringLiteral(" first broken by seeds ") +
                           broken.second.join(QStringLiteral(", "));
        qInfo().noquote() << copies << "copies:" << questions << "questions," << failedWrites
                          << "failed writes," << readsMet << "reads met another copy's list,"
                          << quitQuestions << "questions at quit," << quitQuestionsMet
                          << "of them met another copy's store," << unkeptTexts
                          << "texts neither read nor kept";
        QLoggingCategory::setFilterRules(QString());
        if (!firstLog.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(firstLog));
        QVERIFY2(summary.isEmpty(),
                 qPrintable(summary.join(QStringLiteral("; ")) + QStringLiteral("\n") + firstLog));
        // The schedules reach what they are meant to.
        QVERIFY(questions > 0);
        QVERIFY(failedWrites > 0);
        QVERIFY(readsMet > 0);
        QVERIFY(quitQuestions > 0);
        QVERIFY(quitQuestionsMet > 0);
        QVERIFY(unkeptTexts > 0);
    }
};

CORVANE_QTEST_MAIN(SettingsStoreModelTest)
#include "settingsStoreModelTest.moc"
