#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/rangeTrainer/trainingScenario.h"
#include "backend/serialization/serializer.h"
#include "backend/serialization/trainerJson.h"
#include "globals/globals.h"
#include "support/immutableFile.h"
#include "support/linkLayout.h"
#include "support/qtTestMain.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/geometryHelper.h"
#include "ui/utility/processHelpers.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/settingsQuit.h"
#include "ui/utility/settingsStore.h"
#include "ui/utility/trainingSessionsConflict.h"
#include "ui/utility/unreadableTextBackup.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

#include "support/fullDisk.h"
#include "support/storedSharedValues.h"
#endif

namespace settings = ui::settingsHelper;

using Action = std::function<void()>;
using Reader = std::function<QVariant()>;
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Reader)

namespace {

const QString nativeFile = QStringLiteral("conf");
const QString iniFile = QStringLiteral("ini");

QString storePath(const QString& suffix) {
    return testSupport::isolatedFolder() + QStringLiteral("/settings/velmora/Corvane2.") + suffix;
}

// The file as the next start reads it. Within one process QSettings shares one parsed copy per
// file, so a copy under a new name is opened to read what really lies on disk. The INI form
// writes the group "general" as "[%General]", which reads back as the group "General".
QSettings* onDisk(const QString& suffix) {
    static int copies = 0;
    const QString copy =
        testSupport::isolatedFolder() + QStringLiteral("/copy%1.ini").arg(++copies);
    QSettings(storePath(suffix), QSettings::IniFormat).sync();
    QFile::copy(storePath(suffix), copy);
    return new QSettings(copy, QSettings::IniFormat);
}

QString fileKey(const QString& groupAndKey) {
    return groupAndKey.startsWith("general/") ? "General/" + groupAndKey.mid(8) : groupAndKey;
}

QVariant storedValue(const QString& suffix, const QString& groupAndKey) {
    std::unique_ptr<QSettings> file(onDisk(suffix));
    return file->value(fileKey(groupAndKey));
}

bool stored(const QString& suffix, const QString& groupAndKey) {
    std::unique_ptr<QSettings> file(onDisk(suffix));
    return file->contains(fileKey(groupAndKey));
}

void storeValue(const QString& suffix, const QString& groupAndKey, const QVariant& value) {
    QSettings file(storePath(suffix), QSettings::IniFormat);
    file.setValue(groupAndKey, value);
}

// Replaces a store file's whole text, as a hand edit would.
void writeRaw(const QString& suffix, const QByteArray& text) {
    testSupport::clearSettings();
    QFile file(storePath(suffix));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Writes the bytes as the file's whole content.
bool leftoverTestWrite(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The bytes the system reads through the name: open(2) and read(2), following every link.
QByteArray systemRead(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return QByteArray("<missing>");
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(buffer, int(got));
    }
    ::close(fd);
    return bytes;
}

QString resourceText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Scalars as the text the INI file holds; geometry and lists as themselves.
void compareStored(const QVariant& actual, const QVariant& expected) {
    if (expected.type() == QVariant::String) {
        QCOMPARE(actual.toString(), expected.toString());
    } else if (expected.type() == QVariant::StringList) {
        QCOMPARE(actual.toStringList(), expected.toStringList());
    } else {
        QCOMPARE(actual, expected);
    }
}

backend::range::HandRange parsed(const std::string& text) {
    backend::range::HandRange range;
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    return range;
}

std::string userText(const backend::range::HandRange& range) {
    return backend::range::HandRangeStringAccessor(range).GetUserString();
}

// Every two-card hand as a card mask (bit 13 x suit + rank).
std::vector<unsigned long long> allHands() {
    std::vector<unsigned long long> hands;
    for (int first = 0; first < 52; ++first) {
        for (int second = first + 1; second < 52; ++second) {
            hands.push_back((1ULL << first) | (1ULL << second));
        }
    }
    return hands;
}

const std::string wholeMatrix =
    "22+,A2s+,K2s+,Q2s+,J2s+,T2s+,92s+,82s+,72s+,62s+,52s+,42s+,32s,A2o+,K2o+,Q2o+,J2o+,T2o+,"
    "92o+,82o+,72o+,62o+,52o+,42o+,32o";

QVariant sortingOf(const std::pair<int, Qt::SortOrder>& sorting) {
    return QVariantList{sorting.first, static_cast<int>(sorting.second)};
}

const char* const settingsWriterRoleVariable = "CORVANE_TEST_SETTINGS_WRITER";
const char* const settingsWriterFolderVariable = "CORVANE_TEST_SETTINGS_WRITER_FOLDER";

void settingsWriterSay(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void settingsWriterAwait(const char* expected) {
    char buffer[64];
    while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
        if (QByteArray(buffer).trimmed() == expected) return;
    }
    std::_Exit(3);
}

// Says a line made of the word and the path.
void settingsWriterSayPath(const char* word, const QString& path) {
    settingsWriterSay((QByteArray(word) + ' ' + QFile::encodeName(path)).constData());
}

// When this process was started by killedKeepLeavesNoEmptyKeptFile: keeps a text in a new file
// (role "keep": a stored text that could not be read, in the data folder; "keep aside": another
// copy's sessions, beside the sessions' file). It says its test folder ("root <path>") and the
// folder the file is made in ("folder <path>"), waits for "keep", then says each step of the write
// ("opened", "written"), waiting for "continue" after each, and "kept <path>" at the end. The test
// kills it at a step.
void settingsWriterKeep(const QByteArray& role) {
    const bool aside = role == "keep aside";
    const QString folder = aside ? QFileInfo(settings::trainingSessionsFile()).absolutePath()
                                 : ui::unreadableTextBackup::folder();
    QDir().mkpath(folder);
    settingsWriterSayPath("root", testSupport::isolatedFolder());
    settingsWriterSayPath("folder", folder);
    settingsWriterAwait("keep");
    ui::fileSaving::setNewFileStepHook([](ui::fileSaving::NewFileStep step) {
        settingsWriterSay(step == ui::fileSaving::NewFileStep::Opened ? "opened" : "written");
        settingsWriterAwait("continue");
    });
    const QString text = QStringLiteral("[{\"kept\":\"whole\"}]");
    const QString kept = aside ? ui::keepOtherTrainingSessions(text)
                               : ui::unreadableTextBackup::keepAs(QStringLiteral("rangeTree"),
                                                                  QStringLiteral("kept"),
                                                                  QStringLiteral("json"), text);
    settingsWriterSayPath("kept", kept);
    QDir(testSupport::isolatedFolder()).removeRecursively();
    std::_Exit(kept.isEmpty() ? 1 : 0);
}

// When this process was started as one of the two programs of twoProgramsWritingAtOnce, plays
// its part on the test's stores and ends the process. Each says "written" once its store file is
// written and not yet checked, and then waits for the word "continue". The first writes the last
// folder at once; the second waits for "write", then adds the recent files, saying "waiting" when
// it has to wait for the other program. A program waits for the other's lock as long as it is
// held: what happens is decided by the steps, not by the lock's time limit.
void settingsWriterRun() {
    const QByteArray role = qgetenv(settingsWriterRoleVariable);
    if (role.isEmpty()) return;
    if (role.startsWith("keep")) settingsWriterKeep(role);
    const QString folder = QString::fromLocal8Bit(qgetenv(settingsWriterFolderVariable));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    settings::setStoreLockWait(-1);
    const auto written = [] {
        settingsWriterSay("written");
        settingsWriterAwait("continue");
    };
    if (role == "first") {
        settings::setStoreWriteHooks(written, {});
        settings::memorizeLastFolder(QStringLiteral("/first"));
    } else {
        settingsWriterAwait("write");
        settings::setStoreWriteHooks(written, [] { settingsWriterSay("waiting"); });
        settings::memorizeRecentFilesList({QStringLiteral("/second.cv2")});
    }
    settings::setStoreWriteHooks({}, {});
    const bool stored = settings::unstoredSettings().isEmpty();
    settingsWriterSay(stored ? "done" : "not stored");
    QDir(testSupport::isolatedFolder()).removeRecursively();
    std::_Exit(stored ? 0 : 1);
}

// The next line the program writes; empty when it ended without one.
QByteArray settingsWriterLine(QProcess& process) {
    return testSupport::waitForChildLine(process);
}

// Makes a file unwritable while it lives: its mode without write permission, or the file
// system's flag that keeps it unchanged (Linux; needs the right to set it, else nothing happens).
class SettingsHelperTestUnwritable {
public:
    SettingsHelperTestUnwritable(const QString& path, bool flag)
        : path_(path), permissions_(QFile::permissions(path)), flag_(flag) {
        if (flag_) {
            setFlag(true);
        } else {
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadGroup);
        }
    }
    ~SettingsHelperTestUnwritable() {
        if (flag_) {
            setFlag(false);
        } else {
            QFile::setPermissions(path_, permissions_);
        }
    }
    SettingsHelperTestUnwritable(const SettingsHelperTestUnwritable&) = delete;
    SettingsHelperTestUnwritable& operator=(const SettingsHelperTestUnwritable&) = delete;

private:
    void setFlag(bool on) { testSupport::setImmutable(path_, on); }

    QString path_;
    QFile::Permissions permissions_;
    bool flag_;
};

// Answers the message boxes of the settings write notice and the question at quit, and counts
// them.
struct SettingsWriteAnswers {
    QList<ui::dialogHelper::MessageRequest> asked;
    std::function<int(int)> answer = [](int) { return int(QMessageBox::Ok); };

    SettingsWriteAnswers() {
        ui::dialogHelper::setMessageAnswer([this](const ui::dialogHelper::MessageRequest& request) {
            asked.append(request);
            return answer(asked.size());
        });
    }
    ~SettingsWriteAnswers() { ui::dialogHelper::setMessageAnswer({}); }
    SettingsWriteAnswers(const SettingsWriteAnswers&) = delete;
    SettingsWriteAnswers& operator=(const SettingsWriteAnswers&) = delete;
};

}  // namespace

class SettingsHelperTest : public QObject {
    Q_OBJECT

public:
    // Started again by twoProgramsWritingAtOnce, the executable plays one of its programs.
    SettingsHelperTest() { settingsWriterRun(); }

private slots:
    void init() {
        testSupport::clearSettings();
        // A first start: nothing of an earlier test waits in this process either.
        settings::discardUnstoredSettings();
    }

    void storesAndDataFolderLieInTheTestFolder() {
        const QString root = testSupport::isolatedFolder();
        QVERIFY(!root.isEmpty());
        QSettings native(settings::organization, settings::application);
        QSettings ini(QSettings::IniFormat, QSettings::UserScope, settings::organization,
                      settings::application);
        QCOMPARE(native.fileName(), storePath(nativeFile));
        QCOMPARE(ini.fileName(), storePath(iniFile));
        const QString data = settings::writablePath();
        QVERIFY2(data.startsWith(root + "/"), qPrintable(data));
        QVERIFY(QDir(data).exists());
    }

    // One row per written key or pair of keys: absent it reads its default and is in no file;
    // written, it reads back and lies in the expected file under its group and key, and not in
    // the other file.
    void roundTrips_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<Action>("write");
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QVariant>("fallback");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariantList>("inFile");

        // Keys without a writer of their own are written through the file.
        auto raw = [](const QString& file, const QString& key, const QVariant& value) {
            return Action([=] { storeValue(file, key, value); });
        };
        const QString tree = QStringLiteral(
            "<CorvaneTree version=\"2.3.1\">\n\t<folder name=\"a, b; c=d\"/>\n</CorvaneTree>\n");

