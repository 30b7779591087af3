/*
 * Draws the suit tables one cell at a time. Every helper fetches the cell's item through the index
 * and draws nothing when there is none. The selection and simple looks stack the background,
 * symbol and bar helpers themselves, while the group and equity looks pass a fill callback to
 * paintInfoCell, which sets the opacity and then adds the symbols and the bar. The order of these
 * calls matters: later layers cover earlier ones, and the bar takes whatever opacity is still set
 * on the painter.
 */
#include "ui/view/handMatrix/suitTableItemDelegates.h"

#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <functional>
#include <memory>

#include "ui/model/handMatrix/suitTableModels.h"
#include "ui/view/handMatrix/drawHelper.h"

namespace ui {

// The position in this array is the suit number: table rows and columns index it directly, so the
// order must match the order of suits in the model.
const std::array<QString, 4> SuitTableItemDelegateBase::SUIT_FILENAMES = {
    QStringLiteral(":/resources/diamond.svg"), QStringLiteral(":/resources/heart.svg"),
    QStringLiteral(":/resources/spade.svg"), QStringLiteral(":/resources/club.svg")};

namespace {

constexpr double kHeightByWidth = 0.62;

// The parsed symbol of a suit; the files are small and never change while the program runs, so
// each is parsed once.
QSvgRenderer& suitRenderer(int suit) {
    static std::array<std::unique_ptr<QSvgRenderer>, 4> renderers;
    // The index is not checked here, so suit must be 0 to 3; paintSuitSymbols ensures that by
    // masking with 3.
    auto& renderer = renderers[static_cast<std::size_t>(suit)];
    if (!renderer) {
        renderer = std::make_unique<QSvgRenderer>(
            SuitTableItemDelegateBase::SUIT_FILENAMES[static_cast<std::size_t>(suit)]);
    }
    return *renderer;
}

// The result serves as a divisor or as a test for an empty cell. It is 0 for a cell without
// groups, so callers compare it with 0 before they divide.
double totalOf(const SuitTableItemInfo& item) {
    double total = 0.0;
    for (const SuitTableGroupWeight& entry : item.groupWeights) {
        total += entry.weight;
    }
    return total;
}

}  // namespace

QSize SuitTableItemDelegateBase::sizeHint(const QStyleOptionViewItem& /*option*/,
                                          const QModelIndex& /*index*/) const {
    // The tighter of the two limits decides the table height. A view of 800 by 300 allows 496 by
    // width but 300 by height, so side is 300 and a cell becomes 120 by 75, both truncated to
    // whole pixels.
    const int side =
        std::min(static_cast<int>(viewSize_.width() * kHeightByWidth), viewSize_.height());
    // Until SetViewSize is called the view size is -1 by -1, which ends here as an empty hint.
    if (side <= 0) {
        return QSize(0, 0);
    }
    return QSize(static_cast<int>(side / kHeightByWidth * 0.25), side / 4);
}

QRect SuitTableItemDelegateBase::getPaintingRect(const QRect& rect) const {
    return rect.adjusted(1, 1, -1, -1);
}

const SuitTableItemInfo* SuitTableItemDelegateBase::itemOf(const QModelIndex& index) {
    // A variant that holds another type, or none because the index is invalid, yields a null
    // pointer, which is why the callers test the result. The item is only borrowed and not freed
    // here.
    return index.data(Qt::DisplayRole).value<const SuitTableItemInfo*>();
}

bool SuitTableItemDelegateBase::isDisabled(const SuitTableItemInfo& item) {
    return item.outsideParentRange || item.impossible;
}

bool SuitTableItemDelegateBase::isHeld(const SuitTableItemInfo& item) {
    // Only the first group entry decides, and the empty test must come first because front() on an
    // empty container is undefined.
    return !item.groupWeights.empty() && item.groupWeights.front().weight != 0.0;
}

void SuitTableItemDelegateBase::paintSuitSymbols(QPainter* painter,
                                                 const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const {
    const SuitTableItemInfo* item = itemOf(index);
    if (item == nullptr) {
        return;
    }
    painter->save();
    // setOpacity replaces the current value instead of multiplying it, so the symbols choose their
    // own strength whatever the caller has set. The save and restore around it give the caller's
    // opacity back for the weight bar.
    painter->setOpacity(isDisabled(*item) ? 0.05 : isHeld(*item) ? 1.0 : 0.4);
    const QRect& rect = option.rect;
    // A margin of 4 pixels on each side leaves the rest to two equal halves. A cell of 120 by 75
    // gives two symbols of 56 by 67, the second starting 60 pixels from the left. Cells too small
    // for the margin get no symbols.
    const int half = (rect.width() - 8) / 2;
    const int height = rect.height() - 8;
    if (half > 0 && height > 0) {
        suitRenderer(index.row() & 3)
            .render(painter, QRectF(rect.left() + 4, rect.top() + 4, half, height));
        suitRenderer(index.column() & 3)
            .render(painter, QRectF(rect.left() + 4 + half, rect.top() + 4, half, height));
    }
    painter->restore();
}

// Leaves its opacity, pen and brush on the painter without saving them. Callers must wrap it in
// save and restore, and a weight bar drawn afterwards is as faint as this background.
void SuitTableItemDelegateBase::paintStandardBackground(QPainter* painter,
                                                        const QStyleOptionViewItem& option,
                                                        const QModelIndex& index) const {
    const SuitTableItemInfo* item = itemOf(index);
    if (item == nullptr) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient gradient(QPointF(0, 0), QPointF(1, 1));
    gradient.setCoordinateMode(QGradient::LogicalMode);
    if (isDisabled(*item)) {
        painter->setOpacity(0.05);
    } else if (isHeld(*item)) {
        painter->setOpacity(1.0);
        gradient.setColorAt(0.0, QColor(245, 245, 245));
        gradient.setColorAt(1.0, QColor(235, 235, 235));
    } else {
        painter->setOpacity(0.4);
        gradient.setColorAt(0.0, Qt::white);
        gradient.setColorAt(1.0, QColor(245, 245, 245));
    }
    QPen pen(QColor(32, 32, 32));
    // A cosmetic pen of width 0 stays one pixel wide even when the painter is scaled.
    pen.setCosmetic(true);
    pen.setWidth(0);
    painter->setPen(pen);
    painter->setBrush(gradient);
    painter->drawRoundedRect(getPaintingRect(option.rect), 5, 5, Qt::AbsoluteSize);
}

void SuitTableItemDelegateBase::paintWeightBar(QPainter* painter,
                                               const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    const SuitTableItemInfo* item = itemOf(index);
    if (item == nullptr) {
        return;
    }
    drawHelper::drawWeightBars(*painter, getPaintingRect(option.rect), item->weight,
                               item->weightColorFrom, item->weightColorTo);
}

void SuitTableItemDelegateBase::paintInfoCell(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
    const std::function<bool(const SuitTableItemInfo&)>& paintFill) const {
    const SuitTableItemInfo* item = itemOf(index);
    if (item == nullptr) {
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (isDisabled(*item)) {
        painter->setOpacity(0.05);
    } else {
        painter->setOpacity(1.0);
        // The fill has to run at full opacity before its result is known. When it reports that it
        // drew nothing, the opacity drops to 0.4 for the weight bar that follows; the symbols set
        // their own.
        if (!paintFill(*item)) painter->setOpacity(0.4);
    }
    paintSuitSymbols(painter, option, index);
    paintWeightBar(painter, option, index);
    painter->restore();
}

void SuitSelectionTableItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    painter->save();
    paintStandardBackground(painter, option, index);
    paintSuitSymbols(painter, option, index);
    painter->restore();
}

void SuitInfoTableSimpleItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    painter->save();
    paintStandardBackground(painter, option, index);
    paintSuitSymbols(painter, option, index);
    paintWeightBar(painter, option, index);
    painter->restore();
}

void SuitInfoTableGroupItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    paintInfoCell(painter, option, index, [&](const SuitTableItemInfo& item) {
        const double total = totalOf(item);
        // Returning false leaves the cell without a fill and also keeps a zero total away from the
        // division in paintGroupGradients.
        if (item.groupWeights.empty() || total == 0.0) {
            return false;
        }
        paintGroupGradients(painter, &item, getPaintingRect(option.rect), total);
        return true;
    });
}

