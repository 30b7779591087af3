#pragma once

// Whether the columns of the lists and tables under a widget can be read: no two column texts
// drawn over each other, and no text wider than the room its cell gives it. The rectangles come
// from the views' own geometry: for item views (QTableView, QTreeView, QListView) the header
// sections and the cells' visual rectangles, for the tables and trees of QML scenes the text
// items' own x and width inside the cells that hold them. The widths needed are the texts' widths
// by the font metrics of the fonts they are drawn in. Only what is on screen counts: rows and
// columns scrolled out of view are not looked at, and a text the view shows only in part because
// it scrolls sideways is not cut.

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListView>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRectF>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <vector>

namespace testSupport {

// One text of a column as drawn: where it is said to be (for the report), its text, the part
// of the row it is drawn in, the room its cell gives it and the width it needs.
struct ColumnText {
    QString where;
    QString text;
    QRectF drawn;
    QRectF cell;
    double room = 0.0;
    double need = 0.0;
    // A text of a scene that reads although narrower than its need, as that item shows it at the
    // moment it was measured: cut in its middle with the whole text in its tip, or wrapped onto
    // lines of its own. What it shows then: the part of its box it takes.
    bool cutWithTipOrWrapped = false;
    QRectF drawnCutOrWrapped;
};

namespace columnReadability {

// Rounding of fractional item geometry: half a pixel either way is not a fault.
constexpr double kTolerance = 0.5;
// Text.ElideMiddle.
constexpr int kElideMiddle = 2;

// Whether a text cut in its middle with a tip, or wrapped, reads (where long user texts are
// shown) or is a fault like any other cut text.
enum class CutWithTip { IsCut, Reads };

inline QString describeRect(const QRectF& rect) {
    return QStringLiteral("x %1..%2").arg(rect.left(), 0, 'f', 1).arg(rect.right(), 0, 'f', 1);
}

// The texts' faults: cut (narrower room than the text needs, or drawn outside its cell) and
// overlapping (two texts of one row drawn over each other).
inline QStringList faultsOf(const std::vector<ColumnText>& texts) {
    QStringList faults;
    for (const ColumnText& text : texts) {
        if (text.need > text.room + kTolerance) {
            faults << QStringLiteral("%1: \"%2\" needs %3 pixels, has %4")
                          .arg(text.where, text.text)
                          .arg(text.need, 0, 'f', 1)
                          .arg(text.room, 0, 'f', 1);
        }
        if (text.drawn.left() < text.cell.left() - kTolerance ||
            text.drawn.right() > text.cell.right() + kTolerance) {
            faults << QStringLiteral("%1: \"%2\" drawn at %3, outside its cell at %4")
                          .arg(text.where, text.text, describeRect(text.drawn),
                               describeRect(text.cell));
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const QRectF common = texts[i].drawn.intersected(texts[j].drawn);
            if (common.width() > kTolerance && common.height() > kTolerance) {
                faults << QStringLiteral(
                              "%1: \"%2\" (%3) and %4: \"%5\" (%6) drawn over each other")
                              .arg(texts[i].where, texts[i].text, describeRect(texts[i].drawn),
                                   texts[j].where, texts[j].text, describeRect(texts[j].drawn));
            }
        }
    }
    return faults;
}

// The horizontal extent of a text of the given width drawn in a box by the alignment.
inline QRectF alignedIn(const QRectF& box, double width, Qt::Alignment alignment) {
    double left = box.left();
    if (alignment & Qt::AlignRight) {
        left = box.right() - width;
    } else if (alignment & Qt::AlignHCenter) {
        left = box.center().x() - width / 2;
    }
    return QRectF(left, box.top(), width, box.height());
}

// --- Item views -------------------------------------------------------------------------------

inline QString viewName(const QWidget* view) {
    return view->objectName().isEmpty() ? QString::fromLatin1(view->metaObject()->className())
                                        : view->objectName();
}

// The header's sections on screen: the room is the section's extent across the text (its
// width for a horizontal header, the header's width for a vertical one), the need the style's
// size of the section for its text and sort indicator.
inline void collectHeader(const QHeaderView* header, std::vector<ColumnText>& texts) {
    if (header == nullptr || !header->isVisible() || header->model() == nullptr) return;
    const bool horizontal = header->orientation() == Qt::Horizontal;
    const int extent = horizontal ? header->viewport()->width() : header->viewport()->height();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical) || header->sectionSize(logical) <= 0) continue;
        const int position = header->sectionViewportPosition(logical);
        const int size = header->sectionSize(logical);
        if (position + size <= 0 || position >= extent) continue;
        const QString text =
            header->model()->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty()) continue;
        QStyleOptionHeader option;
        option.initFrom(header);
        option.state |= QStyle::State_Horizontal;
        option.orientation = header->orientation();
        option.section = logical;
        option.text = text;
        option.textAlignment = header->defaultAlignment();
        option.fontMetrics = header->fontMetrics();
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == logical) {
            option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder
                                       ? QStyleOptionHeader::SortDown
                                       : QStyleOptionHeader::SortUp;
        }
        const QSize needed =
            header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
        ColumnText entry;
        entry.where =
            QStringLiteral("%1 header section %2")
                .arg(viewName(header->parentWidget() ? header->parentWidget()
                                                     : static_cast<const QWidget*>(header)))
                .arg(logical);
        entry.text = text;
        const QPoint origin = header->viewport()->mapTo(header->window(), QPoint(0, 0));
        const QRectF section =
            horizontal ? QRectF(origin.x() + position, origin.y(), size, header->height())
                       : QRectF(origin.x(), origin.y() + position, header->width(), size);
        entry.cell = section;
        entry.room = horizontal ? size : header->width();
        entry.need = horizontal ? needed.width() : needed.width();
        const double textWidth = option.fontMetrics.horizontalAdvance(text);
        entry.drawn =
            alignedIn(section.adjusted(0, 0, 0, 0), std::min<double>(textWidth, section.width()),
                      header->defaultAlignment());
        texts.push_back(entry);
    }
}

