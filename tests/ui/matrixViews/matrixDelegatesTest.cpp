// The matrix and suit-table cell painters, probed pixel by pixel at device pixel ratios 1 and 2,
// and the drawing functions they share.

#include <QAbstractTableModel>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QtTest>
#include <cmath>
#include <vector>

#include "support/contrast.h"
#include "support/qtTestMain.h"
#include "ui/handMatrix/matrixTestSupport.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handMatrix/suitTableModels.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/handMatrix/drawHelper.h"
#include "ui/view/handMatrix/handMatrixItemDelegates.h"
#include "ui/view/handMatrix/suitTableItemDelegates.h"

using matrixTest::classIndex;
using matrixTest::columnOf;
using matrixTest::Family;
using matrixTest::rowOf;
using ui::HandMatrixItemInfo;
using ui::SuitTableGroupWeight;
using ui::SuitTableItemInfo;

namespace {

constexpr int kView = 455;  // 35-pixel cells

// A one-row table handing out records of any type, as the matrix and suit models do.
template <typename Info>
class RecordModel : public QAbstractTableModel {
public:
    explicit RecordModel(std::vector<Info> records) : records_(std::move(records)) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : 1;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(records_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole) return {};
        return QVariant::fromValue(&records_[static_cast<std::size_t>(index.column())]);
    }

private:
    std::vector<Info> records_;
};

// One cell painted alone into a transparent image of its logical size at the given ratio.
QImage paintCell(const QAbstractItemDelegate& delegate, const QModelIndex& index, QSize size,
                 qreal ratio, QStyle::State state = QStyle::State_Enabled) {
    QImage image(static_cast<int>(size.width() * ratio), static_cast<int>(size.height() * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), size);
    option.state = state;
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    painter.end();
    return image;
}

QImage paintCell(const QAbstractItemDelegate& delegate, const QModelIndex& index, qreal ratio,
                 QStyle::State state = QStyle::State_Enabled) {
    return paintCell(delegate, index, QSize(35, 35), ratio, state);
}

// The colour at a logical point (un-premultiplied).
QColor probe(const QImage& image, QPointF logical) {
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(logical.x() * ratio),
                            static_cast<int>(logical.y() * ratio));
}

bool near(const QColor& actual, const QColor& expected, int tolerance = 3) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Every channel between those of the two colours (±3).
bool between(const QColor& actual, const QColor& a, const QColor& b) {
    const auto inside = [](int value, int x, int y) {
        return value >= std::min(x, y) - 3 && value <= std::max(x, y) + 3;
    };
    return actual.alpha() == 255 && inside(actual.red(), a.red(), b.red()) &&
           inside(actual.green(), a.green(), b.green()) &&
           inside(actual.blue(), a.blue(), b.blue());
}

QByteArray describe(const QColor& colour) {
    return QStringLiteral("(%1, %2, %3, alpha %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha())
        .toUtf8();
}

QModelIndex indexOf(const QAbstractItemModel& model, const std::string& handClass) {
    const int index = classIndex(handClass);
    return model.index(rowOf(index), columnOf(index));
}

HandMatrixItemInfo equityCell(double equity, double samples = 100.0, int weight = 1000) {
    HandMatrixItemInfo item;
    item.label = QStringLiteral("AKs");
    item.groupWeights = {SuitTableGroupWeight{true, 4.0, QColor(), QColor()}};
    item.weight = weight;
    item.winCombinations = equity * samples;
    item.sampleCombinations = samples;
    return item;
}

const QColor kGroupFrom[2] = {QColor(40, 250, 120), QColor(100, 190, 120)};
const QColor kGroupTo[2] = {QColor(20, 125, 60), QColor(50, 95, 60)};

}  // namespace

class MatrixDelegatesTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        testSupport::clearSettings();
        ui::HandMatrixItemDelegateBase::resetHideThresholdCache();
    }

    void ratios_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("ratio 1") << qreal(1.0);
        QTest::newRow("ratio 2") << qreal(2.0);
    }

    void sizeHints() {
        ui::HandMatrixItemGroupDelegate matrix;
        QCOMPARE(matrix.sizeHint({}, {}), QSize(0, 0));
        matrix.SetViewSize(QSize(455, 500));
        QCOMPARE(matrix.sizeHint({}, {}), QSize(35, 35));
        matrix.SetViewSize(QSize(260, 300));
        QCOMPARE(matrix.sizeHint({}, {}), QSize(20, 20));

        const struct {
            QSize view;
            QSize cell;
        } suitCases[] = {{QSize(400, 200), QSize(80, 50)},
                         {QSize(400, 400), QSize(100, 62)},
                         {QSize(300, 300), QSize(75, 46)}};
        ui::SuitSelectionTableItemDelegate suits;
        QCOMPARE(suits.sizeHint({}, {}), QSize(0, 0));
        for (const auto& c : suitCases) {
            suits.SetViewSize(c.view);
            QCOMPARE(suits.sizeHint({}, {}), c.cell);
        }
        QCOMPARE(suits.getPaintingRect(QRect(10, 20, 80, 50)), QRect(11, 21, 78, 48));
    }

    // Every label uses one family: the bundled light font when its resource is there, else the
    // application's font; more delegates register nothing more.
    void labelFont() {
        const QString family = ui::HandMatrixItemDelegateBase::labelFontFamily();
        QVERIFY(!family.isEmpty());
        if (QFile::exists(ui::HandMatrixItemDelegateBase::FONT_FILE)) {
            QVERIFY2(family.startsWith(QLatin1String("Roboto")), qPrintable(family));
        } else {
            QCOMPARE(family, QApplication::font().family());
        }
        ui::HandMatrixItemGroupDelegate first;
        const int families = QFontDatabase().families().size();
        ui::HandMatrixItemEquityDelegate second;
        ui::HandMatrixItemGroupDelegate third;
        QCOMPARE(QFontDatabase().families().size(), families);
        QCOMPARE(ui::HandMatrixItemDelegateBase::labelFontFamily(), family);
    }

    // Docked on a small screen the cells are 12 to 17 pixels wide, and half their height gives
    // hand names of 5 to 7 pixels that nobody can read: there the names take up to 9 pixels as
    // far as they fit the cell with a pixel to spare, and at least 8 pixels with their letters
    // drawn closer together (measured, not assumed); from 20-pixel cells on the size is half the
    // cell less one, as before.
    void largeLabelsReadInSmallCells_data() {
        QTest::addColumn<int>("cell");
        for (int cell : {12, 13, 14, 16, 17, 20, 35}) {
            QTest::newRow(QByteArray::number(cell).constData()) << cell;
        }
    }
    void largeLabelsReadInSmallCells() {
        QFETCH(int, cell);
        using Base = ui::HandMatrixItemDelegateBase;
        for (const QString& label : {QStringLiteral("AKo"), QStringLiteral("QJs"),
                                     QStringLiteral("AA"), QStringLiteral("72o")}) {
            const QFont font = Base::largeLabelFont(label, cell, cell);
            const double width = QFontMetricsF(font).horizontalAdvance(label);
            const QString where = QStringLiteral("%1 in %2 pixels: %3 pixels, %4 wide")
                                      .arg(label)
                                      .arg(cell)
                                      .arg(font.pixelSize())
                                      .arg(width);
            QCOMPARE(font.family(), Base::labelFontFamily());
            QVERIFY2(font.pixelSize() >= cell / 2 - 1, qPrintable(where));
            if (cell / 2 - 1 >= Base::kReadableLabelPixels) {
                QCOMPARE(font.pixelSize(), cell / 2 - 1);
                QCOMPARE(font.letterSpacing(), 0.0);
                continue;
            }
            QVERIFY2(font.pixelSize() <= Base::kReadableLabelPixels, qPrintable(where));
            QVERIFY2(width <= cell - 0.5, qPrintable(where));
            // From 13-pixel cells on every name reads at 8 pixels or more.
            if (cell >= 13) QVERIFY2(font.pixelSize() >= 8, qPrintable(where));
        }
    }

    void equityScaleAnchors() {
        const struct {
            double equity;
            QColor stop0, stop95, stop100;
        } cases[] = {
            {0.0, {229, 51, 25}, {255, 76, 51}, {255, 242, 229}},
            {0.5, {255, 186, 0}, {255, 221, 221}, {255, 255, 204}},
            {1.0, {0, 204, 51}, {25, 229, 170}, {229, 255, 204}},
            {-0.3, {229, 51, 25}, {255, 76, 51}, {255, 242, 229}},
            {1.7, {0, 204, 51}, {25, 229, 170}, {229, 255, 204}},
        };
        for (const auto& c : cases) {
            QColor a, b, d;
            ui::drawHelper::greenYellowRedStops(c.equity, a, b, d);
            QCOMPARE(a, c.stop0);
            QCOMPARE(b, c.stop95);
            QCOMPARE(d, c.stop100);
        }
        QColor a, b, d;
        ui::drawHelper::greenYellowRedStops(0.25, a, b, d);
        QCOMPARE(a, QColor(242, 118, 12));
        ui::drawHelper::greenYellowRedStops(0.75, a, b, d);
        QCOMPARE(a, QColor(127, 195, 25));
    }

    void weightBars_data() { ratios_data(); }
    void weightBars() {
        QFETCH(qreal, ratio);
        const QSize size(35, 35);
        const auto bar = [&](int weight, const QColor& second = QColor(0, 0, 255)) {
            QImage image(static_cast<int>(35 * ratio), static_cast<int>(35 * ratio),
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            ui::drawHelper::drawWeightBars(painter, QRect(QPoint(0, 0), size), weight,
                                           QColor(0, 0, 255), second);
            return image;
        };
        // Length of the run of bar pixels along the bar's middle row, in logical pixels.
        const auto barLength = [&](const QImage& image) {
            int count = 0;
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, static_cast<int>(6 * ratio)).alpha() > 128) ++count;
            }
            return count / ratio;
        };
        QImage empty(static_cast<int>(35 * ratio), static_cast<int>(35 * ratio),
                     QImage::Format_ARGB32_Premultiplied);
        empty.setDevicePixelRatio(ratio);
        empty.fill(Qt::transparent);
        QCOMPARE(bar(0), empty);
        QCOMPARE(bar(1000), empty);
        QCOMPARE(bar(1), bar(200));
        QCOMPARE(bar(199), bar(200));
        QCOMPARE(bar(1500), bar(1001));
        const double half = barLength(bar(500));
        QVERIFY2(half >= 0.35 * 35 && half <= 0.5 * 35, QByteArray::number(half));
        const double almostFull = barLength(bar(999));
        QVERIFY2(almostFull >= 0.8 * 35 && almostFull <= 0.9 * 35, QByteArray::number(almostFull));
        // The bar sits at the top: nothing below a fifth of the cell plus its offset.
        const QImage image = bar(500);
        for (int x = 0; x < image.width(); ++x) {
            QCOMPARE(image.pixelColor(x, static_cast<int>(20 * ratio)).alpha(), 0);
        }
        // An invalid second colour gives one flat colour: top and bottom of the fill agree.
        const QImage flat = bar(500, QColor());
        QVERIFY(near(probe(flat, {8, 5.5}), probe(flat, {8, 7.5}), 2));
        QVERIFY(near(probe(flat, {8, 6}), QColor(0, 0, 255), 30));
    }

    // Cells of a real group model: bands, hover, tints and the parent range.
    void groupCells_data() { ratios_data(); }
    void groupCells() {
        QFETCH(qreal, ratio);
        Family family(2);
        family.groups[0]->SetColor(matrixTest::colorPair(40, 250, 120));
        family.groups[1]->SetColor(matrixTest::colorPair(100, 190, 120));
        auto& own = family.groups[0]->GetRange();
        auto& sibling = family.groups[1]->GetRange();
        own.AddSuits(classIndex("AA"), 0xFFFF, 1000);            // one group alone
        own.AddSuits(classIndex("AKs"), 0x0001 | 0x0020, 1000);  // AKs shared half and half
        sibling.AddSuits(classIndex("AKs"), 0x0400 | 0x8000, 1000);
        own.AddSuits(classIndex("KQs"), 0x0400, 1000);  // KsQs, blocked by the board below
        family.top->GetRange().RemoveAllWeightSuits(classIndex("72o"));
        ui::HandMatrixGroupModel model(family.groups[0]);
        model.SetBoard("Ks");
        model.UpdateRangeNode();
        QVERIFY(model.GetItem(0, 1).groupWeights.size() == 2);
        const auto tester = matrixTest::attachTester(&model);

        ui::HandMatrixItemGroupDelegate delegate;
        delegate.SetViewSize(QSize(kView, kView));

        const QImage aces = paintCell(delegate, indexOf(model, "AA"), ratio);
        QVERIFY2(between(probe(aces, {5, 25}), kGroupFrom[0], kGroupTo[0]),
                 describe(probe(aces, {5, 25})));

        const QImage shared = paintCell(delegate, indexOf(model, "AKs"), ratio);
        QVERIFY2(between(probe(shared, {5, 5}), kGroupFrom[0], kGroupTo[0]),
                 describe(probe(shared, {5, 5})));
        QVERIFY2(between(probe(shared, {5, 30}), kGroupFrom[1], kGroupTo[1]),
                 describe(probe(shared, {5, 30})));

        // Hovered: gold whatever the groups.
        const QImage hovered = paintCell(delegate, indexOf(model, "AKs"), ratio,
                                         QStyle::State_Enabled | QStyle::State_MouseOver);
        for (const QPointF point : {QPointF(5, 5), QPointF(5, 30)}) {
            QVERIFY2(between(probe(hovered, point), QColor(255, 225, 64), QColor(255, 192, 0)),
                     describe(probe(hovered, point)));
        }

        // In the parent range but every combination blocked: the suited tint.
        const QImage blocked = paintCell(delegate, indexOf(model, "KQs"), ratio);
        QVERIFY2(between(probe(blocked, {5, 25}), QColor(235, 235, 255), QColor(210, 210, 245)),
                 describe(probe(blocked, {5, 25})));
        // Empty offsuit and pair classes show their own tints.
        QVERIFY(between(probe(paintCell(delegate, indexOf(model, "KQo"), ratio), {5, 25}),
                        QColor(255, 255, 235), QColor(245, 245, 210)));
        QVERIFY(between(probe(paintCell(delegate, indexOf(model, "KK"), ratio), {5, 25}),
                        QColor(235, 255, 235), QColor(210, 245, 210)));

        // Outside the parent range: no fill at all.
        const QImage outside = paintCell(delegate, indexOf(model, "72o"), ratio);
        QCOMPARE(probe(outside, {5, 25}).alpha(), 0);
        QCOMPARE(probe(outside, {30, 5}).alpha(), 0);

        // Greyed out: the sibling's band turns grey, the own band keeps its colours.
        delegate.SetOtherGroupsGreyedOut(true);
        const QImage grey = paintCell(delegate, indexOf(model, "AKs"), ratio);
        QVERIFY(between(probe(grey, {5, 5}), kGroupFrom[0], kGroupTo[0]));
        QVERIFY2(between(probe(grey, {5, 30}), QColor(192, 192, 192), QColor(164, 164, 164)),
                 describe(probe(grey, {5, 30})));
    }

    void equityCells_data() { ratios_data(); }
    void equityCells() {
        QFETCH(qreal, ratio);
        HandMatrixItemInfo dead = equityCell(0.5);
        dead.groupWeights.clear();
        RecordModel<HandMatrixItemInfo> model(
            {equityCell(0.0), equityCell(0.5), equityCell(1.0), equityCell(0.0, 0.0), dead});
        ui::HandMatrixItemEquityDelegate delegate;
        delegate.SetViewSize(QSize(kView, kView));

        // Near the top the colour lies between stop 0 and stop 0.95 of the scale, at the row's
        // share of the cell height.
        const QColor anchors[3][2] = {{{229, 51, 25}, {255, 76, 51}},
                                      {{255, 186, 0}, {255, 221, 221}},
                                      {{0, 204, 51}, {25, 229, 170}}};
        for (int k = 0; k < 3; ++k) {
            const QImage image = paintCell(delegate, model.index(0, k), ratio);
            const int deviceRow = static_cast<int>(2 * ratio);
            const double t = (deviceRow + 0.5) / (35 * ratio) / 0.95;
            const QColor& a = anchors[k][0];
            const QColor& b = anchors[k][1];
            const QColor expected(static_cast<int>(a.red() + t * (b.red() - a.red())),
                                  static_cast<int>(a.green() + t * (b.green() - a.green())),
                                  static_cast<int>(a.blue() + t * (b.blue() - a.blue())));
            const QColor actual = image.pixelColor(static_cast<int>(17 * ratio), deviceRow);
            QVERIFY2(near(actual, expected), describe(actual) + " vs " + describe(expected));
        }

        // Live but no samples: the grey background.
        const QImage grey = paintCell(delegate, model.index(0, 3), ratio);
        QVERIFY2(between(probe(grey, {5, 25}), QColor(245, 245, 245), QColor(224, 224, 224)),
                 describe(probe(grey, {5, 25})));
        QCOMPARE(probe(grey, {5, 25}).red(), probe(grey, {5, 25}).blue());
        // No live combination: only the label.
        QCOMPARE(probe(paintCell(delegate, model.index(0, 4), ratio), {5, 25}).alpha(), 0);

        // Equities within one whole per cent share their pixmap.
        RecordModel<HandMatrixItemInfo> close({equityCell(0.505), equityCell(0.509)});
        // (Compared above the label band: the numbers 50.5 and 50.9 differ.)
        const QRect top(0, 0, static_cast<int>(35 * ratio), static_cast<int>(6 * ratio));
        QCOMPARE(paintCell(delegate, close.index(0, 0), ratio).copy(top),
                 paintCell(delegate, close.index(0, 1), ratio).copy(top));
        RecordModel<HandMatrixItemInfo> apart({equityCell(0.505), equityCell(0.515)});
        QVERIFY(paintCell(delegate, apart.index(0, 0), ratio).copy(top) !=
                paintCell(delegate, apart.index(0, 1), ratio).copy(top));
    }

    // A cell with a partial weight carries a bar of about 45 % of the width in its top left.
    void weightBarInACell_data() { ratios_data(); }
    void weightBarInACell() {
        QFETCH(qreal, ratio);
        HandMatrixItemInfo half = equityCell(0.5, 100.0, 500);
        half.weightColorFrom = QColor(0, 0, 255);
        half.weightColorTo = QColor(0, 0, 255);
        RecordModel<HandMatrixItemInfo> model({half});
        ui::HandMatrixItemEquityDelegate delegate;
        delegate.SetViewSize(QSize(kView, kView));
        const QImage image = paintCell(delegate, model.index(0, 0), ratio);
        int blue = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, static_cast<int>(6.5 * ratio));
            if (colour.blue() > 200 && colour.red() < 60) ++blue;
        }
        const double length = blue / ratio;
        QVERIFY2(length >= 0.35 * 35 && length <= 0.5 * 35, QByteArray::number(length));
    }

    // Below the hide threshold (20 pixels by default) no detail number is drawn: two cells that
    // differ only in their count paint alike.
    void hideThreshold_data() { ratios_data(); }
    void hideThreshold() {
        QFETCH(qreal, ratio);
        const auto cell = [](double count) {
            HandMatrixItemInfo item;
            item.label = QStringLiteral("AKs");
            item.groupWeights = {SuitTableGroupWeight{true, count, kGroupFrom[0], kGroupTo[0]}};
            item.weight = 1000;
            return item;
        };
        RecordModel<HandMatrixItemInfo> model({cell(4.0), cell(2.5)});
        ui::HandMatrixItemGroupDelegate delegate;
        delegate.SetViewSize(QSize(13 * 19, 13 * 19));
        QCOMPARE(paintCell(delegate, model.index(0, 0), QSize(19, 19), ratio),
                 paintCell(delegate, model.index(0, 1), QSize(19, 19), ratio));
        delegate.SetViewSize(QSize(13 * 20, 13 * 20));
        QVERIFY(paintCell(delegate, model.index(0, 0), QSize(20, 20), ratio) !=
                paintCell(delegate, model.index(0, 1), QSize(20, 20), ratio));
        QVERIFY(paintCell(delegate, model.index(0, 0), QSize(35, 35), ratio) !=
                paintCell(delegate, model.index(0, 1), QSize(35, 35), ratio));
    }

    // The label of a cell without live combinations takes the style's label colour.
    void labelColours() {
        HandMatrixItemInfo dead = equityCell(0.5);
        dead.groupWeights.clear();
        RecordModel<HandMatrixItemInfo> model({dead});
        const auto strongestInk = [&](const ui::HandMatrixItemEquityDelegate& delegate) {
            const QImage image = paintCell(delegate, model.index(0, 0), 1.0);
            QColor best(0, 0, 0, 0);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor colour = image.pixelColor(x, y);
                    if (colour.alpha() > best.alpha()) best = colour;
                }
            }
            return best;
        };
        {
            ui::HandMatrixItemEquityDelegate light;
            light.SetViewSize(QSize(kView, kView));
            QVERIFY2(near(strongestInk(light), QColor(16, 16, 16)), describe(strongestInk(light)));
        }
        ui::settingsHelper::memorizeDarkMode(true);
        ui::HandMatrixItemEquityDelegate dark;
        dark.SetViewSize(QSize(kView, kView));
        QVERIFY2(near(strongestInk(dark), QColor(204, 204, 204)), describe(strongestInk(dark)));
        // The style switch re-reads the setting.
        ui::settingsHelper::memorizeDarkMode(false);
        dark.UpdateStyle();
        QVERIFY(near(strongestInk(dark), QColor(16, 16, 16)));
    }

    // A cell of the range being edited that holds no combination shows its hand's tint (suited or
    // pair here) under the label and the count; in both styles the brightest or darkest ink of
    // the text stands out from both ends of the tint's gradient.
    void tintedCellsReadInBothStyles_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void tintedCellsReadInBothStyles() {
        QFETCH(bool, dark);
        ui::settingsHelper::memorizeDarkMode(dark);
        HandMatrixItemInfo empty;
        empty.label = QStringLiteral("AKs");
        empty.weight = 0;  // no weight bars over the tint's lower corner
        RecordModel<HandMatrixItemInfo> model({empty, empty});
        ui::HandMatrixItemGroupDelegate delegate;
        delegate.SetViewSize(QSize(13 * 35, 13 * 35));
        for (int column : {0, 1}) {  // the pair's tint, then the suited one
            const QImage image = paintCell(delegate, model.index(0, column), 1.0);
            const QColor from = probe(image, {3, 3});
            const QColor to = probe(image, {30, 31});
            QColor ink = from;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor colour = image.pixelColor(x, y);
                    if (colour.alpha() == 255 && testSupport::contrastRatio(colour, to) >
                                                     testSupport::contrastRatio(ink, to)) {
                        ink = colour;
                    }
                }
            }
            const QByteArray where =
                describe(ink) + " on " + describe(from) + " .. " + describe(to);
            QVERIFY2(testSupport::contrastRatio(ink, from) >= 4.5, where);
            QVERIFY2(testSupport::contrastRatio(ink, to) >= 4.5, where);
        }
        ui::settingsHelper::memorizeDarkMode(false);
    }

    // Cached pixmaps follow the cell size and the device ratio: a used delegate paints exactly
    // what a fresh one paints after a resize or on a screen of another ratio.
    void cachesFollowSizeAndRatio() {
        Family family(1);
        family.groups[0]->GetRange().AddSuits(classIndex("AKs"), 0x0001, 1000);
        ui::HandMatrixGroupModel model(family.groups[0]);
        RecordModel<HandMatrixItemInfo> equity({equityCell(0.37)});
        ui::HandMatrixItemGroupDelegate group;
        ui::HandMatrixItemEquityDelegate equityDelegate;
        group.SetViewSize(QSize(kView, kView));
        equityDelegate.SetViewSize(QSize(kView, kView));
        paintCell(group, indexOf(model, "AKs"), 1.0);
        paintCell(group, indexOf(model, "KK"), 1.0);
        paintCell(equityDelegate, equity.index(0, 0), 1.0);

        for (const qreal ratio : {2.0, 1.0}) {
            for (const int side : {20, 35}) {
                group.SetViewSize(QSize(13 * side, 13 * side));
                equityDelegate.SetViewSize(QSize(13 * side, 13 * side));
                ui::HandMatrixItemGroupDelegate freshGroup;
                ui::HandMatrixItemEquityDelegate freshEquity;
                freshGroup.SetViewSize(QSize(13 * side, 13 * side));
                freshEquity.SetViewSize(QSize(13 * side, 13 * side));
                const QSize cell(side, side);
                for (const char* handClass : {"AKs", "KK"}) {
                    QCOMPARE(paintCell(group, indexOf(model, handClass), cell, ratio),
                             paintCell(freshGroup, indexOf(model, handClass), cell, ratio));
                }
                QCOMPARE(paintCell(equityDelegate, equity.index(0, 0), cell, ratio),
                         paintCell(freshEquity, equity.index(0, 0), cell, ratio));
            }
        }
    }

    // Suit cells: disabled ones at 5 % opacity, unheld ones at 40 %, held ones in full.
    void suitCellOpacity_data() { ratios_data(); }
    void suitCellOpacity() {
        QFETCH(qreal, ratio);
        const auto suitCell = [](double weight, bool impossible) {
            SuitTableItemInfo cell;
            cell.groupWeights = {SuitTableGroupWeight{true, weight, QColor(), QColor()}};
            cell.weight = weight == 0.0 ? 0 : 1000;
            cell.impossible = impossible;
            return cell;
        };
        // One model per cell, so every cell shows the same two symbols.
        RecordModel<SuitTableItemInfo> heldModel({suitCell(1.0, false)});
        RecordModel<SuitTableItemInfo> unheldModel({suitCell(0.0, false)});
        RecordModel<SuitTableItemInfo> disabledModel({suitCell(1.0, true)});
        ui::SuitSelectionTableItemDelegate delegate;
        const QSize size(80, 50);
        const auto onWhite = [&](const QAbstractItemModel& model) {
            QImage image(static_cast<int>(80 * ratio), static_cast<int>(50 * ratio),
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            QStyleOptionViewItem option;
            option.rect = QRect(QPoint(0, 0), size);
            QPainter painter(&image);
            delegate.paint(&painter, option, model.index(0, 0));
            return image;
        };
        const QImage held = onWhite(heldModel);
        // The held fill: (235, 235, 235) between the symbols' margins.
        QVERIFY2(near(probe(held, {2.5, 25}), QColor(235, 235, 235)),
                 describe(probe(held, {2.5, 25})));
        // The most saturated symbol pixel of the held cell.
        QPoint ink;
        int strongest = -1;
        for (int y = 0; y < held.height(); ++y) {
            for (int x = 0; x < held.width(); ++x) {
                const QColor colour = held.pixelColor(x, y);
                const int depth = 3 * 255 - colour.red() - colour.green() - colour.blue();
                if (depth > strongest) {
                    strongest = depth;
                    ink = QPoint(x, y);
                }
            }
        }
        QVERIFY(strongest > 200);
        const QColor inkColour = held.pixelColor(ink);
        const auto faded = [&](double opacity, const QColor& under) {
            return QColor(
                static_cast<int>(under.red() + opacity * (inkColour.red() - under.red())),
                static_cast<int>(under.green() + opacity * (inkColour.green() - under.green())),
                static_cast<int>(under.blue() + opacity * (inkColour.blue() - under.blue())));
        };
        // Unheld: a (245, 245, 245) fill at 40 % over white, then the symbol at 40 %.
        const QColor unheld = onWhite(unheldModel).pixelColor(ink);
        QVERIFY2(near(unheld, faded(0.4, QColor(251, 251, 251)), 4),
                 describe(unheld) + " vs " + describe(faded(0.4, QColor(251, 251, 251))));
        // Disabled: a white fill and the symbol at 5 %.
        const QColor disabled = onWhite(disabledModel).pixelColor(ink);
        QVERIFY2(near(disabled, faded(0.05, QColor(255, 255, 255)), 4),
                 describe(disabled) + " vs " + describe(faded(0.05, Qt::white)));
    }

    // The hover's group and equity looks: bands per entry, grey for other groups, equity colour
    // only with samples.
    void suitInfoBackgrounds_data() { ratios_data(); }
    void suitInfoBackgrounds() {
        QFETCH(qreal, ratio);
        SuitTableItemInfo twoGroups;
        twoGroups.groupWeights = {SuitTableGroupWeight{true, 1.0, kGroupFrom[0], kGroupTo[0]},
                                  SuitTableGroupWeight{false, 1.0, kGroupFrom[1], kGroupTo[1]}};
        SuitTableItemInfo withEquity;
        withEquity.groupWeights = {SuitTableGroupWeight{true, 1.0, QColor(), QColor()}};
        withEquity.winCombinations = 50;
        withEquity.sampleCombinations = 100;
        SuitTableItemInfo noSamples = withEquity;
        noSamples.sampleCombinations = 0;
        RecordModel<SuitTableItemInfo> model({twoGroups, withEquity, noSamples});
        const QSize size(80, 50);

        ui::SuitInfoTableGroupItemDelegate group;
        QImage bands = paintCell(group, model.index(0, 0), size, ratio);
        QVERIFY2(between(probe(bands, {3, 6}), kGroupFrom[0], kGroupTo[0]),
                 describe(probe(bands, {3, 6})));
        QVERIFY2(between(probe(bands, {3, 44}), kGroupFrom[1], kGroupTo[1]),
                 describe(probe(bands, {3, 44})));
        group.SetOtherGroupsGreyedOut(true);
        bands = paintCell(group, model.index(0, 0), size, ratio);
        QVERIFY(between(probe(bands, {3, 44}), QColor(192, 192, 192), QColor(164, 164, 164)));

        ui::SuitInfoTableEquityItemDelegate equity;
        const QColor top = probe(paintCell(equity, model.index(0, 1), size, ratio), {3, 3});
        QVERIFY2(between(top, QColor(255, 186, 0), QColor(255, 221, 221)), describe(top));
        QCOMPARE(probe(paintCell(equity, model.index(0, 2), size, ratio), {3, 3}).alpha(), 0);
    }
};

CORVANE_QTEST_MAIN(MatrixDelegatesTest)
#include "matrixDelegatesTest.moc"
