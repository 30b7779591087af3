/*
 * Lets the user pick a pair of colours for a group, or a single one for both. The colours come
 * from the two buttons, each opening a colour picker, or from a list of unused standard pairs.
 * Clicking a pair runs through setColors, as the starting colours do, which also sets the check
 * box. While the box is checked, the second colour follows the first and its button is disabled.
 */
#include "ui/view/rangeTree/groupColorSelectionDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <cmath>

#include "backend/range/tree/rangeColorFunctions.h"
#include "backend/range/tree/treeRangeNode.h"

namespace ui {

namespace {

QLabel* boldLabel(const QString& objectName, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

GroupColorSelectionDialog::GroupColorSelectionDialog(QColor first, QColor second,
                                                     backend::range::TreeRangeNode* node,
                                                     QWidget* parent)
    : QDialog(parent) {
    if (objectName().isEmpty()) setObjectName(QStringLiteral("GroupColorSelectionDialog"));
    resize(283, 220);
    setWindowTitle(tr("Group Colors"));
    auto* form = new QFormLayout(this);
    form->setObjectName(QStringLiteral("formLayout"));
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    firstButton = new QPushButton(this);
    firstButton->setObjectName(QStringLiteral("firstColor"));
    secondButton = new QPushButton(this);
    secondButton->setObjectName(QStringLiteral("secondColor"));
    form->setWidget(0, QFormLayout::LabelRole, boldLabel("label", tr("First Color:"), this));
    form->setWidget(0, QFormLayout::FieldRole, firstButton);
    form->setWidget(1, QFormLayout::LabelRole, boldLabel("label_2", tr("Second Color:"), this));
    form->setWidget(1, QFormLayout::FieldRole, secondButton);
    form->setWidget(2, QFormLayout::SpanningRole,
                    boldLabel("label_3", tr("Unused Standard Colors:"), this));

    standardColors = new QListWidget(this);
    standardColors->setObjectName(QStringLiteral("standardColors"));
    standardColors->setViewMode(QListView::IconMode);
    standardColors->setIconSize(QSize(25, 25));
    standardColors->setGridSize(QSize(30, 30));
    standardColors->setMovement(QListView::Static);
    standardColors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    standardColors->setDropIndicatorShown(false);
    standardColors->setAutoScrollMargin(0);
    standardColors->setSelectionRectVisible(false);
    form->setWidget(3, QFormLayout::SpanningRole, standardColors);

    onlyUseOneColor = new QCheckBox(tr("Only Use One Color"), this);
    onlyUseOneColor->setObjectName(QStringLiteral("onlyUseOneColor"));
    QFont bold = onlyUseOneColor->font();
    bold.setBold(true);
    onlyUseOneColor->setFont(bold);
    form->setWidget(4, QFormLayout::SpanningRole, onlyUseOneColor);

    buttonBox =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    form->setWidget(5, QFormLayout::SpanningRole, buttonBox);

    // Needs the check box and both buttons to exist already, as it sets their state. The
    // connections below can wait, because setColors calls the check box handler itself.
    setColors(first, second);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(onlyUseOneColor, &QCheckBox::clicked, this,
            &GroupColorSelectionDialog::onOnlyUseOneColorClicked);
    connect(firstButton, &QPushButton::clicked, this, &GroupColorSelectionDialog::onColorClicked);
    connect(secondButton, &QPushButton::clicked, this, &GroupColorSelectionDialog::onColorClicked);
    connect(standardColors, &QListWidget::itemClicked, this,
            &GroupColorSelectionDialog::onColorListItemClicked);

    // Without a node there is nothing to work out unused colours from, and the list stays empty.
    if (node != nullptr) {
        const int side = standardColors->iconSize().width();
        for (const auto& pair :
             backend::range::rangeColorFunctions::getUnusedStandardColors(*node)) {
            const QColor from(pair.fromRed, pair.fromGreen, pair.fromBlue);
            const QColor to(pair.toRed, pair.toGreen, pair.toBlue);
            const qreal ratio = devicePixelRatioF();
            QPixmap pixmap(side, side);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            QLinearGradient gradient(QPointF(0, 0), QPointF(std::round(pixmap.width() * ratio),
                                                            std::round(pixmap.height() * ratio)));
            gradient.setColorAt(0, from);
            gradient.setColorAt(1, to);
            painter.setPen(Qt::NoPen);
            painter.setBrush(gradient);
            painter.drawRect(pixmap.rect());
            // Painting must be finished before the pixmap is handed to the icon.
            painter.end();
            auto* item = new QListWidgetItem(QIcon(pixmap), QString(), standardColors);
            // The pair travels with the item, start colour first; onColorListItemClicked reads it
            // back in this order as first and second colour.
            item->setData(Qt::UserRole, QVariantList{from, to});
        }
    }
}

// The button's background is the display of the colour. name() gives the form "#rrggbb", so pure
// red becomes "#ff0000" and any transparency is not shown.
void GroupColorSelectionDialog::setColor(QPushButton& button, const QColor& color) {
    button.setStyleSheet(QStringLiteral("border-style:none;background-color:") + color.name());
}

void GroupColorSelectionDialog::setColors(const QColor& first, const QColor& second) {
    const bool equal = first == second;
    if (onlyUseOneColor->isChecked() != equal) {
        onlyUseOneColor->setChecked(equal);
        // setChecked does not emit clicked, so the handler is called by hand. It overwrites
        // secondColor with the old first colour, which is why both fields are assigned only
        // afterwards. Going from one colour to red and blue, the handler first copies the old
        // colour, then red and blue replace it.
        onOnlyUseOneColorClicked(equal);
    }
    firstColor = first;
    secondColor = second;
    setColor(*firstButton, firstColor);
    if (!equal) {
        secondButton->setEnabled(true);
        setColor(*secondButton, secondColor);
    } else {
        secondButton->setStyleSheet(QStringLiteral("border-style:none;"));
        secondButton->setEnabled(false);
    }
}

// Takes over the first colour in both directions. After unchecking, the second button is enabled
// and looks like the first until another colour is chosen for it.
void GroupColorSelectionDialog::onOnlyUseOneColorClicked(bool enabled) {
    secondButton->setEnabled(!enabled);
    secondColor = firstColor;
    secondButton->setStyleSheet(enabled ? QStringLiteral("border-style:none;")
                                        : firstButton->styleSheet());
}

void GroupColorSelectionDialog::onColorClicked() {
    QObject* origin = sender();
    // Points at the field that belongs to the clicked button, so that one path serves both
    // colours.
    QColor* slot = nullptr;
    if (origin == firstButton) {
        slot = &firstColor;
    } else if (origin == secondButton) {
        slot = &secondColor;
    } else {
        return;
    }
    // A colorPicker that has been set takes the place of Qt's dialog; it gets the present colour
    // and must return an invalid one to leave it unchanged.
    const QColor chosen =
        colorPicker ? colorPicker(*slot, this)
                    : QColorDialog::getColor(*slot, this,
                                             QCoreApplication::translate(
                                                 "ui::GroupColorSelectionDialog", "Select Color"));
    if (!chosen.isValid()) return;
    *slot = chosen;
    // With one colour in use only the first button can be clicked, so its new colour has to be
    // carried over to the second.
    if (onlyUseOneColor->isChecked()) secondColor = firstColor;
    setColor(*static_cast<QPushButton*>(origin), chosen);
}

void GroupColorSelectionDialog::onColorListItemClicked(QListWidgetItem* item) {
    if (item == nullptr) return;
    const QVariantList colors = item->data(Qt::UserRole).toList();
    // An entry that is missing or not a colour gives an invalid QColor instead of reading past the
    // end of the list.
    const auto colorAt = [&colors](int i) {
        return i < colors.size() && colors[i].canConvert<QColor>() ? colors[i].value<QColor>()
                                                                   : QColor();
    };
    setColors(colorAt(0), colorAt(1));
}

}  // namespace ui
