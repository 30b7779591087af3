#pragma once

// The widths of the columns of a table view, by the program's rule for its tables: a column is as
// wide as its widest text on screen (the header's title with its margins and sort indicator, the
// cells' texts with theirs). Columns whose texts run long (a range, a message) take the room the
// others leave, shared out so that a column whose texts need less than an equal share keeps just
// what it needs and the rest is shared by the others; such a column keeps at least its title,
// up to a bounded width. A view narrower than its columns scrolls sideways. A title shown cut has
// the whole title as its tool tip.

#include <QObject>
#include <functional>

class QTableView;
class QTimer;

namespace ui {

class ColumnFitting : public QObject {
    Q_OBJECT

public:
    // Fits the view's columns from now on (the fitting is the view's child); filling tells the
    // columns (logical indexes of the view's model) that take the room left.
    static ColumnFitting* install(QTableView& view, std::function<bool(int column)> filling);

    // Fits the columns at once (the fitting runs by itself after every change that moves them).
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ColumnFitting(QTableView& view, std::function<bool(int column)> filling);
    void schedule();

    QTableView& view_;
    std::function<bool(int)> filling_;
    QTimer* pending_ = nullptr;
    // The header's viewport, whose own resizes move no column.
    const QObject* headerViewport_ = nullptr;
    bool fitting_ = false;
};

}  // namespace ui
