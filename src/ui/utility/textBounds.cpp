/*
 * Holds texts to a length in characters or a width in pixels and offers the whole text as a tip
 * where it shows shortened. Lengths count a surrogate pair as one character, while QString works
 * in UTF-16 units, so the functions convert between the two before they cut. Tips share one path:
 * wholeToolTipLines breaks the text into lines, and tipOfLines then decides between plain text and
 * escaped markup. Item views and headers get their tips from an event filter on the viewport,
 * combo boxes from signals of the box and its model, labels at the moment their text is set.
 */
#include "ui/utility/textBounds.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStringList>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

#include "ui/utility/labelHelper.h"

namespace ui::textBounds {

namespace {

// The UTF-16 length of the first maxCharacters characters of the text (all of it when shorter).
int unitsOfCharacters(const QString& text, int maxCharacters) {
    // For "a", a surrogate pair and "b" (4 units) and a limit of 2, the count passes 2 at index 3,
    // so 3 is returned and the pair stays whole. A lone surrogate counts as one character.
    int counted = 0;
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        if (text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()) continue;
        if (++counted > maxCharacters) return i;
    }
    return size;
}

constexpr QChar kEllipsis(0x2026);

// The tips of an item view's cells, or of a header's sections, whose text is cut: the whole text.
class CutTextTips : public QObject {
public:
    // The view becomes the parent and deletes the filter with itself, so the raw pointers stay
    // valid as long as the filter lives.
    CutTextTips(QAbstractItemView* view, QHeaderView* header)
        : QObject(view), view(view), header(header) {}

    // Returning false leaves the event to the view, which then shows the model's tip; true means
    // the whole text has been shown. The filter sits on the viewport, so the event's position is
    // already in the coordinates that the lookups below expect.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        auto* help = static_cast<QHelpEvent*>(event);
        auto* viewport = qobject_cast<QWidget*>(watched);
        if (viewport == nullptr) return false;
        QString text;
        QRect cell;
        int need = 0;
        if (header != nullptr) {
            // Negative where the pointer is beyond the last section.
            const int logical = header->logicalIndexAt(help->pos());
            if (logical < 0 || header->model() == nullptr) return false;
            text = header->model()
                       ->headerData(logical, header->orientation(), Qt::DisplayRole)
                       .toString();
            const int position = header->sectionViewportPosition(logical);
            // The section's full rectangle in the viewport: its size along the header, the
            // viewport's extent across it.
            cell = header->orientation() == Qt::Horizontal
                       ? QRect(position, 0, header->sectionSize(logical), viewport->height())
                       : QRect(0, position, viewport->width(), header->sectionSize(logical));
            // The style leaves this margin on both sides of the text, hence twice in the sum.
            const int margin =
                header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            need = header->fontMetrics().horizontalAdvance(text) + 2 * margin;
        } else {
            const QModelIndex index = view->indexAt(help->pos());
            if (!index.isValid()) return false;
            text = index.data(Qt::DisplayRole).toString();
            cell = view->visualRect(index);
            const QVariant fontData = index.data(Qt::FontRole);
            // A cell's own font decides, since a bold entry can be cut where the view's font would
            // still fit.
            const QFontMetrics metrics(fontData.isValid() ? fontData.value<QFont>() : view->font());
            const int margin =
                view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
            need = metrics.horizontalAdvance(text) + 2 * margin;
            // An icon takes its width plus a margin on both sides. Text of 90 pixels, a margin of
            // 3 and an icon of 16 need 90 + 6 + 16 + 6 = 118: cut in a cell of 110, whole in one
            // of 120.
            if (index.data(Qt::DecorationRole).isValid()) {
                const int icon =
                    view->iconSize().isValid()
                        ? view->iconSize().width()
                        : view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
                need += icon + 2 * margin;
            }
            if (index.data(Qt::CheckStateRole).isValid()) {
                need += view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view) +
                        2 * margin;
            }
        }
        // A text that shows whole keeps the model's own tip.
        if (text.isEmpty() || need <= cell.width()) return false;
        // The cell's rectangle makes the tip close once the pointer leaves that cell, so the next
        // cell can show its own.
        QToolTip::showText(help->globalPos(), wholeToolTip(text), viewport, cell);
        return true;
    }

private:
    QAbstractItemView* view;
    // Null for the cells of a view; for a header's sections the same object as view, and the sign
    // that sections are meant.
    QHeaderView* header;
};

}  // namespace

