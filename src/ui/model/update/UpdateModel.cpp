#include "ui/model/update/UpdateModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <limits>

#include "globals/globals.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/networkHelper.h"
#include "ui/utility/settingsHelper.h"

namespace ui {

namespace {

// The longest period of the update timer, about 12 days. A coarse QTimer may stretch its interval
// by 5 % and counts its remaining time in int milliseconds, so the period stays well below
// INT_MAX.
constexpr qint64 longestPeriodMilliseconds = std::numeric_limits<int>::max() / 2;

// The update timer's period: seconds x 1000 in 64 bits, capped.
int timerMilliseconds(int seconds) {
    const qint64 milliseconds = static_cast<qint64>(std::max(seconds, 0)) * 1000;
    return static_cast<int>(std::min(milliseconds, longestPeriodMilliseconds));
}

QString connectionHint() {
    return QStringLiteral("\n") + UpdateModel::tr("Please check your Internet connection.");
}

}  // namespace

UpdateModel::UpdateModel(QString baseUrlText, bool beta, int interval, QObject* parent, int timeout)
    : QObject(parent),
      updateTimer(new QTimer(this)),
      intervalSeconds(interval),
      networkAccessManager(new QNetworkAccessManager(this)),
      baseUrl(std::move(baseUrlText)),
      betaMode(beta),
      statusMessage(tr("Initializing...")),
      timeoutTimer(new QTimer(this)),
      timeoutMilliseconds(timeout) {
    updateTimer->setSingleShot(false);
    updateTimer->setInterval(timerMilliseconds(intervalSeconds));
    connect(updateTimer, &QTimer::timeout, this, &UpdateModel::checkForUpdate);
    timeoutTimer->setSingleShot(true);
    if (!baseUrl.isEmpty() && baseUrl.endsWith(QLatin1Char('/'))) {
        baseUrl.chop(1);
    }
}

UpdateModel::~UpdateModel() {
    // A download still running is dropped; the save file is discarded, not committed.
    // Nothing is announced any more: the owner may be half destroyed already.
    blockSignals(true);
    networkAccessManager->disconnect(this);
    timeoutTimer->disconnect();
    delete networkAccessManager;  // aborts and deletes its replies while this object is whole
    networkAccessManager = nullptr;
    if (downloadFile) {
        downloadFile->cancelWriting();
    }
}

void UpdateModel::Start() {
    const auto [path, version] = settingsHelper::rememberDownloadedUpdate();
    if (!path.isEmpty() && QVersionNumber::compare(version, globals::version) > 0 &&
        QFileInfo(path).isFile()) {
        onlineVersion = version;
        statusMessage = tr("Download finished.");
        moveToState(Downloaded);
        return;
    }
    if (baseUrl.isEmpty()) {
        // No service to ask: announce the waiting state once, without a periodic check.
        statusMessage = tr("No update service is configured for this build.");
        state = Idle;
        emit stateChanged(Idle);
        return;
    }
    checkForUpdate();
}

QString UpdateModel::GetInstallerPath() const {
    const QString path = settingsHelper::rememberDownloadedUpdate().first;
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        return path;
    }
    return QString();
}

int UpdateModel::GetSecondsBeforeNextUpdateCheck() const {
    if (!updateTimer->isActive()) {
        return -1;
    }
    return updateTimer->remainingTime() / 1000;
}

void UpdateModel::moveToState(State newState) {
    if (state == Downloaded) {
        bytesReceived = -1;
        bytesTotal = -1;
    } else if (state == Idle) {
        updateTimer->stop();
    }
    state = newState;
    if (newState == Idle) {
        updateTimer->start();
    } else if (newState == Downloading) {
        startDownload();
    }
    emit stateChanged(newState);
}

void UpdateModel::rewireManager(void (UpdateModel::*finishedHandler)(QNetworkReply*)) {
    disconnect(networkAccessManager, nullptr, this, nullptr);
    connect(networkAccessManager, &QNetworkAccessManager::encrypted, this,
            &UpdateModel::verifyEncryption);
    connect(networkAccessManager, &QNetworkAccessManager::finished, this, finishedHandler);
}

void UpdateModel::checkForUpdate() {
    statusMessage = tr("Checking for updates...");
    moveToState(Checking);
    rewireManager(&UpdateModel::onUpdateCheckResponse);
    QString url = baseUrl + QStringLiteral("/api/corvane_version");
    if (betaMode) {
        url += QStringLiteral("_beta");
    }
    encrypted = false;
    QNetworkReply* reply = networkAccessManager->get(networkHelper::createSecureRequest(url));
    timeoutTimer->setInterval(timeoutMilliseconds);
    timeoutTimer->disconnect();
    connect(timeoutTimer, &QTimer::timeout, reply, &QNetworkReply::abort);
    timeoutTimer->start();
}

