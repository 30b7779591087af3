#pragma once

#include <QDialog>
#include <QString>

#include "ui/model/update/UpdateModel.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace ui {

// Shows the main update model live: status, download progress, the countdown to the next check,
// and "Update now" once an installer is ready. Observes the model, never changes it.
class UpdateDialog : public QDialog {
    Q_OBJECT

public:
    explicit UpdateDialog(UpdateModel& updateModel, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onUpdateDownloadProgressed(qlonglong bytesDownloaded, qlonglong bytesTotal);
    void reactToStateChange(ui::UpdateModel::State state);
    void updateNow();

private:
    void refresh();

    QProgressBar* progressBar;
    QLabel* downloadLabel;
    QLabel* statusLabel;
    QPushButton* updateNowButton;
    QPushButton* closeButton;
    UpdateModel& updateModel;
    QString installerPath;
    QLabel* countdownLabel;
    QTimer* refreshTimer;
};

}  // namespace ui
