#pragma once

#include <QDialog>

#include "ui/view/layoutSelection/layoutSelectionLayout.h"

class QCheckBox;
class QCloseEvent;
class QPushButton;
class QSpinBox;

namespace ui {

// The "General" options: auto-save, right-button deselection, pop-over matrix size, update check
// interval, tutorial tooltips and training items, written to the settings store when the dialog
// closes (Escape leaves everything as it was); "Configure" offers the standard dock layouts.
// Built without parent and run modally.
class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit OptionsDialog(QWidget* parent = nullptr);

    // The page of the "General" tab; creates every field.
    QWidget* createGeneralOptions(QWidget* parent);
    // Writes every field to the settings store, and the dialog's geometry.
    void saveSettings() const;

signals:
    // A standard layout chosen through "Configure".
    void layoutSelected(const ui::LayoutSelectionLayout& layout);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void configureLayout();

    QCheckBox* autoSaveEnabled_ = nullptr;
    QSpinBox* autoSaveSeconds_ = nullptr;
    QCheckBox* unselectWithRightButton_ = nullptr;
    QSpinBox* popOverSize_ = nullptr;
    QSpinBox* updateInterval_ = nullptr;
    QCheckBox* showTutorialToolTips_ = nullptr;
    QSpinBox* trainingItems_ = nullptr;
};

}  // namespace ui