        QTest::newRow("general/lastFolder")
            << nativeFile << QStringList{"general/lastFolder"}
            << Action([] { settings::memorizeLastFolder("/home/user/ranges"); })
            << Reader([] { return QVariant(settings::lastFolder()); }) << QVariant(QString())
            << QVariant(QStringLiteral("/home/user/ranges"))
            << QVariantList{QStringLiteral("/home/user/ranges")};
        QTest::newRow("general/recentlyOpenedFiles")
            << nativeFile << QStringList{"general/recentlyOpenedFiles"} << Action([] {
                   settings::memorizeRecentFilesList({"/a/one.cv2", "/b/two, three.cv2"});
               })
            << Reader([] {
                   QStringList files{"left over"};
                   settings::rememberRecentFilesList(files);
                   return QVariant(files);
               })
            << QVariant(QStringList()) << QVariant(QStringList{"/a/one.cv2", "/b/two, three.cv2"})
            << QVariantList{QStringList{"/a/one.cv2", "/b/two, three.cv2"}};
        QTest::newRow("general/recentlyOpenedFiles, one entry")
            << nativeFile << QStringList{"general/recentlyOpenedFiles"}
            << Action([] { settings::memorizeRecentFilesList({"/a/one.cv2"}); }) << Reader([] {
                   QStringList files;
                   settings::rememberRecentFilesList(files);
                   return QVariant(files);
               })
            << QVariant(QStringList()) << QVariant(QStringList{"/a/one.cv2"})
            << QVariantList{QStringList{"/a/one.cv2"}};
        QTest::newRow("general/autoSaveDone, done")
            << nativeFile << QStringList{"general/autoSaveDone"}
            << Action([] { settings::memorizeAutoSaveDone(); })
            << Reader([] { return QVariant(settings::rememberAutoSave()); }) << QVariant(false)
            << QVariant(true) << QVariantList{QStringLiteral("true")};
        QTest::newRow("general/autoSaveDone, deleted")
            << nativeFile << QStringList{"general/autoSaveDone"} << Action([] {
                   settings::memorizeAutoSaveDone();
                   settings::memorizeAutoSaveDeleted();
               })
            << Reader([] { return QVariant(settings::rememberAutoSave()); }) << QVariant(false)
            << QVariant(false) << QVariantList{QStringLiteral("false")};
        QTest::newRow("general/autoSaveSeconds")
            << nativeFile << QStringList{"general/autoSaveSeconds"}
            << Action([] { settings::memorizeAutoSaveSeconds(120); })
            << Reader([] { return QVariant(settings::rememberAutoSaveSeconds()); }) << QVariant(15)
            << QVariant(120) << QVariantList{QStringLiteral("120")};
        QTest::newRow("general/autoSaveSeconds, off")
            << nativeFile << QStringList{"general/autoSaveSeconds"}
            << Action([] { settings::memorizeAutoSaveSeconds(1410065407); })
            << Reader([] { return QVariant(settings::rememberAutoSaveSeconds()); }) << QVariant(15)
            << QVariant(1410065407) << QVariantList{QStringLiteral("1410065407")};
        QTest::newRow("general/darkMode")
            << nativeFile << QStringList{"general/darkMode"}
            << Action([] { settings::memorizeDarkMode(true); })
            << Reader([] { return QVariant(settings::rememberDarkMode()); }) << QVariant(false)
            << QVariant(true) << QVariantList{QStringLiteral("true")};
        QTest::newRow("general/showTutorialTooltips")
            << nativeFile << QStringList{"general/showTutorialTooltips"}
            << Action([] { settings::memorizeShowTutorialToolTips(false); })
            << Reader([] { return QVariant(settings::rememberShowTutorialToolTips()); })
            << QVariant(true) << QVariant(false) << QVariantList{QStringLiteral("false")};
        QTest::newRow("rangeManipulation/colorizeGroupTreeAtInsert")
            << nativeFile << QStringList{"rangeManipulation/colorizeGroupTreeAtInsert"}
            << raw(nativeFile, "rangeManipulation/colorizeGroupTreeAtInsert", false)
            << Reader([] { return QVariant(settings::colorizeGroupTreeAtInsert()); })
            << QVariant(true) << QVariant(false) << QVariantList{QStringLiteral("false")};
        QTest::newRow("rangeManipulation/customRangeTree")
            << iniFile << QStringList{"rangeManipulation/customRangeTree"}
            << Action([tree] { testSupport::storeRangeTreeText(tree); })
            << Reader([] { return QVariant(settings::customRangeTree()); })
            << QVariant(resourceText(":/resources/defaults/customRangeTree.cvt")) << QVariant(tree)
            << QVariantList{tree};
        QTest::newRow("rangeManipulation/unselectCardWithRightButton")
            << nativeFile << QStringList{"rangeManipulation/unselectCardWithRightButton"}
            << Action([] { settings::memorizeUnselectItemsWithRightMouseButton(true); })
            << Reader(
                   [] { return QVariant(settings::rememberUnselectItemsWithRightMouseButton()); })
            << QVariant(false) << QVariant(true) << QVariantList{QStringLiteral("true")};
        QTest::newRow("rangeManipulation/hideCombinationsBelowPixelSize")
            << nativeFile << QStringList{"rangeManipulation/hideCombinationsBelowPixelSize"}
            << raw(nativeFile, "rangeManipulation/hideCombinationsBelowPixelSize", 35)
            << Reader([] { return QVariant(settings::rememberHideCombinationsBelowPixels()); })
            << QVariant(20) << QVariant(35) << QVariantList{QStringLiteral("35")};
        QTest::newRow("rangeManipulationWindow/handMatrixSize")
            << nativeFile << QStringList{"rangeManipulationWindow/handMatrixSize"}
            << Action([] { settings::memorizeHandMatrixSize(QSize(600, 500)); })
            << Reader([] { return QVariant(settings::handMatrixSize()); })
            << QVariant(QSize(450, 450)) << QVariant(QSize(600, 500))
            << QVariantList{QSize(600, 500)};
        QTest::newRow("boardHits/boardHitSchemas")
            << iniFile << QStringList{"boardHits/boardHitSchemas"}
            << Action([] { testSupport::storeBoardHitSchemasText("[{\"label\":\"Mine\"}]"); })
            << Reader([] { return storedValue(iniFile, "boardHits/boardHitSchemas"); })
            << QVariant() << QVariant(QStringLiteral("[{\"label\":\"Mine\"}]"))
            << QVariantList{QStringLiteral("[{\"label\":\"Mine\"}]")};
        QTest::newRow("boardHits/boardHitSchemaIndex")
            << nativeFile << QStringList{"boardHits/boardHitSchemaIndex"}
            << Action([] { settings::memorizeSelectedBoardHitSchema(3); })
            << Reader([] { return QVariant(settings::rememberSelectedBoardHitSchema()); })
            << QVariant(1) << QVariant(3) << QVariantList{QStringLiteral("3")};
        QTest::newRow("startupGroup/layoutSelectionShown")
            << nativeFile << QStringList{"startupGroup/layoutSelectionShown"}
            << Action([] { settings::memorizeLayoutFirstShown(true); })
            << Reader([] { return QVariant(settings::rememberLayoutFirstShown()); })
            << QVariant(false) << QVariant(true) << QVariantList{QStringLiteral("true")};
        QTest::newRow("startupGroup/lastShownReleaseNotesVersionNumber")
            << nativeFile << QStringList{"startupGroup/lastShownReleaseNotesVersionNumber"}
            << Action([] {
                   settings::memorizeLastShownReleaseNotesVersionNumber({2, 3, 1});
               })
            << Reader([] {
                   return QVariant(
                       settings::rememberLastShownReleaseNotesVersionNumber().toString());
               })
            << QVariant(QStringLiteral("2.0.0")) << QVariant(QStringLiteral("2.3.1"))
            << QVariantList{QStringLiteral("2.3.1")};
        QTest::newRow("startupGroup/userAskedForCorvane1TreeImport")
            << nativeFile << QStringList{"startupGroup/userAskedForCorvane1TreeImport"}
            << Action([] { settings::memorizeUserAskedForCorvane1TreeImport(true); })
            << Reader([] { return QVariant(settings::rememberUserAskedForCorvane1TreeImport()); })
            << QVariant(false) << QVariant(true) << QVariantList{QStringLiteral("true")};
        QTest::newRow("api/baseURL")
            << nativeFile << QStringList{"api/baseURL"}
            << raw(nativeFile, "api/baseURL", QStringLiteral("https://mirror.example"))
            << Reader([] { return QVariant(settings::rememberBaseUrl()); })
            << QVariant(globals::websiteUrl) << QVariant(QStringLiteral("https://mirror.example"))
            << QVariantList{QStringLiteral("https://mirror.example")};
        QTest::newRow("api/installerURL")
            << nativeFile << QStringList{"api/installerURL"}
            << raw(nativeFile, "api/installerURL", QStringLiteral("https://mirror.example/i"))
            << Reader([] { return QVariant(settings::rememberOnlineInstallerPath(false)); })
            << QVariant(globals::macDownloadUrl)
            << QVariant(QStringLiteral("https://mirror.example/i"))
            << QVariantList{QStringLiteral("https://mirror.example/i")};
        QTest::newRow("api/installerBetaURL")
            << nativeFile << QStringList{"api/installerBetaURL"}
            << raw(nativeFile, "api/installerBetaURL", QStringLiteral("https://mirror.example/b"))
            << Reader([] { return QVariant(settings::rememberOnlineInstallerPath(true)); })
            << QVariant(globals::macBetaDownloadUrl)
            << QVariant(QStringLiteral("https://mirror.example/b"))
            << QVariantList{QStringLiteral("https://mirror.example/b")};
        QTest::newRow("updateGroup/betaMode")
            << nativeFile << QStringList{"updateGroup/betaMode"}
            << raw(nativeFile, "updateGroup/betaMode", true)
            << Reader([] { return QVariant(settings::rememberBetaMode()); }) << QVariant(false)
            << QVariant(true) << QVariantList{QStringLiteral("true")};
        QTest::newRow("updateGroup/updateCheckIntervalInSeconds")
            << nativeFile << QStringList{"updateGroup/updateCheckIntervalInSeconds"}
            << Action([] { settings::memorizeUpdateIntervalInSeconds(3600); })
            << Reader([] { return QVariant(settings::rememberUpdateIntervalInSeconds()); })
            << QVariant(10) << QVariant(3600) << QVariantList{QStringLiteral("3600")};
        QTest::newRow("updateGroup/updateCheckIntervalInSeconds, zero")
            << nativeFile << QStringList{"updateGroup/updateCheckIntervalInSeconds"}
            << Action([] { settings::memorizeUpdateIntervalInSeconds(0); })
            << Reader([] { return QVariant(settings::rememberUpdateIntervalInSeconds()); })
            << QVariant(10) << QVariant(0) << QVariantList{QStringLiteral("0")};
        QTest::newRow("updateGroup/downloadedUpdate pair")
            << nativeFile
            << QStringList{"updateGroup/downloadedUpdateLocalFilepath",
                           "updateGroup/downloadedUpdateVersion"}
            << Action([] {
                   settings::memorizeDownloadedUpdate("/data/CorvaneInstaller.dmg", {2, 4, 0});
               })
            << Reader([] {
                   const auto update = settings::rememberDownloadedUpdate();
                   return QVariant(QVariantList{update.first, update.second.toString()});
               })
            << QVariant(QVariantList{QStringLiteral(""), QStringLiteral("")})
            << QVariant(QVariantList{QStringLiteral("/data/CorvaneInstaller.dmg"),
                                     QStringLiteral("2.4.0")})
            << QVariantList{QStringLiteral("/data/CorvaneInstaller.dmg"), QStringLiteral("2.4.0")};
        QTest::newRow("rangeTrainer/trainingSets")
            << iniFile << QStringList{"rangeTrainer/trainingSets"}
            << Action([] { testSupport::storeTrainingSetsText("null"); })
            << Reader([] { return QVariant(settings::rememberTrainingSets()); })
            << QVariant(resourceText(":/resources/defaults/trainingSets.json"))
            << QVariant(QStringLiteral("null")) << QVariantList{QStringLiteral("null")};
        QTest::newRow("rangeTrainer/numberOfTrainingItems")
            << iniFile << QStringList{"rangeTrainer/numberOfTrainingItems"}
            << Action([] { settings::memorizeTrainingItemsForSession(30); })
            << Reader([] { return QVariant(settings::rememberTrainingItemsForSession()); })
            << QVariant(20) << QVariant(30) << QVariantList{QStringLiteral("30")};
        QTest::newRow("rangeTrainer/trainingSessionTableSorting pair")
            << nativeFile
            << QStringList{"rangeTrainer/trainingSessionTableSortColumn",
                           "rangeTrainer/trainingSessionTableSortOrder"}
            << Action([] { settings::memorizeTrainingSessionTableSorting(2, Qt::AscendingOrder); })
            << Reader([] { return sortingOf(settings::rememberTrainingSessionTableSorting()); })
            << sortingOf({0, Qt::DescendingOrder}) << sortingOf({2, Qt::AscendingOrder})
            << QVariantList{QStringLiteral("2"), QStringLiteral("0")};
        QTest::newRow("window appearance")
            << nativeFile << QStringList{"historyWindow/rect", "historyWindow/maximized"}
            << Action([] {
                   QWidget window;
                   window.setObjectName("historyWindow");
                   window.move(50, 60);
                   window.resize(300, 200);
                   settings::memorizeWidgetAppearance(&window);
               })
            << Reader([] {
                   QWidget window;
                   window.setObjectName("historyWindow");
                   settings::rememberWidgetAppearance(&window);
                   return QVariant(QRect(window.pos(), window.size()));
               })
            << QVariant(QRect(160, 120, 480, 360)) << QVariant(QRect(50, 60, 300, 200))
            << QVariantList{QRect(50, 60, 300, 200), QStringLiteral("false")};
        QTest::newRow("main window appearance")
            << nativeFile
            << QStringList{"mainWindow/rect", "mainWindow/maximized", "mainWindow/dockState"}
            << Action([] {
                   QMainWindow window;
                   window.setObjectName("mainWindow");
                   window.setGeometry(70, 80, 500, 400);
                   auto* dock = new QDockWidget("Dock", &window);
                   dock->setObjectName("dock");
                   window.addDockWidget(Qt::RightDockWidgetArea, dock);
                   settings::memorizeMainWindowAppearance(&window);
               })
            << Reader([] {
                   QMainWindow window;
                   window.setObjectName("mainWindow");
                   auto* dock = new QDockWidget("Dock", &window);
                   dock->setObjectName("dock");
                   window.addDockWidget(Qt::LeftDockWidgetArea, dock);
                   settings::rememberMainWindowAppearance(&window);
                   return QVariant(QVariantList{QRect(window.pos(), window.size()),
                                                static_cast<int>(window.dockWidgetArea(dock))});
               })
            << QVariant(
                   QVariantList{QRect(40, 30, 720, 540), static_cast<int>(Qt::LeftDockWidgetArea)})
            << QVariant(
                   QVariantList{QRect(70, 80, 500, 400), static_cast<int>(Qt::RightDockWidgetArea)})
            << QVariantList{QRect(70, 80, 500, 400), QStringLiteral("false"), QVariant()};
    }
    void roundTrips() {
        QFETCH(QString, file);
        QFETCH(QStringList, keys);
        QFETCH(Action, write);
        QFETCH(Reader, read);
        QFETCH(QVariant, fallback);
        QFETCH(QVariant, written);
        QFETCH(QVariantList, inFile);
        const QString otherFile = file == nativeFile ? iniFile : nativeFile;

        QCOMPARE(read(), fallback);
        for (const QString& key : keys) {
            QVERIFY2(!stored(nativeFile, key) && !stored(iniFile, key), qPrintable(key));
        }
        write();
        QCOMPARE(read(), written);
        for (int i = 0; i < keys.size(); ++i) {
            QVERIFY2(stored(file, keys[i]), qPrintable(keys[i]));
            QVERIFY2(!stored(otherFile, keys[i]), qPrintable(keys[i]));
            if (inFile[i].isValid()) compareStored(storedValue(file, keys[i]), inFile[i]);
        }
    }

    void dockStateIsTheWindowsSavedState() {
        QMainWindow window;
        window.setObjectName("mainWindow");
        auto* dock = new QDockWidget("Dock", &window);
        dock->setObjectName("dock");
        window.addDockWidget(Qt::BottomDockWidgetArea, dock);
        settings::memorizeMainWindowAppearance(&window);
        QCOMPARE(storedValue(nativeFile, "mainWindow/dockState").toByteArray(), window.saveState());
    }

    void readsNeedNoWriteAndSeeOutsideChanges() {
        QCOMPARE(settings::rememberAutoSaveSeconds(), 15);
        QVERIFY(!QFile::exists(storePath(iniFile)) || !stored(iniFile, "general/autoSaveSeconds"));
        storeValue(nativeFile, "general/autoSaveSeconds", 30);
        QCOMPARE(settings::rememberAutoSaveSeconds(), 30);  // nothing cached
        QVERIFY(settings::lastFolder().isNull());
        QCOMPARE(settings::rememberTrainingSessionTableSorting().second, Qt::DescendingOrder);
    }

    // An empty recent-files list, written after a full one, is read back as empty after a
    // restart without a word of an unreadable value; so is the text earlier versions wrote for
    // an empty list ("@Invalid()").
    void anEmptyRecentFilesListReadsBackQuietly_data() {
        QTest::addColumn<bool>("earlierForm");
        QTest::newRow("written now") << false;
        QTest::newRow("written by an earlier version") << true;
    }
    void anEmptyRecentFilesListReadsBackQuietly() {
        QFETCH(bool, earlierForm);
        if (earlierForm) {
            writeRaw(nativeFile, "[%General]\nrecentlyOpenedFiles=@Invalid()\n");
        } else {
            settings::memorizeRecentFilesList({"/a/one.cv2", "/b/two.cv2"});
            settings::memorizeRecentFilesList({});
            QSettings(storePath(nativeFile), QSettings::IniFormat).sync();
            const QByteArray text = fileBytes(storePath(nativeFile));
            QVERIFY2(text.contains("recentlyOpenedFiles"), text.constData());
            writeRaw(nativeFile, text);  // the next start parses the file
        }
        static QStringList messages;
        messages.clear();
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                      const QString& message) { messages << message; });
        QStringList files{"left over"};
        settings::rememberRecentFilesList(files);
        qInstallMessageHandler(previous);
        QCOMPARE(files, QStringList());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    }

    // What was written is read again after a restart, when the stores are parsed from the files.
    void valuesSurviveARestart() {
        settings::memorizeDarkMode(true);
        settings::memorizeLastFolder("/home/user");
        settings::memorizeHandMatrixSize(QSize(300, 300));
        settings::memorizeTrainingItemsForSession(7);
        // Bulky texts with every character that the INI form escapes.
        const QString tree = resourceText(":/resources/defaults/customRangeTree.cvt") +
                             QStringLiteral("<!-- \"quoted\", semicolon; equals= \\ ü\r\n -->");
        const QString sets = resourceText(":/resources/defaults/trainingSets.json");
        testSupport::storeRangeTreeText(tree);
        testSupport::storeTrainingSetsText(sets);
        settings::memorizeRecentFilesList({"/a/one, two.cv2", "C:\\b\\three.cv2"});
        QByteArray native;
        QByteArray ini;
        {
            QSettings(storePath(nativeFile), QSettings::IniFormat).sync();
            QSettings(storePath(iniFile), QSettings::IniFormat).sync();
            QFile nativeText(storePath(nativeFile));
            QFile iniText(storePath(iniFile));
            QVERIFY(nativeText.open(QIODevice::ReadOnly) && iniText.open(QIODevice::ReadOnly));
            native = nativeText.readAll();
            ini = iniText.readAll();
        }
        writeRaw(nativeFile, native);
        QFile iniFileOnDisk(storePath(iniFile));
        QVERIFY(iniFileOnDisk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        iniFileOnDisk.write(ini);
        iniFileOnDisk.close();

        QVERIFY(settings::rememberDarkMode());
        QCOMPARE(settings::lastFolder(), QStringLiteral("/home/user"));
        QCOMPARE(settings::handMatrixSize(), QSize(300, 300));
        QCOMPARE(settings::rememberTrainingItemsForSession(), 7);
        QCOMPARE(settings::customRangeTree(), tree);
        QCOMPARE(settings::rememberTrainingSets(), sets);
        QStringList files;
        settings::rememberRecentFilesList(files);
        QCOMPARE(files, (QStringList{"/a/one, two.cv2", "C:\\b\\three.cv2"}));
        // A later write replaces the value read from the file.
        settings::memorizeDarkMode(false);
        QVERIFY(!settings::rememberDarkMode());
        QCOMPARE(storedValue(nativeFile, "general/darkMode").toString(), QStringLiteral("false"));
    }

    // The sessions live in a file of their own, beside the stores and in neither of them: the
    // text read is the text written, with every character the INI form would escape.
    void trainingSessionsRoundTripThroughTheirOwnFile() {
        const QString sessions =
            QStringLiteral("[{\"dateTime\":\"2026-01-02 10:11:12\",\"note\":\"a; b=c \\\\ ü\"}]");
        QCOMPARE(settings::rememberTrainingSessions(), QStringLiteral(""));
        QVERIFY(!QFile::exists(settings::trainingSessionsFile()));
        settings::memorizeTrainingSessions(sessions);
        QCOMPARE(settings::rememberTrainingSessions(), sessions);
        QCOMPARE(settings::trainingSessionsFile(), storePath("trainingSessions.json"));
        QCOMPARE(fileBytes(settings::trainingSessionsFile()), sessions.toUtf8());
        QVERIFY(!stored(iniFile, "rangeTrainer/trainingSessions"));
        QVERIFY(!stored(nativeFile, "rangeTrainer/trainingSessions"));
    }

    // Sessions an older version kept in the INI store are read until the first write, which
    // moves the new list into the file and drops the old key; nothing is lost on the way.
    void trainingSessionsOfTheIniStoreMoveIntoTheFile() {
        const QString old =
            QStringLiteral("[{\"dateTime\":\"Sun Dec 13 10:15:30 2026\",\"x\":\"q\\\"; =\"}]");
        storeValue(iniFile, "rangeTrainer/trainingSessions", old);
        QCOMPARE(settings::rememberTrainingSessions(), old);
        QCOMPARE(settings::rememberTrainingSessions(), old);  // a read moves nothing
        QVERIFY(stored(iniFile, "rangeTrainer/trainingSessions"));

        settings::memorizeTrainingSessionsInBackground({});
        settings::waitForTrainingSessionsWrite();
        QCOMPARE(settings::rememberTrainingSessions(), QStringLiteral("null"));
        QVERIFY(!stored(iniFile, "rangeTrainer/trainingSessions"));
        // The file wins over a key written by an older version after the move.
        storeValue(iniFile, "rangeTrainer/trainingSessions", old);
        QCOMPARE(settings::rememberTrainingSessions(), QStringLiteral("null"));
    }

    // A sessions file that cannot be opened (here a folder in its place) is moved aside before
    // anything can write over it: the list starts empty, the next write succeeds, and what was
    // there is still there under the new name.
    void unopenableTrainingSessionsFileIsMovedAsideNotOverwritten() {
        const QString path = settings::trainingSessionsFile();
        QVERIFY(QDir().mkpath(path));
        QFile inside(path + QStringLiteral("/sessions"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.write("earlier");
        inside.close();

        QCOMPARE(settings::rememberTrainingSessions(), QStringLiteral(""));
        const QFileInfo place(path);
        const QStringList aside =
            place.dir().entryList({place.fileName() + QStringLiteral(".unreadable-*")}, QDir::Dirs);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileBytes(place.dir().filePath(aside.front()) + QStringLiteral("/sessions")),
                 QByteArray("earlier"));

        const QString sessions = QStringLiteral("[{\"dateTime\":\"new\"}]");
        settings::memorizeTrainingSessions(sessions);
        QCOMPARE(settings::rememberTrainingSessions(), sessions);
        QVERIFY(QDir(place.dir().filePath(aside.front())).removeRecursively());
    }

#ifdef Q_OS_UNIX
    // The same where the sessions' file is a link into another folder: what the link leads to is
    // moved aside there, and the link stays, so that the next write gives its target the list.
    void unopenableLinkedTrainingSessionsFileMovesAsideBehindTheLink() {
        const QString link = settings::trainingSessionsFile();
        const QString elsewhere = testSupport::isolatedFolder() + QStringLiteral("/synced");
        const QString target = elsewhere + QStringLiteral("/sessions.json");
        QVERIFY(QDir().mkpath(target));
        QVERIFY(leftoverTestWrite(target + QStringLiteral("/sessions"), "earlier"));
        QVERIFY(QDir().mkpath(QFileInfo(link).absolutePath()));
        QVERIFY(QFile::link(target, link));

        QCOMPARE(settings::rememberTrainingSessions(), QStringLiteral(""));
        QVERIFY(QFileInfo(link).isSymLink());
        const QStringList aside =
            QDir(elsewhere).entryList({QStringLiteral("sessions.json.unreadable-*")}, QDir::Dirs);
        QCOMPARE(aside.size(), 1);
        const QString asidePath = elsewhere + QLatin1Char('/') + aside.front();
        QCOMPARE(fileBytes(asidePath + QStringLiteral("/sessions")), QByteArray("earlier"));

        const QString sessions = QStringLiteral("[{\"dateTime\":\"new\"}]");
        QVERIFY(settings::memorizeTrainingSessions(sessions));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(fileBytes(target), sessions.toUtf8());
        QVERIFY(QFile::remove(link));
        QVERIFY(QDir(elsewhere).removeRecursively());
    }

    // A write that fails half-way on a full disk (the file size limit of the process, which
    // holds for every user), or whose text fits the write buffer so that only the flush before
    // the commit fails, leaves the sessions stored before as they were, and no temporary file
    // behind.
    void failedTrainingSessionsWriteKeepsTheOldFile_data() {
        QTest::addColumn<int>("fits");
        QTest::addColumn<int>("padding");
        QTest::newRow("cut short") << 4096 << 100000;
        QTest::newRow("flush fails") << 0 << 100;
    }
    void failedTrainingSessionsWriteKeepsTheOldFile() {
        QFETCH(int, fits);
        QFETCH(int, padding);
        const QString before = QStringLiteral("[{\"dateTime\":\"kept\"}]");
        settings::memorizeTrainingSessions(before);
        const QStringList filesBefore = QDir(QFileInfo(storePath(iniFile)).absolutePath())
                                            .entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("training sessions not written to .*"));
        const QString unstored = QString(padding, QLatin1Char(' ')) + before;
        {
            testSupport::FullDisk full(static_cast<rlim_t>(fits));
            settings::memorizeTrainingSessions(unstored);
        }
        QCOMPARE(fileBytes(settings::trainingSessionsFile()), before.toUtf8());
        QCOMPARE(QDir(QFileInfo(storePath(iniFile)).absolutePath())
                     .entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 filesBefore);
        // This process goes on with the sessions that were not written, until they are given up.
        QCOMPARE(settings::rememberTrainingSessions(), unstored);
        QCOMPARE(settings::unstoredSettings(), QStringList{"the training results"});
        settings::discardUnstoredSettings();
        QCOMPARE(settings::rememberTrainingSessions(), before);
    }

    // A write that a full disk cuts short (the settings class commits the short file and reports
    // success) never takes the store's place: the store stays the last one written whole, and
    // the next start finds every key of it with its value. The write that failed stays unstored.
    void storeCutShortKeepsEveryKey_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Action>("fill");
        QTest::addColumn<Action>("failingWrite");
        QTest::newRow("INI store") << iniFile << Action([] {
            testSupport::storeTrainingSetsText(QString(20000, QLatin1Char('s')));
            settings::memorizeTrainingItemsForSession(33);
            testSupport::storeBoardHitSchemasText(QStringLiteral("[\"schemas\"]"));
        }) << Action([] { settings::memorizeTrainingItemsForSession(44); });
        QTest::newRow("native store") << nativeFile << Action([] {
            QStringList files;
            for (int i = 0; i < 500; ++i)
                files << QStringLiteral("/a/rather/long/folder/name/document%1.cv2").arg(i);
            settings::memorizeRecentFilesList(files);
            settings::memorizeLastFolder(QStringLiteral("/kept"));
            settings::memorizeDarkMode(true);
        }) << Action([] { settings::memorizeLastFolder(QStringLiteral("/lost")); });
    }
    void storeCutShortKeepsEveryKey() {
        QFETCH(QString, file);
        QFETCH(Action, fill);
        QFETCH(Action, failingWrite);
        fill();
        const QByteArray good = fileBytes(storePath(file));
        QVERIFY(good.size() > 16384);  // larger than the write buffer: the write is cut short
        std::unique_ptr<QSettings> before(onDisk(file));
        const QStringList keys = before->allKeys();
        QVERIFY(keys.size() >= 3);
        const auto everyKeyOnDisk = [&] {
            std::unique_ptr<QSettings> after(onDisk(file));
            QCOMPARE(after->allKeys(), keys);
            for (const QString& key : keys) QCOMPARE(after->value(key), before->value(key));
        };

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".* came out short - the store was "
                                                              "kept as it was"));
        {
            testSupport::FullDisk full(4096);
            failingWrite();
        }
        everyKeyOnDisk();
        QCOMPARE(fileBytes(storePath(file)), good);
        QVERIFY(!settings::recoverStoresCutShort());

        // Found cut short at a start (the program ended before it could put the store back): in
        // the middle of a line, or empty.
        for (const QByteArray& cut : {good.left(4096), QByteArray()}) {
            QFile damaged(storePath(file));
            QVERIFY(damaged.remove());  // its last good copy is another name of the same file
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            QCOMPARE(damaged.write(cut), qint64(cut.size()));
            damaged.close();
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(".* was cut short - the last good "
                                                    "store was put back"));
            QVERIFY(settings::recoverStoresCutShort());
            everyKeyOnDisk();
        }
        // Written whole again, the store becomes the last good one.
        failingWrite();
        QVERIFY(fileBytes(storePath(file)) != good);
        QCOMPARE(fileBytes(storePath(file) + QStringLiteral(".lastgood")),
                 fileBytes(storePath(file)));
        // A store removed on purpose stays removed.
        QVERIFY(QFile::remove(storePath(file)));
        QVERIFY(!settings::recoverStoresCutShort());
        QVERIFY(!QFile::exists(storePath(file)));
    }

    // At a check, the temporary files that copies which no longer run left beside the store, its
    // last good copy and the training sessions' file are removed (a write's file, the settings
    // class's lock and commit file beside it: a kill during a write); a running copy's are kept,
    // also when the wall clock was stepped a day forward since they were written, and a running
    // process that was given the id of a copy that ended (it started later than the writer) does
    // not keep that copy's files. A name of an older version (no start) is kept while a process of
    // its id runs. Names the program does not make stay, whatever they look like: the settings
    // class's commit name of an older version (".XXXXXX") is also a user's ".backup".
    void leftSecondNamesOfEndedCopiesGo_data() {
        QTest::addColumn<QString>("target");  // beside the store file "Corvane2.ini"
        QTest::newRow("store") << "Corvane2.ini";
        QTest::newRow("last good copy") << "Corvane2.ini.lastgood";
        QTest::newRow("training sessions") << "Corvane2.trainingSessions.json";
    }
    void leftSecondNamesOfEndedCopiesGo() {
        QFETCH(QString, target);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("Corvane2.ini"));
        const QString beside = folder.filePath(target);
        QVERIFY(leftoverTestWrite(file, "[General]\na=1\n"));
        // Processes of the test's own: one that ended, one that runs as long as it is fed.
        QProcess endedChild;
        endedChild.start(QStringLiteral("cat"), QStringList());
        QVERIFY(testSupport::waitForChildStarted(endedChild));
        const qint64 ended = endedChild.processId();
        endedChild.closeWriteChannel();
        QVERIFY(testSupport::waitForChildEnd(endedChild));
        QProcess runningChild;
        runningChild.start(QStringLiteral("cat"), QStringList());
        QVERIFY(testSupport::waitForChildStarted(runningChild));
        const qint64 running = runningChild.processId();
        const qint64 own = QCoreApplication::applicationPid();
        const std::optional<unsigned long long> runningStart =
            ui::processHelpers::processStartTicks(running);
        const std::optional<unsigned long long> ownStart =
            ui::processHelpers::processStartTicks(own);
        QVERIFY(runningStart && ownStart);
        // This process's own name is made as every write makes it.
        QVERIFY(ui::settingsStore::temporaryName(beside).startsWith(
            beside + QStringLiteral(".writing-%1-%2-").arg(own).arg(*ownStart)));

        // The names a write of that process makes (start: its start, or nothing as an older
        // version named them); stepped: the wall clock went a day forward since they were made.
        const auto makeLeft = [&](qint64 pid, std::optional<unsigned long long> start, int n,
                                  bool stepped) {
            QStringList made;
            const QString name =
                start ? beside + QStringLiteral(".writing-%1-%2-%3").arg(pid).arg(*start).arg(n)
                      : beside + QStringLiteral(".writing-%1-%2").arg(pid).arg(n);
            for (const QString& path :
                 {name, name + QStringLiteral(".lock"), name + QStringLiteral(".Ab12Cd")}) {
                if (!leftoverTestWrite(path, "[General]\na=")) return QStringList();
                if (stepped) {
                    QFile touched(path);
                    if (!touched.open(QIODevice::ReadWrite) ||
                        !touched.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                             QFileDevice::FileModificationTime))
                        return QStringList();
                }
                made << path;
            }
            return made;
        };
        const QStringList endedFiles = makeLeft(ended, 1, 4, false);
        const QStringList runningFiles = makeLeft(running, runningStart, 5, true);
        const QStringList ownFiles = makeLeft(own, ownStart, 6, true);
        const QStringList reusedIdFiles = makeLeft(running, *runningStart - 1, 7, false);
        const QStringList olderEndedFiles = makeLeft(ended, std::nullopt, 8, false);
        const QStringList olderRunningFiles = makeLeft(running, std::nullopt, 9, true);
        for (const QStringList* made : {&endedFiles, &runningFiles, &ownFiles, &reusedIdFiles,
                                        &olderEndedFiles, &olderRunningFiles})
            QCOMPARE(made->size(), 3);
        // Not temporary files of the file: another file's, names without a process id, names in
        // another form than the program's, and other names beside it (a user's backup, the
        // settings class's commit name as an older version left it).
        const QStringList notTemporaries{
            folder.filePath(QStringLiteral("Other.ini.writing-%1-1-1")).arg(ended),
            beside + QStringLiteral(".writing-notes"),
            beside + QStringLiteral(".writing-%1-1-1-2").arg(ended),
            beside + QStringLiteral(".writing-%1-01-1").arg(ended),
            beside + QStringLiteral(".writing-%1-1-1.lock.backup").arg(ended),
            beside + QStringLiteral(".writing-%1-1-1.before-edit").arg(ended),
            // The settings class's endings, but without the program's file they belong to.
            beside + QStringLiteral(".writing-%1-1-1.backup").arg(ended),
            beside + QStringLiteral(".writing-%1-1-1.lock").arg(ended),
            beside + QStringLiteral(".writing-1-2-3.backup"),
            beside + QStringLiteral(".writing-%1").arg(ended), beside + QStringLiteral(".other"),
            beside + QStringLiteral(".other-20260101-100000-000"),
            beside + QStringLiteral(".Xy12Zw"), beside + QStringLiteral(".backup"),
            beside + QStringLiteral(".Xy12Zw7")};
        for (const QString& path : notTemporaries) QVERIFY(leftoverTestWrite(path, "x"));

        const auto present = [](const QStringList& files) {
            int found = 0;
            for (const QString& path : files) found += QFileInfo::exists(path) ? 1 : 0;
            return found;
        };
        // The start's check of the store, or of the sessions' file.
        const auto check = [&](int removed) {
            for (int i = 0; i < removed; ++i) {
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression(".*\\.writing-\\d+-.* - the temporary file "
                                                        "of a write of process \\d+.*, which no "
                                                        "longer runs.* - removed"));
            }
            if (target.contains(QStringLiteral("trainingSessions"))) {
                ui::settingsStore::SessionsStore sessions(beside);
                sessions.RemoveLeftTemporaries();
            } else {
                ui::settingsStore::Store store(file);
                QVERIFY(!store.CheckNow());
            }
        };
        check(9);
        QCOMPARE(present(endedFiles), 0);
        QCOMPARE(present(reusedIdFiles), 0);
        QCOMPARE(present(olderEndedFiles), 0);
        QCOMPARE(present(runningFiles), 3);
        QCOMPARE(present(ownFiles), 3);
        QCOMPARE(present(olderRunningFiles), 3);
        QCOMPARE(present(notTemporaries), notTemporaries.size());
        QCOMPARE(fileBytes(file), QByteArray("[General]\na=1\n"));

        // The running copy ends: its files go at the next check, and this process's stay.
        runningChild.closeWriteChannel();
        QVERIFY(testSupport::waitForChildEnd(runningChild));
        check(6);
        QCOMPARE(present(runningFiles), 0);
        QCOMPARE(present(olderRunningFiles), 0);
        QCOMPARE(present(ownFiles), 3);
        QCOMPARE(present(notTemporaries), notTemporaries.size());
    }

    // At a start, the files a user keeps beside the settings (backups named like a store, its
    // last good copy or the sessions' file, with an ending of their own) stay byte for byte, while
    // the temporary files a copy that ended in a write left beside each of them go.
    void usersFilesBesideTheSettingsStayAtStart() {
        settings::memorizeLastFolder(QStringLiteral("/native"));
        settings::memorizeTrainingItemsForSession(12);
        QVERIFY(settings::memorizeTrainingSessions(QStringLiteral("[]")));
        const QDir folder = QFileInfo(storePath(iniFile)).absoluteDir();
        QVERIFY(QFileInfo::exists(storePath(nativeFile) + QStringLiteral(".lastgood")));
        // A process of the test's own that ended.
        QProcess endedChild;
        endedChild.start(QStringLiteral("true"), QStringList());
        QVERIFY(testSupport::waitForChildStarted(endedChild));
        const qint64 ended = endedChild.processId();
        QVERIFY(testSupport::waitForChildEnd(endedChild));

        const QStringList users{"Corvane2.ini.backup",
                                "Corvane2.conf.before",
                                "Corvane2.conf.lastgood.backup",
                                "Corvane2.trainingSessions.json.backup",
                                "Corvane2.conf.backup",
                                "Corvane2.ini.Ab12Cd",
                                "Corvane2.ini.writing-1-2-3.backup"};
        std::map<QString, QByteArray> userBytes;
        for (const QString& name : users) {
            QByteArray bytes = "[General]\nmine=" + name.toUtf8() + "\n";
            bytes.append('\0').append("\xff\xfe tail");
            QVERIFY(leftoverTestWrite(folder.filePath(name), bytes));
            userBytes[name] = bytes;
        }
        QStringList left;
        for (const char* file : {"Corvane2.ini", "Corvane2.conf", "Corvane2.conf.lastgood",
                                 "Corvane2.trainingSessions.json"}) {
            const QString name = folder.filePath(QString::fromLatin1(file)) +
                                 QStringLiteral(".writing-%1-4242-3").arg(ended);
            for (const QString& path :
                 {name, name + QStringLiteral(".lock"), name + QStringLiteral(".Qw12Er")}) {
                QVERIFY(leftoverTestWrite(path, "[General]\na="));
                left << path;
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression(QRegularExpression::escape(path) +
                                                        " - the temporary file of a write of "
                                                        "process \\d+, which no longer runs - "
                                                        "removed"));
            }
        }

        QVERIFY(!settings::recoverStoresCutShort());
        for (const QString& name : users)
            QCOMPARE(fileBytes(folder.filePath(name)), userBytes[name]);
        for (const QString& path : left) QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        QCOMPARE(storedValue(nativeFile, "general/lastFolder").toString(),
                 QStringLiteral("/native"));
        // The user's files go with the test, as the settings do.
        for (const QString& name : users) QVERIFY(QFile::remove(folder.filePath(name)));
    }