// Has to count as unitsOfCharacters does, or a text that fits() accepts could still be cut.
int characters(const QString& text) {
    int count = 0;
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate())) ++count;
    }
    return count;
}

// Counting is needed only in between: for a bound of 10, a text of 10 units fits and one of 21
// cannot, while 15 units may be anything from 8 to 15 characters.
bool fits(const QString& text, const TextBound& bound) {
    const auto units = static_cast<std::size_t>(text.size());
    if (units <= bound.maxCharacters) return true;
    // A character takes one or two UTF-16 units.
    if (units > 2 * bound.maxCharacters) return false;
    return static_cast<std::size_t>(characters(text)) <= bound.maxCharacters;
}

// Adds no mark for what was dropped, unlike excerpt.
QString cut(const QString& text, int maxCharacters) {
    if (text.size() <= maxCharacters) return text;
    return text.left(unitsOfCharacters(text, maxCharacters));
}

QString excerpt(const QString& text, int maxCharacters) {
    if (text.size() <= maxCharacters) return text;
    const int kept = unitsOfCharacters(text, maxCharacters);
    // More units than the limit need not mean more characters: three surrogate pairs with a limit
    // of 4 have 6 units but 3 characters, so nothing is dropped and no ellipsis may appear.
    if (kept == text.size()) return text;
    return text.left(kept) + kEllipsis;
}

QString elidedToWidth(const QString& text, const QFontMetrics& metrics, int maxWidth) {
    // Each line is measured and shortened by itself, so the number of lines stays the same.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (metrics.horizontalAdvance(line) > maxWidth)
            line = metrics.elidedText(line, Qt::ElideMiddle, maxWidth);
    }
    return lines.join(QLatin1Char('\n'));
}

// With a limit of 10, "one two three four" gives "one two " and "three four": the blank stays at
// the end of its line, so the pieces of a line joined together are that line again. An empty line
// stays an empty entry.
QStringList wholeToolTipLines(const QString& text) {
    QStringList lines;
    for (const QString& given : text.split(QLatin1Char('\n'))) {
        const int size = given.size();
        int start = 0;
        // One pass: each line looks at its own characters and back to its last blank only.
        while (true) {
            int end = start;
            // The limit counts characters while end moves in units, so a surrogate pair is stepped
            // over whole and never split between lines.
            for (int counted = 0; end < size && counted < kToolTipLineCharacters; ++counted) {
                const bool pair = given.at(end).isHighSurrogate() && end + 1 < size &&
                                  given.at(end + 1).isLowSurrogate();
                end += pair ? 2 : 1;
            }
            if (end >= size) {
                lines << given.mid(start);
                break;
            }
            // After the line's last blank, when one leaves something before it.
            for (int i = end - 1; i > start; --i) {
                if (given.at(i).isSpace()) {
                    end = i + 1;
                    break;
                }
            }
            // A run without a blank is broken at the limit. The search above stops short of start,
            // so the line is never empty and the loop moves on.
            lines << given.mid(start, end - start);
            start = end;
        }
    }
    return lines;
}

QString wholeToolTipMarkup(const QString& text) {
    QStringList lines = wholeToolTipLines(text);
    // Escaped only after the breaking, so that an entity such as "&lt;" is neither split nor
    // counted as four characters.
    for (QString& line : lines) line = line.toHtmlEscaped();
    return lines.join(QStringLiteral("<br/>"));
}

