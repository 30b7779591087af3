#pragma once

#include <QPixmap>
#include <QString>
#include <array>

namespace ui {

// Renders the card images once per card width and composes strips of cards from them: boards
// next to the data of the equity graph, the board-hit view and the history list. Each piece of
// two characters of a card text is a card (upper-case rank from "23456789TJQKA", suit from
// "dhsc") or RANDOM_CARD; a piece that is neither leaves its place empty. The pixmaps have a
// device pixel ratio of 1. GUI thread only.
class CardFactory {
public:
    // Stands for a random card inside a card text.
    static const QString RANDOM_CARD;  // "rn"

    CardFactory();

    // The cards of the text side by side (horizontal) or one above the other, `width` pixels
    // wide and width * 56 / 40 high, `horizontalSpacing` and `verticalSpacing` pixels around and
    // between them (-1: width / 10).
    QPixmap CreateCardsPixmap(const QString& cards, int width, bool horizontal,
                              int horizontalSpacing, int verticalSpacing);
    // Cards 40 pixels wide, side by side, 4 pixels around and between them.
    QPixmap CreateStandardCardsPixmap(const QString& cards);

    // The width of the cached pixmaps, -1 before the first strip.
    int CachedWidth() const { return cachedWidth_; }

private:
    void cachePixmaps(int width);

    std::array<QPixmap, 52> cardPixmaps_;
    QPixmap randomPixmap_;
    int cachedWidth_ = -1;
};

}  // namespace ui
