#pragma once

// Base of the 13 by 13 hand-matrix cell painters: square cells sized from the view, and the common
// painting of a cell's label, its detail text (combination count or percentage) and its weight
// bar. The subclasses paint the background first and then call paintDetails.

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>

#include "ui/view/handMatrix/resizingDelegate.h"

namespace ui {

class HandMatrixItemDelegateBase : public ResizingDelegate {
    Q_OBJECT

public:
    enum DetailPolicy {
        LabelOnly,
        CombinationsAndWeightBars,
        PercentageAndWeightBars,
        LargeLabelAndWeightBars
    };

    static const QString FONT_FILE;

    explicit HandMatrixItemDelegateBase(QObject* parent = nullptr);
    ~HandMatrixItemDelegateBase() override;

    const QSize& GetMatrixSize() const { return viewSize_; }
    // Stores the view's size and rebuilds the cell-sized pixmaps.
    void SetViewSize(QSize size) override;
    // Re-reads the light or dark style and rebuilds the cached pixmaps.
    virtual void UpdateStyle() = 0;
    // Rebuilds the subclass's cell-sized pixmaps for the current view size.
    virtual void cache() {}

    // Cells wider than high where the view is too low for square cells that hold the names in
    // the readable size (HandMatrixView::SetWidenedForNames).
    void SetWidenedForNames(bool widened) { widenedForNames_ = widened; }
    // The width a cell needs for the widest hand name in the readable size, with a pixel to
    // spare on each side.
    static int namesCellWidth();

    // A square of min(view width, view height) / 13 pixels (0 before the first view size); when
    // widened for names and the square is narrower than namesCellWidth, as wide as that (within
    // the view's width / 13).
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The font family of cell labels: the bundled light font, or the application's font family
    // when the font resource cannot be registered.
    static QString labelFontFamily();
    // Cells narrower than this many pixels show no detail text (the user's setting, re-read at
    // most once a second).
    static int hideDetailsBelowPixels();
    // Forgets the cached threshold, so the next cell reads the setting again.
    static void resetHideThresholdCache();

    // The font of a cell's large label (cells below the hide threshold): the label font at half
    // the cell's height less one. In cells so small that this cannot be read (a docked matrix on
    // a small screen), larger: up to kReadableLabelPixels as far as the label fits the cell's
    // width with a pixel to spare, and at least kSmallestReadablePixels with its letters drawn
    // up to a pixel closer together where it would not fit otherwise.
    static constexpr int kReadableLabelPixels = 9;
    static constexpr int kSmallestReadablePixels = 8;
    static QFont largeLabelFont(const QString& label, int cellWidth, int cellHeight);

protected:
    // Draws the label and the details of one cell into the option's rectangle; no background.
    void paintDetails(QPainter& painter, const QStyleOptionViewItem& option, const QString& label,
                      const QColor& textColor, double combinations, double fraction, int weight,
                      const QColor& barColorFrom, const QColor& barColorTo,
                      DetailPolicy policy) const;

private:
    QSize viewSize_{-1, -1};
    bool widenedForNames_ = false;
};

}  // namespace ui