QPixmap SuitInfoTableGroupItemDelegate::getColorPairPixmap(const QColor& from, const QColor& to,
                                                           const QRect& rect, qreal ratio) const {
    QPixmap pixmap = drawHelper::makePixmap(rect.size(), ratio);
    QPainter painter;
    // The gradient runs across the whole cell rather than one band, so the slices cut from it for
    // the bands keep the shading of their place in the cell.
    QLinearGradient gradient(QPointF(0, 0), QPointF(rect.width(), rect.height()));
    drawHelper::drawGradient(painter, pixmap, gradient, from, to, drawHelper::RoundedCorners);
    return pixmap;
}

void SuitInfoTableGroupItemDelegate::paintGroupGradients(QPainter* painter,
                                                         const SuitTableItemInfo* item,
                                                         const QRect& rect, double total) const {
    if (item == nullptr || total == 0.0) {
        return;
    }
    const qreal ratio = drawHelper::deviceRatioOf(*painter);
    double sum = 0.0;
    int y = 0;
    for (const SuitTableGroupWeight& entry : item->groupWeights) {
        const bool grey = otherGroupsGreyedOut_ && !entry.isCurrentRange;
        const QPixmap pixmap =
            getColorPairPixmap(grey ? QColor(192, 192, 192) : entry.colorFrom,
                               grey ? QColor(164, 164, 164) : entry.colorTo, rect, ratio);
        // The running sum is truncated, not each band, so rounding losses do not add up. With
        // height 73 and weights 1 and 3, the ends are 18 and 73, giving bands of 18 and 55 rows;
        // truncating each alone would give 18 and 54 and leave a row bare.
        sum += rect.height() * entry.weight / total;
        const int end = std::min(static_cast<int>(sum), rect.height());
        // A band that does not reach the next whole pixel is skipped and y stays put, so the
        // following band starts there and no gap appears.
        if (end > y) {
            // The target is in painter coordinates but the source is in pixmap pixels, hence the
            // factor. At ratio 2, rows 18 to 73 are read from pixmap rows 36 to 146.
            painter->drawPixmap(QRectF(rect.left(), rect.top() + y, rect.width(), end - y), pixmap,
                                QRectF(0, y * ratio, pixmap.width(), (end - y) * ratio));
            y = end;
        }
    }
}

QPixmap SuitInfoTableEquityItemDelegate::getEquityPixmap(double equity, const QRect& rect,
                                                         qreal ratio) const {
    QPixmap pixmap = drawHelper::makePixmap(rect.size(), ratio);
    QPainter painter;
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, rect.height()));
    drawHelper::drawGreenYellowRedGradient(painter, pixmap, gradient, equity,
                                           drawHelper::RoundedCorners);
    return pixmap;
}

void SuitInfoTableEquityItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    paintInfoCell(painter, option, index, [&](const SuitTableItemInfo& item) {
        if (item.groupWeights.empty() || item.sampleCombinations == 0.0 || totalOf(item) == 0.0) {
            return false;
        }
        // Split combinations count in full beside the wins: 30 won and 5 split out of 50 give 0.7.
        // A negative sample count passes the zero test above and gives 0.
        const double equity =
            item.sampleCombinations > 0
                ? (item.winCombinations + item.splitCombinations) / item.sampleCombinations
                : 0.0;
        painter->drawPixmap(
            option.rect, getEquityPixmap(equity, option.rect, drawHelper::deviceRatioOf(*painter)));
        return true;
    });
}

}  // namespace ui