#ifdef Q_OS_UNIX
    // The training sessions' file and a store's last good copy may be symbolic links into
    // another folder (a synced or versioned one): a save writes their targets and the links stay
    // links, with no temporary file left in either folder.
    void linkedSessionsAndLastGoodCopyStayLinks() {
        settings::memorizeTrainingItemsForSession(12);
        QVERIFY(settings::memorizeTrainingSessions(QStringLiteral("[\"old\"]")));
        const QDir settingsFolder = QFileInfo(storePath(iniFile)).absoluteDir();
        const QTemporaryDir elsewhereFolder(testSupport::isolatedFolder() +
                                            QStringLiteral("/synced-XXXXXX"));
        QVERIFY(elsewhereFolder.isValid());
        const QString elsewhere = elsewhereFolder.path();
        const QString sessionsLink = settings::trainingSessionsFile();
        const QString lastGoodLink = storePath(iniFile) + QStringLiteral(".lastgood");
        const QString sessionsTarget = elsewhere + QStringLiteral("/sessions.json");
        const QString lastGoodTarget = elsewhere + QStringLiteral("/settings.lastgood");
        for (const auto& link : {std::make_pair(sessionsLink, sessionsTarget),
                                 std::make_pair(lastGoodLink, lastGoodTarget)}) {
            QVERIFY(QFile::rename(link.first, link.second));
            QVERIFY(QFile::link(link.second, link.first));
        }
        const QStringList settingsFiles =
            settingsFolder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        const QStringList elsewhereFiles =
            QDir(elsewhere).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);

        const QString sessions = QStringLiteral("[\"new\",\"sessions\"]");
        QVERIFY(settings::memorizeTrainingSessions(sessions));
        settings::memorizeTrainingItemsForSession(34);
        QVERIFY(settings::unstoredSettings().isEmpty());

        // Each link as it is now: where it leads, or what replaced it.
        const auto linkState = [](const QString& link) {
            const QFileInfo info(link);
            return info.isSymLink() ? QStringLiteral("link to ") + info.symLinkTarget()
                                    : QStringLiteral("plain file");
        };
        QCOMPARE(linkState(sessionsLink) + QStringLiteral("; ") + linkState(lastGoodLink),
                 QStringLiteral("link to ") + sessionsTarget + QStringLiteral("; link to ") +
                     lastGoodTarget);
        QCOMPARE(fileBytes(sessionsTarget), sessions.toUtf8());
        QCOMPARE(settings::rememberTrainingSessions(), sessions);
        QCOMPARE(fileBytes(lastGoodTarget), fileBytes(storePath(iniFile)));
        QVERIFY(fileBytes(lastGoodTarget).contains("34"));
        QCOMPARE(settingsFolder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                 settingsFiles);
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                 elsewhereFiles);
        // A start finds the links as they are, and removes what a copy that ended in a write left
        // beside a link or its target.
        QProcess endedChild;
        endedChild.start(QStringLiteral("true"), QStringList());
        QVERIFY(testSupport::waitForChildStarted(endedChild));
        const qint64 ended = endedChild.processId();
        QVERIFY(testSupport::waitForChildEnd(endedChild));
        QStringList left;
        for (const QString& file : {sessionsLink, sessionsTarget, lastGoodLink, lastGoodTarget}) {
            left << file + QStringLiteral(".writing-%1-77-2").arg(ended);
            QVERIFY(leftoverTestWrite(left.last(), "[\"cut"));
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(QRegularExpression::escape(left.last()) + " - .* - removed"));
        }
        QVERIFY(!settings::recoverStoresCutShort());
        QVERIFY(QFileInfo(sessionsLink).isSymLink() && QFileInfo(lastGoodLink).isSymLink());
        for (const QString& path : left) QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        QFile::remove(sessionsLink);
        QFile::remove(lastGoodLink);
    }

    // Each way a file is replaced writes a link's target and keeps the link (a document's save,
    // a settings file's write); a new file is never made over a name a link holds, also one
    // whose target does not exist.
    void replacingWritesKeepLinksAndNewFilesTakeNoLinksName_data() {
        QTest::addColumn<bool>("throughTemporary");
        QTest::newRow("save file") << false;
        QTest::newRow("temporary beside") << true;
    }
    void replacingWritesKeepLinksAndNewFilesTakeNoLinksName() {
        QFETCH(bool, throughTemporary);
        QTemporaryDir here;
        QTemporaryDir elsewhere;
        QVERIFY(here.isValid() && elsewhere.isValid());
        const QString target = elsewhere.filePath(QStringLiteral("document.cv2"));
        const QString link = here.filePath(QStringLiteral("document.cv2"));
        QVERIFY(leftoverTestWrite(target, "old"));
        QVERIFY(QFile::link(target, link));
        namespace saving = ui::fileSaving;
        const saving::Result result =
            throughTemporary
                ? saving::writeThrough(link, ui::settingsStore::temporaryName, "new text")
                : saving::write(link, "new text");
        QCOMPARE(result, saving::Result::Saved);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(fileBytes(target), QByteArray("new text"));
        QCOMPARE(QDir(here.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("document.cv2")});
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("document.cv2")});

        const QString dangling = here.filePath(QStringLiteral("kept.json"));
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("missing.json")), dangling));
        int error = 0;
        for (const QString& taken : {link, dangling}) {
            QCOMPARE(
                saving::writeNew(taken, ui::settingsStore::temporaryName, "kept", nullptr, &error),
                saving::Result::NotOpened);
            QCOMPARE(error, EEXIST);
        }
        QCOMPARE(fileBytes(target), QByteArray("new text"));
        QVERIFY(!QFileInfo::exists(elsewhere.filePath(QStringLiteral("missing.json"))));
        const QString fresh = here.filePath(QStringLiteral("fresh.json"));
        QCOMPARE(saving::writeNew(fresh, ui::settingsStore::temporaryName, "kept"),
                 saving::Result::Saved);
        QCOMPARE(fileBytes(fresh), QByteArray("kept"));
    }

    // A write through a name of linked folders and relative links writes the file the system
    // reaches through that name, whatever the names' text says (a ".." after a folder that is a
    // link leads to the parent of the link's target), or writes nothing and says why: the
    // common writer of documents and exports as well as the settings' writer. The system is the
    // oracle: what it reads through the name is the new text, and the file it names is the one
    // linkTarget names; a name that leads nowhere leaves every file as it was.
    // Layout entries as testSupport::makeLinkLayout makes them.
    void linkedNamesWriteWhatTheSystemReaches_data() {
        QTest::addColumn<bool>("throughTemporary");  // writeThrough, else write
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QString>("name");    // the name written through
        QTest::addColumn<QString>("target");  // the file that takes the text; empty: none
        QTest::addColumn<int>("error");       // the system's error of a name that leads nowhere
        for (const bool throughTemporary : {true, false}) {
            const auto row = [throughTemporary](const char* name) -> QTestData& {
                return QTest::addRow("%s, %s", throughTemporary ? "writeThrough" : "write", name)
                       << throughTemporary;
            };
            row("folder that is a link, relative .. link")
                << QStringList{"real/velmora/", "real/shared/Corvane2.ini=old", "home/.config/",
                               "home/.config/velmora -> ../../real/velmora",
                               "real/velmora/Corvane2.ini -> ../shared/Corvane2.ini"}
                << "home/.config/velmora/Corvane2.ini"
                << "real/shared/Corvane2.ini" << 0;
            row("the same, the target folder also beside the link folder")
                << QStringList{"real/velmora/",
                               "real/shared/Corvane2.ini=right",
                               "home/.config/",
                               "home/.config/shared/Corvane2.ini=wrong",
                               "home/.config/velmora -> ../../real/velmora",
                               "real/velmora/Corvane2.ini -> ../shared/Corvane2.ini"}
                << "home/.config/velmora/Corvane2.ini"
                << "real/shared/Corvane2.ini" << 0;
            row("a document's link to its parent folder, through a linked folder")
                << QStringList{"x/real/sub/", "x/real/doc.cv2=old", "x/linkdir -> real/sub",
                               "x/real/sub/doc.cv2 -> ../doc.cv2"}
                << "x/linkdir/doc.cv2"
                << "x/real/doc.cv2" << 0;
            row("the same, with a file where the link's text would lead")
                << QStringList{"x/real/sub/", "x/real/doc.cv2=right", "x/doc.cv2=wrong",
                               "x/linkdir -> real/sub", "x/real/sub/doc.cv2 -> ../doc.cv2"}
                << "x/linkdir/doc.cv2"
                << "x/real/doc.cv2" << 0;
            row("chain through linked folders")
                << QStringList{"a/",
                               "b/c/",
                               "d/x.ini=old",
                               "a/in -> ../b/c",
                               "b/c/first.ini -> ../../a/in/second.ini",
                               "b/c/second.ini -> ../../d/x.ini"}
                << "a/in/first.ini"
                << "d/x.ini" << 0;
            row("chain of relative and absolute links")
                << QStringList{"a/",
                               "b/c/",
                               "d/",
                               "d/x.ini=old",
                               "a/in -> @/b/c",
                               "a/first.ini -> in/second.ini",
                               "b/c/second.ini -> @/a/third.ini",
                               "a/third.ini -> ../d/x.ini"}
                << "a/first.ini"
                << "d/x.ini" << 0;
            row("linked folder two deep") << QStringList{"a/",
                                                         "b/",
                                                         "c/d/",
                                                         "c/d/e/",
                                                         "c/x.ini=old",
                                                         "a/one -> ../b/two",
                                                         "b/two -> ../c/d",
                                                         "c/d/e/x.ini -> ../../x.ini"}
                                          << "a/one/e/x.ini"
                                          << "c/x.ini" << 0;
            row("dangling link, the file made where it leads")
                << QStringList{"a/", "b/c/", "a/in -> ../b/c", "b/c/new.ini -> ../made.ini"}
                << "a/in/new.ini"
                << "b/made.ini" << 0;
            row("dangling link into a missing folder")
                << QStringList{"a/", "b/c/", "a/in -> ../b/c", "b/c/x.ini -> ../gone/x.ini",
                               "a/gone/x.ini=decoy"}
                << "a/in/x.ini" << QString() << int(ENOENT);
            row("loop of links") << QStringList{"a/", "a/one.ini -> two.ini",
                                                "a/two.ini -> one.ini"}
                                 << "a/one.ini" << QString() << int(ELOOP);
            // The system follows 40 links in one lookup, over the folders and the file
            // together: a chain of linked folders, then a chain of links to the file.
            const auto chains = [](int folderLinks, int fileLinks) {
                QStringList layout{"r/", "r/x.ini=old"};
                for (int i = 1; i <= folderLinks; ++i)
                    layout << QStringLiteral("l%1 -> ").arg(i) +
                                  (i == folderLinks ? QStringLiteral("r")
                                                    : QStringLiteral("l%1").arg(i + 1));
                for (int i = 1; i <= fileLinks; ++i)
                    layout << QStringLiteral("r/c%1 -> ").arg(i) +
                                  (i == fileLinks ? QStringLiteral("x.ini")
                                                  : QStringLiteral("c%1").arg(i + 1));
                return layout;
            };
            row("20 folder links and 20 file links: 40") << chains(20, 20) << "l1/c1"
                                                         << "r/x.ini" << 0;
            row("40 file links") << chains(0, 40) << "r/c1"
                                 << "r/x.ini" << 0;
            row("21 folder links and 20 file links: 41")
                << chains(21, 20) << "l1/c1" << QString() << int(ELOOP);
            row("a linked folder and 40 file links: 41")
                << chains(1, 40) << "l1/c1" << QString() << int(ELOOP);
            row("26 folder links and 21 file links: 47")
                << chains(26, 21) << "l1/c1" << QString() << int(ELOOP);
            // A link's text that ends in "/" leads only to a folder.
            row("trailing slash on a link to a file")
                << QStringList{"x/real/t.cv2=old", "x/ts.cv2 -> real/t.cv2/"} << "x/ts.cv2"
                << QString() << int(ENOTDIR);
            row("trailing slash on a link to a folder")
                << QStringList{"x/real/t.cv2=old", "x/td.cv2 -> real/"} << "x/td.cv2" << QString()
                << int(EISDIR);
            row("trailing slash on a link through a linked folder to a file")
                << QStringList{"x/real/t.cv2=old", "x/in -> real/", "x/ts.cv2 -> in/t.cv2/"}
                << "x/ts.cv2" << QString() << int(ENOTDIR);
            // A ".." in the name written goes up from the folder the link leads to.
            row(".. after a linked folder whose parent lacks the rest")
                << QStringList{"a/onlytext/doc.cv2=decoy", "b/c/", "a/lnk -> ../b/c"}
                << "a/lnk/../onlytext/doc.cv2" << QString() << int(ENOENT);
            row(".. after a linked folder whose parent holds the rest")
                << QStringList{"a/onlytext/doc.cv2=decoy", "b/c/", "b/onlytext/doc.cv2=old",
                               "a/lnk -> ../b/c"}
                << "a/lnk/../onlytext/doc.cv2"
                << "b/onlytext/doc.cv2" << 0;
            row("folder loop followed by ..") << QStringList{"a/f.cv2=decoy", "a/dloop -> dloop"}
                                              << "a/dloop/../f.cv2" << QString() << int(ELOOP);
            row("a name that leads to a folder")
                << QStringList{"a/sub/", "a/in -> sub"} << "a/in/.." << QString() << int(EISDIR);
        }
    }
    void linkedNamesWriteWhatTheSystemReaches() {
        QFETCH(bool, throughTemporary);
        QFETCH(QStringList, layout);
        QFETCH(QString, name);
        QFETCH(QString, target);
        QFETCH(int, error);
        const testSupport::LinkLayoutFolder folder(layout);
        QVERIFY2(folder.made(), qPrintable(folder.failed()));
        const QDir top = folder.top();
        const auto tree = [&folder] { return folder.now(); };
        const QStringList before = tree();
        // The name as written, never cleaned of its "..".
        const QString written = top.path() + QLatin1Char('/') + name;

        // open(2) on a copy of the tree is the oracle for the row: what a write opens with
        // O_CREAT (the file it makes or replaces), or why the system refuses to open the name.
        {
            const testSupport::LinkLayoutFolder copy(layout);
            QVERIFY2(copy.made(), qPrintable(copy.failed()));
            const QByteArray copyName = QFile::encodeName(copy.top().path() + '/' + name);
            const int fd = ::open(copyName.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
            if (fd >= 0) {
                char opened[4096];
                const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
                const ssize_t length = ::readlink(self.constData(), opened, sizeof opened);
                ::close(fd);
                QVERIFY(length > 0);
                const QString openedName =
                    QDir(copy.top().canonicalPath())
                        .relativeFilePath(QFile::decodeName(QByteArray(opened, int(length))));
                QCOMPARE(openedName, target);
            } else {
                // Why, as a write that needs the file would be told it (without O_CREAT).
                const int refusedFd = ::open(copyName.constData(), O_WRONLY | O_CLOEXEC);
                const int refused = refusedFd < 0 ? errno : 0;
                if (refusedFd >= 0) ::close(refusedFd);
                QCOMPARE(QString(), target);
                QCOMPARE(refused, error);
            }
        }
        int unreachable = -1;
        const QString reached = ui::fileSaving::linkTarget(written, &unreachable);
        QCOMPARE(unreachable, error);
        QString why;
        const ui::fileSaving::Result result =
            throughTemporary ? ui::fileSaving::writeThrough(
                                   written, ui::settingsStore::temporaryName, "new text", &why)
                             : ui::fileSaving::write(written, "new text", &why);
        if (target.isEmpty()) {
            QCOMPARE(result, ui::fileSaving::Result::NotOpened);
            QCOMPARE(why, QString::fromLocal8Bit(std::strerror(error)));
            QCOMPARE(tree(), before);
            return;
        }
        QCOMPARE(result, ui::fileSaving::Result::Saved);
        // The system reads the new text through the name (open(2) follows the links), from the
        // file its realpath names, which is the one linkTarget named.
        QCOMPARE(systemRead(written), QByteArray("new text"));
        char* real = ::realpath(QFile::encodeName(written).constData(), nullptr);
        QVERIFY(real != nullptr);
        const QString realTarget = QFile::decodeName(real);
        std::free(real);
        QCOMPARE(systemRead(realTarget), QByteArray("new text"));
        QCOMPARE(realTarget, reached);
        QCOMPARE(reached, QFileInfo(top.filePath(target)).canonicalFilePath());
        // Nothing else changed: the links are links still, and no other file was made or written.
        QStringList expected = before;
        expected.removeAll(target + QStringLiteral("=old"));
        expected.removeAll(target + QStringLiteral("=right"));
        expected << target + QStringLiteral("=new text");
        expected.sort();
        QCOMPARE(tree(), expected);
    }

    // A folder sync that fails once the new text has its name is told as what it is: a write
    // through a temporary name says so with the sync's error (not "not written"), the file holds
    // the new text, and a settings write counts its values as stored (nothing waits, no "disk
    // full"), logging the sync's failure.
    void aFailedFolderSyncAfterTheRenameIsToldAsSuch() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("plain.json"));
        QVERIFY(leftoverTestWrite(file, "old"));
        const QString syncError = QString::fromLocal8Bit(std::strerror(EIO));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(".*Corvane2\\.ini holds the new text, but its "
                                                "folder could not be synced: " +
                                                QRegularExpression::escape(syncError) + ".*"));
        ui::fileSaving::setFolderSyncFault(EIO);
        QString why;
        const ui::fileSaving::Result result =
            ui::fileSaving::writeThrough(file, ui::settingsStore::temporaryName, "new text", &why);
        // The common writer of documents and exports tells it alike.
        const QString other = folder.filePath(QStringLiteral("document.cv2"));
        QString otherWhy;
        const ui::fileSaving::Result otherResult =
            ui::fileSaving::write(other, "document", &otherWhy);
        settings::memorizeTrainingItemsForSession(23);
        ui::fileSaving::setFolderSyncFault(0);
        QCOMPARE(result, ui::fileSaving::Result::NotSynced);
        QCOMPARE(why, syncError);
        QCOMPARE(otherResult, ui::fileSaving::Result::NotSynced);
        QCOMPARE(otherWhy, syncError);
        QCOMPARE(fileBytes(other), QByteArray("document"));
        QCOMPARE(ui::fileSaving::notSyncedText(QStringLiteral("plain.json"), why),
                 QStringLiteral("plain.json holds the new text, but its folder could not be "
                                "synced: ") +
                     syncError +
                     QStringLiteral(". A power loss may bring back the text it held "
                                    "before."));
        QCOMPARE(fileBytes(file), QByteArray("new text"));
        QCOMPARE(settings::unstoredSettings(), QStringList());
        QCOMPARE(storedValue(iniFile, "rangeTrainer/numberOfTrainingItems").toInt(), 23);
    }

    // A sync of the written file that the device refuses stops the write before its rename:
    // the old file stays byte for byte, no temporary file is left beside it, and the failure is
    // told with the system's cause. The common writer (documents, exports, the download), the
    // writer through a temporary name (the training sessions, the last good copy), a new file,
    // and the settings store.
    void aRefusedSyncOfTheWrittenFileKeepsTheOldFile() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("document.cv2"));
        QVERIFY(leftoverTestWrite(file, "old"));
        const QString fresh = folder.filePath(QStringLiteral("fresh.json"));
        const QString cause = QString::fromLocal8Bit(std::strerror(EIO));
        settings::memorizeTrainingItemsForSession(23);
        QVERIFY(settings::unstoredSettings().isEmpty());
        const QString store = storePath(iniFile);
        const QByteArray storeBefore = fileBytes(store);
        const QDir settingsFolder = QFileInfo(store).absoluteDir();
        const auto names = [](const QDir& dir) {
            return dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        };
        const QStringList settingsBefore = names(settingsFolder);

        ui::fileSaving::setFileSyncFault(EIO);
        QString why;
        QString throughWhy;
        QString newWhy;
        const ui::fileSaving::Result written = ui::fileSaving::write(file, "new text", &why);
        const ui::fileSaving::Result through = ui::fileSaving::writeThrough(
            file, ui::settingsStore::temporaryName, "new text", &throughWhy);
        const ui::fileSaving::Result made =
            ui::fileSaving::writeNew(fresh, ui::settingsStore::temporaryName, "new text", &newWhy);
        settings::memorizeTrainingItemsForSession(29);
        const QStringList unstored = settings::unstoredSettings();
        const QStringList reasons = settings::unstoredSettingsReasons();
        ui::fileSaving::setFileSyncFault(0);

        QCOMPARE(written, ui::fileSaving::Result::NotWritten);
        QCOMPARE(why, cause);
        QCOMPARE(through, ui::fileSaving::Result::NotWritten);
        QCOMPARE(throughWhy, cause);
        QCOMPARE(made, ui::fileSaving::Result::NotWritten);
        QCOMPARE(newWhy, cause);
        QCOMPARE(fileBytes(file), QByteArray("old"));
        QCOMPARE(names(QDir(folder.path())), QStringList{QStringLiteral("document.cv2")});
        // The store: its old text, nothing left beside it, and the values wait, told with the
        // system's words.
        QCOMPARE(fileBytes(store), storeBefore);
        QCOMPARE(names(settingsFolder), settingsBefore);
        QVERIFY(!unstored.isEmpty());
        QVERIFY2(reasons.contains(QDir::toNativeSeparators(store) + QStringLiteral(": ") + cause),
                 qPrintable(reasons.join(QLatin1Char('\n'))));
        QCOMPARE(storedValue(iniFile, "rangeTrainer/numberOfTrainingItems").toInt(), 23);
        // Once the device confirms again, what waited is stored.
        QVERIFY(settings::storeUnstoredSettings());
        QCOMPARE(storedValue(iniFile, "rangeTrainer/numberOfTrainingItems").toInt(), 29);
    }

    // A store that is a link into a missing folder is refused in the system's words, under the
    // name the settings have, and nothing is made where the link leads.
    void aStoreLinkIntoAMissingFolderIsToldInTheSystemsWords() {
        const QString store = storePath(iniFile);
        QVERIFY(QFile::remove(store) || !QFileInfo::exists(store));
        const QString missing = testSupport::isolatedFolder() + QStringLiteral("/missing-folder");
        QVERIFY(QFile::link(missing + QStringLiteral("/Corvane2.ini"), store));
        settings::memorizeTrainingItemsForSession(31);
        const QStringList reasons = settings::unstoredSettingsReasons();
        QVERIFY(QFile::remove(store));
        QVERIFY(!QFileInfo::exists(missing));
        QVERIFY2(reasons.contains(QDir::toNativeSeparators(store) + QStringLiteral(": ") +
                                  QString::fromLocal8Bit(std::strerror(ENOENT))),
                 qPrintable(reasons.join(QLatin1Char('\n'))));
    }

    // A copy killed while it keeps a text in a new file (a stored text that could not be read,
    // another copy's sessions put aside) leaves no kept file: neither an empty one nor one cut
    // short. The name is taken only once the whole text is on the device.
    void killedKeepLeavesNoEmptyKeptFile_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QByteArray>("killedAt");
        QTest::newRow("kept text, before its bytes") << "keep" << QByteArray("opened");
        QTest::newRow("kept text, before its name") << "keep" << QByteArray("written");
        QTest::newRow("sessions aside, before its bytes") << "keep aside" << QByteArray("opened");
        QTest::newRow("sessions aside, before its name") << "keep aside" << QByteArray("written");
    }
    void killedKeepLeavesNoEmptyKeptFile() {
        QFETCH(QString, role);
        QFETCH(QByteArray, killedAt);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(settingsWriterRoleVariable), role);
        QStringList arguments;
