#pragma once

// Changes of the inputs every calculation view reads, made as the user makes them, for the tests
// that figures of earlier inputs are shown as out of date: a card added to the board, a card
// marked dead (a control-click on the card table) and a player's range replaced through its
// range controller (which the main model controller hands on to the calculation models). And the
// marks a scene shows for out-of-date figures.

#include <QQuickItem>
#include <QString>
#include <QStringList>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/handRange/handRangeModelController.h"

namespace testSupport {

// The kinds of input change, as data rows: "board", "dead" and "range".
inline QStringList inputChangeKinds() {
    return {QStringLiteral("board"), QStringLiteral("dead"), QStringLiteral("range")};
}

// Clicks one card of the card table; with control it is marked dead, without it joins the board.
inline void clickCard(ui::CardSelectionTableModel& cards, const QString& card, bool control) {
    cards.SetModifierSource([control] {
        return control ? Qt::KeyboardModifiers(Qt::ControlModifier)
                       : Qt::KeyboardModifiers(Qt::NoModifier);
    });
    for (int row = 0; row < cards.rowCount(); ++row) {
        for (int column = 0; column < cards.columnCount(); ++column) {
            const QModelIndex index = cards.index(row, column);
            if (cards.GetCardTableItemInfo(index)->cardText == card) {
                cards.SetSelection(QItemSelection(index, index), true);
            }
        }
    }
}

// Replaces a player's range through its range controller.
inline void replaceRange(ui::MainModelController& main, int player, const char* text) {
    backend::range::HandRange range;
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    (*(main.HandRangeModelControllerBegin() + player))->ReplaceHands(range);
}

// Makes the change of that kind: "board" adds the card 2s, "dead" marks 3s dead, "range"
// replaces player 1's range (through the main model controller when there is one, otherwise by
// calling rangeChange).
template <class RangeChange>
inline void changeInput(const QString& kind, ui::CardSelectionTableModel& cards,
                        RangeChange&& rangeChange) {
    if (kind == QStringLiteral("board")) {
        clickCard(cards, QStringLiteral("2s"), false);
    } else if (kind == QStringLiteral("dead")) {
        clickCard(cards, QStringLiteral("3s"), true);
    } else {
        rangeChange();
    }
}

inline void changeInput(const QString& kind, ui::MainModelController& main) {
    changeInput(kind, *main.GetCardsModel(), [&main] { replaceRange(main, 1, "TT+,AQs+"); });
}

// The first item of that object name in the scene below item (null when there is none).
inline QQuickItem* findSceneItem(QQuickItem* item, const QString& name) {
    if (item == nullptr) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findSceneItem(child, name)) return found;
    }
    return nullptr;
}

// Whether the scene's out-of-date notice is shown (and says why when hovered).
inline bool staleNoticeShown(QQuickItem* scene) {
    QQuickItem* notice = findSceneItem(scene, QStringLiteral("staleNotice"));
    return notice != nullptr && notice->isVisible() && notice->property("stale").toBool();
}

// Where the stale notice of a table scene (a table view of the older Quick controls at the
// scene's root) overlaps what the table shows: its header and rows (the view's viewport) or its
// vertical scroll bar, or where it leaves the table; empty when it lies in the table's free
// area, as it should.
inline QString staleNoticeCovers(QQuickItem* table) {
    QQuickItem* notice = findSceneItem(table, QStringLiteral("staleNotice"));
    if (notice == nullptr) return QStringLiteral("no notice");
    const QRectF badge =
        notice->mapRectToItem(table, QRectF(0, 0, notice->width(), notice->height()));
    const QRectF whole(0, 0, table->width(), table->height());
    if (!whole.contains(badge)) return QStringLiteral("beyond the table");
    QStringList covered;
    const auto check = [&](const char* property, const QString& what) {
        auto* item = table->property(property).value<QQuickItem*>();
        if (item == nullptr || !item->isVisible() || item->width() <= 0 || item->height() <= 0)
            return;
        const QRectF area = item->mapRectToItem(table, QRectF(0, 0, item->width(), item->height()));
        if (area.intersects(badge)) covered << what;
    };
    check("viewport", QStringLiteral("the header and rows"));
    check("__verticalScrollBar", QStringLiteral("the scroll bar"));
    return covered.join(QStringLiteral(", "));
}

}  // namespace testSupport
