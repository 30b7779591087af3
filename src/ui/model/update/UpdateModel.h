#pragma once

#include <QObject>
#include <QString>
#include <QVersionNumber>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class QTimer;

namespace ui {

// Asks the web service whether a newer version exists and, if so, downloads its installer into
// the application-data folder. A small state machine with status texts; everything runs on the
// GUI thread and at most one request is in flight.
class UpdateModel : public QObject {
    Q_OBJECT

public:
    enum State { Idle = 0, Checking = 1, Downloading = 2, Downloaded = 3 };
    Q_ENUM(State)

    static constexpr int defaultTimeoutMilliseconds = 30000;

    // Nothing runs before Start. One trailing "/" of the base address is removed; an empty base
    // means that this build has no update service, and no request is ever made.
    UpdateModel(QString baseUrl, bool betaMode, int intervalSeconds, QObject* parent = nullptr,
                int timeoutMilliseconds = defaultTimeoutMilliseconds);
    ~UpdateModel() override;

    void Start();

    State GetState() const { return state; }
    const QString& GetStatusMessage() const { return statusMessage; }
    // The recorded downloaded installer when a file exists there, else empty.
    QString GetInstallerPath() const;
    // Whole seconds until the next periodic check; -1 while no check is scheduled.
    int GetSecondsBeforeNextUpdateCheck() const;

signals:
    void networkFailure();
    void updateDownloadProgressed(qlonglong currentSize, qlonglong totalSize);
    void stateChanged(ui::UpdateModel::State state);

private slots:
    void checkForUpdate();
    void verifyEncryption(QNetworkReply* reply);
    void onUpdateCheckResponse(QNetworkReply* reply);
    void onDownloadProgressed(qlonglong bytesDownloaded, qlonglong bytesTotal);
    void onDownloadReadyRead();
    void onFinishedDownload(QNetworkReply* reply);

private:
    void startDownload();
    void moveToState(State newState);
    void rewireManager(void (UpdateModel::*finishedHandler)(QNetworkReply*));
    // The failure text of a reply, or empty when it is a sound 200 answer over TLS.
    QString replyFailure(QNetworkReply* reply);
    void writeDownloadChunk(QNetworkReply* reply);
    QString installerFilePath() const;

    State state = Idle;
    QTimer* updateTimer;
    int intervalSeconds;
    QNetworkAccessManager* networkAccessManager;
    bool encrypted = false;
    QString baseUrl;
    bool betaMode;
    QString installerFilename;
    qint64 bytesReceived = -1;
    qint64 bytesTotal = -1;
    QString statusMessage;
    QTimer* timeoutTimer;
    int timeoutMilliseconds;
    QVersionNumber onlineVersion{0};
    std::unique_ptr<QSaveFile> downloadFile;
    QString downloadFileError;
};

}  // namespace ui
