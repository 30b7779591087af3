#pragma once

// Pop-over contents that show a range as a small hand matrix with its statistics underneath: the
// instant one of the board-hit categories (with an equity line) and the hover one of the history
// rows and the EV/FE tree (with the hint that Alt keeps it open).

#include <QRect>
#include <QString>

#include "ui/view/toolTip/instantOpenWidgetToolTipContentBase.h"
#include "ui/view/toolTip/widgetToolTipBase.h"

class QCloseEvent;
class QEvent;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace ui {

class HandMatrixModelBase;
class HandMatrixView;
class HandMatrixItemGroupDelegate;
class StatsModel;
class VerticalSeparator;

// The parts both pop-overs share: matrix, separator and the statistics labels.
class HandMatrixHoverContent {
public:
    enum class Kind { Fast, Hover };

    HandMatrixHoverContent(Kind kind, QWidget* owner, HandMatrixModelBase* model,
                           StatsModel* statsModel, bool otherGroupsGreyedOut);

    // Rewrites the labels from the statistics model.
    void updateStats();
    // A user-visible text through the translation context of the owning widget.
    QString text(const char* source) const;

    Kind kind;
    QWidget* owner;
    StatsModel* statsModel;
    QVBoxLayout* layout = nullptr;
    HandMatrixView* view = nullptr;
    HandMatrixItemGroupDelegate* delegate = nullptr;
    VerticalSeparator* separator = nullptr;
    QLabel* combinationsLabel = nullptr;
    QLabel* rangeLabel = nullptr;
    QLabel* parentLabel = nullptr;  // created on first need
    QLabel* lastLabel = nullptr;    // equity (fast) or hint (hover)
};

class HandMatrixHoverFastWidget : public InstantOpenWidgetToolTipContentBase {
    Q_OBJECT

public:
    HandMatrixHoverFastWidget(HandMatrixModelBase* model, StatsModel* statsModel,
                              bool otherGroupsGreyedOut, QWidget* parent = nullptr);
    ~HandMatrixHoverFastWidget() override;

    void UpdateView(const QRect& activeDesktopRect) override;

    HandMatrixView* GetHandMatrixView() const { return content_.view; }
    HandMatrixItemGroupDelegate* GetDelegate() const { return content_.delegate; }
    QLabel* GetCombinationsLabel() const { return content_.combinationsLabel; }
    QLabel* GetRangeLabel() const { return content_.rangeLabel; }
    QLabel* GetParentLabel() const { return content_.parentLabel; }
    QLabel* GetEquityLabel() const { return content_.lastLabel; }

signals:
    void mouseReleasedOnHandMatrixView();
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A theme change recolours the statistics lines.
    void changeEvent(QEvent* event) override;

private slots:
    void updateStats();

private:
    HandMatrixHoverContent content_;
};

class HandMatrixHoverWidget : public WidgetToolTipBase {
    Q_OBJECT

public:
    HandMatrixHoverWidget(HandMatrixModelBase* model, StatsModel* statsModel,
                          bool otherGroupsGreyedOut, QWidget* parent = nullptr);
    ~HandMatrixHoverWidget() override;

    void UpdateView(const QRect& activeDesktopRect) override;
    // Height of the labels under the matrix with the separator and the spacing between them.
    int GetLabelSectionHeight() const;

    HandMatrixView* GetHandMatrixView() const { return content_.view; }
    HandMatrixItemGroupDelegate* GetDelegate() const { return content_.delegate; }
    VerticalSeparator* GetSeparator() const { return content_.separator; }
    QLabel* GetCombinationsLabel() const { return content_.combinationsLabel; }
    QLabel* GetRangeLabel() const { return content_.rangeLabel; }
    QLabel* GetParentLabel() const { return content_.parentLabel; }
    QLabel* GetHintLabel() const { return content_.lastLabel; }

signals:
    void mouseReleasedOnHandMatrixView();
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A theme change recolours the statistics lines.
    void changeEvent(QEvent* event) override;

private slots:
    void updateStats();

private:
    HandMatrixHoverContent content_;
};

}  // namespace ui
