#include <QAction>
#include <QCheckBox>
#include <QKeySequence>
#include <QMap>

#include "backend/range/element.h"
#include "backend/range/handRange.h"
#include "support/qtTestMain.h"
#include "ui/utility/labelHelper.h"

using ui::utility::labelHelper::escapeMnemonic;
using ui::utility::labelHelper::getHandIndexLabel;

// The matrix labels are checked against the range model's own names of the 169 classes: every
// label must name exactly one class, and that class must have the cell's ranks (row and column r
// stand for the rank 12 - r of the model, ace 12 to deuce 0) and suitedness (pair on the
// diagonal, suited above it, offsuit below).
class LabelHelperTest : public QObject {
    Q_OBJECT

private slots:
    void everyCellNamesItsClassOfTheRangeModel() {
        const backend::range::HandRange full{backend::range::HandRange::randomInitTag{}};
        const auto* group = full.GetHands(backend::range::HandRange::FULL_WEIGHT_NUMBER);
        QVERIFY(group != nullptr);
        QMap<QString, backend::range::Element> classes;
        for (const backend::range::Element& element : *group) {
            classes.insert(QString::fromStdString(element.GetString(true)), element);
        }
        QCOMPARE(classes.size(), 169);

        QSet<QString> seen;
        for (int row = 0; row < 13; ++row) {
            for (int column = 0; column < 13; ++column) {
                const QString label = getHandIndexLabel(row, column);
                const QByteArray where =
                    QStringLiteral("(%1, %2) %3").arg(row).arg(column).arg(label).toUtf8();
                QVERIFY2(classes.contains(label), where.constData());
                QVERIFY2(!seen.contains(label), where.constData());
                seen.insert(label);

                const backend::range::Element& element = classes.value(label);
                QCOMPARE(element.values.values, (1 << (12 - row)) | (1 << (12 - column)));
                const auto expectedClass = row == column  ? backend::range::Element::Suits::pair
                                           : row < column ? backend::range::Element::Suits::suited
                                                          : backend::range::Element::Suits::offsuit;
                QCOMPARE(element.suits.suitClass, expectedClass);
                QCOMPARE(getHandIndexLabel(row * 13 + column), label);
            }
        }
        QCOMPARE(seen.size(), 169);
    }

    void knownCells_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("expected");
        QTest::newRow("aces") << 0 << 0 << "AA";
        QTest::newRow("ace-king suited") << 0 << 1 << "AKs";
        QTest::newRow("ace-king offsuit") << 1 << 0 << "AKo";
        QTest::newRow("deuces") << 12 << 12 << "22";
        QTest::newRow("three-deuce suited") << 11 << 12 << "32s";
        QTest::newRow("three-deuce offsuit") << 12 << 11 << "32o";
        QTest::newRow("ten-nine suited") << 4 << 5 << "T9s";
    }
    void knownCells() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, expected);
        QCOMPARE(getHandIndexLabel(row, column), expected);
    }

    void knownIndices() {
        QCOMPARE(getHandIndexLabel(0), QStringLiteral("AA"));
        QCOMPARE(getHandIndexLabel(155), QStringLiteral("32s"));
        QCOMPARE(getHandIndexLabel(167), QStringLiteral("32o"));
        QCOMPARE(getHandIndexLabel(168), QStringLiteral("22"));
    }

    void outsideTheMatrixIsEmpty_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("row -1") << -1 << 0;
        QTest::newRow("row 13") << 13 << 0;
        QTest::newRow("column -1") << 0 << -1;
        QTest::newRow("column 13") << 0 << 13;
    }
    void outsideTheMatrixIsEmpty() {
        QFETCH(int, row);
        QFETCH(int, column);
        QVERIFY(getHandIndexLabel(row, column).isEmpty());
    }

    void indexOutsideTheMatrixIsEmpty() {
        QVERIFY(getHandIndexLabel(-1).isEmpty());
        QVERIFY(getHandIndexLabel(169).isEmpty());
    }

    // Escaped names give no keyboard shortcut, and Qt's own stripping of mnemonics (the icon text
    // of an action) gives the name back unchanged.
    void escapedNamesShowAsThemselves_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "Villain"
                               << "Villain";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("single") << "Villain & <Co>"
                                << "Villain && <Co>";
        QTest::newRow("double") << "R&&D"
                                << "R&&&&D";
        QTest::newRow("inner") << "a&b"
                               << "a&&b";
        QTest::newRow("edges") << "&x&"
                               << "&&x&&";
        QTest::newRow("alone") << "&"
                               << "&&";
    }
    void escapedNamesShowAsThemselves() {
        QFETCH(QString, name);
        QFETCH(QString, escaped);
        QCOMPARE(escapeMnemonic(name), escaped);
        QVERIFY(QKeySequence::mnemonic(escaped).isEmpty());
        QAction action(escaped, nullptr);
        QCOMPARE(action.iconText(), name);
        // Unescaped, a single "&" before a letter would have become a shortcut.
        if (name == QLatin1String("a&b")) {
            QCOMPARE(QKeySequence::mnemonic(name), QKeySequence(Qt::ALT | Qt::Key_B));
        }
    }

    // Shown names: short ones as they are; longer ones keep start and end around an ellipsis,
    // at most the shown length, never half of a character outside the basic plane.
    void elidedNamesKeepBothEnds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        const QChar dots(0x2026);
        const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // two UTF-16 units
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("short") << "Hero"
                               << "Hero";
        QTest::newRow("at the limit") << QString(24, 'x') << QString(24, 'x');
        QTest::newRow("one over") << QString("abcdefghijklmnopqrstuvwxy")
                                  << QString("abcdefghijk") + dots + "nopqrstuvwxy";
        QTest::newRow("300") << QString(150, 'a') + QString(150, 'z')
                             << QString(11, 'a') + dots + QString(12, 'z');
        QTest::newRow("surrogate at the cut") << QString(10, 'a') + clef + QString(40, 'b')
                                              << QString(10, 'a') + dots + QString(12, 'b');
        QTest::newRow("surrogate at the tail") << QString(40, 'a') + clef + QString(11, 'b')
                                               << QString(11, 'a') + dots + QString(11, 'b');
    }
    void elidedNamesKeepBothEnds() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(ui::utility::labelHelper::elidedName(name), shown);
        QVERIFY(shown.size() <= ui::utility::labelHelper::shownNameLength);
    }

    // The same rule at other lengths (a file name in a window title): the text whole up to the
    // length, else its start and its end around an ellipsis, the length in all.
    void elidedTextsKeepBothEndsAtAnyLength_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QChar dots(0x2026);
        const int file = ui::utility::labelHelper::shownFileNameLength;
        const QString longFile = QString(200, 'f') + QStringLiteral(".cv2");
        QTest::newRow("file name that fits") << file << "first analysis.cv2"
                                             << "first analysis.cv2";
        QTest::newRow("file name at the length")
            << file << QString(file, 'f') << QString(file, 'f');
        QTest::newRow("long file name keeps its extension")
            << file << longFile << QString((file - 1) / 2, 'f') + dots + longFile.right(file / 2);
        QTest::newRow("three characters") << 3 << "abcdef" << QString("a") + dots + "f";
        QTest::newRow("too short to elide") << 2 << "abcdef"
                                            << "abcdef";
    }
    void elidedTextsKeepBothEndsAtAnyLength() {
        QFETCH(int, length);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(ui::utility::labelHelper::elidedText(text, length), shown);
    }
};

CORVANE_QTEST_MAIN(LabelHelperTest)
#include "labelHelperTest.moc"