#ifdef CORVANE_QTEST_SHARED_MAIN
        arguments << QStringLiteral("SettingsHelperTest");
#endif
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        QVERIFY(testSupport::waitForChildStarted(child));
        const QByteArray root = settingsWriterLine(child);
        const QByteArray folderLine = settingsWriterLine(child);
        QVERIFY2(root.startsWith("root /") && folderLine.startsWith("folder /"),
                 (root + " | " + folderLine).constData());
        const QDir folder(QFile::decodeName(folderLine.mid(7)));
        const auto files = [&folder] {
            return folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        };
        const QStringList before = files();
        child.write("keep\n");
        QByteArray step;
        for (step = settingsWriterLine(child); step != killedAt && step == "opened";
             step = settingsWriterLine(child))
            child.write("continue\n");
        QCOMPARE(step, killedAt);
        child.kill();
        testSupport::waitForChildEnd(child);
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // Nothing of the kept file: a temporary file of the program's own name at most, which
        // its next start removes.
        for (const QString& name : files()) {
            if (before.contains(name)) continue;
            QVERIFY2(name.contains(QStringLiteral(".writing-")),
                     qPrintable(name + QStringLiteral(": ") +
                                QString::number(QFileInfo(folder.filePath(name)).size()) +
                                QStringLiteral(" bytes")));
        }
        QVERIFY(QDir(QFile::decodeName(root.mid(5))).removeRecursively());
    }
