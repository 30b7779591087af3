#pragma once

#include <QFont>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QColor;
class QPainter;
class QVariantAnimation;

namespace ui {

// One part of a percentage bar cell (one of its two numbers, or its bar): where the part is and,
// for a number, the text it shows. The cell draws its parts itself; they are items so that the
// scene's tests and tools find them by name ("text1", "text2", "bar") and read them like the parts
// of the other tables' cells.
class PercentageBarCellPart : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    explicit PercentageBarCellPart(QQuickItem* parent = nullptr);
    QString text() const { return shownText; }
    void setText(const QString& text);

signals:
    void textChanged();

private:
    QString shownText;
};

// A table cell of the board-hit tree: up to two numbers and a bar whose colour runs from red
// (0 %) over yellow to green (100 %). Its value is an object of numbers under keys (the model's
// player data); the keys say which numbers the texts and the bar show. A value that holds texts
// instead of numbers under its keys ("-": nothing was computed) shows blank, as a blank cell.
// While animations are enabled, a new value moves the shown numbers to it over 400 ms.
//
// The tree shows hundreds of these cells and every result changes all of them, so the cell does
// the work of a change in C++ and paints itself: one binding (its value) per change, and no
// layout, text items or script per cell.
//
// An animation's numbers follow its clock: a run starts from the numbers shown and each step
// (a frame of the window, a tick of the cell's ticker) shows where the clock says they are by
// then. The clock is a monotonic one of milliseconds; a test gives the cell its own.
class PercentageBarCell : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString value1Key MEMBER value1Key WRITE setValue1Key NOTIFY keysChanged)
    Q_PROPERTY(QString value2Key MEMBER value2Key WRITE setValue2Key NOTIFY keysChanged)
    Q_PROPERTY(QString valueBarKey MEMBER valueBarKey WRITE setValueBarKey NOTIFY keysChanged)
    Q_PROPERTY(
        bool value1Percentage MEMBER value1Percentage WRITE setValue1Percentage NOTIFY keysChanged)
    Q_PROPERTY(
        bool value2Percentage MEMBER value2Percentage WRITE setValue2Percentage NOTIFY keysChanged)
    Q_PROPERTY(bool animationEnabled MEMBER animationEnabled WRITE setAnimationEnabled NOTIFY
                   animationEnabledChanged)
    Q_PROPERTY(bool blank MEMBER blank WRITE setBlank NOTIFY blankChanged)
    Q_PROPERTY(bool stale MEMBER stale WRITE setStale NOTIFY staleChanged)
    // The bar's figure shown now (on its way to the value's while an animation runs) and the texts.
    Q_PROPERTY(double valueBar READ shownValueBar NOTIFY shownChanged)
    Q_PROPERTY(QString text1 READ text1 NOTIFY shownChanged)
    Q_PROPERTY(QString text2 READ text2 NOTIFY shownChanged)

public:
    explicit PercentageBarCell(QQuickItem* parent = nullptr);
    ~PercentageBarCell() override;

    QVariant value() const { return cellValue; }
    void setValue(const QVariant& value);
    void setValue1Key(const QString& key);
    void setValue2Key(const QString& key);
    void setValueBarKey(const QString& key);
    void setValue1Percentage(bool percentage);
    void setValue2Percentage(bool percentage);
    void setAnimationEnabled(bool enabled);
    void setBlank(bool blank);
    void setStale(bool stale);

    double shownValueBar() const { return shown[kValueBar]; }
    QString text1() const;
    QString text2() const;
    bool animating() const;

    using Clock = std::function<qint64()>;
    void setClock(Clock clock);
    // Shows a running animation's numbers at the clock's time (the window's frames and the
    // ticker call it; so may a test that moves its clock).
    void advanceAnimation();

    void paint(QPainter* painter) override;

    // The number under key in value, or 0 where there is none (no key, no object, not a number).
    static double readNumber(const QVariant& value, const QString& key);
    // Whether value holds an entry under key that is no number (a text such as "-").
    static bool holdsText(const QVariant& value, const QString& key);
    // A number with the given digits after the point, rounded as JavaScript's toFixed rounds
    // (a tie away from zero), so that these cells read like the other tables' cells.
    static QString fixed(double number, int digits);
    // The bar's colour at a position (0 top, 1 bottom) for a percentage (rounded to a whole one).
    static QColor barColour(double percentage, double position);

signals:
    void valueChanged();
    void keysChanged();
    void animationEnabledChanged();
    void blankChanged();
    void staleChanged();
    void shownChanged();

protected:
    void geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    enum Shown { kValueBar, kValue1, kValue2 };
    using Numbers = std::array<double, 3>;

    void targetsChanged();
    // Blank: set so, or the value's entries under the keys are texts, not figures.
    bool shownBlank() const { return blank || figureless; }
    void updateBlank();
    void setTextKey(QString& key, PercentageBarCellPart& text, const QString& next);
    void setPercentage(bool& percentage, bool next);
    void startAnimation();
    void showProgress(double progress);
    void shownValuesChanged();
    QString textOf(double number, bool percentage) const;
    double barWidth() const;
    void placeParts();

    QVariant cellValue;
    QString value1Key;
    QString value2Key;
    QString valueBarKey;
    bool value1Percentage = true;
    bool value2Percentage = true;
    bool animationEnabled = false;
    bool blank = false;
    bool figureless = false;
    bool stale = false;

    Numbers shown{};
    Numbers animationStart{};
    Numbers target{};
    // Ticks while the numbers move; the numbers follow the clock from the time the run started
    // (none while it starts).
    std::unique_ptr<QVariantAnimation> animation;
    Clock clock;
    std::optional<qint64> animationStartTime;
    QMetaObject::Connection frameConnection;

    QFont font;
    // The width that a number takes whether or not it is shown (the widest percentage and the gap
    // after it), and the gap.
    double textWidth = 0.0;
    double gapWidth = 0.0;
    PercentageBarCellPart* firstText = nullptr;
    PercentageBarCellPart* secondText = nullptr;
    PercentageBarCellPart* bar = nullptr;
};

}  // namespace ui
