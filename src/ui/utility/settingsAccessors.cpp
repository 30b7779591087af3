// The per-key accessors of settingsHelper.h: each opens a view of its store's group (Group), reads
// with a default for absent or unreadable values, or writes; the stores do the rest.

#include <QCoreApplication>
#include <QFile>
#include <QLayout>
#include <QMainWindow>
#include <QWidget>
#include <algorithm>
#include <limits>

#include "backend/serialization/textLimits.h"
#include "globals/globals.h"
#include "ui/utility/geometryHelper.h"
#include "ui/utility/logging.h"
#include "ui/utility/settingsGroup.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/dock/containerWidget.h"

namespace ui::settingsHelper {

namespace detail {

// Reads of single values. Each returns nothing when the key is absent or its value does not
// convert (the latter with a debug line), so the caller substitutes the key's default.

std::optional<bool> readBool(const Group& group, const QString& key) {
    // An absent key is normal and stays silent; only a value that is there but does not convert
    // reaches the report at the end.
    if (!group.contains(key)) return std::nullopt;
    const QVariant value = group.value(key);
    if (value.type() == QVariant::Bool) return value.toBool();
    // QSettings gives a bool back as text when it comes from an INI file, so text is a regular
    // form here. " TRUE " reads as true, while "yes" matches neither pair and falls through to the
    // report.
    if (value.type() == QVariant::String || value.type() == QVariant::ByteArray) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
        if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
    } else if (value.canConvert<long long>()) {
        bool ok = false;
        const long long number = value.toLongLong(&ok);
        // Only 0 and 1 stand for a bool. A stored 2 is not taken as true but reported, and the
        // caller's default applies.
        if (ok && (number == 0 || number == 1)) return number == 1;
    }
    group.reportUnreadable(key, QStringLiteral("its default"));
    return std::nullopt;
}

std::optional<long long> readInteger(const Group& group, const QString& key) {
    if (!group.contains(key)) return std::nullopt;
    const QVariant value = group.value(key);
    // ok stays false for a type that neither branch takes, such as a double or a list, so these
    // end in the same report as a text like "12abc".
    bool ok = false;
    long long number = 0;
    if (value.type() == QVariant::String || value.type() == QVariant::ByteArray) {
        number = value.toString().trimmed().toLongLong(&ok);
    } else if (value.type() == QVariant::Int || value.type() == QVariant::LongLong ||
               value.type() == QVariant::UInt || value.type() == QVariant::ULongLong) {
        number = value.toLongLong(&ok);
    }
    if (!ok) {
        group.reportUnreadable(key, QStringLiteral("its default"));
        return std::nullopt;
    }
    return number;
}

// An integer setting with the default for absent or unreadable values, and limits: a value
// outside [lowest, highest] reads as the nearest limit.
int readInt(const Group& group, const QString& key, int fallback, long long lowest,
            long long highest) {
    // The fallback is returned as given, without being held to the limits. The limits must fit an
    // int and be in order, because the clamped value is narrowed by the cast and std::clamp
    // requires lowest <= highest.
    const auto stored = readInteger(group, key);
    if (!stored) return fallback;
    const long long clamped = std::clamp(*stored, lowest, highest);
    // With limits 1 to 3, a stored 7 becomes 3 and is reported; a stored 2 passes in silence. The
    // store itself keeps the 7, as nothing is written back.
    if (clamped != *stored) group.reportClamped(key, *stored, clamped);
    return static_cast<int>(clamped);
}

bool readBoolOr(const Group& group, const QString& key, bool fallback) {
    return readBool(group, key).value_or(fallback);
}

// Texts: every stored scalar converts; a list or a geometry value does not.
std::optional<QString> readString(const Group& group, const QString& key) {
    if (!group.contains(key)) return std::nullopt;
    const QVariant value = group.value(key);
    // The accepted types are listed one by one because QVariant would turn some others into text
    // as well, for instance a list with a single entry.
    switch (value.type()) {
        case QVariant::String:
        case QVariant::ByteArray:
        case QVariant::Int:
        case QVariant::UInt:
        case QVariant::LongLong:
        case QVariant::ULongLong:
        case QVariant::Double:
        case QVariant::Bool:
            return value.toString();
        default:
            group.reportUnreadable(key, QStringLiteral("its default"));
            return std::nullopt;
    }
}

std::optional<QRect> readRect(const Group& group, const QString& key) {
    if (!group.contains(key)) return std::nullopt;
    const QVariant value = group.value(key);
    if (value.type() == QVariant::Rect) {
        const QRect rect = value.toRect();
        // A QRect is valid only when its width and height are both above zero, so an empty or
        // inverted rectangle is reported and dropped like a value of the wrong type.
        if (rect.isValid()) return rect;
    }
    group.reportUnreadable(key, QStringLiteral("absent"));
    return std::nullopt;
}

// Saved states of windows and docking containers; the caller says what goes unrestored.
std::optional<QByteArray> readByteArray(const Group& group, const QString& key) {
    if (!group.contains(key)) return std::nullopt;
    const QVariant value = group.value(key);
    // Plain text is not accepted, although QVariant could convert it: its bytes would be handed to
    // a restoreState() as if they were a saved state.
    if (value.type() == QVariant::ByteArray) return value.toByteArray();
    group.reportUnreadable(key, QStringLiteral("nothing restored"));
    return std::nullopt;
}

QString resourceText(const QString& path) {
    QFile file(path);
    // A missing resource gives a warning and a null string, not a failure, so callers of the
    // built-in texts have to cope with an empty one.
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSettings).noquote() << "settings: built-in default" << path << "is missing";
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

// A short text (a path, an address, a version): one longer than its bound is read as unreadable,
// so that a damaged or hostile store cannot hand megabytes to a label or a dialog.
std::optional<QString> readShortString(const Group& group, const QString& key) {
    std::optional<QString> text = readString(group, key);
    // An absent or unreadable text arrives here as nothing and passes through, which keeps
    // readString's report from being followed by a second one.
    if (text && !backend::serialization::textWithinLimit(text->toStdString(),
                                                         backend::serialization::kPathBound)) {
        group.reportUnreadable(key, QStringLiteral("its default"));
        return std::nullopt;
    }
    return text;
}

// A stored text that is not blank, else the built-in one from the resources.
QString readTextOrResource(const Group& group, const QString& key, const QString& resource,
                           const QString& resourceName) {
    if (group.contains(key)) {
        const auto stored = readString(group, key);
        // Text made of blanks alone counts as no text. The value is returned untrimmed, as
        // trimming serves the test only.
        if (stored && !stored->trimmed().isEmpty()) return *stored;
        // An empty result means that readString has already reported the value, so only blank text
        // is reported here.
        if (stored) group.reportUnreadable(key, resourceName);
    }
    return resourceText(resource);
}

}  // namespace detail

