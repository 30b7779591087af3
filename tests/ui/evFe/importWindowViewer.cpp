// Not a test: shows the hand-history import window for screenshots, with the given file's text
// pasted and, with --failed, after an import that failed.

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTextEdit>

#include "support/viewerMain.h"
#include "ui/view/evFe/handHistoryImporterWindow.h"

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(argc, argv, testSupport::ViewerSetup().StyledByViewer());
    ui::HandHistoryImporterWindow window;
    window.setWindowTitle(QStringLiteral("Hand history import"));
    window.resize(640, 480);
    const QStringList& arguments = app.arguments();
    if (arguments.size() > 1 && !arguments[1].startsWith("--")) {
        QFile file(arguments[1]);
        if (file.open(QIODevice::ReadOnly)) {
            window.findChild<QTextEdit*>()->setPlainText(QString::fromUtf8(file.readAll()));
        }
    }
    window.show();
    if (arguments.contains(QStringLiteral("--failed"))) {
        for (auto* button : window.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Import")) button->click();
        }
    }
    return app.exec();
}
