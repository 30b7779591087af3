/*
 * Names the cells of the hand matrix and shortens or escapes texts for display. The index overload
 * splits its index and defers to the row and column one; menuName chains elidedName and
 * escapeMnemonic.
 */
#include "ui/utility/labelHelper.h"

namespace ui::utility::labelHelper {

namespace {

const QString& ranks() {
    static const QString kRanks = QStringLiteral("AKQJT98765432");
    return kRanks;
}

}  // namespace

QString getHandIndexLabel(int row, int column) {
    if (row < 0 || row > 12 || column < 0 || column > 12) {
        return {};
    }
    const QString& rank = ranks();
    // The smaller index is the higher rank and comes first: row 1, column 0 gives "AKo", row 0,
    // column 1 "AKs".
    if (column < row) {
        return QString(rank[column]) + rank[row] + QLatin1Char('o');
    }
    if (row < column) {
        return QString(rank[row]) + rank[column] + QLatin1Char('s');
    }
    return QString(rank[row]) + rank[row];
}

QString getHandIndexLabel(int index) {
    if (index < 0 || index > 168) {
        return {};
    }
    return getHandIndexLabel(index / 13, index % 13);
}

QString elidedText(const QString& text, int maxCharacters) {
    // Below 3 there is no room for a character on each side of the ellipsis.
    if (text.size() <= maxCharacters || maxCharacters < 3) {
        return text;
    }
    const QChar ellipsis(0x2026);
    // For 24 this gives head 11, tail 12.
    int head = (maxCharacters - 1) / 2;
    int tail = maxCharacters - 1 - head;
    // A character outside the basic plane is never cut in half.
    if (text.at(head - 1).isHighSurrogate()) --head;
    if (text.at(text.size() - tail).isLowSurrogate()) --tail;
    return text.left(head) + ellipsis + text.right(tail);
}

QString elidedName(const QString& name) {
    return elidedText(name, shownNameLength);
}

QString menuName(const QString& name) {
    // Escaping comes last, so the cut never splits a doubled "&".
    return escapeMnemonic(elidedName(name));
}

QString escapeMnemonic(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace ui::utility::labelHelper
