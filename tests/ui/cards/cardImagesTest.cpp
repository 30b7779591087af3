/*
 * Checks the card pictures from the SVG files up to the widgets that show them. The first tests
 * look at the resource files and at the tool that draws them; the later ones compare what the card
 * factory, the table delegate and the label paint with the same file rendered directly by
 * rendered(), or count pixels close to a known colour. Pixel positions and sizes are fixed
 * numbers, so a change of geometry in the painted classes has to be followed here.
 */
#include <QCryptographicHash>
#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStyleOptionViewItem>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <functional>
#include <set>

#include "globals/globals.h"
#include "support/contrast.h"
#include "support/qtTestMain.h"
#include "support/sourceRoot.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/view/cards/cardFactory.h"
#include "ui/view/cards/cardLabel.h"
#include "ui/view/cards/cardTableItemDelegate.h"

using ui::CardFactory;
using ui::CardSelectionTableModel;
using ui::CardTableItemDelegate;

namespace {

// The order of ranks and suits fixes the order of allCards() and, for the suits, the index into
// kSuitColors.
const char kRanks[] = "23456789TJQKA";
const char kSuits[] = "dhsc";
// Parallel to kSuits: diamonds blue, hearts red, spades near black, clubs green. A new order in
// one needs the same order in the other.
const QColor kSuitColors[4] = {QColor("#4f4fef"), QColor("#df3f3f"), QColor("#202020"),
                               QColor("#009030")};

// The 52 names suit by suit, 13 each: index 0 is "2d", 13 is "2h", 51 is "Ac". Callers get the
// suit back as index / 13.
QStringList allCards() {
    QStringList cards;
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 0; rank < 13; ++rank)
            cards << QString(QChar(kRanks[rank])) + QChar(kSuits[suit]);
    return cards;
}

// The image rendered straight from its file, the oracle of every cached or composed picture.
QImage rendered(const QString& file, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents; without the fill the pixels the SVG leaves free would
    // be random and comparisons would fail by chance.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(file);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, width, height));
    return image;
}

// Compares channel by channel and demands full opacity, so a half-transparent edge pixel does not
// match however close its colour is.
bool near(QRgb pixel, const QColor& color, int tolerance) {
    return qAbs(qRed(pixel) - color.red()) <= tolerance &&
           qAbs(qGreen(pixel) - color.green()) <= tolerance &&
           qAbs(qBlue(pixel) - color.blue()) <= tolerance && qAlpha(pixel) == 255;
}

int countNear(const QImage& image, const QRect& area, const QColor& color, int tolerance) {
    int count = 0;
    // QRect::bottom() and right() are the last row and column inside the area, hence <=. QRect(0,
    // 28, 40, 28) covers rows 28 to 55. The area must lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += near(image.pixel(x, y), color, tolerance) ? 1 : 0;
    return count;
}

bool allTransparent(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return false;
    return true;
}