void UpdateModel::verifyEncryption(QNetworkReply* reply) {
    encrypted = networkHelper::verifyEncryption(reply);
}

QString UpdateModel::replyFailure(QNetworkReply* reply) {
    // The network layer reports an HTTP error status (404, 500) as a reply error too; an answer
    // with a status line is judged by its status, so that the code reaches the user.
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int statusCode = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    if (reply->error() != QNetworkReply::NoError && (statusCode == 0 || statusCode == 200)) {
        return tr("Reply has error: %1").arg(reply->errorString()) + connectionHint();
    }
    if (statusCode != 200) {
        return tr("Status code is %1").arg(statusCode) + connectionHint();
    }
    // The handshake signal does not come again for a reused connection, so the reply itself is
    // asked whether it travelled encrypted.
    verifyEncryption(reply);
    if (!encrypted) {
        return tr("Encryption invalid.");
    }
    return QString();
}

void UpdateModel::onUpdateCheckResponse(QNetworkReply* reply) {
    timeoutTimer->stop();
    timeoutTimer->disconnect();
    State next = Idle;
    const QString failure = replyFailure(reply);
    if (!failure.isEmpty()) {
        statusMessage = failure;
        emit networkFailure();
    } else {
        onlineVersion = QVersionNumber::fromString(QString::fromUtf8(reply->readAll()));
        if (QVersionNumber::compare(onlineVersion, globals::version) > 0) {
            next = Downloading;
        } else {
            statusMessage = tr("Everything up-to-date...");
        }
    }
    reply->deleteLater();
    moveToState(next);
}

QString UpdateModel::installerFilePath() const {
    return settingsHelper::writablePath() + QLatin1Char('/') + installerFilename;
}

void UpdateModel::startDownload() {
    statusMessage = tr("Starting download...");
    installerFilename = globals::macInstallerFilename;
    const QString path = installerFilePath();
    if (QFileInfo(path).isFile()) {
        QFile::remove(path);
    }
    // The body goes into a temporary file beside the target that becomes the installer only
    // when the whole reply has arrived without error.
    downloadFileError.clear();
    downloadFile = std::make_unique<QSaveFile>();
    fileSaving::open(*downloadFile, path, &downloadFileError);
    rewireManager(&UpdateModel::onFinishedDownload);
    encrypted = false;
    QNetworkReply* reply = networkAccessManager->get(
        networkHelper::createSecureRequest(settingsHelper::rememberOnlineInstallerPath(betaMode)));
    connect(reply, &QNetworkReply::downloadProgress, this, &UpdateModel::onDownloadProgressed);
    connect(reply, &QNetworkReply::readyRead, this, &UpdateModel::onDownloadReadyRead);
}

void UpdateModel::writeDownloadChunk(QNetworkReply* reply) {
    const QByteArray chunk = reply->readAll();
    if (!downloadFile || !downloadFileError.isEmpty() || chunk.isEmpty()) {
        return;
    }
    if (downloadFile->write(chunk) != chunk.size()) {
        downloadFileError = downloadFile->errorString();
    }
}

void UpdateModel::onDownloadReadyRead() {
    if (auto* reply = qobject_cast<QNetworkReply*>(sender())) {
        writeDownloadChunk(reply);
    }
}

void UpdateModel::onDownloadProgressed(qlonglong bytesDownloaded, qlonglong total) {
    statusMessage = tr("Downloading...");
    bytesReceived = bytesDownloaded;
    bytesTotal = total;
    emit updateDownloadProgressed(bytesDownloaded, total);
}

void UpdateModel::onFinishedDownload(QNetworkReply* reply) {
    State next = Idle;
    QString failure = replyFailure(reply);
    QString notSynced;
    if (failure.isEmpty()) {
        writeDownloadChunk(reply);
        if (downloadFileError.isEmpty() &&
            fileSaving::finish(*downloadFile, -1, &downloadFileError) ==
                fileSaving::Result::NotSynced) {
            // The installer is in place: only its folder's sync failed.
            notSynced = fileSaving::notSyncedText(QDir::toNativeSeparators(installerFilePath()),
                                                  downloadFileError);
            downloadFileError.clear();
        }
        if (!downloadFileError.isEmpty()) {
            failure = tr("Saving the download failed: %1").arg(downloadFileError);
        }
    }
    if (!failure.isEmpty()) {
        if (downloadFile) {
            downloadFile->cancelWriting();
        }
        statusMessage = failure;
        emit networkFailure();
    } else {
        statusMessage = tr("Download finished.");
        if (!notSynced.isEmpty()) statusMessage += QLatin1Char(' ') + notSynced;
        bytesReceived = bytesTotal;
        settingsHelper::memorizeDownloadedUpdate(installerFilePath(), onlineVersion);
        next = Downloaded;
    }
    downloadFile.reset();
    reply->deleteLater();
    moveToState(next);
}

}  // namespace ui
