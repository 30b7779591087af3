#pragma once

// How the widgets and the QML scenes under a window show a user's text (a player's name, a
// label): as typed and as plain text (never read as markup), whole or cut in its middle with "…",
// and, where cut, whole in a tip broken into lines of at most 80 characters that never reads as
// markup either. The check finds every place by the text's first characters and reports each
// place that shows it otherwise (a line per fault, saying where and what).

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QJSValue>
#include <QLabel>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStringList>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <functional>

namespace testSupport::shownUserText {

inline constexpr QChar kEllipsis(0x2026);
inline constexpr int kTipLineCharacters = 80;

// What the places show of one typed text.
struct Typed {
    QString text;
    // The first characters: a place whose text holds them shows the text (whole or cut).
    QString head() const { return text.left(6); }
};

// Whether the shown text holds the typed text whole, or cut in its middle: its start, "…" and
// its end. Text around it (a caption, a prefix) is allowed.
inline bool showsWholeOrMiddleCut(const QString& shown, const Typed& typed) {
    const int at = shown.indexOf(typed.head());
    if (at < 0) return false;
    const QString rest = shown.mid(at);
    if (rest.startsWith(typed.text)) return true;
    const int cut = rest.indexOf(kEllipsis);
    if (cut < 3 || !typed.text.startsWith(rest.left(cut))) return false;
    // At least the last character of the typed text follows the ellipsis.
    const QString after = rest.mid(cut + 1);
    for (int kept = after.size(); kept >= 1; --kept) {
        if (typed.text.endsWith(after.left(kept))) return true;
    }
    return false;
}

// The tip as it reads on screen: markup read as such. Empty when it shows an image.
struct ReadTip {
    QString text;
    bool image = false;
};
inline ReadTip readTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return {tip, false};
    QTextDocument document;
    document.setHtml(tip);
    bool image = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().isImageFormat()) image = true;
        }
    }
    return {document.toPlainText()
                .replace(QChar::LineSeparator, QLatin1Char('\n'))
                .replace(QChar::ParagraphSeparator, QLatin1Char('\n')),
            image};
}

// A tip's faults: it must hold the typed text whole (without the lines it added), read no markup
// and keep every line within kTipLineCharacters.
// Every place checked, for a report of what the walk saw.
inline QStringList& checkedPlaces() {
    static QStringList places;
    return places;
}

inline QStringList tipFaults(const QString& where, const QString& tip, const Typed& typed,
                             bool plainText) {
    checkedPlaces() << where;
    QStringList faults;
    const ReadTip read = plainText ? ReadTip{tip, false} : readTip(tip);
    if (read.image) faults << where + QStringLiteral(": the tip shows an image");
    QString joined = read.text;
    joined.remove(QLatin1Char('\n'));
    if (!joined.contains(typed.text)) {
        faults << where + QStringLiteral(": the tip does not show the text as typed: \"%1\"")
                              .arg(read.text.left(120));
    }
    for (const QString& line : read.text.split(QLatin1Char('\n'))) {
        if (line.size() > kTipLineCharacters) {
            faults << where + QStringLiteral(": a tip line of %1 characters").arg(line.size());
            break;
        }
    }
    return faults;
}

// The tip the widget shows at the point (an item view's cell, a header's section): asked as
// the pointer would ask for it.
inline QString tipAt(QWidget* widget, const QPoint& point) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, point, widget->mapToGlobal(point));
    QApplication::sendEvent(widget, &help);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return tip;
}

