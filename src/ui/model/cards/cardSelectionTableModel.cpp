/*
 * Keeps the marks on the 52 cells and the board and dead-card texts in agreement, in both
 * directions. Texts that come in are first brought to one spelling and then marked on the cells;
 * clicks change the cells first, and the texts are rebuilt from them. A card is never both board
 * and dead: setting a board takes its cards out of the dead ones, and the board side is therefore
 * settled before the dead side. Random boards take the same path as typed ones.
 */
#include "ui/model/cards/cardSelectionTableModel.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QSize>
#include <QStringList>
#include <random>
#include <utility>

#include "backend/intensiveCalculations/cardLetters.h"
#include "backend/intensiveCalculations/cards.h"

namespace ui {

namespace {

// Ranks and suits in table order: the highest rank first, suits d, h, s, c.
constexpr char kTableRanks[] = "AKQJT98765432";
constexpr char kTableSuits[] = "dhsc";

// Ranks may be typed in either case, suits in lower case only, so "ah" is a card and "AH" is not.
const QString kRankClass = QStringLiteral("[23456789TJQKAtjqka]");
const QString kSuitClass = QStringLiteral("[dhsc]");

// Suits by position 1 to 5 of the shorthand letters r, x, y and z.
QString shorthandPattern(QChar letter) {
    // The caller uses as many letters as there are ranks, so three ranks with r take d, h and c. A
    // plain suit letter falls to the default and is repeated: h gives "hhhhh".
    switch (letter.toLatin1()) {
        case 'r':
            return QStringLiteral("dhcsd");
        case 'x':
            return QStringLiteral("hcdsh");
        case 'y':
            return QStringLiteral("sdhcs");
        case 'z':
            return QStringLiteral("csshd");
        default:
            return QString(5, letter);
    }
}

// Splits into two-character cards; a single character left at the end is dropped.
QStringList piecesOf(const QString& text) {
    QStringList pieces;
    for (int i = 0; i + 1 < text.size(); i += 2) pieces.append(text.mid(i, 2));
    return pieces;
}

// Compares the pieces as text, so the ranks must be in upper case already: "ah" and "Ah" would
// count as two cards.
bool namesACardTwice(const QString& text) {
    const QStringList pieces = piecesOf(text);
    for (int i = 0; i < pieces.size(); ++i)
        for (int j = i + 1; j < pieces.size(); ++j)
            if (pieces[i] == pieces[j]) return true;
    return false;
}

// The text with every card of the board left out.
QString withoutCardsOf(const QString& text, const QString& board) {
    const QStringList boardPieces = piecesOf(board);
    QString kept;
    for (const QString& piece : piecesOf(text))
        if (!boardPieces.contains(piece)) kept += piece;
    return kept;
}

// The cell pointer travels under the display role; as text it reads as its card, so that
// generic users of the display role (and the model checkers) still find a string there.
void registerCellMetaType() {
    // The static initialiser runs once, however many models are created; a converter for the same
    // pair of types can be registered only once.
    static const bool registered = [] {
        qRegisterMetaType<const CardTableItemInfo*>("const ui::CardTableItemInfo*");
        return QMetaType::registerConverter<const CardTableItemInfo*, QString>(
            [](const CardTableItemInfo* cell) { return cell ? cell->cardText : QString(); });
    }();
    Q_UNUSED(registered)
}

}  // namespace

CardSelectionTableModel::CardSelectionTableModel(DisplayFormat format, QObject* parent)
    : QAbstractTableModel(parent),
      displayFormat_(format),
      modifierSource_([] { return QGuiApplication::keyboardModifiers(); }) {
    registerCellMetaType();
    for (int k = 0; k < kNumberOfCells; ++k) {
        // Cell 0 becomes "Ad" and cell 5 (rank 1, suit 1) "Kh". The texts are set only here, and
        // every lookup from text to cell relies on them.
        cells_[k].cardText = QString(QChar(kTableRanks[k / 4])) + QChar(kTableSuits[k % 4]);
    }
}

int CardSelectionTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent is a cell, and cells have no children.
    if (parent.isValid()) return 0;
    return displayFormat_ == SuitsInRows ? 4 : 13;
}

int CardSelectionTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return displayFormat_ == SuitsInRows ? 13 : 4;
}

