#pragma once

// What the update tests share: the service's paths the loopback server answers, and where the
// program keeps a downloaded installer.

#include <QString>

#include "globals/globals.h"
#include "ui/utility/settingsHelper.h"

namespace testSupport {

inline const QString versionPath = QStringLiteral("/api/corvane_version");
inline const QString installerPath = QStringLiteral("/download/installer");

inline QString storedInstallerFile() {
    return ui::settingsHelper::writablePath() + QStringLiteral("/") + globals::macInstallerFilename;
}

}  // namespace testSupport