// One cell of an item view: its display text in the cell's visual rectangle, the room the
// rectangle gives and the width the text, its margins and the cell's icon and check box need.
inline void collectCell(const QAbstractItemView* view, const QModelIndex& index,
                        std::vector<ColumnText>& texts) {
    const QVariant display = index.data(Qt::DisplayRole);
    const int type = display.userType();
    if (type != QMetaType::QString && type != QMetaType::Int && type != QMetaType::Double &&
        type != QMetaType::LongLong && type != QMetaType::UInt) {
        return;
    }
    const QString text = display.toString();
    if (text.isEmpty()) return;
    const QRect rect = view->visualRect(index);
    if (!rect.intersects(view->viewport()->rect()) || rect.width() <= 0) return;
    const QVariant fontData = index.data(Qt::FontRole);
    const QFont font = fontData.isValid() ? fontData.value<QFont>() : view->font();
    const QFontMetricsF metrics(font);
    const QStyle* style = view->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    double need = metrics.horizontalAdvance(text) + 2 * margin;
    double start = margin;
    if (index.data(Qt::DecorationRole).isValid()) {
        const int icon = view->iconSize().isValid()
                             ? view->iconSize().width()
                             : style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        need += icon + 2 * margin;
        start += icon + 2 * margin;
    }
    if (index.data(Qt::CheckStateRole).isValid()) {
        const int check = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view);
        need += check + 2 * margin;
        start += check + 2 * margin;
    }
    const QPoint origin = view->viewport()->mapTo(view->window(), QPoint(0, 0));
    const QRectF cell(rect.translated(origin));
    const QVariant alignmentData = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment alignment = alignmentData.isValid()
                                        ? Qt::Alignment(alignmentData.toInt())
                                        : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QRectF box = cell.adjusted(start, 0, -margin, 0);
    ColumnText entry;
    entry.where = QStringLiteral("%1 row %2 column %3")
                      .arg(viewName(view))
                      .arg(index.row())
                      .arg(index.column());
    entry.text = text;
    entry.cell = cell;
    entry.room = cell.width();
    entry.need = need;
    entry.drawn = alignedIn(
        box, std::min(metrics.horizontalAdvance(text), std::max(0.0, box.width())), alignment);
    texts.push_back(entry);
}