namespace {

using namespace detail;

// Built-in first-start values, compiled in from resources/defaults.qrc.
const QString builtInRangeTreeResource = QStringLiteral(":/resources/defaults/customRangeTree.cvt");
const QString builtInTrainingSetsResource =
    QStringLiteral(":/resources/defaults/trainingSets.json");

// Upper end of the auto-save seconds; this value and everything above it mean "auto-save off".
constexpr int autoSaveOffSeconds = 86400;

// A shared value's text that is not blank, else the built-in one; stamp, when given, receives
// the stamp that belongs to the text read (see settingsStore::SharedRead).
QString sharedTextOrResource(const Group& group, const QString& key, QByteArray* stamp,
                             const QString& resource, const QString& resourceName) {
    const settingsStore::SharedRead read = group.sharedText(key);
    // The stamp is handed out before the text is judged, so the caller gets the store's stamp even
    // when the built-in text is returned in place of a blank or absent one.
    if (stamp != nullptr) *stamp = read.stamp;
    if (read.text && !read.text->trimmed().isEmpty()) return *read.text;
    if (read.text) group.reportUnreadable(key, resourceName);
    return resourceText(resource);
}

}  // namespace

std::map<QString, double>& windowMarginFactors() {
    // Each factor is the share of the screen left free on every side when a window has no stored
    // place: 0.2 on a width of 1920 leaves 384 pixels left and right. The map is one shared,
    // changeable object; rememberWidgetAppearance adds an entry of 0.0 for a name it does not
    // find.
    static std::map<QString, double> factors{
        {QStringLiteral("mainWindow"), 0.05},
        {QStringLiteral("historyWindow"), 0.2},
        {QStringLiteral("noteDialog"), 0.4},
        {QStringLiteral("handRangeManipulationWindow1"), 0.1},
        {QStringLiteral("handRangeManipulationWindow2"), 0.1},
        {QStringLiteral("handRangeManipulationWindow3"), 0.1},
        {QStringLiteral("handRangeManipulationWindow4"), 0.1},
        {QStringLiteral("handRangeManipulationWindow5"), 0.1},
        {QStringLiteral("layoutSelectionDialog"), 0.3},
        {QStringLiteral("aboutDialog"), 0.5},
        {QStringLiteral("updateDialog"), 0.6},
        {QStringLiteral("releaseNotesDialog"), 0.3},
        {QStringLiteral("optionsDialog"), 0.2},
        {QStringLiteral("boardHitGroupSchemaDialog"), 0.1},
    };
    return factors;
}