inline QString nameOf(const QObject* object) {
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

// A widget's text of one line: cut (not shown whole and not with "…") where it needs more
// room than the widget has.
inline QStringList shownFaults(const QString& where, const QString& shown, const Typed& typed) {
    checkedPlaces() << where;
    if (showsWholeOrMiddleCut(shown, typed)) return {};
    return {
        where +
        QStringLiteral(": shows \"%1\", neither whole nor cut in its middle").arg(shown.left(120))};
}

// --- Widgets ----------------------------------------------------------------------------------

inline void checkItemView(QAbstractItemView* view, const Typed& typed, QStringList& faults) {
    QAbstractItemModel* model = view->model();
    if (model == nullptr) return;
    const auto checkHeader = [&](QHeaderView* header) {
        if (header == nullptr || !header->isVisible()) return;
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->isSectionHidden(logical)) continue;
            const QString text =
                model->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
            if (!text.contains(typed.head())) continue;
            const QString where =
                QStringLiteral("%1 header section %2").arg(nameOf(view)).arg(logical);
            const int size = header->sectionSize(logical);
            const int need = header->fontMetrics().horizontalAdvance(text);
            // The section's width comes from the width rule, never from the name's length.
            if (size > 400) faults << where + QStringLiteral(": %1 pixels wide").arg(size);
            if (need <= size) continue;
            if (header->textElideMode() != Qt::ElideMiddle)
                faults << where + QStringLiteral(": cut, but not in its middle");
            const int position = header->sectionViewportPosition(logical);
            if (position < 0 || position + size / 2 >= header->viewport()->width()) continue;
            const QString tip =
                tipAt(header->viewport(), QPoint(position + size / 2, header->height() / 2));
            faults << tipFaults(where, tip, typed, false);
        }
    };
    if (auto* table = qobject_cast<QTableView*>(view)) {
        checkHeader(table->horizontalHeader());
    } else if (auto* tree = qobject_cast<QTreeView*>(view)) {
        if (!tree->isHeaderHidden()) checkHeader(tree->header());
    }
    // The cells on screen.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent) && row < 200; ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                const QString text = index.data(Qt::DisplayRole).toString();
                const QRect rect = view->visualRect(index);
                if (text.contains(typed.head()) && rect.isValid() &&
                    rect.intersects(view->viewport()->rect())) {
                    const QString where = QStringLiteral("%1 row %2 column %3")
                                              .arg(nameOf(view))
                                              .arg(row)
                                              .arg(column);
                    faults << shownFaults(where, text, typed);
                    // A text wider than its cell: the cell's tip shows it whole.
                    const QFontMetrics metrics(view->font());
                    const QString plain = readTip(text).text;
                    if (metrics.horizontalAdvance(plain) > rect.width()) {
                        const QPoint centre = rect.center();
                        if (view->viewport()->rect().contains(centre))
                            faults << tipFaults(where + QStringLiteral(" tip"),
                                                tipAt(view->viewport(), centre), typed, false);
                    }
                }
                if (column == 0 && model->hasChildren(index)) walk(index);
            }
        }
    };
    walk(view->rootIndex());
}

// The widgets under the root: labels, buttons and check boxes, drop-down entries, tab titles,
// window titles, menu entries, tips, and the item views' cells and header sections.
inline QStringList widgetFaults(QWidget* root, const Typed& typed) {
    QStringList faults;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        const QString where = nameOf(widget);
        if (widget->isWindow() && widget->windowTitle().contains(typed.head()))
            faults << shownFaults(where + QStringLiteral(" title"), widget->windowTitle(), typed);
        if (widget->toolTip().contains(typed.head()) ||
            widget->toolTip().contains(typed.head().toHtmlEscaped()))
            faults << tipFaults(where + QStringLiteral(" tip"), widget->toolTip(), typed, false);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QString text = label->text();
            if (text.contains(typed.head())) {
                if (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(text))
                    faults << where + QStringLiteral(": a label reads the text as markup");
                faults << shownFaults(where, text, typed);
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            QString text = button->text();
            text.replace(QStringLiteral("&&"), QStringLiteral("&"));
            if (text.contains(typed.head())) faults << shownFaults(where, text, typed);
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            for (int item = 0; item < box->count(); ++item) {
                const QString text = box->itemText(item);
                const QString tip = box->itemData(item, Qt::ToolTipRole).toString();
                const QString place = where + QStringLiteral(" entry %1").arg(item);
                if (text.contains(typed.head())) {
                    faults << shownFaults(place, text, typed);
                    if (text != typed.text)
                        faults << tipFaults(place + QStringLiteral(" tip"), tip, typed, false);
                }
            }
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int tab = 0; tab < tabs->count(); ++tab) {
                const QString text =
                    tabs->tabText(tab).replace(QStringLiteral("&&"), QStringLiteral("&"));
                if (text.contains(typed.head()))
                    faults << shownFaults(where + QStringLiteral(" tab %1").arg(tab), text, typed);
            }
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            if (view->isVisible()) checkItemView(view, typed, faults);
        }
        for (QAction* action : widget->actions()) {
            QString text = action->text();
            text.replace(QStringLiteral("&&"), QStringLiteral("&"));
            const QString place = where + QStringLiteral(" action \"%1\"").arg(text.left(30));
            if (text.contains(typed.head())) faults << shownFaults(place, text, typed);
            if (action->toolTip().contains(typed.head()) ||
                action->toolTip().contains(typed.head().toHtmlEscaped())) {
                // An action without a tip of its own shows its text as the tip.
                if (action->toolTip() != action->text() || text != typed.text)
                    faults << tipFaults(place + QStringLiteral(" tip"), action->toolTip(), typed,
                                        false);
            }
        }
    }
    return faults;
}

