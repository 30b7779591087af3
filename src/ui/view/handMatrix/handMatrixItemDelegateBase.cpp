#include "ui/view/handMatrix/handMatrixItemDelegateBase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStringList>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "ui/utility/settingsHelper.h"
#include "ui/view/handMatrix/drawHelper.h"

namespace ui {

const QString HandMatrixItemDelegateBase::FONT_FILE =
    QStringLiteral(":/Resources/fonts/Roboto-Light.ttf");

namespace {

struct HideThreshold {
    int pixels = 20;
    QElapsedTimer age;  // monotonic; invalid until the first read
};

HideThreshold& hideThreshold() {
    static HideThreshold threshold;
    return threshold;
}

constexpr qint64 kThresholdLifetimeMs = 1000;

QTextOption textOption(Qt::Alignment alignment) {
    QTextOption option(alignment);
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    return option;
}

}  // namespace

HandMatrixItemDelegateBase::HandMatrixItemDelegateBase(QObject* parent) : ResizingDelegate(parent) {
    labelFontFamily();  // registers the font on first use in the process
}

HandMatrixItemDelegateBase::~HandMatrixItemDelegateBase() = default;

QString HandMatrixItemDelegateBase::labelFontFamily() {
    // Registered once per process; every cell label uses the same family.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(FONT_FILE);
        const QStringList families =
            id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return families.isEmpty() ? QApplication::font().family() : families.first();
    }();
    return family;
}

int HandMatrixItemDelegateBase::hideDetailsBelowPixels() {
    HideThreshold& threshold = hideThreshold();
    if (!threshold.age.isValid() || threshold.age.elapsed() > kThresholdLifetimeMs) {
        threshold.pixels = settingsHelper::rememberHideCombinationsBelowPixels();
        threshold.age.start();
    }
    return threshold.pixels;
}

int HandMatrixItemDelegateBase::namesCellWidth() {
    static const int width = [] {
        QFont font(labelFontFamily());
        font.setStyleStrategy(QFont::NoSubpixelAntialias);
        font.setPixelSize(kReadableLabelPixels);
        const QFontMetricsF metrics(font);
        const QString ranks = QStringLiteral("AKQJT98765432");
        double widest = 0.0;
        for (const QChar high : ranks) {
            for (const QChar low : ranks) {
                for (const QChar kind : {QChar('s'), QChar('o')}) {
                    widest =
                        std::max(widest, metrics.horizontalAdvance(QString(high) + low + kind));
                }
            }
        }
        return static_cast<int>(std::ceil(widest)) + 2;
    }();
    return width;
}

void HandMatrixItemDelegateBase::resetHideThresholdCache() {
    hideThreshold().age.invalidate();
}

void HandMatrixItemDelegateBase::SetViewSize(QSize size) {
    viewSize_ = size;
    cache();
}

QFont HandMatrixItemDelegateBase::largeLabelFont(const QString& label, int cellWidth,
                                                 int cellHeight) {
    QFont font(labelFontFamily());
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    const int halfHeight = std::max(1, cellHeight / 2 - 1);
    font.setPixelSize(halfHeight);
    if (halfHeight >= kReadableLabelPixels || label.isEmpty()) return font;
    // The label's width at 100 pixels, once per label text (the 169 hand names and a few
    // others); widths scale with the pixel size closely enough for a fit to within a pixel.
    static QHash<QString, double> widthsAt100;
    auto found = widthsAt100.constFind(label);
    if (found == widthsAt100.constEnd()) {
        QFont reference = font;
        reference.setPixelSize(100);
        found = widthsAt100.insert(label, QFontMetricsF(reference).horizontalAdvance(label));
    }
    const double widthAt100 = found.value();
    if (widthAt100 <= 0.0) return font;
    const double room = cellWidth - 1;
    const int fitting = static_cast<int>(room * 100.0 / widthAt100);
    if (fitting >= kSmallestReadablePixels || fitting >= kReadableLabelPixels) {
        font.setPixelSize(std::max(halfHeight, std::min(kReadableLabelPixels, fitting)));
        return font;
    }
    // Too narrow for the smallest readable size: its letters move closer together, by at most
    // a pixel each, and what still does not fit is drawn at the size that does.
    const double width = widthAt100 * kSmallestReadablePixels / 100.0;
    const double tightening = (width - room) / label.size();
    if (tightening <= 1.0) {
        font.setPixelSize(kSmallestReadablePixels);
        font.setLetterSpacing(QFont::AbsoluteSpacing, -tightening);
        return font;
    }
    font.setPixelSize(std::max(halfHeight, fitting));
    return font;
}