// The lines come with "<br/>" between them and slots %1 to %9; the quoted texts are given
// unescaped. As the split comes before the filling, a "<br/>" inside a quoted text is shown as
// typed.
QString quotingToolTipMarkup(const QString& lines, const QStringList& quoted) {
    QStringList shown;
    for (const QString& line : lines.split(QStringLiteral("<br/>"))) {
        // The quoted texts go in by one pass over the line, so that a quoted "%2" stays as typed.
        QString filled;
        for (int i = 0; i < line.size(); ++i) {
            // One digit only: "%12" is slot 1 followed by a "2". With two quoted texts, "%3" is no
            // slot and stays as it is, as does a percent sign at the end of the line.
            const int slot = i + 1 < line.size() ? line.at(i + 1).digitValue() : -1;
            if (line.at(i) == QLatin1Char('%') && slot >= 1 && slot <= quoted.size()) {
                filled += quoted.at(slot - 1);
                ++i;
            } else {
                filled += line.at(i);
            }
        }
        // Broken after the filling, so that the quoted texts count towards the line length and
        // their own line breaks are kept.
        for (const QString& part : wholeToolTipLines(filled)) {
            // Escaped; a blank that markup would drop (at either end, or after another blank)
            // is kept as a non-breaking one.
            QString escaped;
            for (int i = 0; i < part.size(); ++i) {
                const QChar c = part.at(i);
                // In "a  b" the first blank stays an ordinary one, where the line may still wrap,
                // and the second becomes non-breaking.
                if (c == QLatin1Char(' ') &&
                    (i == 0 || i + 1 == part.size() || part.at(i - 1) == QLatin1Char(' '))) {
                    escaped += QStringLiteral("&nbsp;");
                } else if (c == QLatin1Char('&')) {
                    escaped += QStringLiteral("&amp;");
                } else if (c == QLatin1Char('<')) {
                    escaped += QStringLiteral("&lt;");
                } else if (c == QLatin1Char('>')) {
                    escaped += QStringLiteral("&gt;");
                } else {
                    escaped += c;
                }
            }
            shown << escaped;
        }
    }
    return shown.join(QStringLiteral("<br/>"));
}

namespace {

// The lines joined into a tip: plain where the text reads as itself, otherwise escaped markup that
// keeps every blank and the lines as broken.
QString tipOfLines(QStringList lines) {
    // A tip has no format setting: Qt guesses from the text whether it is markup. The same guess
    // is made here, so only a text that would be taken for markup is escaped.
    const QString tip = lines.join(QLatin1Char('\n'));
    if (!Qt::mightBeRichText(tip)) return tip;
    // Shown as typed: escaped, every blank kept, the lines as broken here.
    for (QString& line : lines) line = line.toHtmlEscaped();
    return QStringLiteral("<p style=\"white-space:pre\">") + lines.join(QStringLiteral("<br/>")) +
           QStringLiteral("</p>");
}

}  // namespace

QString wholeToolTip(const QString& text) {
    return tipOfLines(wholeToolTipLines(text));
}

// Breaks by characters first and by pixels second. With a width of 100 and characters of 30 each,
// three make 90 and the fourth would make 120, so it starts the next piece.
QString wholeToolTip(const QString& text, const QFontMetrics& metrics, int maxWidth) {
    QStringList lines;
    for (const QString& line : wholeToolTipLines(text)) {
        // One pass over the line: each piece takes characters while they fit (a character outside
        // the basic plane whole), at least one.
        int start = 0;
        int width = 0;
        const int size = line.size();
        for (int i = 0; i < size;) {
            const int length = line.at(i).isHighSurrogate() && i + 1 < size ? 2 : 1;
            const int advance = metrics.horizontalAdvance(line.mid(i, length));
            // Without the test against start, a character wider than maxWidth would put an empty
            // piece before itself.
            if (width + advance > maxWidth && i > start) {
                lines << line.mid(start, i - start);
                start = i;
                width = 0;
            }
            width += advance;
            i += length;
        }
        // The rest after the last break; for an empty line this keeps the empty entry.
        lines << line.mid(start);
    }
    return tipOfLines(lines);
}

bool showElided(QLabel& label, const QString& text, int maxWidth) {
    // The font that a style sheet gives the label counts.
    label.ensurePolished();
    // A name such as "<b>" is thus shown as typed, and the width measured below is that of the
    // visible characters.
    label.setTextFormat(Qt::PlainText);
    const QString shown = elidedToWidth(text, label.fontMetrics(), maxWidth);
    label.setText(shown);
    const bool cut = shown != text;
    // The empty tip matters when a label is used again: the tip of an earlier, longer text goes
    // away.
    label.setToolTip(cut ? wholeToolTip(text) : QString());
    return cut;
}

void addNameItem(QComboBox& box, const QString& text, const QVariant& data) {
    // Comes before the item is added, so that the signals of the insertion already update the
    // box's tip.
    showCurrentEntryTip(box);
    const QString shown = utility::labelHelper::elidedName(text);
    box.addItem(shown, data);
    // The first item of an empty box becomes current inside addItem, when it has no tip yet; the
    // dataChanged signal of this call then brings the tip to the box.
    if (shown != text) box.setItemData(box.count() - 1, wholeToolTip(text), Qt::ToolTipRole);
}