#endif

    // A store whose last key was removed is empty, and so is the last good copy made of it: that
    // is a whole store, and later writes store their values.
    void storeEmptiedByItsWritesTakesLaterWrites() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("Corvane2.ini"));
        ui::settingsStore::Store store(file);
        std::unique_ptr<QSettings> settings = store.Open();
        QVERIFY(store
                    .Write(*settings, {{QStringLiteral("rangeTrainer/trainingSessions"),
                                        QVariant(QStringLiteral("[]"))}})
                    .stored);
        QVERIFY(
            store
                .Write(*settings, {{QStringLiteral("rangeTrainer/trainingSessions"), std::nullopt}})
                .stored);
        QCOMPARE(fileBytes(file), QByteArray());
        QVERIFY(!store.CheckNow());
        QVERIFY(store
                    .Write(*settings,
                           {{QStringLiteral("rangeTrainer/numberOfTrainingItems"), QVariant(12)}})
                    .stored);
        QVERIFY(!store.HasUnstored());
        QCOMPARE(QSettings(file, QSettings::IniFormat)
                     .value(QStringLiteral("rangeTrainer/numberOfTrainingItems"))
                     .toInt(),
                 12);
    }

    // A store found at a check to end inside a line, with no last good copy to put back, is kept
    // in a file of the data folder and handed to the start's notice once; a whole store, an
    // empty one and one that has a last good copy are not.
    void storeCutShortWithoutLastGoodIsTold_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("withLastGood");
        QTest::addColumn<bool>("told");
        const QByteArray whole("[General]\na=1\nlayoutSelectionShown=true\n");
        QTest::newRow("ends inside a line") << whole.left(20) << false << true;
        QTest::newRow("ends after its first line") << whole.left(10) << false << false;
        QTest::newRow("whole") << whole << false << false;
        QTest::newRow("empty") << QByteArray() << false << false;
        QTest::newRow("cut short with a last good copy") << whole.left(20) << true << false;
    }
    void storeCutShortWithoutLastGoodIsTold() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, withLastGood);
        QFETCH(bool, told);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("Corvane2.conf"));
        QVERIFY(leftoverTestWrite(file, stored));
        if (withLastGood) {
            QVERIFY(leftoverTestWrite(file + QStringLiteral(".lastgood"),
                                      "[General]\na=1\nlayoutSelectionShown=true\n"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*was cut short - the last good "
                                                                  "store was put back"));
        }
        if (told) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(".*was cut short and has no last good copy - "
                                                    "kept in .*Corvane2-unreadable-.*\\.conf"));
        }
        ui::settingsStore::Store store(file);
        QCOMPARE(store.CheckNow(), withLastGood);
        const std::optional<ui::settingsStore::Store::CutShort> cut = store.TakeCutShort();
        QCOMPARE(cut.has_value(), told);
        if (told) {
            QCOMPARE(cut->file, file);
            QVERIFY(cut->keptIn.startsWith(settings::writablePath()));
            QCOMPARE(fileBytes(cut->keptIn), stored);
            QVERIFY(QFile::remove(cut->keptIn));
            // Handed over once.
            QVERIFY(!store.TakeCutShort());
        }
    }

    // A store with a line that runs on into the lines after it (cut inside its quotes, or
    // joined by a backslash) is kept whole, byte for byte, before anything of it changes; then
    // that line is left out, and every setting after it reads back as it was stored. A store
    // whose lines all stand alone is left as it is.
    void storeWithRunOnLinesIsKeptAndMended_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("mended");  // empty: nothing to mend
        QTest::addColumn<QString>("key");        // a setting after the damage
        QTest::addColumn<QString>("value");
        QTest::newRow("cut inside its quote")
            << QByteArray(
                   "[rangeManipulation]\ncustomRangeTree=\"{\\\"a\\\": 1, \\\"b\n"
                   "[rangeTrainer]\ntrainingSets=\"[{\\\"name\\\": \\\"mine\\\"}]\"\n"
                   "numberOfTrainingItems=7\n")
            << QByteArray(
                   "[rangeManipulation]\n"
                   "[rangeTrainer]\ntrainingSets=\"[{\\\"name\\\": \\\"mine\\\"}]\"\n"
                   "numberOfTrainingItems=7\n")
            << "rangeTrainer/trainingSets"
            << "[{\"name\": \"mine\"}]";
        QTest::newRow("joined by a backslash, carriage returns, bytes of no encoding")
            << QByteArray("[General]\r\nx=\xff\xfe\r\na=1\\\r\nb=2\r\n")
            << QByteArray("[General]\r\nx=\xff\xfe\r\nb=2\r\n") << "b"
            << "2";
        QTest::newRow("every line stands alone")
            << QByteArray("[General]\n; a \"comment\n  a=\"closed, quoted \\\" inside\"\nb=2\n")
            << QByteArray() << "b"
            << "2";
    }
    void storeWithRunOnLinesIsKeptAndMended() {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, mended);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("Corvane2.ini"));
        QVERIFY(leftoverTestWrite(file, stored));
        if (!mended.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(".*holds lines that run on .* - kept in "
                                                    ".*Corvane2-unreadable-.*\\.ini - the lines "
                                                    "were left out"));
        }
        ui::settingsStore::Store store(file);
        QVERIFY(!store.CheckNow());
        const std::optional<ui::settingsStore::Store::CutShort> told = store.TakeCutShort();
        QCOMPARE(told.has_value(), !mended.isEmpty());
        QCOMPARE(fileBytes(file), mended.isEmpty() ? stored : mended);
        if (told) {
            QVERIFY(told->runOn && told->mended);
            QCOMPARE(told->file, file);
            QVERIFY(told->keptIn.startsWith(settings::writablePath()));
            QCOMPARE(fileBytes(told->keptIn), stored);
            QVERIFY(QFile::remove(told->keptIn));
        }
        QCOMPARE(QSettings(file, QSettings::IniFormat).value(key).toString(), value);
    }

    // The settings file of the program with its range tree's line cut inside its quote: the
    // start keeps the file whole and names it, the training sets after that line are read, and
    // the first write of the tree leaves them in the file.
    void aCutTreeLineLosesNoTrainingSets() {
        const QString sets = QStringLiteral("[{\"name\":\"my set, mine\"}]");
        testSupport::storeTrainingSetsText(sets);
        testSupport::storeRangeTreeText(QStringLiteral("{\"name\":\"tree, long enough to cut\"}"));
        const QString store = storePath(iniFile);
        QByteArray damaged = fileBytes(store);
        const int line = damaged.indexOf("customRangeTree=");
        const int lineEnd = damaged.indexOf('\n', line);
        QVERIFY(line >= 0 && lineEnd > line && damaged.indexOf("trainingSets=") > lineEnd);
        damaged.remove(line + (lineEnd - line) / 2, (lineEnd - line) / 2);
        QVERIFY(leftoverTestWrite(store, damaged));
        QFile::remove(store + QStringLiteral(".lastgood"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*holds lines that run on .*"));

        QVERIFY(!settings::recoverStoresCutShort());
        const std::vector<ui::settingsStore::Store::CutShort> told = settings::takeStoresCutShort();
        QCOMPARE(told.size(), std::size_t(1));
        QCOMPARE(fileBytes(told[0].keptIn), damaged);
        QCOMPARE(settings::rememberTrainingSets(), sets);
        testSupport::storeRangeTreeText(QStringLiteral("{\"name\":\"new tree\"}"));
        QCOMPARE(settings::rememberTrainingSets(), sets);
        QVERIFY(fileBytes(store).contains("trainingSets="));
        QVERIFY(QFile::remove(told[0].keptIn));
    }

    // A write the store could not take is told once in the window (through the message box
    // helper), stays in use and is written with the next change; once it is stored, the next
    // failure is told again.
    void failedWriteIsToldOnceAndWrittenWithTheNextChange_data() {
        QTest::addColumn<int>("fits");
        QTest::addColumn<int>("size");
        QTest::newRow("write refused, the store comes out short") << 4096 << 20000;
        QTest::newRow("no room for the lock") << 0 << 100;
    }
    void failedWriteIsToldOnceAndWrittenWithTheNextChange() {
        QFETCH(int, fits);
        QFETCH(int, size);
        testSupport::storeBoardHitSchemasText(QStringLiteral("[\"before\"]"));
        testSupport::storeTrainingSetsText(QStringLiteral("[\"sets before\"]"));
        QWidget window;
        window.show();
        ui::SettingsWriteNotice notice(&window);
        SettingsWriteAnswers answers;
        const QString schemas = QStringLiteral("[\"%1\"]").arg(QString(size, QLatin1Char('s')));
        const QString sets = QStringLiteral("[\"sets on screen\"]");
        {
            testSupport::FullDisk full(static_cast<rlim_t>(fits));
            testSupport::storeBoardHitSchemasText(schemas);
            testSupport::storeTrainingSetsText(sets);
        }
        QCoreApplication::processEvents();
        QCOMPARE(answers.asked.size(), 1);
        QCOMPARE(answers.asked[0].icon, QMessageBox::Warning);
        QCOMPARE(answers.asked[0].parent, &window);
        QVERIFY2(answers.asked[0].text.contains(QStringLiteral("the board-hit schemas and the "
                                                               "training sets")),
                 qPrintable(answers.asked[0].text));
        QVERIFY(answers.asked[0].text.contains(QStringLiteral("Corvane2.ini")));
        // What is on screen stays in use; the store still holds what it held.
        QCOMPARE(settings::storedBoardHitSchemas().value_or(QString()), schemas);
        QCOMPARE(settings::rememberTrainingSets(), sets);
        QCOMPARE(storedValue(iniFile, "boardHits/boardHitSchemas").toString(),
                 QStringLiteral("[\"before\"]"));
        QCOMPARE(settings::unstoredSettings(),
                 QStringList({"the board-hit schemas", "the training sets"}));

        // Another failure of what was told is not told again.
        {
            testSupport::FullDisk full(static_cast<rlim_t>(fits));
            testSupport::storeTrainingSetsText(sets);
        }
        QCoreApplication::processEvents();
        QCOMPARE(answers.asked.size(), 1);
        // One of something more is, naming everything unstored.
        {
            testSupport::FullDisk full(static_cast<rlim_t>(fits));
            settings::memorizeTrainingItemsForSession(33);
        }
        QCoreApplication::processEvents();
        QCOMPARE(answers.asked.size(), 2);
        QVERIFY2(answers.asked[1].text.contains(QStringLiteral("the board-hit schemas, the "
                                                               "training sets and other settings")),
                 qPrintable(answers.asked[1].text));

        // The next change, of either store, writes everything.
        settings::memorizeLastFolder(QStringLiteral("/next"));
        QVERIFY(settings::unstoredSettings().isEmpty());
        QCOMPARE(storedValue(iniFile, "boardHits/boardHitSchemas").toString(), schemas);
        QCOMPARE(storedValue(iniFile, "rangeTrainer/trainingSets").toString(), sets);
        QCOMPARE(storedValue(iniFile, "rangeTrainer/numberOfTrainingItems").toString(),
                 QStringLiteral("33"));
        QCOMPARE(storedValue(nativeFile, "general/lastFolder").toString(), QStringLiteral("/next"));
        QCOMPARE(fileBytes(storePath(iniFile) + QStringLiteral(".lastgood")),
                 fileBytes(storePath(iniFile)));
        QCoreApplication::processEvents();
        QCOMPARE(answers.asked.size(), 2);

        // Stored again, a new failure is told again.
        {
            testSupport::FullDisk full(static_cast<rlim_t>(fits));
            testSupport::storeBoardHitSchemasText(schemas + QStringLiteral(" "));
        }
        QCoreApplication::processEvents();
        QCOMPARE(answers.asked.size(), 3);
        QVERIFY(answers.asked[2].text.contains(QStringLiteral("the board-hit schemas")));
        QVERIFY(settings::storeUnstoredSettings());
    }

    // Everything told is stored again, and the same value fails again, before the notice hears
    // that it was stored: on a busy machine, with the writes made before control is back in the
    // event loop, or while the notice shows. The new failure is told all the same.
    void aFailureAfterEverythingWasStoredIsToldHoweverLateTheNewsCome_data() {
        QTest::addColumn<bool>("whileShown");
        QTest::newRow("before the queued news come") << false;
        QTest::newRow("while the notice shows") << true;
    }
    void aFailureAfterEverythingWasStoredIsToldHoweverLateTheNewsCome() {
        QFETCH(bool, whileShown);
        QWidget window;
        window.show();
        ui::SettingsWriteNotice notice(&window);
        SettingsWriteAnswers answers;
        const QString schemas = QStringLiteral("[\"on screen\"]");
        const auto schemasFail = [&schemas](const QString& tail) {
            testSupport::FullDisk full;
            testSupport::storeBoardHitSchemasText(schemas + tail);
        };
        // Stored with the next change of either store, then failing again at once.
        const auto storedThenFailing = [&schemasFail] {
            settings::memorizeLastFolder(QStringLiteral("/stored"));
            QVERIFY(settings::unstoredSettings().isEmpty());
            schemasFail(QStringLiteral(" "));
            QCOMPARE(settings::unstoredSettings(), QStringList{"the board-hit schemas"});
        };
        answers.answer = [&](int asked) {
            if (asked == 1 && whileShown) storedThenFailing();
            return int(QMessageBox::Ok);
        };
        schemasFail(QString());
        QCoreApplication::processEvents();
        QCOMPARE(answers.asked.size(), whileShown ? 2 : 1);
        if (!whileShown) {
            storedThenFailing();
            QCoreApplication::processEvents();
        }
        QCOMPARE(answers.asked.size(), 2);
        for (const auto& told : answers.asked) {
            QCOMPARE(told.title, ui::SettingsWriteNotice::title());
            QVERIFY2(told.text.contains(QStringLiteral("could not store the board-hit schemas in")),
                     qPrintable(told.text));
        }
        // Once told, the same failure again is not told again.
        schemasFail(QStringLiteral("  "));
        QCoreApplication::processEvents();
        QCOMPARE(answers.asked.size(), 2);
        QVERIFY(settings::storeUnstoredSettings());
        QCOMPARE(settings::storedBoardHitSchemas().value_or(QString()),
                 schemas + QStringLiteral("  "));
        QCoreApplication::processEvents();
        QCOMPARE(answers.asked.size(), 2);
    }

    // A write that fails while the window is hidden, as during the start's own dialogs before the
    // window first shows (their event loops deliver the failure's news then), or before the
    // window was made, is told once the window shows; a window that shows again tells nothing
    // told already.
    void aFailureWhileTheWindowIsHiddenIsToldWhenItShows_data() {
        QTest::addColumn<bool>("beforeTheWindow");
        QTest::newRow("failed while the window was hidden") << false;
        QTest::newRow("failed before the window was made") << true;
    }
    void aFailureWhileTheWindowIsHiddenIsToldWhenItShows() {
        QFETCH(bool, beforeTheWindow);
        SettingsWriteAnswers answers;
        const auto schemasFail = [] {
            testSupport::FullDisk full;
            testSupport::storeBoardHitSchemasText(QStringLiteral("[\"hidden\"]"));
        };
        if (beforeTheWindow) schemasFail();
        QWidget window;
        ui::SettingsWriteNotice notice(&window);
        if (!beforeTheWindow) schemasFail();
        // A start dialog's event loop, while the window is not shown yet.
        QCoreApplication::processEvents();
        QCOMPARE(answers.asked.size(), 0);
        window.show();
        QCoreApplication::processEvents();
        QCOMPARE(answers.asked.size(), 1);
        QCOMPARE(answers.asked[0].parent, &window);
        QVERIFY2(answers.asked[0].text.contains(QStringLiteral("the board-hit schemas")),
                 qPrintable(answers.asked[0].text));
        window.hide();
        window.show();
        QCoreApplication::processEvents();
        QCOMPARE(answers.asked.size(), 1);
        QVERIFY(settings::storeUnstoredSettings());
    }

    // A write the settings class refuses (the disk is full, the store file may not be written)
    // is not made later behind the lock's back: with the store writable again and another
    // running copy holding the lock, a read of a setting leaves the store as it is; the value
    // stays in use and reaches the store with the next write, under the lock and read back.
    void aRefusedWriteIsNotMadeByALaterRead_data() {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("read-only store") << QStringLiteral("read-only");
        QTest::newRow("unchangeable store") << QStringLiteral("immutable");
        QTest::newRow("disk full") << QStringLiteral("disk full");
    }
    void aRefusedWriteIsNotMadeByALaterRead() {
        QFETCH(QString, refusal);
        // Larger than the write buffer: a full disk refuses it half-way.
        testSupport::storeTrainingSetsText(QString(60000, QLatin1Char('s')));
        settings::memorizeTrainingItemsForSession(10);
        const QString store = storePath(iniFile);
        const QByteArray before = fileBytes(store);
        const QFile::Permissions permissions = QFile::permissions(store);
        if (refusal == QLatin1String("disk full")) {
            testSupport::FullDisk full(4096);
            settings::memorizeTrainingItemsForSession(44);
        } else {
            {
                // The store may not be written while its folder may: by its mode, or by the
                // file system's flag that no user may lift without the right to.
                SettingsHelperTestUnwritable unwritable(store,
                                                        refusal == QLatin1String("immutable"));
                if (QFileInfo(store).isWritable()) QSKIP("this user may write the file anyway");
                settings::memorizeTrainingItemsForSession(44);
            }
            QVERIFY(QFileInfo(store).isWritable());
        }
        QCOMPARE(settings::unstoredSettings(), QStringList{"other settings"});
        QCOMPARE(fileBytes(store), before);

        QLockFile otherCopy(store + QStringLiteral(".writelock"));
        QVERIFY(otherCopy.tryLock(0));
        QCOMPARE(settings::rememberTrainingItemsForSession(), 44);
        QVERIFY(!settings::rememberTrainingSets().isEmpty());
        QCOMPARE(fileBytes(store), before);
        otherCopy.unlock();

        settings::memorizeTrainingItemsForSession(45);
        QVERIFY(settings::unstoredSettings().isEmpty());
        QCOMPARE(storedValue(iniFile, "rangeTrainer/numberOfTrainingItems").toInt(), 45);
        QCOMPARE(fileBytes(store + QStringLiteral(".lastgood")), fileBytes(store));
        QCOMPARE(QFile::permissions(store), permissions);
        // No second name is left beside the store.
        QCOMPARE(QDir(QFileInfo(store).absolutePath())
                     .entryList({QStringLiteral("*.writing-*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // The start's question about the earlier generation's tree: its flag fails to be stored and
    // is told; the imported tree fails as well, while that notice shows or after it was closed.
    // A second notice names both, and nothing is left untold.
    void whatFailsAfterANoticeIsToldAgain_data() {
        QTest::addColumn<bool>("whileShown");
        QTest::newRow("while the notice shows") << true;
        QTest::newRow("after the notice was closed") << false;
    }
    void whatFailsAfterANoticeIsToldAgain() {
        QFETCH(bool, whileShown);
        QWidget window;
        window.show();
        ui::SettingsWriteNotice notice(&window);
        SettingsWriteAnswers answers;
        const auto treeFails = [] {
            testSupport::FullDisk full;
            testSupport::storeRangeTreeText(QStringLiteral("<imported/>"));
        };
        answers.answer = [&](int asked) {
            if (asked == 1 && whileShown) treeFails();
            return int(QMessageBox::Ok);
        };
        {
            testSupport::FullDisk full;
            settings::memorizeUserAskedForCorvane1TreeImport(true);
        }
        QCoreApplication::processEvents();
        if (!whileShown) {
            QCOMPARE(answers.asked.size(), 1);
            treeFails();
            QCoreApplication::processEvents();
        }
        QCOMPARE(answers.asked.size(), 2);
        QVERIFY2(answers.asked[0].text.contains(QStringLiteral("store other settings in")),
                 qPrintable(answers.asked[0].text));
        QVERIFY2(
            answers.asked[1].text.contains(QStringLiteral("the range tree and other settings")),
            qPrintable(answers.asked[1].text));
        QCoreApplication::processEvents();
        QCOMPARE(answers.asked.size(), 2);
        QVERIFY(settings::storeUnstoredSettings());
        QCOMPARE(settings::customRangeTree(), QStringLiteral("<imported/>"));
    }

    // At quit, settings still unstored are asked about: a retry that fails asks again, one that
    // succeeds stores everything the window showed for the next start; giving up leaves the store
    // as it was.
    void quitAsksAboutUnstoredSettings_data() {
        QTest::addColumn<bool>("retry");
        QTest::newRow("retry, fail, free space, retry") << true;
        QTest::newRow("quit without storing") << false;
    }
    void quitAsksAboutUnstoredSettings() {
        QFETCH(bool, retry);
        testSupport::storeBoardHitSchemasText(QStringLiteral("[\"before\"]"));
        // Both stores larger than what fits: the writes come out short.
        QStringList files;
        for (int i = 0; i < 200; ++i)
            files << QStringLiteral("/a/rather/long/folder/name/document%1.cv2").arg(i);
        settings::memorizeRecentFilesList(files);
        QMainWindow window;
        window.setObjectName(QStringLiteral("mainWindow"));
        window.resize(640, 480);
        const QString schemas = QStringLiteral("[\"%1\"]").arg(QString(20000, QLatin1Char('s')));
        auto full = std::make_unique<testSupport::FullDisk>(4096);
        testSupport::storeBoardHitSchemasText(schemas);
        settings::memorizeMainWindowAppearance(&window);
        testSupport::storeRangeTreeText(QStringLiteral("<tree/>"));

        SettingsWriteAnswers answers;
        answers.answer = [&](int asked) {
            if (!retry) return int(QMessageBox::Discard);
            if (asked == 2) full.reset();  // space freed before the second retry
            return int(QMessageBox::Retry);
        };
        QCOMPARE(ui::storeSettingsBeforeQuitting(), retry);
        full.reset();
        QCOMPARE(answers.asked.size(), retry ? 2 : 1);
        QCOMPARE(answers.asked[0].icon, QMessageBox::Question);
        QCOMPARE(answers.asked[0].buttons, QMessageBox::Retry | QMessageBox::Discard);
        QVERIFY2(answers.asked[0].text.contains(
                     QStringLiteral("the board-hit schemas, the range tree and the window layout")),
                 qPrintable(answers.asked[0].text));
        QVERIFY(settings::unstoredSettings().isEmpty());
        // What the next start reads.
        QCOMPARE(storedValue(iniFile, "boardHits/boardHitSchemas").toString(),
                 retry ? schemas : QStringLiteral("[\"before\"]"));
        QCOMPARE(stored(iniFile, "rangeManipulation/customRangeTree"), retry);
        QCOMPARE(stored(nativeFile, "mainWindow/rect"), retry);
        QCOMPARE(stored(nativeFile, "mainWindow/dockState"), retry);
        // Nothing is asked when everything is stored.
        QVERIFY(ui::storeSettingsBeforeQuitting());
        QCOMPARE(answers.asked.size(), retry ? 2 : 1);
    }

    // A whole value another running copy may have stored since this one last read it ("other":
    // stored in between, as another copy's write does): written over the value this copy knows;
    // an unchanged value takes the stored one, a changed one is left to the user; nothing is
    // written in either case, nor for an unchanged value over an unchanged store.
    void sharedValueWrites_data() {
        QTest::addColumn<QString>("other");  // empty: nobody else wrote
        QTest::addColumn<bool>("changedHere");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("stored");  // what the store holds afterwards
        using W = settings::SharedWrite;
        QTest::newRow("nobody else wrote, changed") << "" << true << int(W::Written) << "mine";
        QTest::newRow("nobody else wrote, unchanged") << "" << false << int(W::Written) << "known";
        QTest::newRow("other wrote, unchanged")
            << "other" << false << int(W::TakeStored) << "other";
        QTest::newRow("other wrote, changed") << "other" << true << int(W::BothChanged) << "other";
        QTest::newRow("other wrote the same") << "mine" << true << int(W::Written) << "mine";
    }
    void sharedValueWrites() {
        QFETCH(QString, other);
        QFETCH(bool, changedHere);
        QFETCH(int, outcome);
        QFETCH(QString, stored);
        testSupport::storeBoardHitSchemasText(QStringLiteral("known"));
        QByteArray known;
        QCOMPARE(settings::storedShared(settings::SharedValue::BoardHitSchemas, known),
                 std::optional<QString>(QStringLiteral("known")));
        if (!other.isEmpty()) testSupport::storeBoardHitSchemasText(other);
        const QByteArray before = fileBytes(storePath(iniFile));
        const QString mine = changedHere ? QStringLiteral("mine") : QStringLiteral("known");
        const settings::SharedWrite written = settings::memorizeShared(
            settings::SharedValue::BoardHitSchemas, mine, known, changedHere);
        QCOMPARE(int(written.outcome), outcome);
        QCOMPARE(storedValue(iniFile, "boardHits/boardHitSchemas").toString(), stored);
        if (outcome != int(settings::SharedWrite::Written)) {
            QCOMPARE(written.stored, std::optional<QString>(other));
            QCOMPARE(fileBytes(storePath(iniFile)), before);
        }
        if (!changedHere && other.isEmpty()) QCOMPARE(fileBytes(storePath(iniFile)), before);
        // The stamp is the stored value's: a next write of an unchanged value writes nothing.
        QByteArray now;
        settings::storedShared(settings::SharedValue::BoardHitSchemas, now);
        QCOMPARE(written.stamp, now);
        QVERIFY(settings::unstoredSettings().isEmpty());
    }

    // The training sessions' file another running copy may have written since this copy read it
    // ("other", written as another copy writes it): this copy's write is made only over what it
    // read; otherwise nothing is written, and settling takes the other's sessions (this copy's
    // were unchanged) or keeps what the user chose. The next write goes over what was settled.
    void trainingSessionsOfAnotherCopy_data() {
        QTest::addColumn<QString>("other");  // empty: nobody else wrote
        QTest::addColumn<QString>("mine");
        QTest::addColumn<int>("answer");       // 0: nothing is asked
        QTest::addColumn<QString>("settled");  // "-": nothing to settle
        QTest::addColumn<QString>("stored");   // what the file holds afterwards
        QTest::newRow("nobody else wrote") << ""
                                           << "A,B" << 0 << "-"
                                           << "A,B";
        QTest::newRow("other wrote the same") << "A,B"
                                              << "A,B" << 0 << "-"
                                              << "A,B";
        QTest::newRow("other wrote, unchanged here") << "A,C"
                                                     << "A" << 0 << "A,C"
                                                     << "A,C";
        QTest::newRow("both wrote, keep the other's") << "A,C"
                                                      << "A,B" << int(QMessageBox::Discard) << "A,C"
                                                      << "A,C";
        QTest::newRow("both wrote, keep mine") << "A,C"
                                               << "A,B" << int(QMessageBox::Save) << "A,B"
                                               << "A,B";
        QTest::newRow("both wrote, keep both") << "A,C"
                                               << "A,B" << int(QMessageBox::SaveAll) << "A,C,B"
                                               << "A,C,B";
        QTest::newRow("both wrote, the box closed") << "A,C"
                                                    << "A,B" << int(QMessageBox::Cancel) << "A,C,B"
                                                    << "A,C,B";
    }
    void trainingSessionsOfAnotherCopy() {
        QFETCH(QString, other);
        QFETCH(QString, mine);
        QFETCH(int, answer);
        QFETCH(QString, settled);
        QFETCH(QString, stored);
        // "A,B": sessions started at A and B.
        const auto sessions = [](const QString& dates) {
            std::vector<backend::rangeTrainer::TrainingSession> list;
            for (const QString& date : dates.split(QLatin1Char(','))) {
                backend::rangeTrainer::TrainingSession session;
                session.dateTime = date.toStdString();
                list.push_back(session);
            }
            return QString::fromStdString(backend::serialization::writeTrainingSessions(list));
        };
        settings::memorizeTrainingSessions(sessions(QStringLiteral("A")));
        QCOMPARE(settings::rememberTrainingSessions(), sessions(QStringLiteral("A")));
        const QString file = settings::trainingSessionsFile();
        if (!other.isEmpty()) {
            // Another copy's write: a new file in the old one's place.
            QFile written(file + QStringLiteral(".other"));
            QVERIFY(written.open(QIODevice::WriteOnly));
            written.write(sessions(other).toUtf8());
            written.close();
            QVERIFY(std::rename(QFile::encodeName(written.fileName()).constData(),
                                QFile::encodeName(file).constData()) == 0);
        }
        QCOMPARE(settings::trainingSessionsStoredElsewhere(), !other.isEmpty());
        SettingsWriteAnswers answers;
        answers.answer = [answer](int) { return answer; };
        // Written through the worker as the session model writes.
        std::vector<backend::rangeTrainer::TrainingSession> list;
        for (auto& session :
             backend::serialization::readTrainingSessions(sessions(mine).toStdString(), {}))
            list.push_back(*session);
        settings::memorizeTrainingSessionsInBackground(list);
        settings::waitForTrainingSessionsWrite();
        const bool conflict = settled != QLatin1String("-");
        // Nothing of another copy is written over before it is settled.
        if (conflict) QCOMPARE(fileBytes(file), sessions(other).toUtf8());
        const std::optional<QString> kept = ui::settleTrainingSessions();
        QCOMPARE(kept.has_value(), conflict);
        if (conflict) QCOMPARE(*kept, sessions(settled));
        QCOMPARE(answers.asked.size(), answer == 0 ? 0 : 1);
        if (answer != 0) {
            QCOMPARE(answers.asked[0].title, QStringLiteral("Changed in another Corvane"));
            QVERIFY(answers.asked[0].text.contains(QStringLiteral("the training results")));
        }
        QCOMPARE(fileBytes(file), sessions(stored).toUtf8());
        QVERIFY(!settings::trainingSessionsStoredElsewhere());
        QVERIFY(settings::unstoredSettings().isEmpty());
        // What was settled is known: the next write goes over it without a word.
        settings::memorizeTrainingSessions(sessions(stored + QStringLiteral(",D")));
        QVERIFY(!ui::settleTrainingSessions());
        QCOMPARE(fileBytes(file), sessions(stored + QStringLiteral(",D")).toUtf8());
        QCOMPARE(answers.asked.size(), answer == 0 ? 0 : 1);
    }

#ifdef Q_OS_UNIX
    // "Keep both" when the sessions another copy stored cannot be read: they are kept in a new
    // file beside the sessions' file before this copy's replace them, and the box that names it
    // speaks after the write, with its outcome. A copy that cannot be kept (the disk is full for
    // it) replaces nothing: the user is told and asked again. The disk holds a few kilobytes per
    // file, so that either the large unreadable text or this copy's large list does not fit.
    void unreadableSessionsOfAnotherCopyAreKeptBeforeTheirPlaceIsTaken_data() {
        QTest::addColumn<bool>("otherLarge");
        QTest::addColumn<QList<int>>("replies");  // to the questions, in turn
        QTest::addColumn<QStringList>("titles");  // of every box, in turn
        QTest::addColumn<bool>("mineStored");
        const QString changed = QStringLiteral("Changed in another Corvane");
        const QString kept = QStringLiteral("Kept in a file");
        const QString notKept = QStringLiteral("Not kept");
        QTest::newRow("no room for the copy, room made, keep both again")
            << true << QList<int>{QMessageBox::SaveAll, QMessageBox::SaveAll}
            << QStringList{changed, notKept, changed, kept} << true;
        QTest::newRow("no room for the copy, keep the other's")
            << true << QList<int>{QMessageBox::SaveAll, QMessageBox::Discard}
            << QStringList{changed, notKept, changed} << false;
        QTest::newRow("copy kept, no room for this window's")
            << false << QList<int>{QMessageBox::SaveAll} << QStringList{changed, kept} << false;
    }
    void unreadableSessionsOfAnotherCopyAreKeptBeforeTheirPlaceIsTaken() {
        QFETCH(bool, otherLarge);
        QFETCH(QList<int>, replies);
        QFETCH(QStringList, titles);
        QFETCH(bool, mineStored);
        const auto sessions = [](int count) {
            std::vector<backend::rangeTrainer::TrainingSession> list(count);
            for (int i = 0; i < count; ++i)
                list[i].dateTime = QStringLiteral("2026-01-01 10:%1").arg(i).toStdString();
            return QString::fromStdString(backend::serialization::writeTrainingSessions(list));
        };
        const QString mine = sessions(otherLarge ? 1 : 200);
        const QString other = QStringLiteral("not the sessions' list ") +
                              QString(otherLarge ? 20000 : 10, QLatin1Char('x'));
        const QString file = settings::trainingSessionsFile();
        settings::memorizeTrainingSessions(sessions(0));
        QCOMPARE(settings::rememberTrainingSessions(), sessions(0));
        // Another copy's write: a new file in the old one's place.
        {
            QFile written(file + QStringLiteral(".other"));
            QVERIFY(written.open(QIODevice::WriteOnly));
            written.write(other.toUtf8());
        }
        QVERIFY(std::rename(QFile::encodeName(file + QStringLiteral(".other")).constData(),
                            QFile::encodeName(file).constData()) == 0);
        QVERIFY(mine.toUtf8().size() > 4096 || other.toUtf8().size() > 4096);

        std::optional<testSupport::FullDisk> full;
        full.emplace(4096);
        SettingsWriteAnswers answers;
        int question = 0;
        QByteArray storedWhenTold;
        answers.answer = [&](int) {
            const ui::dialogHelper::MessageRequest& request = answers.asked.last();
            if (request.title == QStringLiteral("Kept in a file")) {
                storedWhenTold = fileBytes(file);
                full.reset();
            }
            // The user makes room after the first "Not kept".
            if (request.title == QStringLiteral("Not kept")) full.reset();
            if (request.icon != QMessageBox::Question) return int(QMessageBox::Ok);
            return replies.value(question++, int(QMessageBox::Discard));
        };
        settings::memorizeTrainingSessions(mine);
        ui::settleTrainingSessions();
        full.reset();

        QStringList shown;
        for (const auto& request : answers.asked) shown << request.title;
        QCOMPARE(shown, titles);
        QCOMPARE(fileBytes(file), (mineStored ? mine : other).toUtf8());
        if (titles.last() != QStringLiteral("Kept in a file")) return;
        // Told after the write: the file held what the box says.
        QCOMPARE(storedWhenTold, fileBytes(file));
        const QString text = answers.asked.last().text;
        const QRegularExpression named(QStringLiteral("kept in the file (.+)\\. The sessions"));
        const QRegularExpressionMatch match = named.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        const QString aside = QDir::fromNativeSeparators(match.captured(1));
        QCOMPARE(QFileInfo(aside).absolutePath(), QFileInfo(file).absolutePath());
        QCOMPARE(fileBytes(aside), other.toUtf8());
        QVERIFY2(text.contains(mineStored ? QStringLiteral("are stored")
                                          : QStringLiteral("could not be stored")),
                 qPrintable(text));
        QCOMPARE(settings::unstoredSettings().isEmpty(), mineStored);
        QFile::remove(aside);
    }

    // The file that keeps another copy's unreadable sessions is a new one: a file of its name is
    // never replaced, also within one second or one millisecond (files of the names of the next
    // moments are there already).
    void keptSessionsOfAnotherCopyNeverReplaceAFile() {
        const QString file = settings::trainingSessionsFile();
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QStringList decoys;
        for (int ms = 0; ms < 1500; ++ms) {
            decoys << file + QStringLiteral(".other-") +
                          now.addMSecs(ms).toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
            QFile decoy(decoys.last());
            QVERIFY(decoy.open(QIODevice::WriteOnly) && decoy.write("decoy") == 5);
        }
        const QString first = ui::keepOtherTrainingSessions(QStringLiteral("first"));
        const QString second = ui::keepOtherTrainingSessions(QStringLiteral("second"));
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        QVERIFY(first != second);
        QCOMPARE(fileBytes(first), QByteArray("first"));
        QCOMPARE(fileBytes(second), QByteArray("second"));
        for (const QString& decoy : decoys) {
            QVERIFY(decoy != first && decoy != second);
            QCOMPARE(fileBytes(decoy), QByteArray("decoy"));
        }
    }
#endif

    // Two sessions' store objects on one file stand for two running copies: a write over the
    // other's newer file is a conflict and writes nothing, a write over this copy's own file (or
    // one whose stored text it accepted) is made, and a write that cannot take the lock keeps its
    // text unstored with its cause until it is written again.
    void sessionsStoresOfTwoCopies() {
        using settingsStore = ui::settingsStore::SessionsStore;
        const QString file =
            testSupport::isolatedFolder() + QStringLiteral("/twoCopies.trainingSessions.json");
        QFile::remove(file);
        settingsStore first(file);
        settingsStore second(file);
        first.SetLockWait(0);
        second.SetLockWait(0);
        QCOMPARE(first.ReadFile().state, settingsStore::Read::Missing);
        QCOMPARE(second.ReadFile().state, settingsStore::Read::Missing);

        settingsStore::Outcome outcome = first.Write("A", true);
        QVERIFY(outcome.written && !outcome.conflict);
        outcome = first.Write("A,B", true);
        QVERIFY(outcome.written && !outcome.conflict);
        QCOMPARE(fileBytes(file), QByteArray("A,B"));
        QVERIFY(!first.StoredElsewhere());

        // The second read no file: the first's is newer than what it knows.
        QVERIFY(second.StoredElsewhere());
        outcome = second.Write("C", true);
        QVERIFY(!outcome.written && outcome.conflict);
        QCOMPARE(fileBytes(file), QByteArray("A,B"));
        QVERIFY(!second.Unstored());
        std::optional<settingsStore::Conflict> conflict = second.TakeConflict();
        QVERIFY(conflict);
        QCOMPARE(conflict->own, QByteArray("C"));
        QCOMPARE(conflict->stored, std::optional<QByteArray>("A,B"));
        QCOMPARE(conflict->storedStamp, settingsStore::StampOf(QByteArray("A,B")));
        QVERIFY(conflict->changedHere);
        QVERIFY(!second.TakeConflict());
        // Once the second took the stored text as known, it writes over it.
        second.AcceptStored(conflict->storedStamp);
        outcome = second.Write("A,B,C", true);
        QVERIFY(outcome.written && !outcome.conflict);
        QCOMPARE(fileBytes(file), QByteArray("A,B,C"));

        // Now the first's write meets the second's newer file.
        QVERIFY(first.StoredElsewhere());
        outcome = first.Write("A,B,D", true);
        QVERIFY(!outcome.written && outcome.conflict);
        QCOMPARE(fileBytes(file), QByteArray("A,B,C"));
        QVERIFY(first.TakeConflict());

        // A third program holds the file's lock: the second's write waits unstored, with why.
        {
            QLockFile other(file + QStringLiteral(".writelock"));
            QVERIFY(other.tryLock(0));
            outcome = second.Write("A,B,C,E", true);
            QVERIFY(!outcome.written && !outcome.conflict);
        }
        QCOMPARE(second.Unstored(), std::optional<QByteArray>("A,B,C,E"));
        QCOMPARE(second.FailureCause(), ui::settingsStore::Cause::LockHeld);
        QCOMPARE(second.FailureText(),
                 QDir::toNativeSeparators(file) +
                     QStringLiteral(": another running Corvane is writing its settings"));
        QCOMPARE(fileBytes(file), QByteArray("A,B,C"));
        QVERIFY(!first.Unstored());
        QCOMPARE(first.FailureCause(), ui::settingsStore::Cause::None);
        // Written again once the lock is free: over this copy's own file, no conflict.
        outcome = second.WriteUnstored();
        QVERIFY(outcome.written && outcome.hadUnstored && !outcome.conflict);
        QCOMPARE(fileBytes(file), QByteArray("A,B,C,E"));
        QVERIFY(!second.Unstored());
        QVERIFY(second.FailureText().isEmpty());
        QVERIFY(!second.StoredElsewhere());
        QVERIFY(first.StoredElsewhere());
    }

    // A quit while another program holds the lock of every store and of the sessions' file: the
    // window's layout, the range tree and the sessions written as the quit takes its window and
    // models down wait once between them for the lock (not once each) before the user is asked.
    void aQuitWithEveryLockHeldWaitsOnce() {
        std::atomic<int> waits{0};
        settings::setStoreLockWait(50);
        settings::setStoreWriteHooks({}, [&waits] { ++waits; });
        testSupport::storeRangeTreeText(QStringLiteral("<tree/>"));
        QMainWindow window;
        window.setObjectName(QStringLiteral("mainWindow"));
        window.resize(640, 480);
        settings::memorizeMainWindowAppearance(&window);
        backend::rangeTrainer::TrainingSession session;
        session.dateTime = "A";
        settings::memorizeTrainingSessions(
            QString::fromStdString(backend::serialization::writeTrainingSessions({session})));
        QCOMPARE(waits.load(), 0);

        std::vector<std::unique_ptr<QLockFile>> locks;
        for (const QString& file :
             {storePath(iniFile), storePath(nativeFile), settings::trainingSessionsFile()}) {
            locks.push_back(std::make_unique<QLockFile>(file + QStringLiteral(".writelock")));
            QVERIFY(locks.back()->tryLock(0));
        }
        SettingsWriteAnswers answers;
        answers.answer = [](int) { return int(QMessageBox::Discard); };
        const bool stored = ui::quitStoringSettings([&window] {
            window.resize(800, 600);
            settings::memorizeMainWindowAppearance(&window);
            testSupport::storeRangeTreeText(QStringLiteral("<tree>changed</tree>"));
            backend::rangeTrainer::TrainingSession later;
            later.dateTime = "B";
            settings::memorizeTrainingSessionsInBackground({later});
        });
        const int waited = waits.load();
        settings::setStoreWriteHooks({}, {});
        settings::setStoreLockWait(ui::settingsStore::Store::defaultLockWaitMilliseconds);
        QVERIFY(!stored);
        QCOMPARE(waited, 1);
        QCOMPARE(answers.asked.size(), 1);
        QVERIFY2(answers.asked[0].text.contains(
                     QStringLiteral("the range tree, the training results and the window layout")),
                 qPrintable(answers.asked[0].text));
        // Nothing of the quit was written over the other program's lock.
        QCOMPARE(storedValue(iniFile, "rangeManipulation/customRangeTree").toString(),
                 QStringLiteral("<tree/>"));
    }

    // Two running copies of the program write at once: the first has written its store and not
    // yet checked it when the second writes a key more and has not checked its store either.
    // Both writes are kept, and the last good copy is the store with both.
    void twoProgramsWritingAtOnceKeepBothWrites() {
        settings::memorizeLastFolder(QStringLiteral("/before"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(settingsWriterFolderVariable),
                           testSupport::isolatedFolder() + QStringLiteral("/settings"));
        QStringList arguments;
#ifdef CORVANE_QTEST_SHARED_MAIN
        arguments << QStringLiteral("SettingsHelperTest");
#endif
        QProcess first;
        QProcess second;
        for (QProcess* program : {&first, &second}) {
            QProcessEnvironment own = environment;
            own.insert(QString::fromLatin1(settingsWriterRoleVariable),
                       program == &first ? QStringLiteral("first") : QStringLiteral("second"));
            program->setProcessEnvironment(own);
            program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            program->start(QCoreApplication::applicationFilePath(), arguments);
            QVERIFY(testSupport::waitForChildStarted(*program));
        }
        // The first has written its store; the second writes while the first has not checked
        // it yet, and waits for the first's lock: it cannot write meanwhile.
        QCOMPARE(settingsWriterLine(first), QByteArray("written"));
        second.write("write\n");
        QCOMPARE(settingsWriterLine(second), QByteArray("waiting"));
        // The first checks its write and ends, then the second writes and checks its own.
        first.write("continue\n");
        QCOMPARE(settingsWriterLine(first), QByteArray("done"));
        QVERIFY(testSupport::waitForChildEnd(first));
        QCOMPARE(settingsWriterLine(second), QByteArray("written"));
        second.write("continue\n");
        QCOMPARE(settingsWriterLine(second), QByteArray("done"));
        QVERIFY(testSupport::waitForChildEnd(second));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);

        QCOMPARE(storedValue(nativeFile, "general/lastFolder").toString(),
                 QStringLiteral("/first"));
        QCOMPARE(storedValue(nativeFile, "general/recentlyOpenedFiles").toStringList(),
                 QStringList{QStringLiteral("/second.cv2")});
        QCOMPARE(fileBytes(storePath(nativeFile) + QStringLiteral(".lastgood")),
                 fileBytes(storePath(nativeFile)));
        QVERIFY(!QFile::exists(storePath(nativeFile) + QStringLiteral(".writelock")));
    }

    // A lock left behind by a program that no longer runs does not stop a write.
    void aLockLeftByAnEndedProgramIsTakenOver() {
        settings::memorizeLastFolder(QStringLiteral("/before"));
        const QString lock = storePath(nativeFile) + QStringLiteral(".writelock");
        {
            QFile file(lock);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A process number beyond any the system hands out, on this machine.
            file.write("999999999\nCorvane\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        }
        settings::memorizeLastFolder(QStringLiteral("/after"));
        QVERIFY(settings::unstoredSettings().isEmpty());
        QCOMPARE(storedValue(nativeFile, "general/lastFolder").toString(),
                 QStringLiteral("/after"));
        QVERIFY(!QFile::exists(lock));
    }

    // The last good copy is a file of its own: a store cut short in place while the program is
    // closed (in a line, at a line's end, to nothing) is put back whole at the next start.
    void storeTruncatedInPlaceComesBackFromItsCopy_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("cut");
        for (const QString& file : {iniFile, nativeFile}) {
            for (const char* cut : {"in a line", "at a line end", "to nothing"})
                QTest::newRow(qPrintable(file + ", " + cut)) << file << QString::fromLatin1(cut);
        }
    }
    void storeTruncatedInPlaceComesBackFromItsCopy() {
        QFETCH(QString, file);
        QFETCH(QString, cut);
        if (file == iniFile) {
            testSupport::storeTrainingSetsText(QString(60000, QLatin1Char('s')));
            testSupport::storeBoardHitSchemasText(QStringLiteral("[\"mine\"]"));
            testSupport::storeRangeTreeText(QString(30000, QLatin1Char('t')));
        } else {
            QStringList files;
            for (int i = 0; i < 1500; ++i)
                files << QStringLiteral("/a/rather/long/folder/name/document%1.cv2").arg(i);
            settings::memorizeRecentFilesList(files);
            settings::memorizeLastFolder(QStringLiteral("/kept"));
            settings::memorizeDarkMode(true);
        }
        const QByteArray whole = fileBytes(storePath(file));
        QVERIFY(whole.size() > 50000);
        std::unique_ptr<QSettings> before(onDisk(file));
        const QStringList keys = before->allKeys();

        qint64 size = 0;
        if (cut == QLatin1String("in a line")) size = 50000;
        if (cut == QLatin1String("at a line end")) size = whole.lastIndexOf('\n', 50000) + 1;
        // Cut in a line: the byte before the cut is not a line's end.
        QVERIFY(cut != QLatin1String("in a line") || whole.at(int(size) - 1) != '\n');
        QVERIFY(QFile::resize(storePath(file), size));  // in place: the same file, shorter
        QCOMPARE(fileBytes(storePath(file)).size(), int(size));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".* was cut short - the last good "
                                                              "store was put back"));
        QVERIFY(settings::recoverStoresCutShort());
        QCOMPARE(fileBytes(storePath(file)), whole);
        std::unique_ptr<QSettings> after(onDisk(file));
        QCOMPARE(after->allKeys(), keys);
        for (const QString& key : keys) QCOMPARE(after->value(key), before->value(key));
    }

    // A store that is a symbolic link (kept by a dotfile manager) stays a link: the file it names
    // is written, checked and copied, and put back from its copy when cut short.
    void symbolicLinkStoreIsFollowed() {
        const QString folder = testSupport::isolatedFolder() + QStringLiteral("/dotfiles");
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/Corvane2.ini");
        QVERIFY(QFile::remove(storePath(iniFile)) || !QFile::exists(storePath(iniFile)));
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[rangeTrainer]\nnumberOfTrainingItems=21\n");
        }
        QVERIFY(QFile::link(target, storePath(iniFile)));

        testSupport::storeTrainingSetsText(QString(60000, QLatin1Char('s')));
        settings::memorizeTrainingItemsForSession(33);
        QVERIFY(settings::unstoredSettings().isEmpty());
        QVERIFY(QFileInfo(storePath(iniFile)).isSymLink());
        QCOMPARE(storedValue(iniFile, "rangeTrainer/numberOfTrainingItems").toInt(), 33);
        const QByteArray whole = fileBytes(target);
        QVERIFY(whole.size() > 60000);
        const QFileInfo copy(target + QStringLiteral(".lastgood"));
        QVERIFY(copy.exists() && !copy.isSymLink());
        QCOMPARE(fileBytes(copy.filePath()), whole);

        QVERIFY(QFile::resize(target, 50000));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".* was cut short - the last good "
                                                              "store was put back"));
        QVERIFY(settings::recoverStoresCutShort());
        QVERIFY(QFileInfo(storePath(iniFile)).isSymLink());
        QCOMPARE(fileBytes(target), whole);

        QVERIFY(QFile::remove(storePath(iniFile)));
        QVERIFY(QDir(folder).removeRecursively());
    }

#endif

    void lastFolderByPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("slashes") << "/a/b/file.cv2"
                                 << "/a/b";
        QTest::newRow("backslashes") << "C:\\x\\y.cv2"
                                     << "C:\\x";
        QTest::newRow("last separator of each kind") << "C:\\x/y\\z.cv2"
                                                     << "C:\\x";
        QTest::newRow("bare name: nothing stored") << "file.cv2"
                                                   << "/previous";
    }
    void lastFolderByPath() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        settings::memorizeLastFolder("/previous");
        settings::memorizeLastFolderByPath(path);
        QCOMPARE(settings::lastFolder(), expected);
    }

    void downloadedUpdateVersion_data() {
        QTest::addColumn<QVariant>("version");
        QTest::newRow("only the path") << QVariant();
        QTest::newRow("unreadable version") << QVariant(QStringLiteral("soon"));
    }
    void downloadedUpdateVersion() {
        QFETCH(QVariant, version);
        storeValue(nativeFile, "updateGroup/downloadedUpdateLocalFilepath", "/tmp/setup.dmg");
        if (version.isValid())
            storeValue(nativeFile, "updateGroup/downloadedUpdateVersion", version);
        const auto update = settings::rememberDownloadedUpdate();
        QCOMPARE(update.first, QStringLiteral("/tmp/setup.dmg"));
        QVERIFY(update.second.isNull());
    }

    // Hand-edited or damaged files: every read gives the key's fallback (its default, or the
    // nearest limit for a number out of range) and names the key in a debug line.
    void corruptValues_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("reported");

        const Reader autoSave = [] { return QVariant(settings::rememberAutoSaveSeconds()); };
        const Reader interval = [] {
            return QVariant(settings::rememberUpdateIntervalInSeconds());
        };
        const Reader items = [] { return QVariant(settings::rememberTrainingItemsForSession()); };
        const Reader matrix = [] { return QVariant(settings::handMatrixSize()); };
        const Reader mainRect = [] {
            QWidget window;
            window.setObjectName("mainWindow");
            settings::rememberWidgetAppearance(&window);
            return QVariant(QRect(window.pos(), window.size()));
        };
        const QVariant mainDefault = QRect(40, 30, 720, 540);
        const QString big = QStringLiteral("1000000000000");

        auto row = [](const char* name, const QString& file, const char* group, const char* key,
                      const QString& text, const Reader& read, const QVariant& expected,
                      bool reported = true) {
            QTest::newRow(name) << file << QString(group) << QString(key) << text << read
                                << expected << reported;
        };
        row("autoSaveSeconds text", nativeFile, "general", "autoSaveSeconds", "abc", autoSave, 15);
        row("autoSaveSeconds empty", nativeFile, "general", "autoSaveSeconds", "", autoSave, 15);
        row("autoSaveSeconds -5", nativeFile, "general", "autoSaveSeconds", "-5", autoSave, 1);
        row("autoSaveSeconds 0", nativeFile, "general", "autoSaveSeconds", "0", autoSave, 1);
        row("autoSaveSeconds 86400 stays off", nativeFile, "general", "autoSaveSeconds", "86400",
            autoSave, 86400, false);
        row("autoSaveSeconds 10^12 stays off", nativeFile, "general", "autoSaveSeconds", big,
            autoSave, std::numeric_limits<int>::max(), false);
        row("autoSaveSeconds a rectangle", nativeFile, "general", "autoSaveSeconds",
            "@Rect(1 2 3 4)", autoSave, 15);
        row("darkMode text", nativeFile, "general", "darkMode", "maybe",
            Reader([] { return QVariant(settings::rememberDarkMode()); }), false);
        row("darkMode -5", nativeFile, "general", "darkMode", "-5",
            Reader([] { return QVariant(settings::rememberDarkMode()); }), false);
        const Reader layout = [] { return QVariant(settings::rememberStandardLayout()); };
        row("standardLayout text", nativeFile, "general", "standardLayout", "two", layout, 1);
        row("standardLayout 0", nativeFile, "general", "standardLayout", "0", layout, 1);
        row("standardLayout 7", nativeFile, "general", "standardLayout", "7", layout, 3);
        row("standardLayout 2 stays", nativeFile, "general", "standardLayout", "2", layout, 2,
            false);
        row("showTutorialTooltips empty", nativeFile, "general", "showTutorialTooltips", "",
            Reader([] { return QVariant(settings::rememberShowTutorialToolTips()); }), true);
        row("colorizeGroupTreeAtInsert text", nativeFile, "rangeManipulation",
            "colorizeGroupTreeAtInsert", "yes please",
            Reader([] { return QVariant(settings::colorizeGroupTreeAtInsert()); }), true);
        row("recentlyOpenedFiles a rectangle", nativeFile, "general", "recentlyOpenedFiles",
            "@Rect(1 2 3 4)", Reader([] {
                QStringList files{"x"};
                settings::rememberRecentFilesList(files);
                return QVariant(files);
            }),
            QStringList());
        row("lastFolder a size", nativeFile, "general", "lastFolder", "@Size(1 2)",
            Reader([] { return QVariant(settings::lastFolder().isNull()); }), true);
        row("hideCombinationsBelowPixelSize text", nativeFile, "rangeManipulation",
            "hideCombinationsBelowPixelSize", "abc",
            Reader([] { return QVariant(settings::rememberHideCombinationsBelowPixels()); }), 20);
        row("handMatrixSize text", nativeFile, "rangeManipulationWindow", "handMatrixSize", "abc",
            matrix, QSize(450, 450));
        row("handMatrixSize empty", nativeFile, "rangeManipulationWindow", "handMatrixSize", "",
            matrix, QSize(450, 450));
        row("handMatrixSize a rectangle", nativeFile, "rangeManipulationWindow", "handMatrixSize",
            "@Rect(0 0 300 300)", matrix, QSize(450, 450));
        row("handMatrixSize -5", nativeFile, "rangeManipulationWindow", "handMatrixSize",
            "@Size(-5 -5)", matrix, QSize(200, 200));
        row("handMatrixSize huge", nativeFile, "rangeManipulationWindow", "handMatrixSize",
            "@Size(2000000000 300)", matrix, QSize(9999, 300));
        row("boardHitSchemaIndex text", nativeFile, "boardHits", "boardHitSchemaIndex", "first",
            Reader([] { return QVariant(settings::rememberSelectedBoardHitSchema()); }), 1);
        row("release notes version text", nativeFile, "startupGroup",
            "lastShownReleaseNotesVersionNumber", "latest", Reader([] {
                return QVariant(settings::rememberLastShownReleaseNotesVersionNumber().toString());
            }),
            QStringLiteral("2.0.0"));
        // Short texts past their bound (10 MB) fall back; one at the bound is read as it is.
        const QString longPath = "/" + QString(10 * 1024 * 1024, QLatin1Char('p'));
        const QString pathAtBound = "/" + QString(4095, QLatin1Char('p'));
        row("lastFolder 10 MB", nativeFile, "general", "lastFolder", longPath,
            Reader([] { return QVariant(settings::lastFolder().isNull()); }), true);
        row("lastFolder at the bound", nativeFile, "general", "lastFolder", pathAtBound,
            Reader([] { return QVariant(settings::lastFolder()); }), pathAtBound, false);
        row("baseURL 10 MB", nativeFile, "api", "baseURL", longPath,
            Reader([] { return QVariant(settings::rememberBaseUrl()); }), globals::websiteUrl);
        row("installerURL 10 MB", nativeFile, "api", "installerURL", longPath,
            Reader([] { return QVariant(settings::rememberOnlineInstallerPath(false)); }),
            globals::macDownloadUrl);
        row("downloaded update file 10 MB", nativeFile, "updateGroup",
            "downloadedUpdateLocalFilepath", longPath,
            Reader([] { return QVariant(settings::rememberDownloadedUpdate().first); }),
            QString(""));
        row("release notes version 10 MB", nativeFile, "startupGroup",
            "lastShownReleaseNotesVersionNumber", QString(10 * 1024 * 1024, QLatin1Char('9')),
            Reader([] {
                return QVariant(settings::rememberLastShownReleaseNotesVersionNumber().toString());
            }),
            QStringLiteral("2.0.0"));
        row("baseURL a size", nativeFile, "api", "baseURL", "@Size(1 2)",
            Reader([] { return QVariant(settings::rememberBaseUrl()); }), globals::websiteUrl);
        row("update interval -5", nativeFile, "updateGroup", "updateCheckIntervalInSeconds", "-5",
            interval, 0);
        row("update interval 10^12", nativeFile, "updateGroup", "updateCheckIntervalInSeconds", big,
            interval, 36000);
        row("update interval empty", nativeFile, "updateGroup", "updateCheckIntervalInSeconds", "",
            interval, 10);
        row("sort order out of the enumeration", nativeFile, "rangeTrainer",
            "trainingSessionTableSortOrder", "7",
            Reader([] { return sortingOf(settings::rememberTrainingSessionTableSorting()); }),
            sortingOf({0, Qt::DescendingOrder}));
        row("sort order text", nativeFile, "rangeTrainer", "trainingSessionTableSortOrder", "up",
            Reader([] { return sortingOf(settings::rememberTrainingSessionTableSorting()); }),
            sortingOf({0, Qt::DescendingOrder}));
        row("main window rect text", nativeFile, "mainWindow", "rect", "abc", mainRect,
            mainDefault);
        row("main window rect empty", nativeFile, "mainWindow", "rect", "@Rect(0 0 0 0)", mainRect,
            mainDefault);
        row("main window rect invalid", nativeFile, "mainWindow", "rect", "@Rect(10 10 -5 -5)",
            mainRect, mainDefault);
        row("main window maximized text", nativeFile, "mainWindow", "maximized", "-5", Reader([] {
                QWidget window;
                window.setObjectName("mainWindow");
                settings::rememberWidgetAppearance(&window);
                return QVariant(window.windowState().testFlag(Qt::WindowMaximized));
            }),
            false);
        row("training items -5", iniFile, "rangeTrainer", "numberOfTrainingItems", "-5", items, 1);
        row("training items 150", iniFile, "rangeTrainer", "numberOfTrainingItems", "150", items,
            99);
        row("training items 10^12", iniFile, "rangeTrainer", "numberOfTrainingItems", big, items,
            99);
        row("training items empty", iniFile, "rangeTrainer", "numberOfTrainingItems", "", items,
            20);
        row("training items text", iniFile, "rangeTrainer", "numberOfTrainingItems", "many", items,
            20);
        row("customRangeTree empty", iniFile, "rangeManipulation", "customRangeTree", "",
            Reader([] { return QVariant(settings::customRangeTree()); }),
            resourceText(":/resources/defaults/customRangeTree.cvt"));
        row("trainingSets empty", iniFile, "rangeTrainer", "trainingSets", "",
            Reader([] { return QVariant(settings::rememberTrainingSets()); }),
            resourceText(":/resources/defaults/trainingSets.json"));
    }
    void corruptValues() {
        QFETCH(QString, file);
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(Reader, read);
        QFETCH(QVariant, expected);
        QFETCH(bool, reported);
        // The INI form names a group called "general" "%General" ("[General]" holds the keys
        // outside every group).
        const QString section =
            group.compare("general", Qt::CaseInsensitive) == 0 ? QStringLiteral("%General") : group;
        writeRaw(file, QStringLiteral("[%1]\n%2=%3\n").arg(section, key, text).toUtf8());
        if (reported) {
            QTest::ignoreMessage(QtDebugMsg,
                                 QRegularExpression(QRegularExpression::escape(group + "/" + key)));
        }
        QCOMPARE(read(), expected);
    }

    void builtInRangeTree() {
        const std::string text = settings::customRangeTree().toStdString();
        QVERIFY(text.find("<CorvaneTree version=\"2.0\">") == 0);
        backend::range::Tree tree;
        std::istringstream stream(text);
        backend::serialization::operator>>(stream, tree);
        QVERIFY(!stream.bad());

        using backend::range::TreeNodeType;
        const auto& top = tree.GetRoot().GetChildren();
        QCOMPARE(top.size(), std::size_t{2});
        QCOMPARE(top[0]->GetNodeType(), TreeNodeType::Folder);
        QCOMPARE(top[1]->GetNodeType(), TreeNodeType::Folder);
        QCOMPARE(static_cast<const backend::range::TreeFolderNode&>(*top[0]).GetName(),
                 std::string("Predefined Patterns"));
        QCOMPARE(static_cast<const backend::range::TreeFolderNode&>(*top[1]).GetName(),
                 std::string("Custom Ranges"));
        QVERIFY(top[1]->GetChildren().empty());

        const std::vector<std::pair<std::string, std::string>> expected{
            {"Broadways", "ATs+,KTs+,QTs+,JTs,ATo+,KTo+,QTo+,JTo"},
            {"Pocketpairs", "22+"},
            {"Suited Connectors", "AKs,KQs,QJs,JTs,T9s,98s,87s,76s,65s,54s,43s,32s"},
            {"Suited One-Gappers", "AQs,KJs,QTs,J9s,T8s,97s,86s,75s,64s,53s,42s"},
            {"Suited Two-Gappers", "AJs,KTs,Q9s,J8s,T7s,96s,85s,74s,63s,52s"},
            {"Off-suited Connectors", "AKo,KQo,QJo,JTo,T9o,98o,87o,76o,65o,54o,43o,32o"},
            {"Off-suited One-Gappers", "AQo,KJo,QTo,J9o,T8o,97o,86o,75o,64o,53o,42o"},
            {"Off-suited Two-Gappers", "AJo,KTo,Q9o,J8o,T7o,96o,85o,74o,63o,52o"},
            {"Any Connector", ""},
            {"Any One-Gapper", ""},
            {"Any Two-Gapper", ""},
        };
        const auto& ranges = top[0]->GetChildren();
        QCOMPARE(ranges.size(), expected.size());
        std::vector<const backend::range::TreeRangeNode*> nodes;
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            QCOMPARE(ranges[i]->GetNodeType(), TreeNodeType::Range);
            const auto& node = static_cast<const backend::range::TreeRangeNode&>(*ranges[i]);
            nodes.push_back(&node);
            QCOMPARE(node.GetName(), expected[i].first);
            QVERIFY(!node.GetColor().usesColor);
            QVERIFY(!node.IsExclusive());
            QVERIFY(node.GetChildren().empty());
            QVERIFY(!node.GetRange().IsEmpty());
            if (!expected[i].second.empty()) {
                QVERIFY2(node.GetRange().compare(parsed(expected[i].second)),
                         expected[i].first.c_str());
            }
        }
        // Each "Any ..." range is its suited range together with its offsuit range.
        for (std::size_t i = 0; i < 3; ++i) {
            backend::range::HandRange both = parsed(userText(nodes[2 + i]->GetRange()));
            both += nodes[5 + i]->GetRange();
            QVERIFY2(nodes[8 + i]->GetRange().compare(both), nodes[8 + i]->GetName().c_str());
            QCOMPARE(nodes[8 + i]->GetRange().GetCombinations(),
                     nodes[2 + i]->GetRange().GetCombinations() +
                         nodes[5 + i]->GetRange().GetCombinations());
        }
    }

    void builtInTrainingSet() {
        const QString text = settings::rememberTrainingSets();
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Compact, keys in ascending order: the text the JSON library writes.
        QCOMPARE(QString::fromUtf8(document.toJson(QJsonDocument::Compact)), text);
        QVERIFY(document.isArray());
        QCOMPARE(document.array().size(), 1);
        const QJsonObject set = document.array().at(0).toObject();
        QCOMPARE(set.keys(), (QStringList{"identifier", "label", "trainingScenarios"}));
        QVERIFY(!set.value("label").toString().isEmpty());

        std::set<QString> identifiers{set.value("identifier").toString()};
        const QJsonArray scenarios = set.value("trainingScenarios").toArray();
        const QStringList positions{"UTG", "MP", "CO", "BTN", "SB"};
        QCOMPARE(scenarios.size(), positions.size());
        const auto hands = allHands();
        double previousRaised = 0.0;
        for (int i = 0; i < scenarios.size(); ++i) {
            const QJsonObject scenario = scenarios.at(i).toObject();
            const QString where = positions[i];
            QCOMPARE(scenario.keys(),
                     (QStringList{"actionForReactionRangeIndex", "identifier", "position",
                                  "previousActions", "rangeToTrain", "reactionRangeTree"}));
            QCOMPARE(scenario.value("position").toString(), where);
            identifiers.insert(scenario.value("identifier").toString());
            QVERIFY(scenario.value("previousActions").isNull());
            QCOMPARE(scenario.value("actionForReactionRangeIndex").toArray(),
                     (QJsonArray{"RAISE", "CALL", "FOLD"}));
            const QJsonObject toTrain = scenario.value("rangeToTrain").toObject();
            QVERIFY(toTrain.value("children").isNull());
            QCOMPARE(toTrain.value("range").toString().toStdString(), wholeMatrix);

            const QJsonObject root = scenario.value("reactionRangeTree").toObject();
            QCOMPARE(root.value("range").toString().toStdString(), wholeMatrix);
            const QJsonArray reactions = root.value("children").toArray();
            QCOMPARE(reactions.size(), 3);
            QCOMPARE(reactions.at(1).toObject(),
                     (QJsonObject{{"children", QJsonValue::Null}, {"range", ""}}));
            std::vector<backend::range::HandRange> reactionRanges;
            for (const auto& reaction : reactions) {
                QVERIFY(reaction.toObject().value("children").isNull());
                const std::string range =
                    reaction.toObject().value("range").toString().toStdString();
                reactionRanges.push_back(parsed(range));
                // The text is the range model's own form of what it reads.
                QCOMPARE(userText(reactionRanges.back()), range);
            }
            for (int r : {0, 2}) {
                QCOMPARE(reactionRanges[r].GetUsedWeights().size(), std::size_t{2});
                QVERIFY(reactionRanges[r].WeightGroupExisting(1000));
                QVERIFY(reactionRanges[r].WeightGroupExisting(500));
            }
            // Raise, call and fold share every hand out: 100 % in all.
            for (const auto hand : hands) {
                int sum = 0;
                for (const auto& range : reactionRanges) sum += range.GetWeightOfHand(hand);
                QVERIFY2(sum == 1000, qPrintable(where));
            }
            // Later seats open wider.
            double raised = 0.0;
            for (const auto hand : hands) raised += reactionRanges[0].GetWeightOfHand(hand);
            QVERIFY2(raised > previousRaised, qPrintable(where));
            previousRaised = raised;
        }
        QCOMPARE(identifiers.size(), std::size_t{6});
        for (const QString& identifier : identifiers) {
            QVERIFY2(identifier.startsWith('{') && !QUuid::fromString(identifier).isNull(),
                     qPrintable(identifier));
        }
    }

    void windowRect_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("expected");
        // The offscreen screen: 800 x 600 at the origin.
        QTest::newRow("mainWindow") << "mainWindow" << QRect(40, 30, 720, 540);
        QTest::newRow("historyWindow") << "historyWindow" << QRect(160, 120, 480, 360);
        QTest::newRow("noteDialog") << "noteDialog" << QRect(320, 240, 160, 120);
        QTest::newRow("handRangeManipulationWindow3")
            << "handRangeManipulationWindow3" << QRect(80, 60, 640, 480);
        QTest::newRow("aboutDialog: corner at the centre")
            << "aboutDialog" << QRect(QPoint(400, 300), QPoint(399, 299));
        QTest::newRow("updateDialog: corner at 60 %")
            << "updateDialog" << QRect(QPoint(480, 360), QPoint(319, 239));
        QTest::newRow("unknown name: whole screen")
            << "handHistoryImportWindow" << QRect(0, 0, 800, 600);
    }
    void windowRect() {
        QFETCH(QString, name);
        QFETCH(QRect, expected);
        QWidget window;
        window.setObjectName(name);
        const auto& factors = settings::windowMarginFactors();
        const auto found = factors.find(name);
        const double factor = found != factors.end() ? found->second : 0.0;
        QCOMPARE(settings::windowRect(&window, factor, name), expected);

        settings::rememberWidgetAppearance(&window);
        QCOMPARE(window.pos(), expected.topLeft());
        if (expected.isValid()) QCOMPARE(window.size(), expected.size());
        QCOMPARE(settings::windowMarginFactors().count(name), std::size_t{1});
        // Only a window without margins opens maximised: its client area alone fills the
        // available area, so its frame would reach below the screen.
        const bool wholeArea = expected == QRect(0, 0, 800, 600);
        QCOMPARE(window.windowState().testFlag(Qt::WindowMaximized), wholeArea);
    }

    // A window without margins that has a stored rectangle on the screen opens with that
    // rectangle, not maximised; one whose stored rectangle lies off the screen opens maximised.
    void wholeAreaWindowsKeepAStoredRectangle() {
        storeValue(nativeFile, "handHistoryImportWindow/rect", QRect(10, 20, 300, 200));
        storeValue(nativeFile, "EVFEManipulationView/rect", QRect(700, 500, 300, 200));
        QWidget stored;
        stored.setObjectName("handHistoryImportWindow");
        settings::rememberWidgetAppearance(&stored);
        QCOMPARE(QRect(stored.pos(), stored.size()), QRect(10, 20, 300, 200));
        QVERIFY(!stored.windowState().testFlag(Qt::WindowMaximized));
        // A fixed-size window keeps its size.
        QWidget fixed;
        fixed.setObjectName("fixedSizeWindow");
        fixed.setFixedSize(200, 100);
        settings::rememberWidgetAppearance(&fixed);
        QVERIFY(!fixed.windowState().testFlag(Qt::WindowMaximized));
        QWidget offScreen;
        offScreen.setObjectName("EVFEManipulationView");
        settings::rememberWidgetAppearance(&offScreen);
        QVERIFY(offScreen.windowState().testFlag(Qt::WindowMaximized));
        // Shown, the maximised window's frame lies within the available area.
        offScreen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&offScreen));
        const QRect available = ui::geometryHelper::screenGeometry(&offScreen);
        QVERIFY2(available.contains(offScreen.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(offScreen.frameGeometry().x())
                                .arg(offScreen.frameGeometry().y())
                                .arg(offScreen.frameGeometry().width())
                                .arg(offScreen.frameGeometry().height())));
    }

    void storedRectangles_data() {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("on the screen") << QRect(10, 20, 300, 200) << QRect(10, 20, 300, 200);
        QTest::newRow("whole screen") << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600);
        QTest::newRow("partly off the screen")
            << QRect(700, 500, 200, 200) << QRect(40, 30, 720, 540);
        QTest::newRow("left of the screen") << QRect(-10, 0, 100, 100) << QRect(40, 30, 720, 540);
    }
    void storedRectangles() {
        QFETCH(QRect, stored);
        QFETCH(QRect, expected);
        storeValue(nativeFile, "mainWindow/rect", stored);
        QWidget window;
        window.setObjectName("mainWindow");
        QCOMPARE(settings::windowRect(&window, 0.05, "mainWindow"), expected);
    }

    void maximizedWindowOpensMaximized() {
        QWidget window;
        window.setObjectName("historyWindow");
        window.setGeometry(30, 40, 300, 200);
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.isMaximized());
        settings::memorizeWidgetAppearance(&window);
        QVERIFY(storedValue(nativeFile, "historyWindow/maximized").toBool());
        const QRect last = storedValue(nativeFile, "historyWindow/rect").toRect();
        QCOMPARE(last, QRect(window.pos(), window.size()));

        QWidget reopened;
        reopened.setObjectName("historyWindow");
        settings::rememberWidgetAppearance(&reopened);
        QVERIFY(reopened.windowState().testFlag(Qt::WindowMaximized));
        QCOMPARE(QRect(reopened.pos(), reopened.size()), last);
    }
};

CORVANE_QTEST_MAIN(SettingsHelperTest)
#include "settingsHelperTest.moc"