// general

QString lastFolder() {
    Group group(Kind::Native, QStringLiteral("general"));
    return readShortString(group, QStringLiteral("lastFolder")).value_or(QString());
}

void memorizeLastFolder(const QString& folder) {
    Group group(Kind::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("lastFolder"), folder);
}

void memorizeLastFolderByPath(const QString& filePath) {
    // The backslash is tried only when there is no slash at all: "/data/trees/a.cvt" gives
    // "/data/trees", and "C:\trees\a.cvt" gives "C:\trees". A bare file name has no folder, so the
    // remembered one is left as it was.
    int separator = filePath.lastIndexOf(QLatin1Char('/'));
    if (separator < 0) separator = filePath.lastIndexOf(QLatin1Char('\\'));
    if (separator < 0) return;
    memorizeLastFolder(filePath.left(separator));
}

void rememberRecentFilesList(QStringList& files) {
    Group group(Kind::Native, QStringLiteral("general"));
    const QString key = QStringLiteral("recentlyOpenedFiles");
    // The caller's list is emptied before anything can return, so old entries never survive an
    // absent or unreadable value.
    files.clear();
    if (!group.contains(key)) return;
    const QVariant value = group.value(key);
    // "@Invalid()", the text earlier versions wrote for an empty list, reads as no value.
    if (!value.isValid()) return;
    if (value.type() == QVariant::StringList || value.type() == QVariant::List ||
        value.type() == QVariant::String) {
        // A one-entry list is stored as a bare text; an empty text is no entry.
        for (const QString& file : value.toStringList()) {
            // Dropping empty texts is what makes the empty list of memorizeRecentFilesList come
            // back as empty: it is stored as an empty text, which toStringList() turns into one
            // empty entry.
            if (!file.isEmpty()) files.append(file);
        }
        return;
    }
    group.reportUnreadable(key, QStringLiteral("an empty list"));
}

void memorizeRecentFilesList(const QStringList& files) {
    Group group(Kind::Native, QStringLiteral("general"));
    // The INI form writes an empty list as "@Invalid()", no value once read back; an empty text
    // reads back as a list without entries.
    group.setValue(QStringLiteral("recentlyOpenedFiles"),
                   files.isEmpty() ? QVariant(QString()) : QVariant(files));
}

bool rememberAutoSave() {
    Group group(Kind::Native, QStringLiteral("general"));
    // One flag is shared by three functions: memorizeAutoSaveDone sets it, memorizeAutoSaveDeleted
    // clears it and this one reads it, with false for a store that never held it.
    return readBoolOr(group, QStringLiteral("autoSaveDone"), false);
}

