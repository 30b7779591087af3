#include "ui/view/boardHit/percentageBarCell.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJSValue>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QQuickWindow>
#include <QVariantAnimation>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace ui {

namespace {

constexpr int kAnimationMs = 400;
const QColor kBarBorder(0xAA, 0xAA, 0xAA);

// The bar's gradient: four colours from top to bottom, each running linearly from red (0 %) over
// yellow-orange (50 %) to green (100 %). The same colours as the other tables' bars.
struct ColourStop {
    double red;
    double green;
    double blue;
};
struct GradientBand {
    double position;
    std::array<ColourStop, 3> colours;  // at 0 %, 50 % and 100 %
};
constexpr std::array<GradientBand, 4> kBands{{
    {0.0, {{{1.0, 0.9, 0.8}, {1.0, 0.9333, 0.8}, {0.8, 1.0, 0.8}}}},
    {0.3, {{{1.0, 0.95, 0.9}, {1.0, 1.0, 0.8667}, {0.9, 1.0, 0.9}}}},
    {0.4, {{{1.0, 0.3, 0.2}, {1.0, 0.8667, 0.0}, {0.1, 0.9, 0.2}}}},
    {1.0, {{{0.9, 0.2, 0.1}, {1.0, 0.7333, 0.0}, {0.0, 0.8, 0.1}}}},
}};

QColor bandColour(const GradientBand& band, double t) {
    t = std::clamp(t, 0.0, 1.0);
    const ColourStop& lower = t < 0.5 ? band.colours[0] : band.colours[1];
    const ColourStop& upper = t < 0.5 ? band.colours[1] : band.colours[2];
    const double ratio = t < 0.5 ? t / 0.5 : (t - 0.5) / 0.5;
    return QColor::fromRgbF(lower.red * (1 - ratio) + upper.red * ratio,
                            lower.green * (1 - ratio) + upper.green * ratio,
                            lower.blue * (1 - ratio) + upper.blue * ratio);
}

// One gradient per whole percentage, in the bar's own coordinates, made once.
const QLinearGradient& barGradient(double percentage) {
    static const std::array<QLinearGradient, 101> gradients = [] {
        std::array<QLinearGradient, 101> made;
        for (int whole = 0; whole <= 100; ++whole) {
            QLinearGradient& gradient = made[static_cast<std::size_t>(whole)];
            gradient.setCoordinateMode(QGradient::ObjectMode);
            gradient.setStart(0.0, 0.0);
            gradient.setFinalStop(0.0, 1.0);
            for (const GradientBand& band : kBands) {
                gradient.setColorAt(band.position, bandColour(band, whole / 100.0));
            }
        }
        return made;
    }();
    const double whole = std::round(std::isfinite(percentage) ? percentage : 0.0);
    return gradients[static_cast<std::size_t>(std::clamp(whole, 0.0, 100.0))];
}

// Milliseconds on a monotonic clock, the same for every cell.
qint64 monotonicMilliseconds() {
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

}  // namespace

PercentageBarCellPart::PercentageBarCellPart(QQuickItem* parent) : QQuickItem(parent) {}

void PercentageBarCellPart::setText(const QString& text) {
    if (text == shownText) return;
    shownText = text;
    emit textChanged();
}

PercentageBarCell::PercentageBarCell(QQuickItem* parent)
    : QQuickPaintedItem(parent), clock(monotonicMilliseconds) {
    setAntialiasing(true);
    const QFontMetricsF metrics(font);
    // As the QML cells measure them (percentageWidth of tableColumns.js): the widest percentage
    // and the gap after it, so that "100.00%" fits its part.
    gapWidth = metrics.tightBoundingRect(QStringLiteral("::")).width();
    textWidth = std::ceil(metrics.horizontalAdvance(QStringLiteral("100.00%"))) + gapWidth;
    auto makePart = [this](const char* name) {
        auto* part = new PercentageBarCellPart(this);
        part->setObjectName(QString::fromLatin1(name));
        return part;
    };
    firstText = makePart("text1");
    secondText = makePart("text2");
    bar = makePart("bar");
    // No keys yet: no numbers.
    firstText->setVisible(false);
    secondText->setVisible(false);
    connect(qGuiApp, &QGuiApplication::paletteChanged, this, [this] { update(); });
    // The numbers start at zero, and a value of zeros changes nothing: their texts are set now.
    shownValuesChanged();
}

PercentageBarCell::~PercentageBarCell() = default;

double PercentageBarCell::readNumber(const QVariant& value, const QString& key) {
    if (key.isEmpty()) return 0.0;
    double number = 0.0;
    if (value.userType() == qMetaTypeId<QJSValue>()) {
        // The scene's object of numbers, read where it is.
        const QJSValue object = value.value<QJSValue>();
        if (!object.isObject()) return 0.0;
        const QJSValue entry = object.property(key);
        if (!entry.isNumber()) return 0.0;  // a text such as "-" where there is no result
        number = entry.toNumber();
    } else if (value.userType() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        const auto entry = map.constFind(key);
        if (entry == map.constEnd()) return 0.0;
        switch (entry->userType()) {
            case QMetaType::Double:
            case QMetaType::Float:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                number = entry->toDouble();
                break;
            default:
                return 0.0;
        }
    }
    return std::isnan(number) ? 0.0 : number;
}

bool PercentageBarCell::holdsText(const QVariant& value, const QString& key) {
    if (key.isEmpty()) return false;
    if (value.userType() == qMetaTypeId<QJSValue>()) {
        const QJSValue object = value.value<QJSValue>();
        return object.isObject() && object.property(key).isString();
    }
    if (value.userType() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        const auto entry = map.constFind(key);
        return entry != map.constEnd() && entry->userType() == QMetaType::QString;
    }
    return false;
}

QString PercentageBarCell::fixed(double number, int digits) {
    if (!std::isfinite(number)) return QString::number(number);
    if (number == 0.0) number = 0.0;  // no sign for a negative zero
    // printf rounds the exact binary value, a tie to even; a tie goes away from zero here.
    char exact[512];
    std::snprintf(exact, sizeof exact, "%.*f", digits + 60, number);
    const char* point = std::strchr(exact, '.');
    bool tie = point != nullptr && point[digits + 1] == '5';
    for (const char* rest = point ? point + digits + 2 : exact; tie && *rest != '\0'; ++rest) {
        tie = *rest == '0';
    }
    if (tie) {
        number = std::nextafter(number, number > 0 ? std::numeric_limits<double>::infinity()
                                                   : -std::numeric_limits<double>::infinity());
    }
    char rounded[512];
    std::snprintf(rounded, sizeof rounded, "%.*f", digits, number);
    return QString::fromLatin1(rounded);
}

QColor PercentageBarCell::barColour(double percentage, double position) {
    const QLinearGradient& gradient = barGradient(percentage);
    const QGradientStops stops = gradient.stops();
    for (const QGradientStop& stop : stops) {
        if (stop.first == position) return stop.second;
    }
    return {};
}

void PercentageBarCell::setValue(const QVariant& value) {
    cellValue = value;
    emit valueChanged();
    targetsChanged();
}

void PercentageBarCell::setValue1Key(const QString& key) {
    setTextKey(value1Key, *firstText, key);
}

void PercentageBarCell::setValue2Key(const QString& key) {
    setTextKey(value2Key, *secondText, key);
}

// A number is shown while it has a key; the parts after it move with it.
void PercentageBarCell::setTextKey(QString& key, PercentageBarCellPart& text, const QString& next) {
    if (next == key) return;
    key = next;
    text.setVisible(!key.isEmpty());
    emit keysChanged();
    targetsChanged();
    placeParts();
    update();
}

void PercentageBarCell::setValueBarKey(const QString& key) {
    if (key == valueBarKey) return;
    valueBarKey = key;
    emit keysChanged();
    targetsChanged();
}

void PercentageBarCell::setValue1Percentage(bool percentage) {
    setPercentage(value1Percentage, percentage);
}

void PercentageBarCell::setValue2Percentage(bool percentage) {
    setPercentage(value2Percentage, percentage);
}

void PercentageBarCell::setPercentage(bool& percentage, bool next) {
    if (next == percentage) return;
    percentage = next;
    emit keysChanged();
    shownValuesChanged();
}

void PercentageBarCell::setAnimationEnabled(bool enabled) {
    if (enabled == animationEnabled) return;
    animationEnabled = enabled;
    emit animationEnabledChanged();
}

void PercentageBarCell::setBlank(bool isBlank) {
    if (isBlank == blank) return;
    const bool wasShownBlank = shownBlank();
    blank = isBlank;
    emit blankChanged();
    if (shownBlank() == wasShownBlank) return;
    bar->setVisible(!shownBlank());
    shownValuesChanged();
}

void PercentageBarCell::updateBlank() {
    bool texts = false;
    bool figures = false;
    for (const QString* key : {&value1Key, &value2Key, &valueBarKey}) {
        if (key->isEmpty()) continue;
        (holdsText(cellValue, *key) ? texts : figures) = true;
    }
    const bool wasShownBlank = shownBlank();
    figureless = texts && !figures;
    if (shownBlank() == wasShownBlank) return;
    bar->setVisible(!shownBlank());
    shownValuesChanged();
}

void PercentageBarCell::setStale(bool isStale) {
    if (isStale == stale) return;
    stale = isStale;
    emit staleChanged();
    update();
}

QString PercentageBarCell::textOf(double number, bool percentage) const {
    if (shownBlank()) return {};
    return percentage ? fixed(number, 2) + QLatin1Char('%') : fixed(number, 1);
}

QString PercentageBarCell::text1() const {
    return textOf(shown[kValue1], value1Percentage);
}

QString PercentageBarCell::text2() const {
    return textOf(shown[kValue2], value2Percentage);
}

bool PercentageBarCell::animating() const {
    return animation && animation->state() == QAbstractAnimation::Running;
}

void PercentageBarCell::targetsChanged() {
    updateBlank();
    const Numbers next{readNumber(cellValue, valueBarKey), readNumber(cellValue, value1Key),
                       readNumber(cellValue, value2Key)};
    if (next == target && (animating() || shown == target)) return;
    target = next;
    // A change while animations are enabled runs from the numbers shown now; otherwise it shows
    // at once (and ends a running animation there).
    if (animationEnabled && shown != target) {
        startAnimation();
        return;
    }
    if (animation) animation->stop();
    shown = target;
    shownValuesChanged();
}

void PercentageBarCell::setClock(Clock next) {
    clock = next ? std::move(next) : Clock(monotonicMilliseconds);
}

// The animation's numbers follow the time since the change: the window's next frame shows the
// first step (the change asks for that frame), and the ticks of an endless animation move them
// on, whether or not frames are drawn, until the clock says they have reached the value. The run
// starts from the numbers shown: the animation's own first value, which it reports while it
// starts, moves nothing, and the clock is read once it runs, so that however late the thread gets
// its turn back, what shows when the change returns is what showed before.
void PercentageBarCell::startAnimation() {
    if (!animation) {
        animation = std::make_unique<QVariantAnimation>();
        animation->setDuration(kAnimationMs);
        animation->setLoopCount(-1);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        connect(animation.get(), &QVariantAnimation::valueChanged, this,
                &PercentageBarCell::advanceAnimation);
    }
    animation->stop();
    animationStart = shown;
    animationStartTime.reset();
    animation->start();
    animationStartTime = clock();
    update();
}

void PercentageBarCell::advanceAnimation() {
    if (!animating() || !animationStartTime) return;
    const qint64 elapsed = std::max<qint64>(0, clock() - *animationStartTime);
    const double progress = std::min(1.0, elapsed / double(kAnimationMs));
    showProgress(progress);
    if (progress >= 1.0) animation->stop();
}

void PercentageBarCell::showProgress(double progress) {
    Numbers next{};
    for (std::size_t i = 0; i < next.size(); ++i) {
        next[i] = progress >= 1.0 ? target[i]
                                  : animationStart[i] + (target[i] - animationStart[i]) * progress;
    }
    // The start of an animation shows what is shown already: nothing to draw.
    if (next == shown) return;
    shown = next;
    shownValuesChanged();
}

void PercentageBarCell::shownValuesChanged() {
    firstText->setText(text1());
    secondText->setText(text2());
    placeParts();
    emit shownChanged();
    update();
}

double PercentageBarCell::barWidth() const {
    return std::max(0.0, shown[kValueBar] / 100.0 * (width() - 2 * textWidth - gapWidth));
}

// The shown parts side by side: number, number, bar. A number keeps its width in a cell too narrow
// for it (and runs out to the left); the bar then has none.
void PercentageBarCell::placeParts() {
    // The keys say what is shown: a part's own visibility also depends on the cell's parents.
    double x = 0.0;
    for (auto [text, keyed] : {std::pair{firstText, !value1Key.isEmpty()},
                               std::pair{secondText, !value2Key.isEmpty()}}) {
        text->setPosition({x, 0.0});
        text->setSize({textWidth, height()});
        if (keyed) x += textWidth;
    }
    bar->setPosition({x, 2.0});
    bar->setSize({shownBlank() ? 0.0 : barWidth(), std::max(0.0, height() - 4.0)});
}

void PercentageBarCell::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickPaintedItem::itemChange(change, data);
    if (change != ItemSceneChange) return;
    disconnect(frameConnection);
    if (data.window != nullptr) {
        frameConnection = connect(data.window, &QQuickWindow::afterAnimating, this,
                                  &PercentageBarCell::advanceAnimation);
    }
}

void PercentageBarCell::geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChanged(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        placeParts();
        update();
    }
}

void PercentageBarCell::paint(QPainter* painter) {
    painter->setOpacity(stale ? 0.4 : 1.0);
    painter->setFont(font);
    painter->setPen(QGuiApplication::palette().color(QPalette::Active, QPalette::Text));
    for (auto [text, keyed] : {std::pair{firstText, !value1Key.isEmpty()},
                               std::pair{secondText, !value2Key.isEmpty()}}) {
        if (!keyed || text->text().isEmpty()) continue;
        // Right-aligned before the gap; a number wider than its part runs out to the left.
        const QRectF area(text->x(), 0.0, text->width() - gapWidth, height());
        painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, text->text());
    }
    if (shownBlank() || bar->width() <= 0.0) return;
    // The border's pen runs on the rectangle's edge: half a pixel inside.
    const QRectF area(bar->x() + 0.5, bar->y() + 0.5, bar->width() - 1.0, bar->height() - 1.0);
    painter->setPen(QPen(kBarBorder, 1.0));
    painter->setBrush(barGradient(shown[kValueBar]));
    painter->drawRoundedRect(area, 1.5, 1.5);
}

}  // namespace ui
