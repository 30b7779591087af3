/*
 * Pins the program's global constants to exact literals and checks the bit counter against a slow
 * reference. The version, file names and resource prefix are compared with fixed texts, so
 * changing one of them in the program means changing it here too. The service addresses are
 * checked relative to the website base, so the test suits builds with and without one.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "globals/globals.h"

namespace {

TEST(GlobalsTest, VersionIsThreeSegmentsFromTheProjectVersion) {
    EXPECT_EQ(globals::version.toString(), QStringLiteral("2.3.1"));
    EXPECT_EQ(globals::version.segmentCount(), 3);
    // The update check compares the service's text with it: equal means no update.
    EXPECT_EQ(QVersionNumber::compare(globals::version, QVersionNumber::fromString("2.3.1")), 0);
}

TEST(GlobalsTest, RevisionIsFortyHexDigits) {
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9a-f]{40}$")).match(globals::revision).hasMatch())
        << globals::revision.toStdString();
}

TEST(GlobalsTest, FixedTexts) {
    EXPECT_EQ(globals::cardImagePath, QStringLiteral(":/resources/cards/"));
    EXPECT_EQ(globals::macInstallerFilename, QStringLiteral("CorvaneInstaller.dmg"));
    EXPECT_EQ(globals::windowsInstallerFilename, QStringLiteral("CorvaneSetup.exe"));
}

TEST(GlobalsTest, ServiceAddressesFollowTheWebsiteBase) {
    if (globals::websiteUrl.isEmpty()) {
        // A build without service has no addresses to call.
        EXPECT_TRUE(globals::macDownloadUrl.isEmpty());
        EXPECT_TRUE(globals::macBetaDownloadUrl.isEmpty());
        EXPECT_TRUE(globals::releaseNotesUrl.isEmpty());
        // With an empty base the concatenations below would give "/download/..." instead of the
        // empty texts expected here.
        return;
    }
    // The paths below begin with a slash, so a base ending in one would double it.
    EXPECT_FALSE(globals::websiteUrl.endsWith('/'));
    EXPECT_EQ(globals::macDownloadUrl, globals::websiteUrl + "/download/corvane2mac");
    EXPECT_EQ(globals::macBetaDownloadUrl, globals::websiteUrl + "/download/corvane2mac_beta");
    EXPECT_EQ(globals::releaseNotesUrl, globals::websiteUrl + "/download/release_notes");
}

// Against a bit-by-bit count.
TEST(GlobalsTest, NumberOfSetBitsAgreesWithCountingBitByBit) {
    EXPECT_EQ(globals::numberOfSetBits(0), 0);
    EXPECT_EQ(globals::numberOfSetBits(-1), 32);
    EXPECT_EQ(globals::numberOfSetBits(0x000F), 4);
    EXPECT_EQ(globals::numberOfSetBits(0x1FFF), 13);
    unsigned int value = 0x9E3779B9u;
    for (int i = 0; i < 1000; ++i) {
        value = value * 1664525u + 1013904223u;
        int expected = 0;
        for (int bit = 0; bit < 32; ++bit) expected += (value >> bit) & 1u;
        // The cast keeps the bit pattern, so values above 0x7FFFFFFF arrive as negative ints.
        EXPECT_EQ(globals::numberOfSetBits(static_cast<int>(value)), expected);
    }
}

}  // namespace
