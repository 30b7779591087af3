/*
 * Renders SVG card images to pixmaps and pastes them into strips. A strip request first makes sure
 * that the cached set has the requested width, then walks the text two characters at a time and
 * draws the matching pixmap into each slot. The cache holds a single width, so callers that
 * alternate between two widths render all 53 images again on every call.
 */
#include "ui/view/cards/cardFactory.h"

#include <QPainter>
#include <QSvgRenderer>

#include "backend/intensiveCalculations/cardLetters.h"
#include "globals/globals.h"

namespace ui {

namespace {

int cardHeight(int width) {
    // Multiplying first matters, because 56 / 40 alone is 1 in integers. A width of 42 gives 2352
    // / 40 = 58, the fraction dropped.
    return width * 56 / 40;
}

QPixmap renderCard(const QString& file, int width) {
    QPixmap pixmap(width, cardHeight(width));
    pixmap.setDevicePixelRatio(1.0);
    // A new pixmap starts with undefined contents, and the SVG need not cover its corners.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(file);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(0, 0, width, cardHeight(width)));
    return pixmap;
}

}  // namespace

const QString CardFactory::RANDOM_CARD = QStringLiteral("rn");

CardFactory::CardFactory() = default;

void CardFactory::cachePixmaps(int width) {
    using backend::intensiveCalculations::kRankLetters;
    using backend::intensiveCalculations::kSuitLetters;
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 0; rank < 13; ++rank) {
            const QString file = globals::cardImagePath + QChar(kRankLetters[rank]) +
                                 QChar(kSuitLetters[suit]) + QStringLiteral(".svg");
            // CreateCardsPixmap looks cards up with the same formula, so both must change
            // together: suit 2, rank 5 is slot 31, and the last card is slot 51.
            cardPixmaps_[13 * suit + rank] = renderCard(file, width);
        }
    }
    randomPixmap_ = renderCard(globals::cardImagePath + QStringLiteral("random.svg"), width);
    cachedWidth_ = width;
}

QPixmap CardFactory::CreateCardsPixmap(const QString& cards, int width, bool horizontal,
                                       int horizontalSpacing, int verticalSpacing) {
    using backend::intensiveCalculations::kNoLetter;
    using backend::intensiveCalculations::rankOfLetter;
    using backend::intensiveCalculations::suitOfLetter;

    if (width <= 0) return QPixmap();
    if (width != cachedWidth_) cachePixmaps(width);

    // An odd last character is dropped: "AhK" counts as one card.
    const int count = cards.size() / 2;
    const int height = cardHeight(width);
    const int gx = horizontalSpacing == -1 ? width / 10 : horizontalSpacing;
    const int gy = verticalSpacing == -1 ? width / 10 : verticalSpacing;

    // One gap comes before the first card and one after each: three cards 40 wide with gaps of 4
    // need 4 + 3 * 44 = 136 pixels.
    QPixmap strip = horizontal ? QPixmap(gx + count * (gx + width), height + 2 * gy)
                               : QPixmap(width + 2 * gx, gy + count * (gy + height));
    strip.setDevicePixelRatio(1.0);
    strip.fill(Qt::transparent);
    // With no whole piece the strip is just its gaps, and with a gap of zero it is a null pixmap
    // that no painter can open.
    if (cards.size() < 2) return strip;

    QPainter painter(&strip);
    for (int i = 0; i < count; ++i) {
        const QString piece = cards.mid(2 * i, 2);
        const QPixmap* card = nullptr;
        if (piece == RANDOM_CARD) {
            card = &randomPixmap_;
        } else {
            const int rank = rankOfLetter(piece[0].toLatin1());
            const int suit = suitOfLetter(piece[1].toLatin1());
            if (rank != kNoLetter && suit != kNoLetter) card = &cardPixmaps_[13 * suit + rank];
        }
        if (card == nullptr) continue;
        const QPoint at =
            horizontal ? QPoint(gx + i * (gx + width), gy) : QPoint(gx, gy + i * (gy + height));
        painter.drawPixmap(at, *card);
    }
    return strip;
}

QPixmap CardFactory::CreateStandardCardsPixmap(const QString& cards) {
    return CreateCardsPixmap(cards, 40, true, 4, -1);
}

}  // namespace ui
