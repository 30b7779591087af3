/*
 * Paints one card from its SVG file on top of the ordinary label. Each paint turns the stored text
 * into a file name and fits the rectangle anew, so a new text or size needs only a repaint and no
 * image is kept between paints.
 */
#include "ui/view/cards/cardLabel.h"

#include <QPainter>
#include <QSvgRenderer>

#include "backend/intensiveCalculations/cardLetters.h"
#include "globals/globals.h"
#include "ui/view/cards/cardFactory.h"

namespace ui {

namespace {

// The image file of a card text, empty when the text is no card.
QString imageFile(const QString& card) {
    using backend::intensiveCalculations::kNoLetter;
    using backend::intensiveCalculations::rankOfLetter;
    using backend::intensiveCalculations::suitOfLetter;
    if (card == CardFactory::RANDOM_CARD) return globals::cardImagePath + "random.svg";
    // The length is tested first, so the two index accesses after it stay in range.
    if (card.size() != 2 || rankOfLetter(card[0].toLatin1()) == kNoLetter ||
        suitOfLetter(card[1].toLatin1()) == kNoLetter)
        return QString();
    return globals::cardImagePath + card + ".svg";
}

}  // namespace

CardLabel::CardLabel(const QString& card, QWidget* parent) : QLabel(parent), card_(card) {
    setToolTip(card_);
}

void CardLabel::SetCard(const QString& card) {
    if (card == card_) return;
    card_ = card;
    setToolTip(card_);
    // The base label knows nothing of this text, so the repaint has to be requested here.
    update();
}

QRect CardLabel::CardRect() const {
    const QRect area = contentsRect();
    // The largest 5 : 7 rectangle inside the contents.
    int width = area.width();
    // Contents of 100 by 70 would need a height of 140 at full width, so the height limits: 70
    // high, 50 wide, 25 pixels in from the left.
    int height = width * 7 / 5;
    if (height > area.height()) {
        height = area.height();
        width = height * 5 / 7;
    }
    return QRect(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2,
                 width, height);
}

QSize CardLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    // The margins are added because CardRect fits the card inside them; 40 by 56 is already 5 : 7,
    // so at this size the card fills the contents.
    return QSize(40 + margins.left() + margins.right(), 56 + margins.top() + margins.bottom());
}

QSize CardLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return QSize(20 + margins.left() + margins.right(), 28 + margins.top() + margins.bottom());
}

void CardLabel::paintEvent(QPaintEvent* event) {
    // The base class paints first, so that its frame and background lie under the card.
    QLabel::paintEvent(event);
    const QString file = imageFile(card_);
    const QRect target = CardRect();
    if (file.isEmpty() || target.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer renderer(file);
    renderer.render(&painter, QRectF(target));
}

}  // namespace ui
