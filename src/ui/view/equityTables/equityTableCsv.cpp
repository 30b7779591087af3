/*
 * Turns the table model into CSV bytes in memory first and writes them in a second, separate step,
 * so a failed write never concerns the model. The rows are read by custom roles at column 0: one
 * for the label, four for the percentages, one for the combinations.
 */
#include "ui/view/equityTables/equityTableCsv.h"

#include <QAbstractItemModel>
#include <QVariantMap>

#include "ui/utility/fileSaving.h"

namespace ui::equityTableCsv {

namespace {

constexpr char kQuote = '"';
constexpr char kSeparator = ';';
constexpr char kLineEnd = '\n';

// A percentage of the table as single-precision number with four decimals; empty when the value
// is not a map.
QByteArray percentageField(const QVariant& value) {
    if (value.type() != QVariant::Map) {
        return {};
    }
    const double percentage = value.toMap().value(QStringLiteral("percentage")).toDouble();
    // Narrowing to float first drops the digits beyond single precision, so the text matches a
    // single-precision figure: 33.333333333 becomes "33.3333".
    return QString::number(double(float(percentage)), 'f', 4).toUtf8();
}

}  // namespace

QByteArray toCsv(const QAbstractItemModel& model) {
    QByteArray bytes;
    const char* const headers[] = {
        "hand", "equity", "win percentage", "split percentage", "loss percentage", "combinations"};
    for (int column = 0; column < 6; ++column) {
        if (column > 0) bytes += kSeparator;
        bytes += kQuote;
        bytes += headers[column];
        bytes += kQuote;
    }
    bytes += kLineEnd;
    const int rows = model.rowCount();
    bytes.reserve(bytes.size() + rows * 48);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model.index(row, 0);
        bytes += kQuote;
        bytes += model.data(index, 256).toString().toUtf8();
        bytes += kQuote;
        bytes += kSeparator;
        // Four roles in the order of the header's four percentage columns; a field left empty
        // still gets its separator, so later columns keep their place.
        for (int role = 257; role <= 260; ++role) {
            bytes += percentageField(model.data(index, role));
            bytes += kSeparator;
        }
        bytes += QString::number(model.data(index, 261).toDouble()).toUtf8();
        bytes += kLineEnd;
    }
    return bytes;
}

bool save(const QString& path, const QByteArray& bytes, QString* notSynced, QString* cause) {
    QString error;
    const fileSaving::Result result = fileSaving::write(path, bytes, &error);
    if (notSynced != nullptr)
        *notSynced = result == fileSaving::Result::NotSynced ? error : QString();
    // NotSynced can still count as placed, so notSynced and cause are filled independently.
    const bool placed = fileSaving::placed(result);
    if (cause != nullptr) *cause = placed ? QString() : error;
    return placed;
}

}  // namespace ui::equityTableCsv
