// Draws the card images, the suit symbols and the dice icon as SVG files, and a resource file
// that lists them.
//
//   generateCardImages <output folder> <bold font file>
//
// Cards are 250 x 350 (5:7): a white rounded card with a thin grey edge, the rank large in the
// upper half and the suit large in the lower half, both in the suit's colour, so that a card
// 20 pixels wide still reads. Ranks are glyph outlines of the given font turned into paths, so the
// files do not depend on the fonts of the machine that shows them; the suits are drawn here.
// The output depends only on this program and the font. Files whose content is unchanged are not
// rewritten. Runs on the offscreen platform.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QStringList>
#include <QSvgGenerator>
#include <QTransform>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kCardWidth = 250;
constexpr int kCardHeight = 350;
constexpr int kIconSize = 64;

const char kRanks[] = "23456789TJQKA";
const char kSuits[] = "dhsc";

QColor suitColor(int suit) {
    static const QColor colors[4] = {QColor("#4f4fef"), QColor("#df3f3f"), QColor("#202020"),
                                     QColor("#009030")};
    return colors[suit];
}

// Suit outlines in a 100 x 100 square, each a list of closed shapes filled alike.
std::vector<QPainterPath> suitShapes(int suit) {
    std::vector<QPainterPath> shapes;
    QPainterPath path;
    switch (suit) {
        case 0:  // diamond, sides slightly drawn in
            path.moveTo(50, 0);
            path.quadTo(64, 28, 92, 50);
            path.quadTo(64, 72, 50, 100);
            path.quadTo(36, 72, 8, 50);
            path.quadTo(36, 28, 50, 0);
            path.closeSubpath();
            shapes.push_back(path);
            break;
        case 1:  // heart
            path.moveTo(50, 96);
            path.cubicTo(22, 72, 0, 54, 0, 29);
            path.cubicTo(0, 11, 13, 0, 28, 0);
            path.cubicTo(39, 0, 47, 7, 50, 17);
            path.cubicTo(53, 7, 61, 0, 72, 0);
            path.cubicTo(87, 0, 100, 11, 100, 29);
            path.cubicTo(100, 54, 78, 72, 50, 96);
            path.closeSubpath();
            shapes.push_back(path);
            break;
        case 2:  // spade: a heart upside down on a flared stem
            path.moveTo(50, 0);
            path.cubicTo(78, 24, 100, 40, 100, 61);
            path.cubicTo(100, 77, 89, 86, 76, 86);
            path.cubicTo(66, 86, 58, 81, 54, 74);
            path.cubicTo(55, 86, 60, 94, 69, 100);
            path.lineTo(31, 100);
            path.cubicTo(40, 94, 45, 86, 46, 74);
            path.cubicTo(42, 81, 34, 86, 24, 86);
            path.cubicTo(11, 86, 0, 77, 0, 61);
            path.cubicTo(0, 40, 22, 24, 50, 0);
            path.closeSubpath();
            shapes.push_back(path);
            break;
        default: {  // club: three leaves and a flared stem
            const QPointF centres[3] = {{50, 24}, {25, 58}, {75, 58}};
            for (const QPointF& centre : centres) {
                QPainterPath leaf;
                leaf.addEllipse(centre, 23, 23);
                shapes.push_back(leaf);
            }
            QPainterPath middle;
            middle.addEllipse(QPointF(50, 50), 14, 14);
            shapes.push_back(middle);
            path.moveTo(50, 50);
            path.cubicTo(51, 72, 57, 90, 69, 100);
            path.lineTo(31, 100);
            path.cubicTo(43, 90, 49, 72, 50, 50);
            path.closeSubpath();
            shapes.push_back(path);
            break;
        }
    }
    return shapes;
}

// Maps shapes whose bounds are `from` into the box `to`, centred, proportions kept.
QTransform fitInto(const QRectF& from, const QRectF& to) {
    const double scale = std::min(to.width() / from.width(), to.height() / from.height());
    QTransform transform;
    transform.translate(to.center().x(), to.center().y());
    transform.scale(scale, scale);
    transform.translate(-from.center().x(), -from.center().y());
    return transform;
}

void drawShapes(QPainter& painter, const std::vector<QPainterPath>& shapes, const QRectF& box,
                const QColor& color) {
    QRectF bounds;
    for (const QPainterPath& shape : shapes) bounds = bounds.united(shape.boundingRect());
    const QTransform transform = fitInto(bounds, box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QPainterPath& shape : shapes) painter.drawPath(transform.map(shape));
}

// The outline of one character of the font, baseline at y = 0.
QPainterPath glyphPath(const QRawFont& font, QChar character) {
    const QVector<quint32> glyphs = font.glyphIndexesForString(QString(character));
    if (glyphs.isEmpty()) return QPainterPath();
    return font.pathForGlyph(glyphs.first());
}

// Draws the character into the box, centred by its own outline (not by the font's metrics), so
// every rank sits at the same place whatever its shape.
void drawGlyph(QPainter& painter, const QRawFont& font, QChar character, const QRectF& box,
               const QColor& color) {
    const QPainterPath path = glyphPath(font, character);
    drawShapes(painter, {path}, box, color);
}

void drawCardFace(QPainter& painter, const QColor& fill) {
    painter.setPen(QPen(QColor("#9a9a9a"), 5));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(2.5, 2.5, kCardWidth - 5, kCardHeight - 5), 20, 20);
}