void memorizeAutoSaveDone() {
    Group group(Kind::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("autoSaveDone"), true);
}

void memorizeAutoSaveDeleted() {
    Group group(Kind::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("autoSaveDone"), false);
}

int rememberAutoSaveSeconds() {
    Group group(Kind::Native, QStringLiteral("general"));
    const QString key = QStringLiteral("autoSaveSeconds");
    // readInt is not used here because clamping at an upper limit would report the large values
    // that are legal for this key.
    const auto stored = readInteger(group, key);
    if (!stored) return 15;
    // 86400 and above stand for "off" and stay off; too large for an int still means off.
    if (*stored >= autoSaveOffSeconds) {
        // A stored 100000 is returned as it is. 3000000000 does not fit an int and becomes
        // 2147483647, which is still at or above the "off" bound; a plain cast could give a
        // negative number.
        return static_cast<int>(std::min<long long>(*stored, std::numeric_limits<int>::max()));
    }
    // Zero and negative seconds are no usable interval, so they read as 1 and do not mean "off".
    if (*stored < 1) {
        group.reportClamped(key, *stored, 1);
        return 1;
    }
    return static_cast<int>(*stored);
}

void memorizeAutoSaveSeconds(int seconds) {
    Group group(Kind::Native, QStringLiteral("general"));
    // The number is written unchecked. The limits are applied by rememberAutoSaveSeconds, so a
    // stored 0 comes back as 1.
    group.setValue(QStringLiteral("autoSaveSeconds"), seconds);
}

bool rememberDarkMode() {
    Group group(Kind::Native, QStringLiteral("general"));
    return readBoolOr(group, QStringLiteral("darkMode"), false);
}

void memorizeDarkMode(bool darkMode) {
    Group group(Kind::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("darkMode"), darkMode);
}

int rememberStandardLayout() {
    Group group(Kind::Native, QStringLiteral("general"));
    // Layouts run from 1 to 3, with 1 as the default; a stored 0 reads as 1 and a stored 9 as 3.
    return readInt(group, QStringLiteral("standardLayout"), 1, 1, 3);
}

void memorizeStandardLayout(int layout) {
    Group group(Kind::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("standardLayout"), layout);
}

bool rememberShowTutorialToolTips() {
    Group group(Kind::Native, QStringLiteral("general"));
    return readBoolOr(group, QStringLiteral("showTutorialTooltips"), true);
}

void memorizeShowTutorialToolTips(bool show) {
    Group group(Kind::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("showTutorialTooltips"), show);
}

// rangeManipulation, rangeManipulationWindow

bool colorizeGroupTreeAtInsert() {
    Group group(Kind::Native, QStringLiteral("rangeManipulation"));
    return readBoolOr(group, QStringLiteral("colorizeGroupTreeAtInsert"), true);
}

QString customRangeTree(QByteArray* stamp) {
    // The tree is kept in the Ini store, unlike the other keys of the group of the same name,
    // which use the Native one. Reading it from the wrong kind would look like an absent value and
    // give the built-in tree.
    Group group(Kind::Ini, QStringLiteral("rangeManipulation"));
    return sharedTextOrResource(group, QStringLiteral("customRangeTree"), stamp,
                                builtInRangeTreeResource, QStringLiteral("the built-in tree"));
}

bool rememberUnselectItemsWithRightMouseButton() {
    Group group(Kind::Native, QStringLiteral("rangeManipulation"));
    return readBoolOr(group, QStringLiteral("unselectCardWithRightButton"), false);
}

void memorizeUnselectItemsWithRightMouseButton(bool unselect) {
    Group group(Kind::Native, QStringLiteral("rangeManipulation"));
    group.setValue(QStringLiteral("unselectCardWithRightButton"), unselect);
}

int rememberHideCombinationsBelowPixels() {
    Group group(Kind::Native, QStringLiteral("rangeManipulation"));
    return readInt(group, QStringLiteral("hideCombinationsBelowPixelSize"), 20);
}

