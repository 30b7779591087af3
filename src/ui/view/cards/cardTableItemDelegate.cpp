/*
 * Draws a card cell in layers and works out how large a cell may be. Painting reads the card
 * record from the model, lays a tint under a dead card, draws the card image at an opacity chosen
 * from the record's flags and puts the street letter on top. The images come from a cache filled
 * during painting, which is why it is mutable in a const method. Cell sizes follow from the stored
 * display format and view size alone.
 */
#include "ui/view/cards/cardTableItemDelegate.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

#include "globals/globals.h"
#include "ui/model/cards/cardSelectionTableModel.h"

namespace ui {

CardTableItemDelegate::CardTableItemDelegate(DisplayFormat format, QObject* parent)
    : ResizingDelegate(parent), displayFormat_(format) {}

CardTableItemDelegate::~CardTableItemDelegate() = default;

void CardTableItemDelegate::SetDisplayFormat(DisplayFormat format) {
    displayFormat_ = format;
}

CardTableItemDelegate::DisplayFormat CardTableItemDelegate::GetDisplayFormat() const {
    return displayFormat_;
}

// Only stores the size, which counts from the next sizeHint call; until a first report it is -1 by
// -1 and sizeHint answers an empty size.
void CardTableItemDelegate::SetViewSize(QSize size) {
    viewSize_ = size;
}

void CardTableItemDelegate::paintCard(QPainter* painter, const QRect& rect, const QString& card,
                                      double opacity) const {
    // The reference is to the hash entry itself, which operator[] adds as a null pointer for a new
    // card, so the assignment below fills the cache.
    std::shared_ptr<QSvgRenderer>& renderer = renderers_[card];
    if (!renderer) {
        renderer =
            std::make_shared<QSvgRenderer>(globals::cardImagePath + card + QStringLiteral(".svg"));
    }
    painter->save();
    if (opacity >= 1.0) {
        renderer->render(painter, QRectF(rect));
        painter->restore();
        return;
    }
    // Dimmed as one picture: with the opacity on the painter, every shape of the image would be
    // dimmed on its own, the suit and rank over the already dimmed face, and on a dark table
    // they would all but vanish into the face.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The layer has device pixels but is drawn in logical ones: a 36 by 49 cell at ratio 2 gets 72
    // by 98 pixels.
    QImage layer(rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        // The block ends this painter before the layer is drawn below.
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing, true);
        renderer->render(&layerPainter, QRectF(QPointF(0, 0), QSizeF(rect.size())));
    }
    painter->setOpacity(opacity);
    painter->drawImage(rect.topLeft(), layer);
    painter->restore();
}

void CardTableItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const auto* cell = index.data(Qt::DisplayRole).value<const CardTableItemInfo*>();
    if (cell == nullptr) return;
    const QRect r = option.rect;

    painter->setRenderHint(QPainter::Antialiasing, true);
    if (cell->isDeadCard) {
        painter->save();
        painter->setOpacity(1.0);
        painter->setPen(Qt::NoPen);
        QLinearGradient gradient;
        gradient.setColorAt(0.0, QColor(255, 205, 205));
        gradient.setColorAt(1.0, QColor(245, 185, 185));
        painter->setBrush(gradient);
        painter->drawRoundedRect(QRect(r.x() + 3, r.y() + 3, r.width() - 6, r.height() - 6), 5, 5);
        painter->restore();
    }

    // The dead flag is tested first, so it decides the opacity even if the board flag is set too.
    const double opacity = cell->isDeadCard ? 0.1 : cell->isBoardCard ? 1.0 : 0.4;
    paintCard(painter, r, cell->cardText, opacity);

    if (!cell->isBoardCard) return;
    const int side = r.height() / 3;
    if (side <= 0) return;
    painter->save();
    // QRect::right() and bottom() name the last pixel inside, so the + 1 puts the square flush
    // into the corner.
    const QRect square(r.right() + 1 - side, r.bottom() + 1 - side, side, side);
    painter->setPen(QColor(64, 64, 64));
    painter->setBrush(QColor(245, 245, 245));
    painter->drawRoundedRect(square, 20, 20, Qt::RelativeSize);
    // The font's pixel size must be above zero, so a tiny square stays without a letter.
    if (side > 4) {
        QFont font = option.font;
        font.setPixelSize(side - 4);
        painter->setFont(font);
        const QString street = cell->boardPosition <= 2   ? QStringLiteral("F")
                               : cell->boardPosition == 3 ? QStringLiteral("T")
                                                          : QStringLiteral("R");
        painter->drawText(square.adjusted(2, 2, -2, -2), Qt::AlignCenter, street);
    }
    painter->restore();
}

QSize CardTableItemDelegate::sizeHint(const QStyleOptionViewItem& /*option*/,
                                      const QModelIndex& /*index*/) const {
    // k: the height of the whole table over its width.
    const bool suitsInRows = displayFormat_ == SuitsInRows;
    const double k = suitsInRows ? 120.0 / 283.0 : 1267.5 / 283.0;
    const int columns = suitsInRows ? 13 : 4;
    const int rows = suitsInRows ? 4 : 13;
    // The tighter of width and height decides. With suits in rows, a 600 by 200 view gives b =
    // min(600, 471) = 471 and cells of 471 / 13 = 36 by 49; rounding down keeps the table inside
    // the view.
    const int b = std::min(viewSize_.width(), int(viewSize_.height() / k));
    if (b <= 0) return QSize(0, 0);
    return QSize(b / columns, int(b * k / rows));
}

}  // namespace ui
