#pragma once

#include <QWidget>

class QFrame;
class QGridLayout;
class QLayout;
class QParallelAnimationGroup;
class QScrollArea;
class QToolButton;

namespace ui {

// A titled section whose content slides open and shut when its title is clicked. It starts
// collapsed. With an animation duration of 0 it opens and closes at once.
class Section : public QWidget {
    Q_OBJECT

public:
    Section(const QString& title, int animationDuration, QWidget* parent = nullptr);

    // Installs the content (replacing and deleting the previous content layout) and recomputes
    // the heights.
    void setContentLayout(QLayout& contentLayout);
    // Recomputes the open and closed heights for the current content and moves to the current
    // state with them; call after the content changed. Does nothing before a content is set.
    void updateHeights();
    void setTitle(const QString& title);

    bool isExpanded() const { return expanded_; }

public slots:
    // Opens (true) or closes (false) the section; connected to the title button.
    void toggle(bool expanded);

private:
    void runAnimation();

    QGridLayout* mainLayout_ = nullptr;
    QToolButton* toggleButton_ = nullptr;
    QFrame* headerLine_ = nullptr;
    QParallelAnimationGroup* toggleAnimation_ = nullptr;
    QScrollArea* contentArea_ = nullptr;
    int animationDuration_ = 0;
    int collapsedHeight_ = 0;
    bool expanded_ = false;
};

}  // namespace ui
