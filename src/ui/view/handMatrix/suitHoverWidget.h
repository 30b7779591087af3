#pragma once

// The pop-over of a hand-matrix view for the hovered cell: its 4 by 4 suit table and, in words,
// the combinations the range holds with their weight after card removal, or their equities. It
// follows the matrix model's suit info table, which the model keeps on the hovered cell.

#include <QRect>
#include <QString>
#include <array>

#include "ui/view/toolTip/widgetToolTipBase.h"

class QLabel;

namespace ui {

class SuitInfoTableModel;
class SuitTableView;
class SuitTableItemDelegateBase;

class SuitHoverWidget : public WidgetToolTipBase {
    Q_OBJECT

public:
    enum DisplayStyle { Simple = 0, Group = 1, Equity = 2 };
    static constexpr int LABEL_COUNT = 12;

    SuitHoverWidget(DisplayStyle style, SuitInfoTableModel* model, bool otherGroupsGreyedOut,
                    QWidget* parent = nullptr);
    ~SuitHoverWidget() override;

    DisplayStyle GetDisplayStyle() const { return style_; }
    SuitTableView* GetSuitTableView() const { return suitTableView_; }
    SuitTableItemDelegateBase* GetSuitTableDelegate() const { return delegate_; }

    // The texts shown (rich text), for the tests and tools that read the pop-over.
    QString GetTitleText() const;
    // Texts of the combination labels that are shown, in order.
    QStringList GetCombinationTexts() const;
    QString GetCurrentGroupText() const;
    QString GetAllGroupsText() const;
    QString GetHintText() const;

    // The rich text of a suit letter ("d", "h", "s", "c"); empty for any other letter.
    static QString suitSymbol(QChar suit);

public slots:
    void UpdateView(const QRect& activeDesktopRect) override;

private slots:
    void modelChanged();

private:
    DisplayStyle style_;
    SuitInfoTableModel* model_;
    SuitTableView* suitTableView_ = nullptr;
    SuitTableItemDelegateBase* delegate_ = nullptr;
    QLabel* title_ = nullptr;
    std::array<QLabel*, LABEL_COUNT> combinationLabels_{};
    QLabel* currentGroup_ = nullptr;
    QLabel* allGroups_ = nullptr;
    QLabel* hint_ = nullptr;
    QString constructedTitle_;
};

}  // namespace ui