QSize handMatrixSize() {
    Group group(Kind::Native, QStringLiteral("rangeManipulationWindow"));
    const QString key = QStringLiteral("handMatrixSize");
    const QSize fallback(450, 450);
    if (!group.contains(key)) return fallback;
    const QVariant value = group.value(key);
    // Only a real QSize is taken; a text such as "450x450" is reported and replaced by the
    // default.
    if (value.type() != QVariant::Size) {
        group.reportUnreadable(key, QStringLiteral("450 x 450"));
        return fallback;
    }
    const QSize stored = value.toSize();
    // Width and height are clamped apart from each other, so 100 x 600 becomes 200 x 600 and the
    // proportions may change. An invalid size of -1 x -1 becomes 200 x 200.
    const QSize clamped(std::clamp(stored.width(), 200, 9999),
                        std::clamp(stored.height(), 200, 9999));
    if (clamped != stored) {
        qCDebug(lcSettings).noquote()
            << "settings: value of rangeManipulationWindow/handMatrixSize outside"
            << "its limits, read as" << clamped;
    }
    return clamped;
}

void memorizeHandMatrixSize(const QSize& size) {
    Group group(Kind::Native, QStringLiteral("rangeManipulationWindow"));
    group.setValue(QStringLiteral("handMatrixSize"), size);
}

// boardHits

std::optional<QString> storedBoardHitSchemas(QByteArray* stamp, bool* waiting) {
    Group group(Kind::Ini, QStringLiteral("boardHits"));
    // There is no built-in fallback here and no test for blank text: the result is handed on as
    // read, so the caller can tell an absent value from an empty one and decide itself.
    const settingsStore::SharedRead read = group.sharedText(QStringLiteral("boardHitSchemas"));
    // Both out-parameters are optional; a caller that does not need one passes null.
    if (stamp != nullptr) *stamp = read.stamp;
    if (waiting != nullptr) *waiting = read.waiting;
    return read.text;
}

int rememberSelectedBoardHitSchema() {
    Group group(Kind::Native, QStringLiteral("boardHits"));
    // An absent index reads as 1 here. Callers that must know whether an index was ever stored use
    // storedSelectedBoardHitSchema, which reads the same key without a default.
    const int index = readInt(group, QStringLiteral("boardHitSchemaIndex"), 1);
    qCDebug(lcSettings).nospace() << "from settings: " << index;
    return index;
}

