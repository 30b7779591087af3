/*
 * Paints hand ranges as text with a colour mark, in three places: at the right end of a line edit,
 * in the rows of the range tree and in the rows of the weight groups. The two row delegates work
 * alike: they let Qt fill a copy of the style option, add an icon drawn here, and hand the option
 * to a shared routine that draws the text as HTML over the style's row. Text colours are chosen
 * against the background the row really has. The line edit painter instead shortens the name to
 * part of the width and reserves the space it took through the widget's style sheet.
 */
#include "ui/view/rangeDelegates/handRangeDelegates.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/tree/treeNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"
#include "ui/model/handRange/rangeColors.h"
#include "ui/utility/nameEditing.h"
#include "ui/utility/styleHelper.h"
#include "ui/utility/textBounds.h"
#include "ui/view/handMatrix/drawHelper.h"

namespace ui {

namespace {

constexpr int kSwatchSize = 10;
// The values of QFont::Bold and QFont::Normal on Qt's scale from 0 to 99.
constexpr int kBoldWeight = 75;
constexpr int kNormalWeight = 50;

// A transparent pixmap of twice the decoration size (logical), at the pixel ratio of the widget.
QPixmap iconPixmap(const QStyleOptionViewItem& option) {
    // Two sizes are in play: a decoration of 16 by 16 at a ratio of 1.5 gives 32 by 32 logical and
    // 48 by 48 real pixels. With the ratio set on the pixmap, painters on it work in logical
    // coordinates.
    const qreal ratio =
        option.widget ? option.widget->devicePixelRatioF() : qApp->devicePixelRatio();
    const QSize logical(qRound(option.decorationSize.width() * 2.0),
                        qRound(option.decorationSize.height() * 2.0));
    QPixmap pixmap(QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, so it must be filled before anything is drawn on part of
    // it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Undoes the pixel ratio, 48 at 1.5 being 32 again, to give the size in the coordinates that a
// painter on the pixmap uses.
QSize logicalSize(const QPixmap& pixmap) {
    const qreal ratio = pixmap.devicePixelRatio();
    return QSize(qRound(pixmap.width() / ratio), qRound(pixmap.height() / ratio));
}

QStyle* styleOf(const QStyleOptionViewItem& option) {
    // An option need not carry a widget; the application's style serves then.
    return option.widget ? option.widget->style() : QApplication::style();
}

QPalette::ColorGroup colourGroupOf(const QStyleOptionViewItem& option) {
    // Disabled is tested first, as it outranks the window's active or inactive state.
    if (!option.state.testFlag(QStyle::State_Enabled)) return QPalette::Disabled;
    return option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
}

bool selectedRow(const QStyleOptionViewItem& option) {
    return option.state.testFlag(QStyle::State_Selected);
}

// What the row's text stands on: the highlight of a selected row, else the row's own background
// or the view's base.
QColor rowBackground(const QStyleOptionViewItem& option) {
    const QPalette::ColorGroup group = colourGroupOf(option);
    if (selectedRow(option)) return option.palette.color(group, QPalette::Highlight);
    // Only a solid brush has one colour to compare with; a gradient or pattern falls through to
    // the palette's base.
    if (option.backgroundBrush.style() == Qt::SolidPattern) return option.backgroundBrush.color();
    return option.palette.color(group, option.features.testFlag(QStyleOptionViewItem::Alternate)
                                           ? QPalette::AlternateBase
                                           : QPalette::Base);
}

// The row's text colour: the highlighted text on a selected row (where it reads on the
// highlight), else the view's text.
QColor rowTextColour(const QStyleOptionViewItem& option) {
    const QPalette::ColorGroup group = colourGroupOf(option);
    if (selectedRow(option)) return styleHelper::highlightedTextOf(option.palette, group);
    return option.palette.color(group, QPalette::Text);
}

// Draws the item without its text, then the text as HTML inside the style's text rectangle, in
// the row's text colour, or in the colour given.
void paintRichTextItem(QPainter* painter, QStyleOptionViewItem& option, bool clip,
                       const QColor& textColour = QColor()) {
    // The option's text must already be markup, with plain names escaped. It is moved into the
    // document and cleared in the caller's option, so that the style draws background, icon and
    // focus but no text of its own. The document gets no text width, so a long row is not wrapped.
    QTextDocument document;
    document.setHtml(option.text);
    option.text.clear();
    QStyle* style = styleOf(option);
    style->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);

    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
    painter->save();
    // The document draws from its own origin, so the painter is moved to the text rectangle
    // instead, two pixels higher. The clip set next is in these moved coordinates and therefore
    // starts at 0, 0.
    painter->translate(textRect.left(), textRect.top() - 2);
    if (clip) painter->setClipRect(QRect(QPoint(0, 0), textRect.size()));
    QAbstractTextDocumentLayout::PaintContext context;
    // Colours only the text that has no colour of its own in the markup; the grey span of a range
    // text keeps its grey.
    context.palette.setColor(QPalette::Text,
                             textColour.isValid() ? textColour : rowTextColour(option));
    document.documentLayout()->draw(painter, context);
    painter->restore();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Range name in the line edit

HandRangeLineDelegate::HandRangeLineDelegate(HandRangeModelController* controller, QObject* parent)
    : QObject(parent), controller_(controller) {}

// Supplies real font widths to the overload below, which holds the rules and needs only some
// function that measures a text.
QString HandRangeLineDelegate::fitName(const QString& name, const QFontMetrics& metrics, int width,
                                       int margin, int& advance, int& slack) {
    return fitName(
        name, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }, width,
        margin, advance, slack);
}

// Gives the text to show and, through the references, its width and a correction for the caller's
// positions. Text and margin together must stay below a third of the width: at 300 wide with a
// margin of 18, a name may be at most 81 wide.
QString HandRangeLineDelegate::fitName(const QString& name, const Measure& measure, int width,
                                       int margin, int& advance, int& slack) {
    const int third = width / 3;
    slack = 0;
    advance = measure(name);
    if (advance + margin < third) return name;
    // The longest prefix of 1 to length - 3 characters that fits with "...": a prefix grows no
    // narrower as it grows longer, so the lengths that fit are those below a boundary, which a
    // binary search finds with a number of measurements that grows with the logarithm of the
    // name's length (a name of a million characters takes about twenty). fits is the longest
    // length known to fit (0: none yet), tooLong the shortest known not to.
    const auto candidateOf = [&name](int length) {
        return name.left(length) + QStringLiteral("...");
    };
    int fits = 0;
    int fittingAdvance = 0;
    // Three dots replace at least three characters, so a name of 10 may keep at most 7 and the
    // search starts with 8 as too long. A name of three characters or fewer starts with 1, skips
    // the loop and ends up not shown.
    int tooLong = std::max(name.size() - 3, 0) + 1;
    while (tooLong - fits > 1) {
        // With characters 10 wide, dots of 9 together, a third of 100 and a margin of 18, a name
        // of 10 characters tries lengths 4, 6 and 7. The last measures 79, and 97 is below 100, so
        // seven characters and the dots are shown.
        const int length = fits + (tooLong - fits) / 2;
        const int measured = measure(candidateOf(length));
        if (measured + margin < third) {
            fits = length;
            fittingAdvance = measured;
        } else {
            tooLong = length;
        }
    }
    if (fits > 0) {
        advance = fittingAdvance;
        return candidateOf(fits);
    }
    // Not even one character fits: no text is shown, and the negative slack takes three pixels off
    // the strip that the caller lays out.
    advance = 0;
    slack = -3;
    return QString();
}

// Paints on the widget that is this object's parent, which Qt allows only during that widget's own
// paint event. Without a controller, a widget as parent or a range node it does nothing and leaves
// the event as it is.
void HandRangeLineDelegate::paintEvent(QPaintEvent* event) const {
    if (!controller_) return;
    auto* lineEdit = qobject_cast<QWidget*>(parent());
    if (!lineEdit) return;
    const backend::range::TreeRangeNode* node =
        static_cast<const HandRangeModelController*>(controller_)->GetRangeNode();
    if (!node) return;

    QPainter painter(lineEdit);
    QColor textColor = lineEdit->palette().color(lineEdit->foregroundRole());
    const QString name = QString::fromStdString(node->GetName());

    const int width = lineEdit->width();
    const int height = lineEdit->height();
    const backend::range::TreeNode* parentNode = node->GetParent();
    // A range without a parent, or directly below the base node, gets no colour square; the margin
    // is then 8 instead of 18.
    const bool underRoot =
        !parentNode || parentNode->GetNodeType() == backend::range::TreeNodeType::Base;
    const int swatch = underRoot ? 0 : kSwatchSize;
    const int margin = swatch + 8;

    // Measured in bold because the name is drawn in bold; a painter on a widget starts with the
    // widget's font, so this is the same font as the one used for drawing below.
    QFont font = painter.font();
    font.setWeight(kBoldWeight);
    int advance = 0;
    int slack = 0;
    shownName_ = fitName(name, QFontMetrics(font), width, margin, advance, slack);

    // The left edge of the strip. At 300 wide, with a name of 60 and a square of 10, it is 220:
    // the divider stands at 220, the square starts at 223, and the name, aligned right, ends at
    // 295.
    const int x = width - 10 - advance - swatch - slack;
    if (swatch == kSwatchSize) {
        const QRect square(x + 3, height / 2 - 5, kSwatchSize, kSwatchSize);
        QLinearGradient gradient(square.topLeft(), square.bottomRight());
        gradient.setColorAt(0, rangeColors::fromColorOf(node->GetColor()));
        gradient.setColorAt(1, rangeColors::toColorOf(node->GetColor()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRect(square);
    }

    QFont boldFont = lineEdit->font();
    boldFont.setWeight(kBoldWeight);
    painter.setFont(boldFont);
    // Half transparent, to set the name apart from the text typed into the field.
    textColor.setAlphaF(0.5);
    painter.setPen(textColor);
    painter.drawText(QRect(x, 0, width - 5 - x, height), Qt::AlignRight | Qt::AlignVCenter,
                     shownName_);
    painter.setPen(lineEdit->palette().color(QPalette::Dark));
    painter.drawLine(x, 1, x, height - 1);
    boldFont.setWeight(kNormalWeight);
    painter.setFont(boldFont);
    textColor.setAlphaF(1.0);
    painter.setPen(textColor);
    painter.end();

    // Keeps typed text clear of the strip; in the example above 60 + 10 + 0 + 9 gives 79 pixels of
    // padding.
    reservedSpace_ = advance + swatch + slack + 9;
    const QString styleSheet =
        QStringLiteral("padding-right: ") + QString::number(reservedSpace_) + QStringLiteral("px");
    // Setting a style sheet makes the widget repaint, so doing it on each paint would never come
    // to rest; it is set only when the padding changes. The sheet is replaced whole, so other
    // rules put on this widget itself would be lost.
    if (lineEdit->styleSheet() != styleSheet) lineEdit->setStyleSheet(styleSheet);
    if (event) event->accept();
}

// ---------------------------------------------------------------------------------------------
// Range tree rows

HandRangeTreeItemGroupDelegate::HandRangeTreeItemGroupDelegate(bool showRangeText, QObject* parent)
    : QStyledItemDelegate(parent), showRangeText_(showRangeText) {}

// The base class makes the editor, which for a string is a line edit; the cast finds it so that
// the limit for names can be put on it.
QWidget* HandRangeTreeItemGroupDelegate::createEditor(QWidget* parent,
                                                      const QStyleOptionViewItem& option,
                                                      const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    nameEditing::limit(qobject_cast<QLineEdit*>(editor));
    return editor;
}

namespace {

// Null when the row carries no node, so callers check before use. The node still belongs to the
// tree.
backend::range::TreeNode* treeNodeOf(const QModelIndex& index) {
    return index.data(Qt::UserRole).value<backend::range::TreeNode*>();
}

// True for a node directly inside a range, not for one at the top or in a folder.
bool isColorGroup(const backend::range::TreeNode* node) {
    return node && node->GetParent() &&
           node->GetParent()->GetNodeType() == backend::range::TreeNodeType::Range;
}

}  // namespace

// A null pixmap, for a row that is not a colour group, tells paint() to keep the icon that the
// model supplies.
QPixmap HandRangeTreeItemGroupDelegate::rowIcon(const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const {
    const backend::range::TreeNode* node = treeNodeOf(index);
    if (!isColorGroup(node)) return QPixmap();
    QPixmap pixmap = iconPixmap(option);
    const QSize size = logicalSize(pixmap);
    QColor first;
    QColor second;
    if (node->GetNodeType() == backend::range::TreeNodeType::Range) {
        const auto& color = static_cast<const backend::range::TreeRangeNode*>(node)->GetColor();
        first = rangeColors::fromColorOf(color);
        second = rangeColors::toColorOf(color);
    }
    QPainter painter;
    QLinearGradient gradient(QPointF(0, 0), QPointF(size.width(), size.height()));
    drawHelper::drawGradient(painter, pixmap, gradient, first, second, drawHelper::FullyRounded);
    return pixmap;
}

QString HandRangeTreeItemGroupDelegate::rowText(const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const {
    // A negative room means uncut: the whole name and range text.
    return rowText(option, index, -1);
}

// Builds the row's markup from the model's text and, if wanted, the range as a string. With a room
// of 0 or more the texts are shortened to that many pixels first. The range string is worked out
// anew on each call, so on each paint of such a row.
QString HandRangeTreeItemGroupDelegate::rowText(const QStyleOptionViewItem& option,
                                                const QModelIndex& index, int room) const {
    QStyleOptionViewItem initialised(option);
    initStyleOption(&initialised, index);
    QString text = initialised.text;
    const backend::range::TreeNode* node = treeNodeOf(index);
    const bool folder = node && node->GetNodeType() == backend::range::TreeNodeType::Folder;
    QString rangeText;
    const bool withRange =
        showRangeText_ && node && node->GetNodeType() == backend::range::TreeNodeType::Range;
    if (withRange) {
        const auto* rangeNode = static_cast<const backend::range::TreeRangeNode*>(node);
        rangeText = QString::fromStdString(
            backend::range::HandRangeStringAccessor(rangeNode->GetRange()).GetUserString());
        if (rangeText.isEmpty()) rangeText = QStringLiteral("empty");
    }
    const QString separator = QStringLiteral(" - ");
    if (room >= 0) {
        // A row wider than its room: the name, then the range text, cut in their middles with
        // "…"; the name keeps at least half the room. The row's tool tip shows both whole.
        QFont nameFont = initialised.font;
        // Folder names are drawn in bold and have to be measured so, or they would come out wider
        // than their room.
        if (folder) nameFont.setBold(true);
        const QFontMetrics nameMetrics(nameFont);
        const QFontMetrics rangeMetrics(initialised.font);
        // The edit role gives the bare name. The display text of a folder is markup, and cutting
        // that could split a tag.
        const QString name = index.data(Qt::EditRole).toString();
        const int rangeNeed = withRange ? rangeMetrics.horizontalAdvance(separator + rangeText) : 0;
        // A short range text leaves the name more than half: with a room of 200 and 60 needed for
        // the range, the name gets 140; with 150 needed, it gets 100.
        const int nameRoom = withRange ? std::max(room / 2, room - rangeNeed) : room;
        const QString shownName = textBounds::elidedToWidth(name, nameMetrics, nameRoom);
        // Escaped after the cut, so that the visible characters are measured and an entity such as
        // "&amp;" is not cut apart. Folders are escaped here because the step further down passes
        // over them.
        text = folder ? QStringLiteral("<b>") + shownName.toHtmlEscaped() + QStringLiteral("</b>")
                      : shownName;
        if (withRange) {
            // Worked out from the name as shown, not from the room it was offered, so what a short
            // name leaves free goes to the range text. The result can fall below zero in a narrow
            // row and is then taken as 0.
            const int rest = room - nameMetrics.horizontalAdvance(shownName) -
                             rangeMetrics.horizontalAdvance(separator);
            rangeText = textBounds::elidedToWidth(rangeText, rangeMetrics, std::max(0, rest));
        }
    }
    // Folder rows arrive as ready-made markup; every other row carries the plain name, which the
    // rich-text painter must not read as markup.
    if (!folder) text = text.toHtmlEscaped();
    if (withRange) {
        // Grey beside the name, as long as that grey reads on the row (dark base, highlight).
        const QColor grey =
            styleHelper::readableOn(QColor(0x66, 0x66, 0x66), rowBackground(initialised),
                                    styleHelper::secondaryTextContrast);
        const QString colour =
            grey == QColor(0x66, 0x66, 0x66) ? QStringLiteral("#666") : grey.name();
        text += QStringLiteral("<span style=\"color:") + colour + QStringLiteral(";\"> - ") +
                rangeText.toHtmlEscaped() + QStringLiteral("</i>");
    }
    return text;
}

void HandRangeTreeItemGroupDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    QStyleOptionViewItem initialised(option);
    initStyleOption(&initialised, index);
    const QPixmap icon = rowIcon(option, index);
    if (!icon.isNull()) {
        // The flag makes the style draw the icon and leave space for it. Both are set before the
        // text rectangle is asked for, as the icon moves and narrows it.
        initialised.icon = QIcon(icon);
        initialised.features |= QStyleOptionViewItem::HasDecoration;
    }
    const QRect textRect =
        styleOf(initialised)
            ->subElementRect(QStyle::SE_ItemViewItemText, &initialised, initialised.widget);
    // Held at 0 or more because a negative room would mean "uncut", and a very narrow row would
    // then draw its whole text. The original option is passed on, as rowText() fills its own copy.
    initialised.text = rowText(option, index, std::max(0, textRect.width() - 4));
    // Not clipped: the text has already been cut to its room.
    paintRichTextItem(painter, initialised, false);
}

// ---------------------------------------------------------------------------------------------
// Weight-group rows

HandRangeWeightGroupListItemDelegate::HandRangeWeightGroupListItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {}

QPixmap HandRangeWeightGroupListItemDelegate::rowIcon(const QStyleOptionViewItem& option,
                                                      const QModelIndex& index) const {
    QStyleOptionViewItem initialised(option);
    initStyleOption(&initialised, index);
    const auto info = index.data(HandRangeWeightGroupModel::WeightGroupInfoRole)
                          .value<HandRangeWeightGroupInfo>();
    QPixmap pixmap = iconPixmap(initialised);
    // Weights 0 and 1000 get no bar. The pixmap is transparent but not null, so the row keeps the
    // icon's space and its text lines up with the rows that have one.
    if (info.weight == 0 || info.weight == 1000) return pixmap;

    const QSize size = logicalSize(pixmap);
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, size.height()));
    gradient.setColorAt(0, info.style.from);
    // A style without a second colour is filled with the first one throughout.
    gradient.setColorAt(1, info.style.to.isValid() ? info.style.to : info.style.from);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(gradient);
    QPen pen(QColor(64, 64, 64));
    // A cosmetic pen keeps its width whatever the painter's scale, so the outline stays thin on a
    // high-resolution screen.
    pen.setCosmetic(true);
    painter.setPen(pen);
    // Weights below 200 are drawn as 200 so that the bar stays visible. Its width is weight / 25 -
    // 2: 6 at 200, 18 at 500, 37 at 975. The 2 leaves a pixel at each side for the outline.
    const int weight = std::clamp(info.weight, 200, 1000);
    painter.drawRoundedRect(QRect(1, 1, weight / 25 - 2, size.height() - 2), 30, 30,
                            Qt::RelativeSize);
    return pixmap;
}

void HandRangeWeightGroupListItemDelegate::paint(QPainter* painter,
                                                 const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const {
    QStyleOptionViewItem initialised(option);
    initStyleOption(&initialised, index);
    // Set for each row, even with a blank pixmap, so that the style reserves the same space in all
    // of them.
    initialised.icon = QIcon(rowIcon(option, index));
    initialised.features |= QStyleOptionViewItem::HasDecoration;
    // The list frames its selected row instead of filling it: the row's text stands on the
    // background of a row that is not selected, and is made to read there.
    QStyleOptionViewItem unselected(initialised);
    // Only this copy loses the selected state, to look up the background; the option that is drawn
    // keeps it, so the style can still mark the row.
    unselected.state &= ~QStyle::State_Selected;
    const QColor text = styleHelper::readableOn(
        rowTextColour(initialised), rowBackground(unselected), styleHelper::textContrast);
    // Clipped, unlike the tree rows: the text is not shortened here and could run past its
    // rectangle.
    paintRichTextItem(painter, initialised, true, text);
}

}  // namespace ui
