/*
 * Draws tree rows whose display text is HTML. paint has the style draw the row without text and
 * then lays the rendered HTML into the text rectangle the style reports. sizeHint measures a
 * document set up by the same helper, so the width it asks for fits what is painted.
 */
#include "ui/view/rangeTree/richTextTreeItemDelegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextDocument>

namespace ui {

namespace {

// Needs option.text still filled in. The margin is zero because a QTextDocument otherwise adds its
// own border around the text and shifts it.
void prepareDocument(QTextDocument& document, const QStyleOptionViewItem& option) {
    document.setDefaultFont(option.font);
    document.setDocumentMargin(0);
    document.setHtml(option.text);
}

}  // namespace

void RichTextTreeItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& styleOption,
                                     const QModelIndex& index) const {
    QStyleOptionViewItem option = styleOption;
    initStyleOption(&option, index);
    QTextDocument document;
    prepareDocument(document, option);
    const QString html = option.text;
    // Emptied once the document holds the text; otherwise the style would paint the raw markup
    // beneath the rendered one.
    option.text.clear();
    QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);

    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
    QAbstractTextDocumentLayout::PaintContext context;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    // Applies to text that sets no colour of its own in the HTML, so selected and disabled rows
    // keep the usual palette colours.
    context.palette.setColor(QPalette::Text,
                             option.palette.color(group, option.state & QStyle::State_Selected
                                                             ? QPalette::HighlightedText
                                                             : QPalette::Text));
    painter->save();
    // Centres the text: a 16 high document in a 30 high rectangle starts 7 lower, while one of 24
    // in 16 starts 4 higher and is clipped at both ends.
    const int top = textRect.top() + (textRect.height() - int(document.size().height())) / 2;
    painter->translate(textRect.left(), top);
    painter->setClipRect(QRect(0, 0, textRect.width(), textRect.height()));
    document.documentLayout()->draw(painter, context);
    painter->restore();
    Q_UNUSED(html);
}

QSize RichTextTreeItemDelegate::sizeHint(const QStyleOptionViewItem& styleOption,
                                         const QModelIndex& index) const {
    QStyleOptionViewItem option = styleOption;
    initStyleOption(&option, index);
    QTextDocument document;
    prepareDocument(document, option);
    const QSize base = QStyledItemDelegate::sizeHint(styleOption, index);
    // The base hint is measured on the raw markup, so just its height is used. An ideal width of
    // 92.6 with a 16 wide icon gives 92 + 16 + 8 = 116.
    return QSize(int(document.idealWidth()) + option.decorationSize.width() + 8, base.height());
}

}  // namespace ui