void showCurrentEntryTip(QComboBox& box) {
    const char* const followed = "corvaneShowsCurrentEntryTip";
    // A second call would connect everything again and take the tip of the current entry for the
    // box's own.
    if (box.property(followed).toBool()) return;
    box.setProperty(followed, true);
    const QString ownTip = box.toolTip();
    QComboBox* target = &box;
    // Runs long after this function has returned, hence the pointer and the copied tip. An empty
    // box has no current data and falls back to its own tip, as read at the first call; a tip set
    // on the box later lasts until the next update.
    const auto update = [target, ownTip] {
        const QString tip = target->currentData(Qt::ToolTipRole).toString();
        target->setToolTip(tip.isEmpty() ? ownTip : tip);
    };
    QObject::connect(&box, QOverload<int>::of(&QComboBox::currentIndexChanged), &box, update);
    // A model set later is not followed; the boxes keep theirs.
    QAbstractItemModel* model = box.model();
    // The current entry can change its tip, or give way to another, without a change of the index
    // number, so the model's signals are followed too.
    QObject::connect(model, &QAbstractItemModel::dataChanged, &box, update);
    QObject::connect(model, &QAbstractItemModel::modelReset, &box, update);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &box, update);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &box, update);
    // Covers the entries that were in the box before the call.
    update();
}

void elideInMiddle(QAbstractItemView& view) {
    view.setTextElideMode(Qt::ElideMiddle);
    view.viewport()->installEventFilter(new CutTextTips(&view, nullptr));
}

void elideInMiddle(QHeaderView& header) {
    header.setTextElideMode(Qt::ElideMiddle);
    // The header is itself an item view, so it is passed twice: once as the parent, once to select
    // the lookup by section.
    header.viewport()->installEventFilter(new CutTextTips(&header, &header));
}

QString boundedMessage(const QString& text) {
    const int size = text.size();
    QString shown;
    int runStart = 0;
    // Each run of non-blank characters is copied whole or as its excerpt; blanks are copied.
    for (int i = 0; i <= size; ++i) {
        if (i < size && !text.at(i).isSpace()) continue;
        // False between two neighbouring blanks, where there is no run to copy.
        if (i > runStart) {
            const QString run = text.mid(runStart, i - runStart);
            shown +=
                run.size() > kLongestShownRun
                    ? excerpt(run, static_cast<int>(backend::serialization::kMaxQuotedCharacters))
                    : run;
        }
        if (i < size) shown += text.at(i);
        runStart = i + 1;
        // Ends the pass once the limit is exceeded, so a huge text is not copied to its end.
        if (shown.size() > kLongestMessage) break;
    }
    return excerpt(shown, kLongestMessage);
}

QString tooLongText(const TextBound& bound) {
    // Looked up at each call, so the text follows the translator installed at that time; a message
    // without a translation comes back as it is.
    return QCoreApplication::translate("ui::textBounds", bound.tooLongMessage);
}

// For a bound of 10000 the added sentence reads "The text was cut at 10,000 characters."
QString cutText(const TextBound& bound) {
    return tooLongText(bound) + QLatin1Char(' ') +
           QCoreApplication::translate("ui::textBounds", "The text was cut at %1 characters.")
               // Written as the bound's message writes it, whatever the locale.
               .arg(QLocale(QLocale::English, QLocale::UnitedStates)
                        .toString(static_cast<qulonglong>(bound.maxCharacters)));
}

void announceCut(QWidget& field, const TextBound& bound) {
    const QString text = cutText(bound);
    // Shown at once below the field and also kept as its tip, so the user can read it again after
    // it has closed.
    field.setToolTip(text);
    QToolTip::showText(field.mapToGlobal(QPoint(0, field.height())), text, &field);
}

void limit(QLineEdit* editor, const TextBound& bound) {
    if (editor == nullptr) return;
    // The line edit counts UTF-16 units here, and it also shortens a text it already holds when
    // that is longer.
    editor->setMaxLength(static_cast<int>(bound.maxCharacters));
    // The bound is captured by value because the connection outlives the call; with the editor as
    // context object it ends together with the editor.
    QObject::connect(editor, &QLineEdit::inputRejected, editor, [editor, bound]() {
        // Only a refusal at the bound (a validator may refuse other input).
        if (editor->text().size() < editor->maxLength()) return;
        announceCut(*editor, bound);
    });
}

}  // namespace ui::textBounds