inline void collectItemView(const QAbstractItemView* view, std::vector<ColumnText>& texts) {
    const QAbstractItemModel* model = view->model();
    if (model == nullptr) return;
    const int height = view->viewport()->height();
    // The rows on screen, top to bottom (at most a screenful).
    std::vector<QModelIndex> rows;
    if (const auto* tree = qobject_cast<const QTreeView*>(view)) {
        collectHeader(tree->isHeaderHidden() ? nullptr : tree->header(), texts);
        for (QModelIndex row = tree->indexAt(QPoint(1, 1)).siblingAtColumn(0);
             row.isValid() && tree->visualRect(row).top() < height && rows.size() < 200;
             row = tree->indexBelow(row)) {
            rows.push_back(row);
        }
    } else if (const auto* table = qobject_cast<const QTableView*>(view)) {
        collectHeader(table->horizontalHeader(), texts);
        collectHeader(table->verticalHeader(), texts);
        const int first = std::max(0, table->rowAt(0));
        int last = table->rowAt(height - 1);
        if (last < 0) last = model->rowCount(view->rootIndex()) - 1;
        for (int row = first; row <= last && rows.size() < 200; ++row) {
            if (!table->isRowHidden(row)) rows.push_back(model->index(row, 0, view->rootIndex()));
        }
    } else {
        const int count = model->rowCount(view->rootIndex());
        for (int row = 0; row < count && rows.size() < 200; ++row) {
            const QModelIndex index = model->index(row, 0, view->rootIndex());
            if (view->visualRect(index).intersects(view->viewport()->rect())) rows.push_back(index);
        }
    }
    for (const QModelIndex& row : rows) {
        const std::size_t start = texts.size();
        for (int column = 0; column < model->columnCount(row.parent()); ++column) {
            if (const auto* tree = qobject_cast<const QTreeView*>(view)) {
                if (tree->isColumnHidden(column)) continue;
            } else if (const auto* table = qobject_cast<const QTableView*>(view)) {
                if (table->isColumnHidden(column)) continue;
            } else if (column > 0) {
                const auto* list = qobject_cast<const QListView*>(view);
                if (list == nullptr || list->modelColumn() != column) continue;
            }
            collectCell(view, row.siblingAtColumn(column), texts);
        }
        (void)start;
    }
}

// --- QML tables and trees ---------------------------------------------------------------------

inline double effectiveOpacity(const QQuickItem* item) {
    double opacity = 1.0;
    for (; item != nullptr; item = item->parentItem()) opacity *= item->opacity();
    return opacity;
}

// The part of the scene the item is seen through: its clipping ancestors' rectangles.
inline QRectF visibleArea(const QQuickItem* item, const QRectF& scene) {
    QRectF area = scene;
    for (const QQuickItem* up = item->parentItem(); up != nullptr; up = up->parentItem()) {
        if (up->clip()) area = area.intersected(up->mapRectToScene(up->boundingRect()));
    }
    return area;
}

// A table or tree of the scene: Qt Quick Controls' TableView and TreeView have columns and a
// sort indicator.
inline bool isQmlTable(const QQuickItem* item) {
    const QMetaObject* meta = item->metaObject();
    return meta->indexOfProperty("columnCount") >= 0 &&
           meta->indexOfProperty("sortIndicatorColumn") >= 0;
}

// A text of a table: a Text item, or a part of a cell that paints its numbers itself (named
// "text1" or "text2", with the text it shows).
inline bool isQmlText(const QQuickItem* item) {
    if (item->inherits("QQuickText")) return true;
    return (item->objectName() == QLatin1String("text1") ||
            item->objectName() == QLatin1String("text2")) &&
           item->metaObject()->indexOfProperty("text") >= 0;
}