// Maps each file's path relative to the folder to its bytes. Relative keys let the contents of two
// different folders compare equal.
QMap<QString, QByteArray> filesBelow(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

QByteArray resourceBytes(const QString& path) {
    QFile file(path);
    // A resource that cannot be opened gives an empty array, which then differs from the bytes of
    // a drawn file.
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

}  // namespace

// Each test creates its own factory, model, delegate or label, so no cached width or board carries
// over from one test to the next.
class CardImagesTest : public QObject {
    Q_OBJECT

private slots:
    // Every image of the resources opens and has the proportions it is drawn for.
    void everyImageIsValidSvg() {
        QStringList files;
        for (const QString& card : allCards()) files << globals::cardImagePath + card + ".svg";
        files << globals::cardImagePath + "random.svg";
        for (const QString& file : files) {
            QSvgRenderer renderer(file);
            QVERIFY2(renderer.isValid(), qPrintable(file));
            // 250 x 350 is 5:7, the same proportion as the 40 x 56 used below (40 * 7 / 5 = 56),
            // so the cards are not stretched there.
            QCOMPARE(renderer.viewBox(), QRect(0, 0, 250, 350));
        }
        for (const char* name : {"diamond", "heart", "spade", "club", "dice"}) {
            for (const QString& file :
                 {QStringLiteral(":/resources/%1.svg").arg(name),
                  QStringLiteral(":/resources/dark_images/%1_dark.svg").arg(name)}) {
                QSvgRenderer renderer(file);
                QVERIFY2(renderer.isValid(), qPrintable(file));
                // The symbols have no fixed size here, they just have to be square.
                QCOMPARE(renderer.viewBox().width(), renderer.viewBox().height());
            }
        }
    }

    void fiftyThreeDistinctCards() {
        std::set<QByteArray> contents;
        for (const QString& card : allCards())
            contents.insert(resourceBytes(globals::cardImagePath + card + ".svg"));
        contents.insert(resourceBytes(globals::cardImagePath + "random.svg"));
        // A set keeps equal contents once, so two identical files among the 52 cards and the
        // random card would bring the count below 53.
        QCOMPARE(int(contents.size()), 53);
        // Their pictures differ as well, down to 40 pixels wide.
        std::set<QByteArray> pictures;
        const QStringList withRandom = allCards() << QStringLiteral("random");
        for (const QString& card : withRandom) {
            const QImage image = rendered(globals::cardImagePath + card + ".svg", 40, 56);
            // The byte array copies the pixels, since the image is gone after this pass. At four
            // bytes per pixel the rows need no padding, so just picture data is compared: 40 * 56
            // * 4 = 8960 bytes.
            pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()),
                                       int(image.sizeInBytes())));
        }
        QCOMPARE(int(pictures.size()), 53);
    }

    // At 40 x 56 the rank (upper half) and the suit (lower half) both show the suit's colour.
    void suitColourInBothHalves() {
        const QStringList cards = allCards();
        for (int i = 0; i < cards.size(); ++i) {
            // Follows the order of allCards(): card 12 is "Ad" and gives 0, card 13 is "2h" and
            // gives 1.
            const int suit = i / 13;
            const QImage image = rendered(globals::cardImagePath + cards[i] + ".svg", 40, 56);
            // Each half has 40 * 28 = 1120 pixels. The tolerance of 12 lets slightly blended
            // pixels count towards the minimum numbers below.
            const int upper = countNear(image, QRect(0, 0, 40, 28), kSuitColors[suit], 12);
            const int lower = countNear(image, QRect(0, 28, 40, 28), kSuitColors[suit], 12);
            QVERIFY2(upper >= 20, qPrintable(cards[i] + QString(" upper %1").arg(upper)));
            QVERIFY2(lower >= 80, qPrintable(cards[i] + QString(" lower %1").arg(lower)));
            // No other suit's colour anywhere.
            for (int other = 0; other < 4; ++other) {
                if (other == suit) continue;
                // A tighter tolerance than above, because here a single matching pixel fails the
                // test and blended edge pixels may come near another suit's colour.
                QCOMPARE(countNear(image, image.rect(), kSuitColors[other], 6), 0);
            }
            // White face, corners outside the rounded edge left clear.
            QVERIFY(near(image.pixel(4, 28), Qt::white, 0));
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        }
        // The random card: a grey back with a white question mark.
        const QImage random = rendered(globals::cardImagePath + "random.svg", 40, 56);
        // Lower bounds out of 2240 pixels, so small changes of the drawing still pass.
        QVERIFY(countNear(random, random.rect(), QColor("#8c8c8c"), 8) > 300);
        QVERIFY(countNear(random, QRect(10, 10, 20, 36), Qt::white, 8) > 40);
    }

    // The drawing tool writes the same bytes on every run, and those are the bytes in the
    // resources.
    void toolOutputIsDeterministic() {
        // Two separate output folders, removed with their contents when the test ends.
        QTemporaryDir first;
        QTemporaryDir second;
        for (const QTemporaryDir* folder : {&first, &second}) {
            QProcess tool;
            // Qt's offscreen plugin keeps its screen until exit: no leak of the tool's own.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
            tool.setProcessEnvironment(environment);
            // The tool gets its output folder and the font file for the ranks as arguments.
            tool.start(QString::fromStdString(testSupport::buildPath(CORVANE_CARD_IMAGE_TOOL)),
                       {folder->path(), QStringLiteral(CORVANE_CARD_RANK_FONT)});
            QVERIFY(testSupport::waitForChildStarted(tool));
            QVERIFY(testSupport::waitForChildEnd(tool));
            // Checked before the exit code, which has no meaning after a crash.
            QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
            QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        }
        const QMap<QString, QByteArray> a = filesBelow(first.path());
        const QMap<QString, QByteArray> b = filesBelow(second.path());
        // 64 files in all. The count comes before the comparison because two empty folders would
        // also be equal.
        QCOMPARE(a.size(), 53 + 4 + 4 + 2 + 1);
        QVERIFY(a == b);
        for (auto it = a.cbegin(); it != a.cend(); ++it) {
            // Files of other kinds are compared between the two runs, but not with the resources.
            if (!it.key().endsWith(".svg")) continue;
            QCOMPARE(resourceBytes(":/resources/" + it.key()), it.value());
        }
    }

    void factoryStandardStrip() {
        CardFactory factory;
        // -1 is the cached width of a factory that has not drawn anything yet.
        QCOMPARE(factory.CachedWidth(), -1);
        const QPixmap strip = factory.CreateStandardCardsPixmap(QStringLiteral("AhKd7c"));
        QCOMPARE(factory.CachedWidth(), 40);
        // Three cards of 40 with a gap of 4 before, between and after them: 4 + 3 * 44 = 136. The
        // height is 56 + 2 * 4 = 64.
        QCOMPARE(strip.size(), QSize(136, 64));
        QCOMPARE(strip.devicePixelRatio(), 1.0);
        const QImage image = strip.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QStringList cards = {"Ah", "Kd", "7c"};
        // Left edges of the cards: 4 + i * 44.
        const int xs[3] = {4, 48, 92};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(image.copy(xs[i], 4, 40, 56),
                     rendered(globals::cardImagePath + cards[i] + ".svg", 40, 56));
        }
        // Nothing in the gaps and the margins.
        for (const QRect gap : {QRect(0, 0, 4, 64), QRect(44, 0, 4, 64), QRect(88, 0, 4, 64),
                                QRect(132, 0, 4, 64), QRect(0, 0, 136, 4), QRect(0, 60, 136, 4)})
            QVERIFY(allTransparent(image, gap));
    }

    // Geometry of strips, and pieces that are no card leaving their place empty.
    void factoryStrips_data() {
        QTest::addColumn<QString>("cards");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<int>("horizontalSpacing");
        QTest::addColumn<int>("verticalSpacing");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("drawn");  // file per place, empty: nothing drawn
        const QString random = QStringLiteral("random");
        // Without a whole two-character piece just the leading gap is left: 4 wide, but still 4 +
        // 56 + 4 = 64 high.
        QTest::newRow("empty") << "" << 40 << true << 4 << -1 << QSize(4, 64) << QStringList();
        QTest::newRow("one character")
            << "A" << 40 << true << 4 << -1 << QSize(4, 64) << QStringList();
        QTest::newRow("random cards")
            << "rnrn" << 40 << true << 4 << -1 << QSize(92, 64) << QStringList({random, random});
        // A spacing of -1 stands for a tenth of the card width, here 2: 2 + 3 * 22 = 68 wide and
        // 28 + 2 * 2 = 32 high.
        QTest::newRow("width 20, spacing -1") << "AhKd7c" << 20 << true << -1 << -1 << QSize(68, 32)
                                              << QStringList({"Ah", "Kd", "7c"});
        // Stacked cards exchange the roles: 2 + 2 * (28 + 2) = 62 high, one card and two gaps = 24
        // wide.
        QTest::newRow("vertical") << "AhKd" << 20 << false << -1 << -1 << QSize(24, 62)
                                  << QStringList({"Ah", "Kd"});
        // Different spacings show that each is used for its own direction: 1 + 40 + 1 = 42 wide, 3
        // + 2 * (56 + 3) = 121 high.
        QTest::newRow("vertical, own spacing")
            << "Ts9c" << 40 << false << 1 << 3 << QSize(42, 3 + 2 * 59)
            << QStringList({"Ts", "9c"});
        // The skipped piece keeps its place, so the width is that of two cards, 4 + 2 * 44 = 92,
        // and "Kd" stays in the second place.
        QTest::newRow("lower-case rank skipped")
            << "ahKd" << 40 << true << 4 << -1 << QSize(92, 64) << QStringList({"", "Kd"});
        QTest::newRow("other letters skipped")
            << "XxAh1c" << 40 << true << 4 << -1 << QSize(136, 64) << QStringList({"", "Ah", ""});
        QTest::newRow("odd length: last character ignored")
            << "Ah7" << 40 << true << 4 << -1 << QSize(48, 64) << QStringList({"Ah"});
        QTest::newRow("upper-case suit skipped")
            << "AHrn" << 40 << true << 4 << -1 << QSize(92, 64) << QStringList({"", random});
        QTest::newRow("non-Latin characters skipped")
            << QString::fromUtf8("A\u2665\u00e4d") << 40 << true << 4 << -1 << QSize(92, 64)
            << QStringList({"", ""});
    }
    // Builds the expected strip from directly rendered files at computed positions and compares
    // the whole image, so a stray pixel in a gap or in an empty place fails as well.
    void factoryStrips() {
        QFETCH(QString, cards);
        QFETCH(int, width);
        QFETCH(bool, horizontal);
        QFETCH(int, horizontalSpacing);
        QFETCH(int, verticalSpacing);
        QFETCH(QSize, size);
        QFETCH(QStringList, drawn);
        CardFactory factory;
        const QPixmap strip =
            factory.CreateCardsPixmap(cards, width, horizontal, horizontalSpacing, verticalSpacing);
        QCOMPARE(strip.size(), size);
        const QImage image = strip.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const int height = width * 56 / 40;
        // The same rule as the factory's: -1 becomes width / 10, so 4 for 40 and 2 for 20; any
        // other number is taken as it is.
        const int gx = horizontalSpacing == -1 ? width / 10 : horizontalSpacing;
        const int gy = verticalSpacing == -1 ? width / 10 : verticalSpacing;
        QImage expected(size, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is compared.
            QPainter painter(&expected);
            for (int i = 0; i < drawn.size(); ++i) {
                if (drawn[i].isEmpty()) continue;
                // Place i starts after i cards with their gaps: at width 20 and gap 2 the third
                // card begins at 2 + 2 * 22 = 46.
                const QPoint at = horizontal ? QPoint(gx + i * (gx + width), gy)
                                             : QPoint(gx, gy + i * (gy + height));
                painter.drawImage(
                    at, rendered(globals::cardImagePath + drawn[i] + ".svg", width, height));
            }
        }
        QCOMPARE(image, expected);
    }

    // Alternating widths rebuilds the cache each time; the pictures stay right.
    void factoryCacheFollowsWidth() {
        CardFactory factory;
        const QImage at40 = factory.CreateCardsPixmap("Qs", 40, true, 0, 0).toImage();
        QCOMPARE(factory.CachedWidth(), 40);
        const QImage at20 = factory.CreateCardsPixmap("Qs", 20, true, 0, 0).toImage();
        QCOMPARE(factory.CachedWidth(), 20);
        // Spacing 0 is a real value, not the default: the picture is exactly one card, 20 x 28.
        QCOMPARE(at20.size(), QSize(20, 28));
        QCOMPARE(factory.CreateCardsPixmap("Qs", 40, true, 0, 0).toImage(), at40);
        // A width of 0 gives a null pixmap.
        QVERIFY(factory.CreateCardsPixmap("Qs", 0, true, 0, 0).isNull());
    }

    void delegateCellSize_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("view");
        QTest::addColumn<QSize>("cell");
        const int suits = CardTableItemDelegate::SuitsInRows;
        const int ranks = CardTableItemDelegate::RanksInRows;
        QTest::newRow("no view size yet") << suits << QSize(-1, -1) << QSize(0, 0);
        // Suits in rows means 13 columns and 4 rows. The width decides: 520 / 13 = 40, and a
        // height of 55 fits into the 300 / 4 = 75 available.
        QTest::newRow("520 x 300") << suits << QSize(520, 300) << QSize(40, 55);
        // Here a row has 100 / 4 = 25 pixels, so the height decides and the width of 1000 stays
        // partly unused.
        QTest::newRow("limited by height") << suits << QSize(1000, 100) << QSize(18, 24);
        // Now 4 columns and 13 rows: 1000 / 13 gives 76 for the height, and the width of 55 stays
        // below 300 / 4 = 75.
        QTest::newRow("ranks in rows") << ranks << QSize(300, 1000) << QSize(55, 76);
        // The width decides again: 100 / 4 = 25.
        QTest::newRow("ranks in rows, limited by width")
            << ranks << QSize(100, 1000) << QSize(25, 34);
    }
    void delegateCellSize() {
        QFETCH(int, format);
        QFETCH(QSize, view);
        QFETCH(QSize, cell);
        // The display format travels through the data table as an int and is cast back here.
        CardTableItemDelegate delegate{CardTableItemDelegate::DisplayFormat(format)};
        delegate.SetViewSize(view);
        QCOMPARE(delegate.sizeHint(QStyleOptionViewItem(), QModelIndex()), cell);
    }

    // Cells of a board AhKd7c with turn 2s and river 5h, Qs dead, painted one by one into a
    // transparent 40 x 55 image.
    void delegatePaint() {
        CardSelectionTableModel model;
        model.SetBoardCards(QStringLiteral("AhKd7c2s5h"));
        model.SetDeadcards(QStringLiteral("Qs"));
        CardTableItemDelegate delegate(CardTableItemDelegate::SuitsInRows);
        delegate.SetViewSize(QSize(520, 300));
        // Looks up the card's cell by its text and paints it at the origin of a fresh transparent
        // image, so the alpha values read below come from the delegate alone.
        const auto paint = [&](const QString& card) {
            QModelIndex index;
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 13; ++column)
                    if (model.GetCardTableItemInfo(model.index(row, column))->cardText == card)
                        index = model.index(row, column);
            QImage image(40, 55, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 40, 55);
            delegate.paint(&painter, option, index);
            return image;
        };
        const QPoint face(6, 27);  // white face of every card, away from rank, suit and edge

        // Dead: the pink tint under the card at one tenth.
        const QImage dead = paint("Qs");
        // The tint mixed with a tenth of the white face. near() also demands full opacity, so the
        // tint itself has to cover this point completely.
        QVERIFY(near(dead.pixel(face), QColor(246, 192, 192), 3));
        QCOMPARE(qAlpha(dead.pixel(0, 0)), 0);  // outside the tint and the card

        // Free: the card at 40 %.
        const QImage free = paint("Qh");
        // 40 % of 255 is 102; on a transparent image the dimming shows as alpha.
        QVERIFY(qAbs(qAlpha(free.pixel(face)) - 102) <= 2);
        // Board: the card at full strength, with its street letter in the corner square.
        const QImage flop = paint("Ah");
        QCOMPARE(qAlpha(flop.pixel(face)), 255);
        // The square covers x 22 to 39 and y 37 to 54, so (24, 52) is near its lower left corner.
        const QRect square(40 - 18, 55 - 18, 18, 18);
        QVERIFY(near(flop.pixel(24, 52), QColor(245, 245, 245), 2));
        QVERIFY(near(free.pixel(24, 52), QColor(255, 255, 255), 0) == false);

        // Each street its own letter, drawn dark inside the square; the flop cards share theirs.
        const auto letterPixels = [&](const QImage& image) {
            QVector<QPoint> dark;
            for (int y = square.top() + 2; y <= square.bottom() - 2; ++y)
                for (int x = square.left() + 2; x <= square.right() - 2; ++x)
                    if (qGray(image.pixel(x, y)) < 160) dark << QPoint(x, y);
            return dark;
        };
        const auto f = letterPixels(flop);
        const auto f2 = letterPixels(paint("7c"));
        const auto t = letterPixels(paint("2s"));
        const auto r = letterPixels(paint("5h"));
        // Without a minimum, two missing letters would give two empty lists and count as equal.
        QVERIFY(f.size() >= 8 && t.size() >= 8 && r.size() >= 8);
        QCOMPARE(f, f2);
        QVERIFY(f != t && t != r && f != r);
        QVERIFY(letterPixels(free).isEmpty() || letterPixels(free) != f);
        // Outside the square the board card is its plain image.
        const QImage plain = rendered(globals::cardImagePath + "Ah.svg", 40, 55);
        // Rows 0 to 35 end just above the square, which begins in row 37.
        QCOMPARE(flop.copy(0, 0, 40, 36), plain.copy(0, 0, 40, 36));
    }

    // A free card is dimmed to 40 % over the table's base colour as one picture; on the dark
    // theme's base its suit symbol still stands out from its face (WCAG relative luminance),
    // measured on the painted cells.
    void freeCardsReadableOnTheDarkBase() {
        // No board and no dead cards are set, so all 52 cells are painted as free cards.
        CardSelectionTableModel model;
        CardTableItemDelegate delegate(CardTableItemDelegate::SuitsInRows);
        delegate.SetViewSize(QSize(520, 300));
        // 0.117647 * 255 is 30 per channel. A white face at 40 % over it comes to about 0.4 * 255
        // + 0.6 * 30 = 120, the grey the symbols must stand out from.
        const QColor darkBase = QColor::fromRgbF(0.117647, 0.117647, 0.117647);
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 13; ++column) {
                const QModelIndex index = model.index(row, column);
                const QString card = model.GetCardTableItemInfo(index)->cardText;
                QImage image(40, 55, QImage::Format_ARGB32_Premultiplied);
                image.fill(darkBase);
                QPainter painter(&image);
                QStyleOptionViewItem option;
                option.rect = image.rect();
                delegate.paint(&painter, option, index);
                // Painting ends before the pixels are measured.
                painter.end();
                // The suit symbol in the lower half, inside the card's edge, against the face.
                const double best = testSupport::bestContrastIn(image, QRect(8, 30, 24, 20),
                                                                image.pixelColor(6, 27));
                // Spades have no hue to set them apart from the grey face: 3:1 by lightness
                // alone. The coloured suits are told apart by hue as well and stay above 2:1
                // (the card dimmed shape by shape left every suit near 1.2:1).
                const double wanted = card.endsWith('s') ? 3.0 : 2.0;
                QVERIFY2(best >= wanted, qPrintable(card + QString(" %1").arg(best)));
            }
        }
    }

    // Rendered into the painter, the cell follows the device pixel ratio: twice the pixels of
    // the card image at 2x.
    void delegatePaintsSharpAtTwice() {
        CardSelectionTableModel model;
        model.SetBoardCards(QStringLiteral("AhKd7c"));
        CardTableItemDelegate delegate(CardTableItemDelegate::SuitsInRows);
        QImage image(80, 110, QImage::Format_ARGB32_Premultiplied);
        // 80 x 110 pixels at ratio 2 are 40 x 55 logical units, the cell size the option passes
        // on.
        image.setDevicePixelRatio(2.0);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 40, 55);
            delegate.paint(&painter, option, model.index(1, 0));  // Ah
        }
        // Back to 1, so that the image is treated as plain pixels like the expected one.
        image.setDevicePixelRatio(1.0);
        const QImage expected = rendered(globals::cardImagePath + "Ah.svg", 80, 110);
        // The letter square starts at logical row 37, device row 74; the first 70 rows hold just
        // the card.
        QCOMPARE(image.copy(0, 0, 80, 70), expected.copy(0, 0, 80, 70));
    }

    void cardLabel() {
        ui::CardLabel label(QStringLiteral("Ah"));
        QCOMPARE(label.sizeHint(), QSize(40, 56));
        label.resize(100, 100);
        // The card keeps 5:7 and is centred. In 100 x 100 the height decides: 100 * 5 / 7 gives
        // 71, and the left margin of 29 / 2 is rounded down to 14.
        QCOMPARE(label.CardRect(), QRect(14, 0, 71, 100));
        label.resize(80, 56);
        QCOMPARE(label.CardRect(), QRect(20, 0, 40, 56));
        const QImage ah =
            label.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(countNear(ah, QRect(20, 0, 40, 56), kSuitColors[1], 12) > 100);
        // The 20 pixels left of the centred card must show none of its red.
        QCOMPARE(countNear(ah, QRect(0, 0, 20, 56), kSuitColors[1], 12), 0);

        label.SetCard(QStringLiteral("rn"));
        QCOMPARE(label.GetCard(), QStringLiteral("rn"));
        const QImage random = label.grab().toImage();
        QVERIFY(countNear(random, random.rect(), QColor("#8c8c8c"), 8) > 300);

        for (const QString& bad : {QStringLiteral("ah"), QStringLiteral("A"), QString()}) {
            label.SetCard(bad);
            const QImage none = label.grab().toImage();
            // No pure white pixel means no card face was drawn. This needs a label background that
            // is not pure white itself.
            QCOMPARE(countNear(none, none.rect(), Qt::white, 0), 0);
        }
    }
};

CORVANE_QTEST_MAIN(CardImagesTest)
#include "cardImagesTest.moc"
