/*
 * Builds a dialog that mirrors an UpdateModel in two ways. The model's signals drive state
 * changes, progress figures and failure texts, while a timer keeps rereading the status, the state
 * and the seconds left, so the countdown moves between signals. The path to the installer is
 * copied from the model when a download is complete, and the button that uses it can be clicked in
 * that state alone. The model is held by reference and has to outlive the dialog.
 */
#include "ui/view/update/UpdateDialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

#include "ui/utility/settingsHelper.h"
#include "ui/utility/updateHelper.h"
#include "ui/view/update/dialogHeader.h"

namespace ui {

namespace {

// One megabyte is 1048576 bytes here, shown with one decimal: 1572864 bytes give "1.5".
QString megabytes(qlonglong bytes) {
    return QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 1);
}

}  // namespace

UpdateDialog::UpdateDialog(UpdateModel& model, QWidget* parent)
    : QDialog(parent), updateModel(model) {
    setObjectName(QStringLiteral("updateDialog"));
    setWindowTitle(tr("Update"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(dialogHeader::create(false, this), 0);

    auto* body = new QVBoxLayout();
    body->setContentsMargins(12, 6, 12, 6);
    body->setSpacing(0);
    progressBar = new QProgressBar(this);
    downloadLabel = new QLabel(this);
    downloadLabel->setObjectName(QStringLiteral("downloadLabel"));
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setWordWrap(true);
    countdownLabel = new QLabel(this);
    countdownLabel->setObjectName(QStringLiteral("countdownLabel"));
    countdownLabel->setStyleSheet(QStringLiteral("color:#777;"));
    body->addWidget(progressBar, 0);
    body->addWidget(downloadLabel, 0);
    body->addWidget(statusLabel, 0);
    body->addWidget(countdownLabel, 0);
    body->addStretch(1);
    // The fixed-size dialog would otherwise shrink to its shortest texts.
    statusLabel->setMinimumWidth(420);
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(12, 6, 12, 12);
    // The blank stretch of 8 against 2 and 2 for the buttons keeps both at the right edge.
    buttons->addStretch(8);
    updateNowButton = new QPushButton(tr("Update now"), this);
    updateNowButton->setObjectName(QStringLiteral("updateNowButton"));
    closeButton = new QPushButton(tr("Close"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    buttons->addWidget(updateNowButton, 2);
    buttons->addWidget(closeButton, 2);
    layout->addLayout(buttons, 0);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    settingsHelper::rememberWidgetAppearance(this);
    connect(&updateModel, &UpdateModel::updateDownloadProgressed, this,
            &UpdateDialog::onUpdateDownloadProgressed);
    // A failure changes the text only; bar and button wait for stateChanged. Passing this as
    // context ends the connection with the dialog, so the lambda cannot run on a destroyed one.
    connect(&updateModel, &UpdateModel::networkFailure, this,
            [this] { statusLabel->setText(updateModel.GetStatusMessage()); });
    connect(&updateModel, &UpdateModel::stateChanged, this, &UpdateDialog::reactToStateChange);
    connect(updateNowButton, &QPushButton::clicked, this, &UpdateDialog::updateNow);

    // Signals report later changes only, so the state the model is already in is applied by hand.
    // Opened after a finished download, the dialog gets its path and enabled button from this
    // call. It writes to the labels, bar and button, so they must exist by now.
    reactToStateChange(updateModel.GetState());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    refreshTimer = new QTimer(this);
    refreshTimer->setInterval(20);
    connect(refreshTimer, &QTimer::timeout, this, &UpdateDialog::refresh);
    refreshTimer->start();
}

// The Close button calls QDialog::close, which also arrives here, so that way out stores the
// appearance too.
void UpdateDialog::closeEvent(QCloseEvent* event) {
    settingsHelper::memorizeWidgetAppearance(this);
    event->accept();
}

void UpdateDialog::reactToStateChange(UpdateModel::State state) {
    // Off for every state at first; only Downloaded turns it on again below.
    updateNowButton->setEnabled(false);
    statusLabel->setText(updateModel.GetStatusMessage());
    switch (state) {
        case UpdateModel::Idle:
            // No request runs: an empty bar (a range of 0 to 0 would be the busy indicator).
            downloadLabel->clear();
            progressBar->setRange(0, 1);
            progressBar->reset();
            break;
        case UpdateModel::Checking:
        case UpdateModel::Downloading:
            // The bar keeps what it shows; during a download onUpdateDownloadProgressed moves it.
            break;
        case UpdateModel::Downloaded:
            // The path is stored before the button is enabled, because updateNow passes on
            // whatever installerPath holds.
            installerPath = updateModel.GetInstallerPath();
            progressBar->setMaximum(1);
            progressBar->setValue(1);
            updateNowButton->setEnabled(true);
            break;
    }
}

void UpdateDialog::onUpdateDownloadProgressed(qlonglong received, qlonglong total) {
    // The bar counts in int: beyond 2 GiB it counts kibibytes.
    const qlonglong scale = total > std::numeric_limits<int>::max() ? 1024 : 1;
    // Both values are divided by the same scale, so the proportion holds: a total of 3221225472
    // bytes exceeds the int limit and becomes a maximum of 3145728.
    progressBar->setMaximum(static_cast<int>(total / scale));
    progressBar->setValue(static_cast<int>(received / scale));
    // Paints at once instead of waiting for the event loop to get to it.
    progressBar->repaint();
    downloadLabel->setText(
        tr("Downloaded: %1 MB / %2 MB").arg(megabytes(received), megabytes(total)));
}

void UpdateDialog::refresh() {
    const int seconds = updateModel.GetSecondsBeforeNextUpdateCheck();
    statusLabel->setText(updateModel.GetStatusMessage());
    const UpdateModel::State state = updateModel.GetState();
    // In these two states the last progress text must survive, since this runs every 20 ms and
    // would wipe it.
    if (state != UpdateModel::Downloading && state != UpdateModel::Downloaded) {
        downloadLabel->clear();
    }
    // The model's -1 stands for no countdown, so the label is left empty.
    if (seconds == -1) {
        countdownLabel->clear();
        return;
    }
    countdownLabel->setText(tr("Checking for updates again in %1 seconds...").arg(seconds));
    countdownLabel->setVisible(true);
}

void UpdateDialog::updateNow() {
    updateHelper::updateNow(installerPath, updateHelper::CloseAllWindows);
}

}  // namespace ui