// The cell holding an item: the nearest loader of a delegate (each cell and header section of
// the Controls' tables is one, as wide as its column).
inline const QQuickItem* cellOf(const QQuickItem* item, const QQuickItem* table) {
    for (const QQuickItem* up = item->parentItem(); up != nullptr && up != table;
         up = up->parentItem()) {
        if (up->inherits("QQuickLoader")) return up;
    }
    return nullptr;
}

inline void collectQmlTexts(const QQuickItem* table, const QQuickItem* item, const QRectF& scene,
                            std::vector<ColumnText>& texts) {
    const auto children = item->childItems();
    for (const QQuickItem* child : children) {
        if (!child->isVisible() || effectiveOpacity(child) <= 0.0) continue;
        if (isQmlText(child)) {
            const QString text = child->property("text").toString();
            const QQuickItem* cell = cellOf(child, table);
            const QRectF own = child->mapRectToScene(QRectF(0, 0, child->width(), child->height()));
            const QRectF area = visibleArea(child, scene);
            if (text.isEmpty() || cell == nullptr || !own.intersects(area)) continue;
            const QVariant fontData = child->property("font");
            const QFont font =
                fontData.isValid() ? fontData.value<QFont>() : QGuiApplication::font();
            const QFontMetricsF metrics(font);
            const double left = child->property("leftPadding").toDouble();
            const double right = child->property("rightPadding").toDouble();
            const QVariant alignmentData = child->property("horizontalAlignment");
            // The cells that paint their numbers align them right; Text aligns left unless told.
            const Qt::Alignment alignment = alignmentData.isValid()
                                                ? Qt::Alignment(alignmentData.toInt())
                                                : Qt::Alignment(Qt::AlignRight);
            const double width = metrics.horizontalAdvance(text);
            ColumnText entry;
            entry.where =
                QStringLiteral("%1 %2 \"%3\"")
                    .arg(table->objectName(),
                         cell->parentItem() != nullptr ? QStringLiteral("cell") : QString(),
                         child->objectName());
            entry.text = text;
            entry.cell = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height()));
            entry.room = child->width() - left - right;
            entry.need = width;
            const QRectF box = own.adjusted(left, 0, -right, 0);
            const QRectF drawn = alignedIn(box, width, alignment);
            // Only what shows counts: the part of the text inside the visible area.
            entry.drawn = drawn.intersected(area);
            entry.cutWithTipOrWrapped = (child->property("truncated").toBool() &&
                                         child->property("elide").toInt() == kElideMiddle &&
                                         !child->property("wholeTip").toString().isEmpty()) ||
                                        child->property("lineCount").toInt() > 1;
            entry.drawnCutOrWrapped =
                alignedIn(box, std::min(width, std::max(0.0, box.width())), alignment)
                    .intersected(area);
            if (entry.drawn.isEmpty()) continue;
            // A text the table shows only in part because it scrolls sideways is not cut.
            if (entry.drawn.width() + kTolerance < drawn.width()) {
                entry.cell = entry.cell.intersected(area);
                entry.room = entry.need;
            }
            texts.push_back(entry);
        }
        collectQmlTexts(table, child, scene, texts);
    }
}

inline void findQmlTables(const QQuickItem* item, std::vector<const QQuickItem*>& tables) {
    if (item == nullptr || !item->isVisible()) return;
    if (isQmlTable(item)) {
        tables.push_back(item);
        return;
    }
    const auto children = item->childItems();
    for (const QQuickItem* child : children) findQmlTables(child, tables);
}

}  // namespace columnReadability