int CardSelectionTableModel::cellOf(const QModelIndex& index) const {
    // Indexes of another model, such as a proxy on top of this one, are refused, because their
    // rows and columns may mean other cells.
    if (!index.isValid() || index.model() != this) return -1;
    const int row = index.row();
    const int column = index.column();
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return -1;
    // Both layouts lead to the same cell. "Tc" is cell 19: row 3, column 4 with suits in rows (4 *
    // 4 + 3), or row 4, column 3 with ranks in rows (4 * 4 + 3).
    return displayFormat_ == SuitsInRows ? column * 4 + row : row * 4 + column;
}

QVariant CardSelectionTableModel::data(const QModelIndex& index, int role) const {
    const CardTableItemInfo* info = GetCardTableItemInfo(index);
    // Hands out a pointer into cells_, not a copy: it stays good as long as the model lives and
    // shows later changes of the cell. For an invalid index the variant holds a null pointer.
    if (role == Qt::DisplayRole) return QVariant::fromValue(info);
    if (role == Qt::ToolTipRole && info != nullptr) return info->cardText;
    return QVariant();
}

Qt::ItemFlags CardSelectionTableModel::flags(const QModelIndex& index) const {
    if (cellOf(index) < 0) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

// Refuses edits through the generic interface; cards change through the slots, which keep cells
// and texts together.
bool CardSelectionTableModel::setData(const QModelIndex&, const QVariant&, int) {
    return false;
}

QVariant CardSelectionTableModel::headerData(int, Qt::Orientation, int role) const {
    if (role == Qt::SizeHintRole) return QSize(1, 1);
    return QVariant();
}

const CardTableItemInfo* CardSelectionTableModel::GetCardTableItemInfo(
    const QModelIndex& index) const {
    const int cell = cellOf(index);
    return cell < 0 ? nullptr : &cells_[cell];
}

QString CardSelectionTableModel::GetBoardCards() const {
    return boardCards_;
}

QString CardSelectionTableModel::GetDeadcards() const {
    return deadCards_;
}

CardSelectionTableModel::DisplayFormat CardSelectionTableModel::GetDisplayFormat() const {
    return displayFormat_;
}

void CardSelectionTableModel::SetDisplayFormat(DisplayFormat format) {
    // The row and column counts swap between 4 by 13 and 13 by 4, so views must drop their
    // indexes. The cells and texts are untouched.
    beginResetModel();
    displayFormat_ = format;
    endResetModel();
}

void CardSelectionTableModel::SetModifierSource(std::function<Qt::KeyboardModifiers()> source) {
    modifierSource_ = std::move(source);
}

QString CardSelectionTableModel::normalizedBoardText(const QString& text) {
    static const QRegularExpression fullForm(
        QStringLiteral("^(%1%2){3,5}$").arg(kRankClass, kSuitClass));
    static const QRegularExpression shorthand(
        QStringLiteral("(%1{3,5})([dhsc]|[rxyz])").arg(kRankClass));

    QString board;
    // The full form is tried first; the shorthand needs at least three ranks in a row, which
    // alternating ranks and suits never contain.
    if (fullForm.match(text).hasMatch()) {
        for (int i = 0; i < text.size(); i += 2) {
            board += text[i].toUpper();
            board += text[i + 1];
        }
    } else {
        // The ranks must stand directly before the suit letter, five at most: "AKQJT9h" matches
        // from the K on and gives "KhQhJhTh9h".
        const QRegularExpressionMatch match = shorthand.match(text);
        if (!match.hasMatch()) return QString();
        const QString ranks = match.captured(1);
        const QString suits = shorthandPattern(match.captured(2).at(0));
        for (int i = 0; i < ranks.size(); ++i) {
            board += ranks[i].toUpper();
            board += suits[i];
        }
    }
    // A repeated card rejects the whole board. "AKQJAr" spells Ad, Kh, Qc, Js and Ad again, since
    // r gives d to the first and the fifth rank, so the result is empty.
    return namesACardTwice(board) ? QString() : board;
}

// Unlike the board form, this sets no limit on the number of cards and lets a repeated card
// through; RestoreCards checks both itself for a board.
QString CardSelectionTableModel::normalizedDeadText(const QString& text) {
    static const QRegularExpression cards(QStringLiteral("^(%1%2)+$").arg(kRankClass, kSuitClass));
    if (!cards.match(text).hasMatch()) return QString();
    QString dead = text;
    for (int i = 0; i < dead.size(); i += 2) dead[i] = dead[i].toUpper();
    return dead;
}

void CardSelectionTableModel::markBoard(const QString& board) {
    const QStringList pieces = piecesOf(board);
    for (CardTableItemInfo& cell : cells_) {
        // indexOf gives -1 for a card that is not on the board, which is also the position of a
        // cell off the board.
        cell.boardPosition = pieces.indexOf(cell.cardText);
        cell.isBoardCard = cell.boardPosition >= 0;
        if (cell.isBoardCard) cell.isDeadCard = false;
    }
}

// Reads the board marks, so it must run after markBoard; a card on the board is not marked dead
// even if the text names it.
void CardSelectionTableModel::markDead(const QString& dead) {
    const QStringList pieces = piecesOf(dead);
    for (CardTableItemInfo& cell : cells_) {
        cell.isDeadCard = !cell.isBoardCard && pieces.contains(cell.cardText);
    }
}

int CardSelectionTableModel::boardCardCount() const {
    int count = 0;
    for (const CardTableItemInfo& cell : cells_) count += cell.isBoardCard ? 1 : 0;
    return count;
}

void CardSelectionTableModel::announceAllCells() {
    // The empty role list tells views that any role may have changed.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {});
}

void CardSelectionTableModel::SetBoardCards(const QString& boardCards) {
    const QString oldBoard = boardCards_;
    const QString oldDead = deadCards_;

    // The model's own text stands as it is: a board of one or two cards, made by clicks, is no
    // text a user may type, but setting it again must not clear it.
    if (boardCards != boardCards_) boardCards_ = normalizedBoardText(boardCards);
    // The order matters: the board marks come first, then its cards leave the dead text, then the
    // dead marks are set from what remains. A dead card taken over by the board does not return
    // when the board changes again.
    markBoard(boardCards_);
    deadCards_ = withoutCardsOf(deadCards_, boardCards_);
    markDead(deadCards_);

    announceAllCells();
    // Silent when both texts end up as they were, so a listener that hands the same cards back
    // starts no endless exchange.
    if (boardCards_ != oldBoard || deadCards_ != oldDead) {
        emit cardsChanged(boardCards_, deadCards_);
    }
}

void CardSelectionTableModel::RestoreCards(const QString& boardCards, const QString& deadCards) {
    const QString oldBoard = boardCards_;
    const QString oldDead = deadCards_;
    // normalizedDeadText serves here as the test for a run of cards of any length, as boards of
    // one or two cards do not pass normalizedBoardText.
    const QString exact = normalizedDeadText(boardCards);
    // The sizes differ when the text was refused: "AK7r" gives an empty text against four
    // characters and goes on to the shorthand. An empty board has size 0 on both sides and is
    // restored as empty. Ten characters are five cards.
    const bool exactRun =
        exact.size() == boardCards.size() && exact.size() <= 10 && !namesACardTwice(exact);
    boardCards_ = exactRun ? exact : normalizedBoardText(boardCards);
    markBoard(boardCards_);
    deadCards_ = withoutCardsOf(normalizedDeadText(deadCards), boardCards_);
    markDead(deadCards_);
    announceAllCells();
    if (boardCards_ != oldBoard || deadCards_ != oldDead)
        emit cardsChanged(boardCards_, deadCards_);
}

void CardSelectionTableModel::SetDeadcards(const QString& deadCards) {
    // The board wins: cards lying on it are dropped from the given text. Views are told through
    // dataChanged; cardsChanged is not emitted here.
    deadCards_ = withoutCardsOf(normalizedDeadText(deadCards), boardCards_);
    markDead(deadCards_);
    announceAllCells();
}

void CardSelectionTableModel::applyToCell(int cell, bool selectPositively, bool control) {
    CardTableItemInfo& info = cells_[cell];
    // Closes the gap so that board positions stay 0 to n - 1. Taking position 1 off a board of
    // four moves 2 to 1 and 3 to 2, so the former turn card joins the flop. The cell's own
    // position is needed for the comparison and is reset only after the loop.
    const auto leaveBoard = [this, &info] {
        for (CardTableItemInfo& other : cells_) {
            if (other.isBoardCard && other.boardPosition > info.boardPosition)
                --other.boardPosition;
        }
        info.isBoardCard = false;
        info.boardPosition = -1;
    };

    // Control makes the cell dead whichever way the selection goes; a board card leaves the board
    // first, so that it never carries both marks.
    if (control) {
        if (info.isBoardCard) leaveBoard();
        info.isDeadCard = true;
    } else if (selectPositively) {
        const int boardCount = boardCardCount();
        // A dead card must be released before it can join the board, and a sixth card is ignored.
        if (info.isDeadCard || info.isBoardCard || boardCount >= 5) return;
        info.isBoardCard = true;
        // With positions running without gaps from 0, the number of board cards is the next free
        // position.
        info.boardPosition = boardCount;
    } else if (info.isDeadCard) {
        info.isDeadCard = false;
    } else if (info.isBoardCard) {
        leaveBoard();
    }
}

void CardSelectionTableModel::rebuildTextsFromCells() {
    QString board;
    QString turn;
    QString river;
    QString dead;
    // The flop is written in table order; its cells take the positions of that text, so that the
    // cells and the board text always tell the same order.
    int flopPosition = 0;
    for (CardTableItemInfo& cell : cells_) {
        if (cell.isDeadCard) dead += cell.cardText;
        if (!cell.isBoardCard) continue;
        // Clicking 2c, Ah and 9d gives "Ah9d2c", with positions 2, 0 and 1 for the cards as
        // clicked. Turn and river keep their places behind the flop, whatever their rank.
        if (cell.boardPosition <= 2) {
            board += cell.cardText;
            cell.boardPosition = flopPosition++;
        } else if (cell.boardPosition == 3) {
            turn = cell.cardText;
        } else {
            river = cell.cardText;
        }
    }
    boardCards_ = board + turn + river;
    deadCards_ = dead;
}

void CardSelectionTableModel::SetSelection(const QItemSelection& selection, bool selectPositively) {
    // Read once, so that one drag treats all its cells alike.
    const bool control = (modifierSource_() & Qt::ControlModifier) != 0;
    // Cells are applied one after another in the order of the selection, so a drag over more cells
    // than the board has room for fills it up to five and leaves the rest alone.
    for (const QModelIndex& index : selection.indexes()) {
        const int cell = cellOf(index);
        if (cell >= 0) applyToCell(cell, selectPositively, control);
    }
    // Must come before the signals, so that their receivers find texts and cells in agreement.
    rebuildTextsFromCells();
    emit cardsChanged(boardCards_, deadCards_);
    announceAllCells();
}

void CardSelectionTableModel::DiceCards(int numberOfCards) {
    if (numberOfCards < 3 || numberOfCards > 5) return;

    using backend::intensiveCalculations::kAllCardTexts;
    using backend::intensiveCalculations::kNumberOfCards;
    using backend::intensiveCalculations::rankOfLetter;
    using backend::intensiveCalculations::suitOfLetter;

    // Cards by the engine's index (13 * suit + rank) that may be dealt.
    std::array<bool, kNumberOfCards> dealable{};
    int dealableCount = 0;
    for (const CardTableItemInfo& cell : cells_) {
        const int rank = rankOfLetter(cell.cardText[0].toLatin1());
        const int suit = suitOfLetter(cell.cardText[1].toLatin1());
        // Only dead cards are held back; cards of the present board may be dealt again, since the
        // new board replaces it.
        dealable[13 * suit + rank] = !cell.isDeadCard;
        dealableCount += cell.isDeadCard ? 0 : 1;
    }
    // The loop below draws until it has enough cards and would never end with too few to deal.
    if (dealableCount < numberOfCards) return;

    std::random_device device("/dev/urandom");
    std::mt19937 generator(device());
    std::uniform_int_distribution<int> draw(0, kNumberOfCards - 1);
    QString board;
    for (int dealt = 0; dealt < numberOfCards;) {
        const int card = draw(generator);
        // A card that is dead or already dealt is drawn again without counting, which leaves each
        // remaining card the same chance.
        if (!dealable[card]) continue;
        dealable[card] = false;
        // The engine's table holds two characters per card, so card 14 starts at character 28.
        board += QString::fromLatin1(kAllCardTexts + 2 * card, 2);
        ++dealt;
    }
    // Also clears the old board marks and tells the listeners. The cards keep the order in which
    // they were dealt, whereas a clicked flop is put in table order.
    SetBoardCards(board);
}

}  // namespace ui