QSize HandMatrixItemDelegateBase::sizeHint(const QStyleOptionViewItem& /*option*/,
                                           const QModelIndex& /*index*/) const {
    if (!viewSize_.isValid()) {
        return QSize(0, 0);
    }
    const int side = std::min(viewSize_.width(), viewSize_.height()) / 13;
    if (widenedForNames_ && side < namesCellWidth()) {
        return QSize(std::max(side, std::min(viewSize_.width() / 13, namesCellWidth())), side);
    }
    return QSize(side, side);
}

void HandMatrixItemDelegateBase::paintDetails(QPainter& painter, const QStyleOptionViewItem& option,
                                              const QString& label, const QColor& textColor,
                                              double combinations, double fraction, int weight,
                                              const QColor& barColorFrom, const QColor& barColorTo,
                                              DetailPolicy policy) const {
    const QRect& rect = option.rect;
    const int width = rect.width();
    const int height = rect.height();
    // A cell widened for its name (lower than two readable lines) shows the name alone.
    if ((width < hideDetailsBelowPixels() ||
         (width > height && height < 2 * kReadableLabelPixels + 2)) &&
        policy != LargeLabelAndWeightBars) {
        policy = LargeLabelAndWeightBars;
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QPen pen(textColor);
    pen.setCosmetic(true);
    pen.setWidth(0);
    painter.setPen(pen);

    const bool large = policy == LargeLabelAndWeightBars;
    QFont font = large ? largeLabelFont(label, width, height) : QFont(labelFontFamily());
    if (!large) {
        font.setStyleStrategy(QFont::NoSubpixelAntialias);
        // A pixel size must be positive; tiny cells keep a 1-pixel font.
        font.setPixelSize(std::max(1, static_cast<int>(static_cast<double>(height) / 2.5 - 1.0)));
    }
    painter.setFont(font);
    QRectF band =
        large ? QRect(rect.left(), rect.top() + height / 4, width, height - 2 * (height / 4))
              : QRect(rect.left(), rect.top() + height / 5, width, height - 3 * (height / 5));
    const bool details = policy == CombinationsAndWeightBars || policy == PercentageAndWeightBars;
    QFont detailFont = font;
    detailFont.setPixelSize(std::max(1, height / 3));
    const QRect detail(rect.left(), rect.top() - height / 5 + 2 * (height / 3), width - 4,
                       height - height / 5);
    if (details) {
        // In small cells the centred label reaches down to the detail text below it, and the
        // two read as one: the label moves up until a gap of a tenth of the cell (at least two
        // pixels) separates its baseline from the top of the detail's digits, never above the
        // cell.
        const QFontMetricsF labelMetrics(font);
        const QFontMetricsF detailMetrics(detailFont);
        const double labelBaseline = band.center().y() -
                                     (labelMetrics.ascent() + labelMetrics.descent()) / 2.0 +
                                     labelMetrics.ascent();
        const double detailTop = detail.top() + detailMetrics.ascent() - detailMetrics.capHeight();
        const double gap = std::max(2.0, height / 10.0);
        const double overlap = labelBaseline + gap - detailTop;
        if (overlap > 0.0) {
            band.translate(0.0, -std::min(overlap, band.top() - rect.top()));
        }
    }
    painter.drawText(band, label, textOption(Qt::AlignCenter));

    if (details) {
        const double value = policy == CombinationsAndWeightBars ? combinations : fraction * 100.0;
        painter.setFont(detailFont);
        painter.drawText(QRectF(detail), QString::number(value, 'f', 1),
                         textOption(Qt::AlignRight | Qt::AlignTop));
    }
    painter.restore();

    if (policy != LabelOnly) {
        drawHelper::drawWeightBars(painter, rect, weight, barColorFrom, barColorTo);
    }
}

}  // namespace ui