// --- QML scenes -------------------------------------------------------------------------------

// Text.PlainText.
inline constexpr int kPlainText = 0;
// Text.ElideMiddle.
inline constexpr int kElideMiddle = 2;

inline bool shownInScene(const QQuickItem* item) {
    for (const QQuickItem* up = item; up != nullptr; up = up->parentItem()) {
        if (!up->isVisible() || up->opacity() <= 0.0) return false;
    }
    return true;
}

inline void checkQmlItem(const QQuickItem* item, const Typed& typed, QStringList& faults,
                         int& seen) {
    if (item == nullptr) return;
    const QString where =
        QStringLiteral("%1 \"%2\"")
            .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName());
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        if (text.contains(typed.head())) {
            ++seen;
            if (item->property("textFormat").toInt() != kPlainText)
                faults << where + QStringLiteral(": reads the text as markup");
            faults << shownFaults(where, text, typed);
            // A column's title: the column's width comes from the width rule, never from the
            // name's length.
            if (item->objectName() == QLatin1String("title") && item->width() > 400)
                faults << where + QStringLiteral(": a column %1 pixels wide").arg(item->width());
            // Drawn cut: in its middle, with the whole text in its tip.
            if (item->property("truncated").toBool() && shownInScene(item)) {
                if (item->property("elide").toInt() != kElideMiddle)
                    faults << where + QStringLiteral(": cut, but not in its middle");
                const QVariant tip = item->property("wholeTip");
                if (!tip.isValid())
                    faults << where + QStringLiteral(": cut, without a tip");
                else
                    faults << tipFaults(where + QStringLiteral(" tip"), tip.toString(), typed,
                                        true);
            }
        }
    }
    // A chart's legend, drawn on its canvas: each entry with its colour box inside the chart,
    // its name whole or cut in its middle, and the whole name kept for the tip.
    const QVariant chart = item->property("jsChart");
    if (chart.isValid() && chart.canConvert<QJSValue>()) {
        const QJSValue legend = chart.value<QJSValue>().property(QStringLiteral("legend"));
        const QJSValue items = legend.property(QStringLiteral("legendItems"));
        const QJSValue boxes = legend.property(QStringLiteral("legendHitBoxes"));
        const int count = items.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < count; ++i) {
            const QJSValue entry = items.property(static_cast<quint32>(i));
            const QString text = entry.property(QStringLiteral("text")).toString();
            if (!text.contains(typed.head())) continue;
            ++seen;
            const QString place = where + QStringLiteral(" legend entry %1").arg(i);
            faults << shownFaults(place, text, typed);
            const QJSValue box = boxes.property(static_cast<quint32>(i));
            const double left = box.property(QStringLiteral("left")).toNumber();
            const double width = box.property(QStringLiteral("width")).toNumber();
            if (left < -0.5 || left + width > item->width() + 0.5) {
                faults << place + QStringLiteral(": drawn at x %1..%2 in a chart %3 wide")
                                      .arg(left)
                                      .arg(left + width)
                                      .arg(item->width());
            }
            if (text != typed.text &&
                entry.property(QStringLiteral("wholeText")).toString() != typed.text)
                faults << place + QStringLiteral(": cut, without the whole name for its tip");
        }
    }
    for (const QQuickItem* child : item->childItems()) checkQmlItem(child, typed, faults, seen);
}

// The scenes under the root: every Text that shows the text, the tips (Controls' tool tips) that
// do, and the charts' legends. seen counts the places found.
inline QStringList sceneFaults(QWidget* root, const Typed& typed, int& seen) {
    QStringList faults;
    for (QQuickWidget* scene : root->findChildren<QQuickWidget*>()) {
        if (scene->rootObject() == nullptr) continue;
        // A frame drawn now lays out and paints what waits for the next one (a chart's canvas).
        if (scene->isVisible()) scene->grabFramebuffer();
        checkQmlItem(scene->rootObject(), typed, faults, seen);
        for (QObject* object : scene->rootObject()->findChildren<QObject*>()) {
            if (!object->inherits("QQuickToolTip")) continue;
            const QString text = object->property("text").toString();
            if (!text.contains(typed.head())) continue;
            const QString where = QStringLiteral("tool tip \"%1\"").arg(object->objectName());
            auto* content = object->property("contentItem").value<QQuickItem*>();
            if (content == nullptr || !content->inherits("QQuickText") ||
                content->property("textFormat").toInt() != kPlainText) {
                faults << where + QStringLiteral(": reads the text as markup");
            }
            faults << tipFaults(where, text, typed, true);
        }
    }
    return faults;
}

}  // namespace testSupport::shownUserText
