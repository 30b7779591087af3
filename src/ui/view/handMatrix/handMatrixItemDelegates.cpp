/*
 * Paints the cells of the hand matrix in two ways: coloured by equity, or split into bands of
 * group colours. Both paint methods take the item from the model, choose a background by its
 * weights and pass the label and numbers to paintDetails of the base class. Backgrounds come from
 * pixmap caches in the private classes, which are filled while painting and checked against the
 * current cell size and pixel ratio before reuse. A new view size reaches them through cache(), a
 * new light or dark setting through UpdateStyle(), which must be called because painting does not
 * notice that change.
 */
#include "ui/view/handMatrix/handMatrixItemDelegates.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "ui/model/handMatrix/handMatrixItemInfo.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/handMatrix/drawHelper.h"

namespace ui {

namespace {

// Also the label colour on painted cells in the dark style, because the equity, group and hover
// backgrounds do not change with the style.
const QColor kLightLabel(16, 16, 16);
const QColor kDarkLabel(204, 204, 204);
// Labels on the dark style's tinted cells.
const QColor kTintedDarkLabel(235, 235, 235);
const QColor kOutline(32, 32, 32);
const QColor kGreyFrom(192, 192, 192);
const QColor kGreyTo(164, 164, 164);

// For labels drawn straight on the view's own background, without a cell pixmap.
QColor labelColorOfStyle() {
    return settingsHelper::rememberDarkMode() ? kDarkLabel : kLightLabel;
}

// The same integer division as the square case of sizeHint: a view of 520 by 400 gives 30. An
// invalid size gives 0, and thus null pixmaps.
int cellSideOf(const QSize& viewSize) {
    return viewSize.isValid() ? std::min(viewSize.width(), viewSize.height()) / 13 : 0;
}

// The ratio at which cached pixmaps are made before anything is painted.
qreal applicationRatio() {
    return qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
}

// Uses the same margins as the gradient pixmaps, so the line follows their edge. It must be drawn
// before the pixmap, which then covers its inner part. The painter keeps the changed pen and
// brush; paintDetails sets its own pen.
void outlineCell(QPainter& painter, const QRect& rect) {
    QPen pen(kOutline);
    pen.setCosmetic(true);
    pen.setWidth(0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(
        QRect(rect.left() + 1, rect.top() + 1, rect.width() - 3, rect.height() - 3), 15, 15,
        Qt::RelativeSize);
}

// Null when the index is invalid or its data holds another type, so callers must check.
const HandMatrixItemInfo* itemOf(const QModelIndex& index) {
    return index.data(Qt::DisplayRole).value<const HandMatrixItemInfo*>();
}

// The sum over all groups, 0 without entries. The paint methods compare it with exactly 0 to
// recognise a cell without weight.
double liveOf(const HandMatrixItemInfo& item) {
    double live = 0.0;
    for (const SuitTableGroupWeight& entry : item.groupWeights) {
        live += entry.weight;
    }
    return live;
}

// A gradient pixmap from the top-left to the bottom-right corner.
QPixmap diagonalPixmap(const QSize& size, qreal ratio, const QColor& from, const QColor& to) {
    QPixmap pixmap = drawHelper::makePixmap(size, ratio);
    // Stays inactive here, since drawGradient begins and ends it. For an empty size the pixmap is
    // null and is returned undrawn.
    QPainter painter;
    QLinearGradient gradient(QPointF(0, 0), QPointF(size.width(), size.height()));
    drawHelper::drawGradient(painter, pixmap, gradient, from, to, drawHelper::RoundedCorners);
    return pixmap;
}

// The order counts: the same two colours swapped make another gradient and another key.
struct ColorPairKey {
    QColor first;
    QColor second;
    bool operator==(const ColorPairKey& other) const {
        return first == other.first && second == other.second;
    }
};

// Equal keys must give equal hashes, which holds because the hash uses nothing but the colours'
// channels and validity.
struct ColorPairHash {
    std::size_t operator()(const ColorPairKey& key) const noexcept {
        const auto channels = [](const QColor& colour) {
            // An invalid colour has the same rgba value as opaque black; the lowest bit, freed by
            // the shift, keeps the two apart.
            return (static_cast<std::uint64_t>(colour.rgba()) << 1) ^
                   static_cast<std::uint64_t>(colour.isValid());
        };
        std::uint64_t hash = channels(key.first) * 0x9E3779B97F4A7C15ull;
        hash ^= channels(key.second) + 0x7F4A7C159E3779B9ull + (hash << 6) + (hash >> 2);
        return static_cast<std::size_t>(hash);
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Equity delegate

class HandMatrixItemEquityDelegatePrivate {
public:
    explicit HandMatrixItemEquityDelegatePrivate(HandMatrixItemEquityDelegate* owner)
        : owner(owner), labelColor(labelColorOfStyle()) {
        // The base class is already constructed here, but its view size is still invalid, so this
        // leaves a null background until cache() runs with a real size.
        CacheNonGroupGradients(owner->GetMatrixSize(), applicationRatio());
    }

    // Rebuilds the neutral background and records the size and ratio that getCurrentPixmap checks
    // against. The equity pixmaps are not cleared: an outdated one fails pixmapFits and is
    // replaced when next needed.
    void CacheNonGroupGradients(const QSize& viewSize, qreal ratio) {
        const int side = cellSideOf(viewSize);
        const QSize size(side, side);
        background = drawHelper::makePixmap(size, ratio);
        if (side > 0) {
            QPainter painter;
            QLinearGradient gradient(QPointF(0, 0), QPointF(0, side));
            drawHelper::drawGradient(painter, background, gradient, QColor(245, 245, 245),
                                     QColor(224, 224, 224), drawHelper::RoundedCorners);
        }
        backgroundSize = size;
        backgroundRatio = ratio;
    }

    // Catches a change of pixel ratio, as when the window moves to another screen. Changes of size
    // arrive through cache() instead.
    const QPixmap& backgroundFor(qreal ratio) {
        if (backgroundRatio != ratio) {
            CacheNonGroupGradients(owner->GetMatrixSize(), ratio);
        }
        return background;
    }

    // Equities are grouped by whole percent, cut off: 0.427 and 0.421 share key 42 and the colour
    // of whichever was painted first. Equities from 0 to 1 therefore need at most 101 pixmaps. The
    // reference points into the hash, so use it before the next insertion.
    const QPixmap& getCurrentPixmap(double equity, qreal ratio) {
        const int key = static_cast<int>(100.0 * equity);
        const QPixmap& base = backgroundFor(ratio);
        auto found = equityPixmaps.find(key);
        if (found != equityPixmaps.end() && drawHelper::pixmapFits(*found, backgroundSize, ratio)) {
            return *found;
        }
        QPixmap pixmap = drawHelper::makePixmap(backgroundSize, ratio);
        // A null base means a cell side of 0; the new pixmap is then null too and stays undrawn.
        if (!base.isNull()) {
            QPainter painter;
            QLinearGradient gradient(QPointF(0, 0), QPointF(0, backgroundSize.height()));
            drawHelper::drawGreenYellowRedGradient(painter, pixmap, gradient, equity,
                                                   drawHelper::RoundedCorners);
        }
        if (found != equityPixmaps.end()) {
            *found = pixmap;
            return *found;
        }
        return *equityPixmaps.insert(key, pixmap);
    }

    // Not owned; the owner holds this object and so outlives it.
    HandMatrixItemEquityDelegate* owner;
    QHash<int, QPixmap> equityPixmaps;
    QPixmap background;
    // Logical size and ratio of the last rebuild, which the equity pixmaps must match as well.
    QSize backgroundSize;
    qreal backgroundRatio = 1.0;
    QColor labelColor;
};

HandMatrixItemEquityDelegate::HandMatrixItemEquityDelegate(QObject* parent)
    : HandMatrixItemDelegateBase(parent),
      d(std::make_unique<HandMatrixItemEquityDelegatePrivate>(this)) {}

HandMatrixItemEquityDelegate::~HandMatrixItemEquityDelegate() = default;

// The label colour is what depends on the style here; the background is rebuilt in the same greys
// at the last used ratio.
void HandMatrixItemEquityDelegate::UpdateStyle() {
    d->labelColor = labelColorOfStyle();
    d->CacheNonGroupGradients(GetMatrixSize(), d->backgroundRatio);
}

void HandMatrixItemEquityDelegate::cache() {
    d->CacheNonGroupGradients(GetMatrixSize(), d->backgroundRatio);
}

// Three cases: a cell without weight gets just its label, one with weight but no samples the
// neutral background, and one with samples its equity colour and percentage. The method is const,
// yet it may fill the caches behind d.
void HandMatrixItemEquityDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    const HandMatrixItemInfo* item = itemOf(index);
    if (item == nullptr || painter == nullptr) {
        return;
    }
    const qreal ratio = drawHelper::deviceRatioOf(*painter);
    painter->setRenderHint(QPainter::Antialiasing, true);
    QColor textColor = kLightLabel;
    // With 40 winning and 10 split of 100 sampled combinations the equity is 0.5. Without samples
    // it is 0 to avoid a division by zero, and that value is not displayed.
    const double equity =
        item->sampleCombinations > 0
            ? (item->winCombinations + item->splitCombinations) / item->sampleCombinations
            : 0.0;
    DetailPolicy policy = LabelOnly;
    if (liveOf(*item) == 0.0) {
        // Nothing is painted behind this label, so it needs the colour that reads on the style's
        // own background.
        textColor = d->labelColor;
    } else if (item->sampleCombinations == 0.0) {
        painter->drawPixmap(option.rect, d->backgroundFor(ratio));
    } else {
        outlineCell(*painter, option.rect);
        // The pixmap is square and is stretched to the rectangle where cells were widened for
        // their names.
        painter->drawPixmap(option.rect, d->getCurrentPixmap(equity, ratio));
        policy = PercentageAndWeightBars;
    }
    // The weight is passed even with LabelOnly, since paintDetails switches small cells to the
    // large label with weight bars. The combination count is 0 because no policy used here shows
    // it.
    paintDetails(*painter, option, item->label, textColor, 0.0, equity, item->weight,
                 item->weightColorFrom, item->weightColorTo, policy);
}

// ---------------------------------------------------------------------------------------------
// Group delegate

class HandMatrixItemGroupDelegatePrivate {
public:
    // Builds no pixmaps yet; built stays false until cache(), UpdateStyle() or the first paint
    // that needs them.
    explicit HandMatrixItemGroupDelegatePrivate(HandMatrixItemGroupDelegate* owner)
        : owner(owner), labelColor(labelColorOfStyle()) {}

    // Builds the backgrounds that do not depend on group colours: the hover gradient and the three
    // tints for cells without weight. The dark setting is read once, so tints and tint text colour
    // always belong to the same style.
    void CacheNonGroupGradients(const QSize& viewSize, qreal ratio) {
        const int side = cellSideOf(viewSize);
        const QSize size(side, side);
        const bool dark = settingsHelper::rememberDarkMode();
        hover = diagonalPixmap(size, ratio, QColor(255, 225, 64), QColor(255, 192, 0));
        // The dark tints keep the hues of the light ones, dark enough that the light labels on
        // them read at every size.
        suitedTint =
            dark ? diagonalPixmap(size, ratio, QColor(78, 78, 98), QColor(58, 58, 78))
                 : diagonalPixmap(size, ratio, QColor(235, 235, 255), QColor(210, 210, 245));
        offsuitTint =
            dark ? diagonalPixmap(size, ratio, QColor(98, 98, 78), QColor(78, 78, 58))
                 : diagonalPixmap(size, ratio, QColor(255, 255, 235), QColor(245, 245, 210));
        pairTint = dark ? diagonalPixmap(size, ratio, QColor(78, 98, 78), QColor(58, 78, 58))
                        : diagonalPixmap(size, ratio, QColor(235, 255, 235), QColor(210, 245, 210));
        tintTextColor = dark ? kTintedDarkLabel : kLightLabel;
        backgroundSize = size;
        backgroundRatio = ratio;
        built = true;
    }

    // Called before hover or a tint is used, as both may be missing or made for another ratio or
    // size. A change of style does not trigger a rebuild here.
    void ensureBackgrounds(qreal ratio) {
        if (!built || backgroundRatio != ratio ||
            backgroundSize.width() != cellSideOf(owner->GetMatrixSize())) {
            CacheNonGroupGradients(owner->GetMatrixSize(), ratio);
        }
    }

    // Keeps one full-cell pixmap for each colour pair seen, at the size last asked for. A request
    // with another size or ratio replaces it in place, so the cache grows with the number of
    // colour pairs and not with resizing. The returned reference survives later insertions, but a
    // replacement changes what it refers to.
    const QPixmap& getCurrentPixmap(const QColor& from, const QColor& to, const QSize& size,
                                    qreal ratio) {
        const ColorPairKey key{from, to};
        auto found = colorPairPixmaps.find(key);
        if (found != colorPairPixmaps.end() && drawHelper::pixmapFits(found->second, size, ratio)) {
            return found->second;
        }
        QPixmap pixmap = diagonalPixmap(size, ratio, from, to);
        if (found != colorPairPixmaps.end()) {
            found->second = std::move(pixmap);
            return found->second;
        }
        return colorPairPixmaps.emplace(key, std::move(pixmap)).first->second;
    }

    HandMatrixItemGroupDelegate* owner;
    // Entries are replaced but not removed while the delegate lives.
    std::unordered_map<ColorPairKey, QPixmap, ColorPairHash> colorPairPixmaps;
    QPixmap hover;
    QPixmap suitedTint;
    QPixmap offsuitTint;
    QPixmap pairTint;
    QSize backgroundSize;
    qreal backgroundRatio = 1.0;
    bool built = false;
    bool otherGroupsGreyedOut = false;
    QColor labelColor;
    QColor tintTextColor = kLightLabel;
};

HandMatrixItemGroupDelegate::HandMatrixItemGroupDelegate(QObject* parent)
    : HandMatrixItemDelegateBase(parent),
      d(std::make_unique<HandMatrixItemGroupDelegatePrivate>(this)) {}

HandMatrixItemGroupDelegate::~HandMatrixItemGroupDelegate() = default;

void HandMatrixItemGroupDelegate::UpdateStyle() {
    d->labelColor = labelColorOfStyle();
    // The ratio of the last build is kept, as no painter is at hand to ask; before the first build
    // the application's ratio stands in.
    d->CacheNonGroupGradients(GetMatrixSize(), d->built ? d->backgroundRatio : applicationRatio());
}

void HandMatrixItemGroupDelegate::cache() {
    d->CacheNonGroupGradients(GetMatrixSize(), d->built ? d->backgroundRatio : applicationRatio());
}

// Stores the flag for the next paint and does not request one. The cache can stay as it is,
// because the greys form a colour pair of their own.
void HandMatrixItemGroupDelegate::SetOtherGroupsGreyedOut(bool greyedOut) {
    d->otherGroupsGreyedOut = greyedOut;
}

bool HandMatrixItemGroupDelegate::GetOtherGroupsGreyedOut() const {
    return d->otherGroupsGreyedOut;
}

// A hand outside the parent range gets just its label. Otherwise the background is the hover
// gradient, the group bands or a tint, tested in that order, and the combination count of the
// current range is shown on top.
void HandMatrixItemGroupDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    const HandMatrixItemInfo* item = itemOf(index);
    if (item == nullptr || painter == nullptr) {
        return;
    }
    const qreal ratio = drawHelper::deviceRatioOf(*painter);
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRect& rect = option.rect;
    QColor textColor = kLightLabel;
    double combinations = 0.0;
    DetailPolicy policy = LabelOnly;
    if (item->outsideParentRange) {
        textColor = d->labelColor;
    } else {
        d->ensureBackgrounds(ratio);
        // Weight of all groups, which the band heights are measured against; current below is the
        // part shown as the number.
        const double total = liveOf(*item);
        double current = 0.0;
        for (const SuitTableGroupWeight& entry : item->groupWeights) {
            if (entry.isCurrentRange) {
                current += entry.weight;
            }
        }
        outlineCell(*painter, rect);
        // Hover takes precedence over the bands, so the group colours vanish under the mouse while
        // the count and weight bar remain.
        if (option.state.testFlag(QStyle::State_MouseOver)) {
            painter->drawPixmap(rect, d->hover);
        } else if (total != 0.0) {
            // Bands from the top, one per entry, each its part of a full-cell gradient.
            const QSize cellSize = rect.size();
            // The running sum stays fractional and just the edges are cut to whole pixels, so
            // rounding errors do not add up. Weights 3 and 1 in a cell 30 high give sums 22.5 and
            // 30, hence bands from 0 to 22 and from 22 to 30.
            double sum = 0.0;
            int y = 0;
            for (const SuitTableGroupWeight& entry : item->groupWeights) {
                const bool grey = d->otherGroupsGreyedOut && !entry.isCurrentRange;
                // Made at the real cell size, not the square one, so the bands are not stretched
                // in widened cells.
                const QPixmap& pixmap =
                    d->getCurrentPixmap(grey ? kGreyFrom : entry.colorFrom,
                                        grey ? kGreyTo : entry.colorTo, cellSize, ratio);
                sum += cellSize.height() * entry.weight / total;
                // Keeps a rounding excess in the sum from reaching below the cell.
                const int end = std::min(static_cast<int>(sum), cellSize.height());
                // A band that does not reach the next whole pixel is skipped; y stays put, so its
                // share goes to the band after it.
                if (end > y) {
                    const qreal pixmapRatio = pixmap.devicePixelRatioF();
                    // The target is in logical and the source in device pixels: at ratio 2 the
                    // band from 22 to 30 takes pixmap rows 44 to 60. Since source and target start
                    // at the same height, neighbouring bands of equal colours join without a seam.
                    painter->drawPixmap(
                        QRectF(rect.left(), rect.top() + y, rect.width(), end - y), pixmap,
                        QRectF(0, y * pixmapRatio, pixmap.width(), (end - y) * pixmapRatio));
                    y = end;
                }
            }
        } else {
            const int row = index.row();
            const int column = index.column();
            // Above the diagonal lie the suited hands, below it the offsuit ones and on it the
            // pairs.
            painter->drawPixmap(rect, row < column   ? d->suitedTint
                                      : row > column ? d->offsuitTint
                                                     : d->pairTint);
            // The tints turn dark in the dark style, unlike the group colours, so their label
            // colour has to follow.
            textColor = d->tintTextColor;
        }
        // Applies to tinted cells too, which therefore show a count of 0.0 unless the cell is too
        // small for details.
        policy = CombinationsAndWeightBars;
        combinations = current;
    }
    paintDetails(*painter, option, item->label, textColor, combinations, 0.0, item->weight,
                 item->weightColorFrom, item->weightColorTo, policy);
}

}  // namespace ui
