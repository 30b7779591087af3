#pragma once

// The start that the viewer programs (a window, dialog or scene shown with sample data, to be
// looked at) share: settings and files in folders of their own, the application object, and the
// colour mode the arguments ask for (--dark: dark, else light), remembered in the settings as the
// program remembers the user's choice and applied to the style.

#include <QApplication>
#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include "support/colourMode.h"
#include "support/isolatedFolders.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"

namespace testSupport {

// What a viewer asks of its start besides the default (the whole style of --dark or light).
struct ViewerSetup {
    // How the colour mode of the arguments is used once the application exists.
    enum class Style {
        Whole,        // useColourMode
        PaletteOnly,  // remembered, and only the palette applied
        ByViewer,     // not at all: the viewer does what it needs itself
    };

    // The program's display name (window titles).
    ViewerSetup& ProgramDisplayName() { return DisplayName(QStringLiteral("Corvane2")); }
    ViewerSetup& DisplayName(const QString& name) {
        displayName = name;
        return *this;
    }
    ViewerSetup& ApplicationName(const QString& name) {
        applicationName = name;
        return *this;
    }
    // High-DPI scaling and pixmaps.
    ViewerSetup& HighDpi() {
        highDpi = true;
        return *this;
    }
    // Qt Quick's software renderer: no OpenGL needed on a virtual display.
    ViewerSetup& SoftwareQuick() {
        softwareQuick = true;
        return *this;
    }
    ViewerSetup& PaletteOnly() {
        style = Style::PaletteOnly;
        return *this;
    }
    ViewerSetup& StyledByViewer() {
        style = Style::ByViewer;
        return *this;
    }

    QString displayName;
    QString applicationName;
    bool highDpi = false;
    bool softwareQuick = false;
    Style style = Style::Whole;
};

// A viewer's main starts with one of these (in place of its QApplication) and ends with exec().
class ViewerApplication {
public:
    ViewerApplication(int& argc, char** argv, const ViewerSetup& setup = {})
        : application(beforeApplication(argc, setup), argv), args(QApplication::arguments()) {
        if (!setup.displayName.isEmpty())
            QApplication::setApplicationDisplayName(setup.displayName);
        if (!setup.applicationName.isEmpty())
            QApplication::setApplicationName(setup.applicationName);
        switch (setup.style) {
            case ViewerSetup::Style::Whole:
                useColourMode(dark());
                break;
            case ViewerSetup::Style::PaletteOnly:
                ui::settingsHelper::memorizeDarkMode(dark());
                ui::styleHelper::applyPalette(dark() ? ui::styleHelper::Dark
                                                     : ui::styleHelper::Light);
                break;
            case ViewerSetup::Style::ByViewer:
                break;
        }
    }

    const QStringList& arguments() const { return args; }
    bool has(const char* option) const { return args.contains(QLatin1String(option)); }
    // The arguments ask for the dark colour mode.
    bool dark() const { return has("--dark"); }
    int exec() { return QApplication::exec(); }
    QApplication& qApplication() { return application; }

private:
    // What Qt reads only before the application object exists.
    static int& beforeApplication(int& argc, const ViewerSetup& setup) {
        if (setup.softwareQuick) qputenv("QT_QUICK_BACKEND", "software");
        if (setup.highDpi) {
            QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
            QApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
        }
        return argc;
    }

    IsolatedFolders isolatedFolders;  // first: before the application and any settings store
    QApplication application;
    QStringList args;
};

}  // namespace testSupport
