/*
 * Turns the plain build values into Qt constants. A null website base leaves the addresses derived
 * from it empty too.
 */
#include "globals/globals.h"

#include "globals/buildInfo.h"

namespace globals {

namespace {

// Without a base the result is empty, not a bare path such as "/download/release_notes" that would
// look usable.
QString onWebsite(const char* path) {
    const QString base = QString::fromUtf8(buildInfo::websiteBaseText);
    return base.isEmpty() ? QString() : base + QString::fromUtf8(path);
}

}  // namespace

// The extern declarations in the included header give these constants external linkage.
const QVersionNumber version(buildInfo::versionMajor, buildInfo::versionMinor,
                             buildInfo::versionPatch);
const QString revision = QString::fromLatin1(buildInfo::revisionText);
const QString cardImagePath = QStringLiteral(":/resources/cards/");
const QString websiteUrl = QString::fromUtf8(buildInfo::websiteBaseText);
const QString macDownloadUrl = onWebsite("/download/corvane2mac");
const QString macBetaDownloadUrl = onWebsite("/download/corvane2mac_beta");
const QString releaseNotesUrl = onWebsite("/download/release_notes");
const QString macInstallerFilename = QStringLiteral("CorvaneInstaller.dmg");
const QString windowsInstallerFilename = QStringLiteral("CorvaneSetup.exe");

}  // namespace globals
