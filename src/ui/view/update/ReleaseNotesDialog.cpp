/*
 * Fetches the release notes of the running version and shows them in a read-only text view. The
 * constructor builds the widgets, connects the network signals and starts the request;
 * onReleaseNotesReply then fills the view or deals with the failure. In quiet mode the dialog
 * opens only once notes have arrived and otherwise deletes itself without a message; in normal
 * mode the user is warned.
 */
#include "ui/view/update/ReleaseNotesDialog.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "globals/globals.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/logging.h"
#include "ui/utility/networkHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/updateHelper.h"
#include "ui/view/update/dialogHeader.h"

namespace ui {

QString ReleaseNotesDialog::releaseNotesUrl() {
    QString base = settingsHelper::rememberBaseUrl();
    if (base.isEmpty()) {
        return QString();
    }
    // One trailing slash is cut because the path added below begins with one.
    if (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    return base + QStringLiteral("/download/release_notes/") + globals::version.toString();
}

// Returns null when no base URL is set. Otherwise the dialog manages its own lifetime: it goes
// when closed or when the fetch fails, so a caller that keeps the pointer must expect it to become
// invalid.
ReleaseNotesDialog* ReleaseNotesDialog::fetchAndOpenWhenReady() {
    if (releaseNotesUrl().isEmpty()) {
        return nullptr;
    }
    auto* dialog = new ReleaseNotesDialog(nullptr, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

ReleaseNotesDialog::ReleaseNotesDialog(QWidget* parent) : ReleaseNotesDialog(parent, false) {}

ReleaseNotesDialog::ReleaseNotesDialog(QWidget* parent, bool quietUntilShown)
    : QDialog(parent), quietUntilShown(quietUntilShown) {
    networkAccessManager.setStrictTransportSecurityEnabled(true);
    setObjectName(QStringLiteral("releaseNotesDialog"));
    setWindowTitle(tr("Release notes"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(dialogHeader::create(true, this), 0);

    auto* body = new QVBoxLayout();
    body->setContentsMargins(12, 6, 12, 6);
    body->addWidget(new QLabel(tr("Latest release notes"), this), 0);
    textView = new QTextEdit(this);
    textView->setObjectName(QStringLiteral("textView"));
    textView->setReadOnly(true);
    body->addWidget(textView, 1);
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(12, 6, 12, 12);
    // Stretch 8 against 2 gives the button about a fifth of the row.
    buttons->addStretch(8);
    auto* closeButton = new QPushButton(tr("Close"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    buttons->addWidget(closeButton, 2);
    layout->addLayout(buttons, 0);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    settingsHelper::rememberWidgetAppearance(this);
    // Both signals are connected before the request is sent at the end of the constructor.
    connect(&networkAccessManager, &QNetworkAccessManager::encrypted, this,
            &ReleaseNotesDialog::verifyEncryption);
    connect(&networkAccessManager, &QNetworkAccessManager::finished, this,
            &ReleaseNotesDialog::onReleaseNotesReply);

    const QString url = releaseNotesUrl();
    // Only a dialog made directly gets here, since fetchAndOpenWhenReady has already turned an
    // empty URL away. No request is sent, so no reply will replace this text.
    if (url.isEmpty()) {
        textView->setPlainText(tr("No update service is configured for this build."));
        return;
    }
    networkAccessManager.get(networkHelper::createSecureRequest(url));
}

void ReleaseNotesDialog::closeEvent(QCloseEvent* event) {
    settingsHelper::memorizeWidgetAppearance(this);
    event->accept();
}

void ReleaseNotesDialog::verifyEncryption(QNetworkReply* reply) {
    // This value serves the log; onReleaseNotesReply sets the flag again before it relies on it.
    encrypted = networkHelper::verifyEncryption(reply);
    qCDebug(lcUpdate) << "release notes: connection encrypted" << encrypted;
}

void ReleaseNotesDialog::onReleaseNotesReply(QNetworkReply* reply) {
    // Judged by the reply itself: a reused connection reports no new handshake.
    encrypted = networkHelper::verifyEncryption(reply);
    // Without an HTTP status the attribute is invalid and toInt gives 0, which fails the test for
    // 200.
    const int statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (encrypted && reply->error() == QNetworkReply::NoError && statusCode == 200) {
        QByteArray body = reply->readAll();
        // The text ends at the first zero byte: with one at index 3, only the first 3 bytes are
        // shown.
        const int nul = body.indexOf('\0');
        if (nul >= 0) {
            body.truncate(nul);
        }
        textView->setHtml(QString::fromUtf8(body));
        // The version is recorded only after its notes were received, so a failed fetch leaves the
        // stored value as it was.
        settingsHelper::memorizeLastShownReleaseNotesVersionNumber(globals::version);
        if (quietUntilShown) {
            // open() returns at once, so this handler does not wait for the user.
            open();
        }
        return;
    }
    // Deleted later because the reply is still in use by the signal that called this slot.
    reply->deleteLater();
    if (quietUntilShown) {
        // A quiet dialog was never shown, so no closing by the user would trigger
        // WA_DeleteOnClose; it has to be deleted here.
        deleteLater();
        return;
    }
    dialogHelper::warning(this, tr("No Connection"),
                          tr("Please make sure that Corvane has connection to the internet. If "
                             "the connection is stable, please try again later. If it will not "
                             "work, please contact ") +
                              updateHelper::supportEmail +
                              tr(". We apologize for the inconvenience."));
}

}  // namespace ui
