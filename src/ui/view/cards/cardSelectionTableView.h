#pragma once

#include <QItemSelection>
#include <QTableView>

namespace ui {

class CardSelectionTableModel;

// The 52-card table. A press chooses the drag mode from the pressed cell (deselect on a board or
// dead card, select on a free one) and every cell the drag crosses is handed to the model in that
// mode, one cell per selectionChanged. With the setting "unselect with the right button" on, the
// left button selects and the right button deselects instead; the setting is read at each event.
// The view sizes itself to its cells.
class CardSelectionTableView : public QTableView {
    Q_OBJECT

public:
    explicit CardSelectionTableView(QWidget* parent = nullptr);

    void setModel(CardSelectionTableModel* model);

signals:
    void mouseReleased();
    void selectionChanged(const QItemSelection& selection, bool selectPositively);
    void resized(const QResizeEvent* evt);

protected:
    using QTableView::selectionChanged;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setModel(QAbstractItemModel* model) override;
    void selectSuitByEvent(QMouseEvent* event);

    CardSelectionTableModel* model_ = nullptr;
    bool released_ = true;
    bool selectPositively_ = true;
};

}  // namespace ui
