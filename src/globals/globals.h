#pragma once

// Build constants read across the application. They are built before main runs and never
// change. The population count globals::numberOfSetBits lives in backend/algorithms.

#include <QString>
#include <QVersionNumber>

#include "backend/algorithms/bitAlgorithms.h"

namespace globals {

// The application version (three segments).
extern const QVersionNumber version;
// The source revision of the build, 40 hexadecimal digits.
extern const QString revision;
// Resource folder of the card images, with the closing slash.
extern const QString cardImagePath;
// Scheme and host of the web site, without path or closing slash; empty when this build has no
// update service.
extern const QString websiteUrl;
// Download addresses of the macOS installer (release and beta) and of the release notes; built
// on websiteUrl, so empty when it is empty.
extern const QString macDownloadUrl;
extern const QString macBetaDownloadUrl;
extern const QString releaseNotesUrl;
// File names of the downloaded installers.
extern const QString macInstallerFilename;
extern const QString windowsInstallerFilename;

}  // namespace globals
