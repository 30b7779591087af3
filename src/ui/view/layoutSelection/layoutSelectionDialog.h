#pragma once

#include <QDialog>
#include <QVector>

#include "ui/utility/styleHelper.h"
#include "ui/view/layoutSelection/layoutSelectionLayout.h"

class QButtonGroup;
class QCloseEvent;
class QLabel;

namespace ui {

// Lets the user pick one of the standard dock arrangements of the main window and the light or
// dark theme; the layout the docks are in and the theme in force are marked when it opens (a
// marked layout is chosen only when clicked). The theme buttons act at once; "Cancel" restores
// the theme in force when the dialog was built and leaves no arrangement chosen. Built without a
// parent and run with exec(); the caller reads GetLayout() afterwards.
class LayoutSelectionDialog : public QDialog {
    Q_OBJECT

public:
    explicit LayoutSelectionDialog(QWidget* parent = nullptr);

    LayoutSelectionLayout GetLayout() const { return layout_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void selectStyle(styleHelper::Style style);
    void cancel();
    // Gives the descriptions their grey, readable on the theme's window.
    void colourDescriptions();

    LayoutSelectionLayout layout_ = LayoutSelectionLayout::NoLayout;
    styleHelper::Style styleAtOpening_ = styleHelper::Light;
    QButtonGroup* layoutButtons_ = nullptr;
    QButtonGroup* styleButtons_ = nullptr;
    QVector<QLabel*> descriptions_;
};

}  // namespace ui
