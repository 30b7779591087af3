// The ten players' names: defaults, renames and their signal.

#include <QSignalSpy>
#include <QtTest>

#include "support/qtTestMain.h"
#include "ui/exception/exceptions.h"
#include "ui/model/playerNameModel.h"

// Every slot builds a model of its own, so renames in one test cannot reach another and each spy
// counts from zero.
class PlayerNameModelTest : public QObject {
    Q_OBJECT

private slots:
    void defaultsArePositionNamesInIndexOrder() {
        const ui::PlayerNameModel model;
        const QStringList expected{"CO", "BTN",   "UTG",   "MP1", "SB",
                                   "BB", "UTG+1", "UTG+2", "MP2", "MP3"};
        for (int player = 0; player < 10; ++player) {
            QCOMPARE(model.GetPlayerName(player), expected[player]);
            QCOMPARE(model.GetPlayerNames()[static_cast<std::size_t>(player)], expected[player]);
        }
    }

    void renameEmitsOnceAndIsReadBack() {
        ui::PlayerNameModel model;
        QSignalSpy spy(&model, &ui::PlayerNameModel::playerNameChanged);
        model.SetPlayerName(3, QStringLiteral("Villain"));
        // The count comes first: a failed QCOMPARE returns from the slot, so spy[0] is not read
        // when nothing was emitted.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy[0][0].toInt(), 3);
        QCOMPARE(spy[0][1].toString(), QStringLiteral("Villain"));
        QCOMPARE(model.GetPlayerName(3), QStringLiteral("Villain"));
        QCOMPARE(model.GetPlayerNames()[3], QStringLiteral("Villain"));
        // Other players keep their names.
        QCOMPARE(model.GetPlayerName(2), QStringLiteral("UTG"));
        QCOMPARE(model.GetPlayerName(4), QStringLiteral("SB"));
    }

    void sameNameEmitsNothing_data() {
        QTest::addColumn<int>("player");
        QTest::addColumn<QString>("name");
        // The names given here must be the defaults of a fresh model, as otherwise the first call
        // would be a real rename and emit.
        QTest::newRow("default name again") << 0 << QStringLiteral("CO");
        QTest::newRow("last player default") << 9 << QStringLiteral("MP3");
    }
    void sameNameEmitsNothing() {
        QFETCH(int, player);
        QFETCH(QString, name);
        ui::PlayerNameModel model;
        QSignalSpy spy(&model, &ui::PlayerNameModel::playerNameChanged);
        model.SetPlayerName(player, name);
        QCOMPARE(spy.count(), 0);
        // A rename and a rename back emit twice, a repeated rename once.
        model.SetPlayerName(player, QStringLiteral("X"));
        model.SetPlayerName(player, QStringLiteral("X"));
        model.SetPlayerName(player, name);
        // The spy is never cleared, so this covers all four calls. For player 0, CO to CO adds
        // nothing, X makes one, the second X nothing, and CO again makes two.
        QCOMPARE(spy.count(), 2);
    }

    void emptyNameIsStoredLikeAnyOther() {
        ui::PlayerNameModel model;
        QSignalSpy spy(&model, &ui::PlayerNameModel::playerNameChanged);
        model.SetPlayerName(5, QString());
        QCOMPARE(spy.count(), 1);
        // isEmpty() holds for a null and for an empty string, so the check does not depend on
        // which of the two is stored.
        QVERIFY(model.GetPlayerName(5).isEmpty());
    }

    void indexOutsideTheTenPlayersIsALogicError() {
        ui::PlayerNameModel model;
        QSignalSpy spy(&model, &ui::PlayerNameModel::playerNameChanged);
        // Valid indices are 0 to 9, so 10 and -1 are the nearest ones outside at either end.
        QVERIFY_EXCEPTION_THROWN(model.SetPlayerName(10, QStringLiteral("X")), ui::LogicError);
        QVERIFY_EXCEPTION_THROWN(model.SetPlayerName(-1, QStringLiteral("X")), ui::LogicError);
        QVERIFY_EXCEPTION_THROWN(model.GetPlayerName(10), ui::LogicError);
        // A refused rename must throw before it announces anything.
        QCOMPARE(spy.count(), 0);
    }
};

CORVANE_QTEST_MAIN(PlayerNameModelTest)
#include "playerNameModelTest.moc"
