#pragma once

#include <QDialog>
#include <QNetworkAccessManager>

class QNetworkReply;
class QTextEdit;

namespace ui {

// Fetches the release notes of the running version from the web service and shows them as HTML;
// a successful display records the version as the last one shown. Sends its one request from the
// constructor.
class ReleaseNotesDialog : public QDialog {
    Q_OBJECT

public:
    explicit ReleaseNotesDialog(QWidget* parent = nullptr);

    // The start-up's offer of a newer version's notes: with an update service, a dialog that asks
    // for the notes and opens itself (modal, deleted on close) only once they arrived; a failure
    // deletes it without a word. Without a service there is nothing to fetch: null.
    static ReleaseNotesDialog* fetchAndOpenWhenReady();

    // The address asked for: the service's base address, "/download/release_notes/" and the
    // running version; empty when this build has no service.
    static QString releaseNotesUrl();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ReleaseNotesDialog(QWidget* parent, bool quietUntilShown);

    void verifyEncryption(QNetworkReply* reply);
    void onReleaseNotesReply(QNetworkReply* reply);

    QNetworkAccessManager networkAccessManager;
    bool encrypted = false;
    bool quietUntilShown = false;  // opened by the start-up: shown only with the notes
    QTextEdit* textView;
};

}  // namespace ui
