/*
 * Shows a frameless splash dialog during the update check and ends with a result code that tells
 * the caller how to go on. The constructor builds the window, creates the update model and queues
 * its start; from then on the model's signals drive the dialog. Code 1 means the user agreed to
 * install a downloaded update, whose path GetUpdateFilepath returns, and 2 means an ordinary
 * start. A network failure shows a warning before the dialog ends. Once finished is set, later
 * signals are ignored.
 */
#include "ui/view/splash/SplashScreen.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSvgWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "globals/globals.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"

namespace ui {

namespace {

// An empty label is as high as a line of text in the current font, so it serves as vertical
// spacing that follows the font size.
QLabel* emptyLine(QWidget* parent) {
    return new QLabel(QString(), parent);
}

}  // namespace

SplashScreen::SplashScreen(QWidget* parent) : QDialog(parent) {
    // The splash font comes from the resources when the build found it; otherwise the default.
    const int fontId =
        QFontDatabase::addApplicationFont(QStringLiteral(":/Resources/fonts/Roboto-Light.ttf"));
    // addApplicationFont returns -1 when it cannot load the file, and the list then stays empty.
    const QStringList families =
        fontId >= 0 ? QFontDatabase::applicationFontFamilies(fontId) : QStringList();
    if (!families.isEmpty()) {
        setFont(QFont(families.first()));
    }
    setObjectName(QStringLiteral("splashScreen"));
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Together with the fully transparent style sheet colour this leaves just the inner box
    // visible.
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(
        QStringLiteral("QDialog, #splashScreen {background-color:rgba(255,255,255,0%);}"));

    auto* windowLayout = new QVBoxLayout(this);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("box"));
    box->setStyleSheet(QStringLiteral(
        "#box {border-style: solid; border-color:#f9f9f9; background-color: #222;}"));
    box->setAttribute(Qt::WA_StyledBackground);
    windowLayout->addWidget(box);
    resize(614, 379);

    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setSpacing(0);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    // Makes a new widget on each call, since the same bar is needed at the top and at the bottom
    // of the box and a widget can sit in a layout once.
    const auto orangeBar = [box] {
        auto* bar = new QWidget(box);
        bar->setStyleSheet(
            QStringLiteral("background-color:%1;").arg(styleHelper::accentColour().name()));
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setFixedHeight(3);
        return bar;
    };
    boxLayout->addWidget(orangeBar());
    boxLayout->addWidget(emptyLine(box));
    boxLayout->addWidget(emptyLine(box));

    auto* logoContainer = new QWidget(box);
    auto* logoLayout = new QHBoxLayout(logoContainer);
    logoLayout->setContentsMargins(0, 0, 0, 0);
    auto* logo =
        new QSvgWidget(QStringLiteral(":/resources/bigLogoWithoutSubtitle.svg"), logoContainer);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFixedSize(249, 249);
    logoLayout->addWidget(logo, 0, Qt::AlignCenter);
    boxLayout->addWidget(logoContainer);

    auto* productLine = new QLabel(
        QStringLiteral("<span style='color:#aaa;'>Corvane</span><span style='color:#aaa;'>") +
            globals::version.toString() + QStringLiteral("</span>"),
        box);
    productLine->setObjectName(QStringLiteral("productLine"));
    productLine->setTextFormat(Qt::RichText);
    productLine->setAlignment(Qt::AlignCenter);
    boxLayout->addWidget(productLine);
    boxLayout->addWidget(emptyLine(box));

    statusLabel = new QLabel(box);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setAlignment(Qt::AlignCenter);
    statusLabel->setStyleSheet(QStringLiteral("color:#eee;font-size:18px;"));
    boxLayout->addWidget(statusLabel);
    for (int i = 0; i < 3; ++i) {
        boxLayout->addWidget(emptyLine(box));
    }
    boxLayout->addWidget(orangeBar());

    statusLabel->setText(tr("Searching for Updates..."));

    // Owned by the dialog as its parent, so it lives as long as the splash and GetUpdateFilepath
    // still works after the dialog has ended.
    updateModel = new UpdateModel(settingsHelper::rememberBaseUrl(),
                                  settingsHelper::rememberBetaMode(), 120, this);
    connect(updateModel, &UpdateModel::networkFailure, this,
            &SplashScreen::onUpdateModelNetworkFailure);
    connect(updateModel, &UpdateModel::stateChanged, this, &SplashScreen::onUpdateModelStateChange);
    // The zero timer delays the start until the event loop runs. Both signals are connected by
    // then, and a result reported straight from Start cannot arrive while the constructor is still
    // at work.
    QTimer::singleShot(0, updateModel, &UpdateModel::Start);
}

QString SplashScreen::GetUpdateFilepath() const {
    return updateModel != nullptr ? updateModel->GetInstallerPath() : QString();
}

// resultCode must be set before this call, because done passes it on as the dialog's result. The
// flag goes up first so that signals arriving during done are ignored.
void SplashScreen::finish() {
    finished = true;
    done(resultCode);
}

// Any state but Checking ends the splash. Downloaded asks the user first: Ok gives 1, while Cancel
// falls through to the ordinary start with 2, as do the remaining states.
void SplashScreen::onUpdateModelStateChange(UpdateModel::State state) {
    if (state == UpdateModel::Checking || finished) {
        return;
    }
    if (state == UpdateModel::Downloaded) {
        QMessageBox question(QMessageBox::Information, tr("Update available"),
                             tr("An update is available and already downloaded. Press Ok to "
                                "install it (this should only take one moment)."),
                             QMessageBox::Ok | QMessageBox::Cancel);
        // The splash stays on top of other windows, so the question needs the same flag to avoid
        // being hidden behind it.
        question.setWindowFlags(Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
        question.raise();
        if (question.exec() == QMessageBox::Ok) {
            resultCode = 1;
            finish();
            // Leaves before the ordinary start step, which would overwrite the code with 2.
            return;
        }
    }
    setNewNonUpdateStep();
    finish();
}

void SplashScreen::setNewNonUpdateStep() {
    statusLabel->setText(tr("Starting..."));
    // Lets the label repaint now, because the sleep that follows blocks the GUI thread for one
    // second and the new text would not show during it.
    QApplication::processEvents();
    QThread::msleep(1000);
    resultCode = 2;
}

// Names the website in the warning, or the update base address if no website is set, so that the
// user has somewhere to get the update by hand.
void SplashScreen::onUpdateModelNetworkFailure() {
    if (finished) {
        return;
    }
    QString site = globals::websiteUrl;
    if (site.isEmpty()) {
        site = settingsHelper::rememberBaseUrl();
    }
    dialogHelper::raisedWarning(
        tr("Update Check Failed"),
        tr("Check for updates failed. Please make sure that this software has sufficient "
           "permissions to access the internet. Otherwise, checks for updates cannot be "
           "performed. Alternatively, you can get the newest update by starting the updater "
           "yourself or download it at ") +
            site + QStringLiteral(".\n") +
            tr("Error message: %1").arg(updateModel->GetStatusMessage()));
    finish();
}

}  // namespace ui
