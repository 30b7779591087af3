// The known cards of a range: board, dead cards and other players' sure cards, merged in a fixed
// order, with the delta of the last merge.

#include <QtTest>
#include <vector>

#include "support/qtTestMain.h"
#include "ui/handMatrix/matrixTestSupport.h"
#include "ui/model/handRange/environmentAwareness.h"

using matrixTest::card;
using Cards = std::vector<unsigned long long>;

// Checks how the known cards of a range are collected: board, dead cards and per-player cards go
// in through three setters, and getters return the merged list, its bit mask and the delta. Each
// test builds its own object and compares lists element by element, so order counts as well as
// content. Card texts are turned into one-bit masks by card(), which lets a merged mask be checked
// as an OR. Qt Test runs the private slots and feeds deltaOfTheLastMerge from the rows of the
// function with the same name plus _data.
class EnvironmentAwarenessTest : public QObject {
    Q_OBJECT

private slots:
    void startsEmpty() {
        const ui::EnvironmentAwareness known;
        QVERIFY(known.GetBoard().empty());
        QVERIFY(known.GetDiscountingCards().empty());
        QVERIFY(known.GetDiscountingCardsDelta().empty());
        QCOMPARE(known.GetDiscountingCardsMerged(), 0ULL);
    }

    void mergesBoardDeadAndPlayersInOrder() {
        ui::EnvironmentAwareness known;
        // The sources are set in the reverse of the merged order, and player 4 is listed before
        // player 2, so neither call order nor list order can produce the expected result. Players
        // come out by rising id, with one player's own cards kept in the order given.
        known.SetDiscountingCards({{4, {card("2c")}}, {2, {card("3d"), card("3h")}}});
        known.SetDeadcards("Qs");
        known.SetBoard("AhKd7c");
        QCOMPARE(known.GetDiscountingCards(), (Cards{card("Ah"), card("Kd"), card("7c"), card("Qs"),
                                                     card("3d"), card("3h"), card("2c")}));
        QCOMPARE(known.GetBoardMerged(), card("Ah") | card("Kd") | card("7c"));
        QCOMPARE(known.GetDeadcardsMerged(), card("Qs"));
        QCOMPARE(known.GetBoard(), std::string("AhKd7c"));
        QCOMPARE(known.GetDeadcards(), std::string("Qs"));
        unsigned long long all = 0;
        for (const auto c : known.GetDiscountingCards()) all |= c;
        QCOMPARE(known.GetDiscountingCardsMerged(), all);
    }

    void deltaOfTheLastMerge_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("expectedDelta");
        QTest::newRow("same board twice") << "AhKd7c"
                                          << "AhKd7c"
                                          << "";
        // New cards come first in the delta, then the ones that went away: 7s is added, 7c is
        // gone.
        QTest::newRow("river replaced") << "AhKd7c"
                                        << "AhKd7s"
                                        << "7s7c";
        QTest::newRow("turn added") << "AhKd7c"
                                    << "AhKd7c2d"
                                    << "2d";
        QTest::newRow("board cleared") << "AhKd"
                                       << ""
                                       << "AhKd";
        QTest::newRow("reordered only") << "AhKd"
                                        << "KdAh"
                                        << "";
    }
    void deltaOfTheLastMerge() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, expectedDelta);
        ui::EnvironmentAwareness known;
        // The first merge has a delta of its own against the empty start; the second call must
        // replace it rather than add to it.
        known.SetBoard(first.toStdString());
        known.SetBoard(second.toStdString());
        Cards expected;
        const std::string text = expectedDelta.toStdString();
        for (std::size_t i = 0; i < text.size(); i += 2)
            expected.push_back(card(text.substr(i, 2)));
        QCOMPARE(known.GetDiscountingCardsDelta(), expected);
    }

    void onePlayersCardsLeaveTheOtherSlots() {
        ui::EnvironmentAwareness known;
        known.SetDiscountingCards({{1, {card("As")}}, {3, {card("Kc")}}, {10, {card("2h")}}});
        // Slots 1 and 10 are not named here and keep As and 2h; player 3's Kc is replaced.
        known.SetDiscountingCards({{3, {card("Qd"), card("Qh")}}});
        QCOMPARE(known.GetDiscountingCards(),
                 (Cards{card("As"), card("Qd"), card("Qh"), card("2h")}));
        QCOMPARE(known.GetDiscountingCardsDelta(), (Cards{card("Qd"), card("Qh"), card("Kc")}));
        // An empty list clears a slot, whereas leaving the player out keeps it.
        known.SetDiscountingCards({{3, {}}});
        QCOMPARE(known.GetDiscountingCards(), (Cards{card("As"), card("2h")}));
    }

    void playerIdsOutsideOneToTenAreIgnored() {
        ui::EnvironmentAwareness known;
        known.SetDiscountingCards({{0, {card("As")}}, {11, {card("Ks")}}, {5, {card("Qs")}}});
        QCOMPARE(known.GetDiscountingCards(), Cards{card("Qs")});
    }

    void aCardKnownTwiceStaysTwice() {
        ui::EnvironmentAwareness known;
        known.SetBoard("Ah");
        known.SetDeadcards("Ah");
        QCOMPARE(known.GetDiscountingCards(), (Cards{card("Ah"), card("Ah")}));
        QCOMPARE(known.GetDiscountingCardsMerged(), card("Ah"));
        // Leaving the dead cards keeps the card known through the board: nothing changed.
        known.SetDeadcards("");
        QVERIFY(known.GetDiscountingCardsDelta().empty());
    }

    void anInvalidCardTextChangesNothing() {
        ui::EnvironmentAwareness known;
        known.SetBoard("AhKd");
        bool threw = false;
        try {
            // The first half is a valid card, so a board applied before the whole text was parsed
            // would show up below.
            known.SetBoard("AhXx");
        } catch (const std::exception&) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(known.GetBoard(), std::string("AhKd"));
        QCOMPARE(known.GetDiscountingCards(), (Cards{card("Ah"), card("Kd")}));
    }
};

CORVANE_QTEST_MAIN(EnvironmentAwarenessTest)
#include "environmentAwarenessTest.moc"
