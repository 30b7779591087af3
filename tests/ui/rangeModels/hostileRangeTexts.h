#pragma once

// Texts a user might type or paste into a range text field that the range syntax was not made
// for. Every range text input is checked against the same table.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace rangeTest {

// Row name and typed text.
inline std::vector<std::pair<const char*, QString>> hostileRangeTexts() {
    QString big;
    while (big.size() < (1 << 20)) big += QStringLiteral("AKs,QQ+,[25]7c2d[/25]x");
    return {
        {"empty", QString()},
        {"blanks", QString("   \t \n ")},
        {"1 MB", big},
        {"control characters and NUL",
         QString::fromLatin1(QByteArray("AA\0KK\x01\x1b[2J\x7f", 11))},
        {"non-ASCII", QString::fromUtf8("ÄA,K€K,😀QQ,ＡＡ")},
        {"weight above 100", QString("[150]AA[/150]")},
        {"negative weight", QString("[-5]AA[/-5]")},
        {"zero weight", QString("[0]AA[/0]")},
        {"unclosed tag", QString("[50]AA")},
        {"nested tags", QString("[50][25]AA[/25]KK[/50]")},
        {"150 %", QString("150%")},
        {"reversed band", QString("5%-2%")},
        {"weights outside 0 to 1", QString("AA:2,KK:-1")},
        {"commas", QString(",,,")},
    };
}

}  // namespace rangeTest
