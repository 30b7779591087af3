#include <QApplication>

#include "main/startup.h"

int main(int argc, char* argv[]) {
    // Both attributes must be set before the application object exists.
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QApplication application(argc, argv);
    return startup::run(application);
}