// The faults of the lists and tables shown under the widget (each one line saying where, what
// and how much); empty when every column reads. With CutWithTip::Reads, a scene's text that its
// item shows cut in its middle with a tip, or wrapped, at the moment it is measured takes the
// room it has and is no fault.
inline QStringList unreadableColumns(
    const QWidget* root,
    columnReadability::CutWithTip cutWithTip = columnReadability::CutWithTip::IsCut) {
    using namespace columnReadability;
    QStringList faults;
    const auto views = root->findChildren<QAbstractItemView*>();
    for (const QAbstractItemView* view : views) {
        if (!view->isVisible() || view->visibleRegion().isEmpty()) continue;
        std::vector<ColumnText> texts;
        collectItemView(view, texts);
        faults << faultsOf(texts);
    }
    const auto scenes = root->findChildren<QQuickWidget*>();
    for (const QQuickWidget* scene : scenes) {
        if (!scene->isVisible() || scene->rootObject() == nullptr) continue;
        // A frame drawn now lays out what waits for the next one (rows, positioners).
        scene->grabFramebuffer();
        std::vector<const QQuickItem*> tables;
        findQmlTables(scene->rootObject(), tables);
        const QRectF area(0, 0, scene->width(), scene->height());
        for (const QQuickItem* table : tables) {
            std::vector<ColumnText> texts;
            collectQmlTexts(table, table, area, texts);
            if (cutWithTip == CutWithTip::Reads) {
                // Shown shortened where it reads so: it takes the room it has.
                for (ColumnText& text : texts) {
                    if (!text.cutWithTipOrWrapped) continue;
                    text.need = std::min(text.need, text.room);
                    text.drawn = text.drawnCutOrWrapped;
                }
            }
            faults << faultsOf(texts);
        }
    }
    return faults;
}

// The texts of the scenes under the widget that are drawn cut ("…") although their width holds
// them whole: a name is cut only where its room is too narrow for it. A scene's text that is cut
// says so (its truncated property); its room is its width less its paddings.
inline QStringList needlesslyCutTexts(const QWidget* root) {
    using namespace columnReadability;
    QStringList faults;
    std::function<void(const QQuickItem*)> walk = [&](const QQuickItem* item) {
        if (item == nullptr || !item->isVisible() || effectiveOpacity(item) <= 0.0) return;
        if (item->inherits("QQuickText") && item->property("truncated").toBool() &&
            item->property("lineCount").toInt() <= 1) {
            const QString text = item->property("text").toString();
            const QFontMetricsF metrics(item->property("font").value<QFont>());
            const double room = item->width() - item->property("leftPadding").toDouble() -
                                item->property("rightPadding").toDouble();
            const double need = metrics.horizontalAdvance(text);
            if (!text.isEmpty() && need <= room - kTolerance) {
                faults << QStringLiteral("\"%1\" (%2) is drawn cut in %3 pixels; it needs %4")
                              .arg(text.left(40), item->objectName())
                              .arg(room, 0, 'f', 1)
                              .arg(need, 0, 'f', 1);
            }
        }
        for (const QQuickItem* child : item->childItems()) walk(child);
    };
    for (QQuickWidget* scene : root->findChildren<QQuickWidget*>()) {
        if (!scene->isVisible() || scene->rootObject() == nullptr) continue;
        // A frame drawn now lays out what waits for the next one (rows, positioners).
        scene->grabFramebuffer();
        walk(scene->rootObject());
    }
    return faults;
}

// How many texts of lists and tables are shown under the widget (a walk that found nothing
// checked nothing).
inline int shownColumnTexts(const QWidget* root) {
    using namespace columnReadability;
    std::vector<ColumnText> texts;
    for (const QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        if (view->isVisible() && !view->visibleRegion().isEmpty()) collectItemView(view, texts);
    }
    for (const QQuickWidget* scene : root->findChildren<QQuickWidget*>()) {
        if (!scene->isVisible() || scene->rootObject() == nullptr) continue;
        scene->grabFramebuffer();
        std::vector<const QQuickItem*> tables;
        findQmlTables(scene->rootObject(), tables);
        for (const QQuickItem* table : tables) {
            collectQmlTexts(table, table, QRectF(0, 0, scene->width(), scene->height()), texts);
        }
    }
    return static_cast<int>(texts.size());
}

}  // namespace testSupport