// One SVG document drawn by `draw`, as bytes.
QByteArray svgOf(int width, int height, const QString& title,
                 const std::function<void(QPainter&)>& draw) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(width, height));
    generator.setViewBox(QRect(0, 0, width, height));
    generator.setResolution(96);
    generator.setTitle(title);
    {
        QPainter painter(&generator);
        painter.setRenderHint(QPainter::Antialiasing);
        // No text is drawn, but the generator writes the painter's font into every group; a fixed
        // one keeps the files free of the machine's default font.
        painter.setFont(QFont(QStringLiteral("sans-serif"), 16));
        draw(painter);
    }
    return buffer.data();
}

bool writeIfChanged(const QString& path, const QByteArray& content) {
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content) return true;
    existing.close();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(content) == content.size();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: generateCardImages <output folder> <bold font file>\n");
        return 2;
    }
    const QString outputFolder = QString::fromLocal8Bit(argv[1]);
    const QRawFont font(QString::fromLocal8Bit(argv[2]), 1000);
    if (!font.isValid()) {
        std::fprintf(stderr, "generateCardImages: cannot read the font %s\n", argv[2]);
        return 1;
    }
    QDir output(outputFolder);
    if (!output.mkpath(QStringLiteral("cards")) || !output.mkpath(QStringLiteral("dark_images"))) {
        std::fprintf(stderr, "generateCardImages: cannot create %s\n", argv[1]);
        return 1;
    }

    QStringList files;
    bool ok = true;
    const auto emitFile = [&](const QString& name, const QByteArray& content) {
        ok = writeIfChanged(output.filePath(name), content) && ok;
        files << name;
    };

    // The rank fills the upper half, the suit the lower half.
    const QRectF rankBox(30, 28, 190, 135);
    const QRectF suitBox(45, 183, 160, 140);
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 0; rank < 13; ++rank) {
            const QString card = QString(QChar(kRanks[rank])) + QChar(kSuits[suit]);
            emitFile(QStringLiteral("cards/%1.svg").arg(card),
                     svgOf(kCardWidth, kCardHeight, card, [&](QPainter& painter) {
                         drawCardFace(painter, Qt::white);
                         drawGlyph(painter, font, QChar(kRanks[rank]), rankBox, suitColor(suit));
                         drawShapes(painter, suitShapes(suit), suitBox, suitColor(suit));
                     }));
        }
    }
    emitFile(QStringLiteral("cards/random.svg"),
             svgOf(kCardWidth, kCardHeight, QStringLiteral("random card"), [&](QPainter& painter) {
                 drawCardFace(painter, QColor("#8c8c8c"));
                 painter.setPen(QPen(QColor("#b4b4b4"), 6));
                 painter.setBrush(Qt::NoBrush);
                 painter.drawRoundedRect(QRectF(18, 18, kCardWidth - 36, kCardHeight - 36), 12, 12);
                 drawGlyph(painter, font, QChar('?'), QRectF(55, 85, 140, 180), Qt::white);
             }));

    // Suit symbols, lighter for the dark theme.
    const char* suitNames[4] = {"diamond", "heart", "spade", "club"};
    const QColor darkThemeColors[4] = {QColor("#7f7fff"), QColor("#f06060"), QColor("#c8c8c8"),
                                       QColor("#20b050")};
    for (int suit = 0; suit < 4; ++suit) {
        for (bool dark : {false, true}) {
            const QColor color = dark ? darkThemeColors[suit] : suitColor(suit);
            const QString name =
                dark ? QStringLiteral("dark_images/%1_dark.svg").arg(suitNames[suit])
                     : QStringLiteral("%1.svg").arg(suitNames[suit]);
            emitFile(name, svgOf(kIconSize, kIconSize, QString::fromLatin1(suitNames[suit]),
                                 [&](QPainter& painter) {
                                     drawShapes(painter, suitShapes(suit),
                                                QRectF(4, 4, kIconSize - 8, kIconSize - 8), color);
                                 }));
        }
    }

    // The dice: a rounded die showing five.
    for (bool dark : {false, true}) {
        const QColor body = dark ? QColor("#3c3c3c") : QColor("#ffffff");
        const QColor ink = dark ? QColor("#d8d8d8") : QColor("#505050");
        emitFile(dark ? QStringLiteral("dark_images/dice_dark.svg") : QStringLiteral("dice.svg"),
                 svgOf(kIconSize, kIconSize, QStringLiteral("dice"), [&](QPainter& painter) {
                     painter.setPen(QPen(ink, 4));
                     painter.setBrush(body);
                     painter.drawRoundedRect(QRectF(6, 6, 52, 52), 10, 10);
                     painter.setPen(Qt::NoPen);
                     painter.setBrush(ink);
                     const QPointF pips[5] = {{20, 20}, {44, 20}, {32, 32}, {20, 44}, {44, 44}};
                     for (const QPointF& pip : pips) painter.drawEllipse(pip, 5.5, 5.5);
                 }));
    }

    QByteArray qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/resources\">\n";
    for (const QString& file : files) qrc += "  <file>" + file.toUtf8() + "</file>\n";
    qrc += "</qresource>\n</RCC>\n";
    ok = writeIfChanged(output.filePath(QStringLiteral("cardImages.qrc")), qrc) && ok;

    if (!ok) {
        std::fprintf(stderr, "generateCardImages: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
