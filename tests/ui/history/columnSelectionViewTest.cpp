// The column chooser: which boxes a mask builds and in which order, the signal of every box for
// user clicks and setters (and silence for unchanged states or missing boxes), the player queries
// and the player names following renames.

#include <QCheckBox>
#include <QLayout>
#include <QSignalSpy>
#include <QtTest>
#include <vector>

#include "support/qtTestMain.h"
#include "ui/model/playerNameModel.h"
#include "ui/view/columnSelection/columnSelectionView.h"

using ui::ColumnSelectionView;

namespace {

using Setter = void (ColumnSelectionView::*)(bool);

// The non-player boxes: mask bit, text, setter and signal (SIGNAL() form).
struct NonPlayerBox {
    int bit;
    const char* text;
    Setter setter;
    const char* signal;
};

const std::vector<NonPlayerBox>& nonPlayerBoxes() {
    static const std::vector<NonPlayerBox> boxes{
        {ColumnSelectionView::BOARD, "Board", &ColumnSelectionView::SetBoardCheckState,
         SIGNAL(boardCheckStateChanged(bool))},
        {ColumnSelectionView::DEADCARDS, "Deadcards", &ColumnSelectionView::SetDeadcardsCheckState,
         SIGNAL(deadCardsCheckStateChanged(bool))},
        {ColumnSelectionView::DATE_TIME, "Time", &ColumnSelectionView::SetDateTimeCheckState,
         SIGNAL(dateTimeCheckStateChanged(bool))},
        {ColumnSelectionView::EVFE_PLAYERS, "EV/FE #players",
         &ColumnSelectionView::SetEVFEPlayersCheckState,
         SIGNAL(evFePlayersCheckStateChanged(bool))},
        {ColumnSelectionView::EVFE_NODES, "EV/FE #nodes",
         &ColumnSelectionView::SetEVFENodesCheckState, SIGNAL(evFeNodesCheckStateChanged(bool))},
        {ColumnSelectionView::EVFE_SB, "EV/FE SB", &ColumnSelectionView::SetEVFESBCheckState,
         SIGNAL(evFeSBCheckStateChanged(bool))},
        {ColumnSelectionView::EVFE_BB, "EV/FE BB", &ColumnSelectionView::SetEVFEBBCheckState,
         SIGNAL(evFeBBCheckStateChanged(bool))},
    };
    return boxes;
}

// The texts of the boxes in layout order.
QStringList boxTexts(const ColumnSelectionView& view) {
    QStringList texts;
    for (int i = 0; i < view.layout()->count(); ++i) {
        auto* box = qobject_cast<QCheckBox*>(view.layout()->itemAt(i)->widget());
        if (box != nullptr) {
            texts << box->text();
        }
    }
    return texts;
}

QCheckBox* boxWithText(const ColumnSelectionView& view, const QString& text) {
    for (QCheckBox* box : view.findChildren<QCheckBox*>()) {
        if (box->text() == text) {
            return box;
        }
    }
    return nullptr;
}

// Independent statement of the order: time, board, dead cards, players, EV/FE players, nodes,
// small blind, big blind; each group only when its bit is set.
QStringList expectedTexts(int mask, const ui::PlayerNameModel& names) {
    QStringList texts;
    if (mask & 4) texts << "Time";
    if (mask & 1) texts << "Board";
    if (mask & 2) texts << "Deadcards";
    if (mask & 8) {
        for (int player = 0; player < 10; ++player) texts << names.GetPlayerName(player);
    }
    if (mask & 16) texts << "EV/FE #players";
    if (mask & 32) texts << "EV/FE #nodes";
    if (mask & 64) texts << "EV/FE SB";
    if (mask & 128) texts << "EV/FE BB";
    return texts;
}

}  // namespace

class ColumnSelectionViewTest : public QObject {
    Q_OBJECT

private slots:
    // Every mask from 0 to 255 builds exactly its boxes, in order, all unchecked.
    void everyMaskBuildsItsBoxesInOrder() {
        ui::PlayerNameModel names;
        names.SetPlayerName(4, "Hero & <co>");
        for (int mask = 0; mask <= 255; ++mask) {
            ColumnSelectionView view(mask, names);
            QCOMPARE(view.GetMask(), mask);
            QCOMPARE(boxTexts(view), expectedTexts(mask, names));
            QCOMPARE(view.findChildren<QCheckBox*>().size(), expectedTexts(mask, names).size());
            for (QCheckBox* box : view.findChildren<QCheckBox*>()) {
                QCOMPARE(box->checkState(), Qt::Unchecked);
            }
            QVERIFY(!view.IsAnyPlayerChecked());
            QCOMPARE(view.GetNumberOfCheckedPlayers(), 0);
        }
    }

    // Each non-player box: setter and click emit on a change only; with the box missing from the
    // mask, the setter is harmless and silent.
    void nonPlayerBoxesSignalChangesOnly() {
        ui::PlayerNameModel names;
        for (const NonPlayerBox& entry : nonPlayerBoxes()) {
            const QByteArray context = entry.text;
            ColumnSelectionView view(ColumnSelectionView::ALL, names);
            QSignalSpy spy(&view, entry.signal);
            QCheckBox* box = boxWithText(view, entry.text);
            QVERIFY2(box != nullptr, context);

            (view.*entry.setter)(false);  // already unchecked
            QCOMPARE(spy.count(), 0);
            (view.*entry.setter)(true);
            QCOMPARE(box->checkState(), Qt::Checked);
            (view.*entry.setter)(true);
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.takeFirst().at(0).toBool(), true);

            box->click();  // the user unchecks it
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.takeFirst().at(0).toBool(), false);

