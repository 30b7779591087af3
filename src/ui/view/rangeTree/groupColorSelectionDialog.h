#pragma once

// Chooses the two colours of a colour group: freely through the platform colour dialog, or from
// the standard colours no range at the node's level or above uses yet.

#include <QColor>
#include <QDialog>
#include <functional>

class QCheckBox;
class QDialogButtonBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace backend::range {
class TreeRangeNode;
}

namespace ui {

class GroupColorSelectionDialog : public QDialog {
    Q_OBJECT
public:
    // Picks a colour starting from the given one; an invalid colour means cancelled.
    using ColorPicker = std::function<QColor(const QColor& initial, QWidget* parent)>;

    GroupColorSelectionDialog(QColor first, QColor second, backend::range::TreeRangeNode* node,
                              QWidget* parent = nullptr);

    const QColor& GetFirstColor() const { return firstColor; }
    const QColor& GetSecondColor() const { return secondColor; }

    void setColors(const QColor& first, const QColor& second);
    static void setColor(QPushButton& button, const QColor& color);

    // Replaces the platform colour dialog (tests).
    void SetColorPicker(ColorPicker picker) { colorPicker = std::move(picker); }

private slots:
    void onOnlyUseOneColorClicked(bool enabled);
    void onColorClicked();
    void onColorListItemClicked(QListWidgetItem* item);

private:
    QColor firstColor;
    QColor secondColor;
    QPushButton* firstButton;
    QPushButton* secondButton;
    QListWidget* standardColors;
    QCheckBox* onlyUseOneColor;
    QDialogButtonBox* buttonBox;
    ColorPicker colorPicker;
};

}  // namespace ui