std::optional<int> storedSelectedBoardHitSchema() {
    Group group(Kind::Native, QStringLiteral("boardHits"));
    const auto stored = readInteger(group, QStringLiteral("boardHitSchemaIndex"));
    if (!stored) return std::nullopt;
    // The value is brought into the range of int without a report: 5000000000 becomes 2147483647.
    // Whether a schema with that index exists is for the caller to check.
    return static_cast<int>(std::clamp<long long>(*stored, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

void memorizeSelectedBoardHitSchema(int index) {
    qCDebug(lcSettings).nospace() << "to settings: " << index;
    Group group(Kind::Native, QStringLiteral("boardHits"));
    group.setValue(QStringLiteral("boardHitSchemaIndex"), index);
}

// startupGroup

bool rememberLayoutFirstShown() {
    Group group(Kind::Native, QStringLiteral("startupGroup"));
    return readBoolOr(group, QStringLiteral("layoutSelectionShown"), false);
}

void memorizeLayoutFirstShown(bool shown) {
    Group group(Kind::Native, QStringLiteral("startupGroup"));
    group.setValue(QStringLiteral("layoutSelectionShown"), shown);
}

QVersionNumber rememberLastShownReleaseNotesVersionNumber() {
    Group group(Kind::Native, QStringLiteral("startupGroup"));
    const QString key = QStringLiteral("lastShownReleaseNotesVersionNumber");
    const QVersionNumber fallback(2, 0, 0);
    const auto stored = readShortString(group, key);
    // The missing or unreadable text was dealt with by readShortString, so the default is returned
    // without another report.
    if (!stored) return fallback;
    const QVersionNumber version = QVersionNumber::fromString(*stored);
    // fromString() reads the leading numbers and ignores what follows, so "2.3.1-beta" gives
    // 2.3.1. Only a text without a leading number, such as "abc", gives a null version and thus
    // 2.0.0.
    if (version.isNull()) {
        group.reportUnreadable(key, fallback.toString());
        return fallback;
    }
    return version;
}

void memorizeLastShownReleaseNotesVersionNumber(const QVersionNumber& version) {
    Group group(Kind::Native, QStringLiteral("startupGroup"));
    group.setValue(QStringLiteral("lastShownReleaseNotesVersionNumber"), version.toString());
}

bool rememberUserAskedForCorvane1TreeImport() {
    Group group(Kind::Native, QStringLiteral("startupGroup"));
    return readBoolOr(group, QStringLiteral("userAskedForCorvane1TreeImport"), false);
}

void memorizeUserAskedForCorvane1TreeImport(bool asked) {
    Group group(Kind::Native, QStringLiteral("startupGroup"));
    group.setValue(QStringLiteral("userAskedForCorvane1TreeImport"), asked);
}

// api, updateGroup

QString rememberBaseUrl() {
    Group group(Kind::Native, QStringLiteral("api"));
    // The built-in address stands in for an absent, unreadable or overlong value. An empty stored
    // text is still a value and is returned as such.
    return readShortString(group, QStringLiteral("baseURL")).value_or(globals::websiteUrl);
}

QString rememberOnlineInstallerPath(bool beta) {
    Group group(Kind::Native, QStringLiteral("api"));
    // Only the chosen channel's key is read, and each has its own default: a missing beta address
    // does not fall back to the stored regular one.
    return beta ? readShortString(group, QStringLiteral("installerBetaURL"))
                      .value_or(globals::macBetaDownloadUrl)
                : readShortString(group, QStringLiteral("installerURL"))
                      .value_or(globals::macDownloadUrl);
}

bool rememberBetaMode() {
    Group group(Kind::Native, QStringLiteral("updateGroup"));
    return readBoolOr(group, QStringLiteral("betaMode"), false);
}

int rememberUpdateIntervalInSeconds() {
    Group group(Kind::Native, QStringLiteral("updateGroup"));
    // The interval defaults to 10 seconds and is held to 0 to 36000, which is ten hours: -5 reads
    // as 0 and 90000 as 36000.
    return readInt(group, QStringLiteral("updateCheckIntervalInSeconds"), 10, 0, 36000);
}

void memorizeUpdateIntervalInSeconds(int seconds) {
    Group group(Kind::Native, QStringLiteral("updateGroup"));
    group.setValue(QStringLiteral("updateCheckIntervalInSeconds"), seconds);
}

std::pair<QString, QVersionNumber> rememberDownloadedUpdate() {
    Group group(Kind::Native, QStringLiteral("updateGroup"));
    const QString path = readShortString(group, QStringLiteral("downloadedUpdateLocalFilepath"))
                             .value_or(QString(""));
    // Path and version are read independently, so one may be there without the other. An absent
    // version or a text that is none gives a null QVersionNumber, which the caller has to test
    // for.
    const auto versionText = readShortString(group, QStringLiteral("downloadedUpdateVersion"));
    return {path, versionText ? QVersionNumber::fromString(*versionText) : QVersionNumber()};
}

void memorizeDownloadedUpdate(const QString& filePath, const QVersionNumber& version) {
    Group group(Kind::Native, QStringLiteral("updateGroup"));
    // The two values describe one download and belong together. An empty path with a null version
    // clears the record: the null version is written as empty text and reads back as null.
    group.setValue(QStringLiteral("downloadedUpdateLocalFilepath"), filePath);
    group.setValue(QStringLiteral("downloadedUpdateVersion"), version.toString());
}

// rangeTrainer

QString rememberTrainingSets(QByteArray* stamp) {
    Group group(Kind::Ini, QStringLiteral("rangeTrainer"));
    return sharedTextOrResource(group, QStringLiteral("trainingSets"), stamp,
                                builtInTrainingSetsResource,
                                QStringLiteral("the built-in training sets"));
}

QString builtInTrainingSets() {
    // This goes past the store altogether, so it gives the shipped sets even when the user has
    // stored others.
    return resourceText(builtInTrainingSetsResource);
}

int rememberTrainingItemsForSession() {
    Group group(Kind::Ini, QStringLiteral("rangeTrainer"));
    // A session has 1 to 99 items and 20 by default. The setter writes whatever it is given, so
    // this read is where the limits hold.
    return readInt(group, QStringLiteral("numberOfTrainingItems"), 20, 1, 99);
}

void memorizeTrainingItemsForSession(int items) {
    Group group(Kind::Ini, QStringLiteral("rangeTrainer"));
    group.setValue(QStringLiteral("numberOfTrainingItems"), items);
}

std::pair<int, Qt::SortOrder> rememberTrainingSessionTableSorting() {
    Group group(Kind::Native, QStringLiteral("rangeTrainer"));
    const int column = readInt(group, QStringLiteral("trainingSessionTableSortColumn"), 0);
    const QString orderKey = QStringLiteral("trainingSessionTableSortOrder");
    Qt::SortOrder order = Qt::DescendingOrder;
    if (const auto stored = readInteger(group, orderKey)) {
        // The number is compared before the cast, as only 0 (ascending) and 1 (descending) are
        // values of Qt::SortOrder. A stored 2 is reported and the order stays descending, while
        // the column read above is kept.
        if (*stored == Qt::AscendingOrder || *stored == Qt::DescendingOrder) {
            order = static_cast<Qt::SortOrder>(*stored);
        } else {
            group.reportUnreadable(orderKey, QStringLiteral("descending"));
        }
    }
    return {column, order};
}

void memorizeTrainingSessionTableSorting(int column, Qt::SortOrder order) {
    Group group(Kind::Native, QStringLiteral("rangeTrainer"));
    group.setValue(QStringLiteral("trainingSessionTableSortColumn"), column);
    group.setValue(QStringLiteral("trainingSessionTableSortOrder"), static_cast<int>(order));
}

// Window geometry

QRect windowRect(QWidget* widget, double marginFactor, const QString& groupName) {
    const QRect screen = geometryHelper::screenGeometry(widget);
    // With a factor of 0.1 on a 1920 x 1080 area at the origin, dx is 192 and dy is 108. The
    // rectangle then runs from (192, 108) to (1727, 971), which is 1536 x 864, since right() and
    // bottom() name the last pixel inside.
    const int dx = static_cast<int>(screen.width() * marginFactor);
    const int dy = static_cast<int>(screen.height() * marginFactor);
    {
        Group group(Kind::Native, groupName);
        const auto stored = readRect(group, QStringLiteral("rect"));
        // A stored place that is no longer on a screen, for instance after a monitor was
        // unplugged, is ignored in favour of the default rectangle.
        if (stored && geometryHelper::onScreen(*stored)) return *stored;
    }
    // At a factor of 0.5 or more the margins use up the whole area and the rectangle has no
    // positive width or height, so the window's own minimum has to settle its size.
    return QRect(QPoint(screen.left() + dx, screen.top() + dy),
                 QPoint(screen.right() - dx, screen.bottom() - dy));
}

void memorizeWidgetAppearance(const QWidget* widget) {
    // The object name is the name of the settings group. It must be set and differ between
    // windows, or they overwrite each other's place.
    Group group(Kind::Native, widget->objectName());
    // pos() includes the window frame and size() does not. rememberWidgetAppearance applies the
    // two with move() and resize(), which count the same way; setGeometry() would shift the window
    // by its frame at each restore.
    group.setValue(QStringLiteral("rect"), QRect(widget->pos(), widget->size()));
    group.setValue(QStringLiteral("maximized"), widget->isMaximized());
}

void rememberWidgetAppearance(QWidget* widget) {
    const QString name = widget->objectName();
    auto& factors = windowMarginFactors();
    // emplace() leaves an existing factor alone and adds 0.0 for an unknown name, so a window that
    // is not in the table gets the whole area as its default.
    const auto found = factors.emplace(name, 0.0).first;
    const QRect rect = windowRect(widget, found->second, name);
    widget->move(rect.topLeft());
    widget->resize(rect.width(), rect.height());
    bool maximized = false;
    bool storedPlace = false;
    {
        Group group(Kind::Native, name);
        maximized = readBoolOr(group, QStringLiteral("maximized"), false);
        const auto stored = readRect(group, QStringLiteral("rect"));
        // windowRect does not tell whether its rectangle was stored or is the default, so the same
        // test is made again here. The answer decides on maximising below and on centring at the
        // end.
        storedPlace = stored && geometryHelper::onScreen(*stored);
        // A default rectangle without margins gives the whole available area to the client
        // area, which pushes the frame (and the buttons at the bottom) off the screen: such a
        // window opens maximised instead, frame included. A window of fixed size keeps it.
        const QLayout* layout = widget->layout();
        const bool fixedSize =
            widget->minimumSize() == widget->maximumSize() ||
            (layout != nullptr && layout->sizeConstraint() == QLayout::SetFixedSize);
        // A stored "maximized" is respected in any case. Otherwise the window is maximised only
        // when its factor is zero, its size is not fixed and no usable place was stored.
        if (!maximized && !fixedSize && found->second <= 0.0) maximized = !storedPlace;
    }
    if (maximized) {
        // The flag is added to the present state, so other flags stay set. The move and resize
        // above still matter, as they give the window the size it returns to when it is no longer
        // maximised.
        widget->setWindowState(widget->windowState() | Qt::WindowMaximized);
        return;
    }
    // The window's final size (its layout's, at least its minimum) is known when it is shown:
    // then it is brought inside the available area, a window without a stored place centred on
    // the main window.
    geometryHelper::placeWhenShown(widget, !storedPlace);
}

void memorizeMainWindowAppearance(const QMainWindow* window) {
    // The place goes into the group named after the window, and the dock state is added to that
    // same group, so both share the rule that the object name is set and unique.
    memorizeWidgetAppearance(window);
    Group group(Kind::Native, window->objectName());
    group.setValue(QStringLiteral("dockState"), window->saveState());
}

void rememberMainWindowAppearance(QMainWindow* window) {
    // Place and size come first, because restoreState() arranges the docks within the window as it
    // finds it.
    rememberWidgetAppearance(window);
    std::optional<QByteArray> state;
    {
        Group group(Kind::Native, window->objectName());
        state = readByteArray(group, QStringLiteral("dockState"));
    }
    // Without a stored state the window keeps the dock arrangement it was built with.
    if (!state) return;
    // Qt finds docks and toolbars by their object names, so they must be created and named before
    // this call. A refused state is only logged.
    if (!window->restoreState(*state)) {
        qCDebug(lcSettings).noquote()
            << "settings: dock state of" << window->objectName() << "not accepted by the window";
    }
}

// Docking arrangement

void memorizeAdvancedDockAppearance(const QString& groupName,
                                    const dock::ContainerWidget& container) {
    Group group(Kind::Native, groupName);
    group.setValue(QStringLiteral("advancedDockState"), container.saveState());
}

void rememberAdvancedDockAppearance(const QString& groupName, dock::ContainerWidget& container,
                                    bool& found) {
    // Cleared first, so that the early return for an absent or unreadable state tells the caller
    // that nothing was restored.
    found = false;
    std::optional<QByteArray> state;
    {
        Group group(Kind::Native, groupName);
        state = readByteArray(group, QStringLiteral("advancedDockState"));
    }
    if (!state) return;
    // found means that the container accepted the state, not merely that one was stored; a refused
    // state leaves it false, as an absent one does.
    found = container.restoreState(*state);
    if (!found) {
        qCDebug(lcSettings).noquote()
            << "settings: docking arrangement of" << groupName << "not accepted by the container";
    }
}

}  // namespace ui::settingsHelper