            // A partial state (not reachable by the user) counts as not checked.
            box->setTristate(true);
            box->setCheckState(Qt::PartiallyChecked);
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.takeFirst().at(0).toBool(), false);

            // No other box's signal fired meanwhile.
            for (const NonPlayerBox& other : nonPlayerBoxes()) {
                if (other.bit != entry.bit) {
                    QSignalSpy otherSpy(&view, other.signal);
                    (view.*entry.setter)(true);
                    (view.*entry.setter)(false);
                    QVERIFY2(otherSpy.isEmpty(), context);
                }
            }

            ColumnSelectionView without(ColumnSelectionView::ALL & ~entry.bit, names);
            QSignalSpy silent(&without, entry.signal);
            const QStringList before = boxTexts(without);
            (without.*entry.setter)(true);
            QVERIFY2(silent.isEmpty(), context);
            QCOMPARE(boxTexts(without), before);
            for (QCheckBox* other : without.findChildren<QCheckBox*>()) {
                QCOMPARE(other->checkState(), Qt::Unchecked);
            }
        }
    }

    void playerBoxesSignalAndCount_data() {
        QTest::addColumn<int>("mask");
        QTest::newRow("players only") << int(ColumnSelectionView::PLAYERS);
        QTest::newRow("all boxes") << int(ColumnSelectionView::ALL);
    }

    // Player boxes emit their player's index; the count and the any-query follow the boxes.
    void playerBoxesSignalAndCount() {
        QFETCH(int, mask);
        ui::PlayerNameModel names;
        ColumnSelectionView view(mask, names);
        QSignalSpy spy(&view, &ColumnSelectionView::playerCheckStateChanged);
        QSignalSpy boardSpy(&view, &ColumnSelectionView::boardCheckStateChanged);

        view.SetPlayerCheckState(0, true);
        view.SetPlayerCheckState(2, true);
        view.SetPlayerCheckState(2, true);
        QCOMPARE(view.GetNumberOfCheckedPlayers(), 2);
        QVERIFY(view.IsAnyPlayerChecked());
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0), (QList<QVariant>{0, true}));
        QCOMPARE(spy.at(1), (QList<QVariant>{2, true}));

        boxWithText(view, names.GetPlayerName(7))->click();
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(2), (QList<QVariant>{7, true}));
        QCOMPARE(view.GetNumberOfCheckedPlayers(), 3);

        for (int player : {0, 2, 7}) {
            view.SetPlayerCheckState(player, false);
        }
        QCOMPARE(spy.count(), 6);
        QCOMPARE(spy.at(5), (QList<QVariant>{7, false}));
        QVERIFY(!view.IsAnyPlayerChecked());
        QVERIFY(boardSpy.isEmpty());

        // Players outside 0 to 9 change nothing.
        for (int player : {-1, 10, 1000}) {
            view.SetPlayerCheckState(player, true);
            view.SetPlayerVisibility(player, false);
        }
        QCOMPARE(spy.count(), 6);
        QCOMPARE(view.GetNumberOfCheckedPlayers(), 0);
        for (QCheckBox* box : view.findChildren<QCheckBox*>()) {
            QVERIFY(!box->isHidden());
        }

        // Hiding a box keeps its state and its place in the count.
        view.SetPlayerCheckState(4, true);
        view.SetPlayerVisibility(4, false);
        QCheckBox* box4 = boxWithText(view, names.GetPlayerName(4));
        QVERIFY(box4->isHidden());
        QCOMPARE(view.GetNumberOfCheckedPlayers(), 1);
        view.SetPlayerVisibility(4, true);
        QVERIFY(!box4->isHidden());
    }

    // Without player boxes the player operations are harmless and the queries report none.
    void viewWithoutPlayerBoxes() {
        ui::PlayerNameModel names;
        ColumnSelectionView view(ColumnSelectionView::ALL & ~ColumnSelectionView::PLAYERS, names);
        QSignalSpy spy(&view, &ColumnSelectionView::playerCheckStateChanged);
        for (int player = -1; player <= 10; ++player) {
            view.SetPlayerCheckState(player, true);
            view.SetPlayerVisibility(player, false);
        }
        names.SetPlayerName(3, "Renamed");
        QVERIFY(spy.isEmpty());
        QVERIFY(!view.IsAnyPlayerChecked());
        QCOMPARE(view.GetNumberOfCheckedPlayers(), 0);
        QCOMPARE(boxTexts(view), expectedTexts(view.GetMask(), names));
    }

    // A rename reaches the box of that player in every view at once, and nothing else changes.
    void playerBoxesFollowRenames() {
        ui::PlayerNameModel names;
        ColumnSelectionView history(ColumnSelectionView::ALL, names);
        ColumnSelectionView equity(ColumnSelectionView::PLAYERS, names);
        history.SetPlayerCheckState(3, true);
        QSignalSpy spy(&history, &ColumnSelectionView::playerCheckStateChanged);

        names.SetPlayerName(3, "Villain");
        names.SetPlayerName(9, QString::fromUtf8("J\xc3\xbcrgen"));
        for (const ColumnSelectionView* view : {&history, &equity}) {
            QCOMPARE(boxTexts(*view), expectedTexts(view->GetMask(), names));
        }
        QCOMPARE(boxWithText(history, "Villain")->checkState(), Qt::Checked);
        QVERIFY(spy.isEmpty());
    }
};

CORVANE_QTEST_MAIN(ColumnSelectionViewTest)
#include "columnSelectionViewTest.moc"
