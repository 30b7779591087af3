#pragma once

#include <QAbstractTableModel>
#include <QItemSelection>
#include <QMetaType>
#include <QString>
#include <Qt>
#include <array>
#include <functional>

namespace ui {

// One card of the board and dead-card table.
struct CardTableItemInfo {
    QString cardText;  // rank from "AKQJT98765432", suit from "dhsc": "Ad", "Tc"
    bool isBoardCard = false;
    bool isDeadCard = false;
    int boardPosition = -1;  // 0 to 2 flop, 3 turn, 4 river; -1 off the board
};

// The analysis's board and dead cards: a table of the 52 cards, each marked as a board card (with
// its street) or a dead card, and the same state as two card texts ("AhKd7c", "2s") that the
// calculations, the history and the card removal read.
//
// Cells are kept in table order: ranks A to 2, within a rank the suits d, h, s, c; cell k holds
// rank k / 4 and suit k % 4. The display format only decides how rows and columns map onto them.
// The dead-card text never names a board card, and a board never names one card twice.
// GUI thread only.
class CardSelectionTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum DisplayFormat { SuitsInRows = 0, RanksInRows = 1 };
    Q_ENUM(DisplayFormat)

    static constexpr int kNumberOfCells = 52;

    explicit CardSelectionTableModel(DisplayFormat format = SuitsInRows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The cell of an index of this model, null for an invalid one.
    const CardTableItemInfo* GetCardTableItemInfo(const QModelIndex& index) const;
    QString GetBoardCards() const;
    QString GetDeadcards() const;
    DisplayFormat GetDisplayFormat() const;
    void SetDisplayFormat(DisplayFormat format);

    // Where SetSelection reads the held keyboard modifiers; the application's state by default.
    // Tests hand in their own.
    void SetModifierSource(std::function<Qt::KeyboardModifiers()> source);

    // The board text as the board line accepts it: three to five cards ("tc9d2h" gives "Tc9d2h"),
    // or three to five ranks with one suit letter or one of the patterns r, x, y, z ("AK7r" gives
    // "AdKh7c"), found anywhere in the text. Anything else, and a board that names a card twice,
    // gives the empty board.
    static QString normalizedBoardText(const QString& text);
    // A dead-card text with upper-case ranks ("ahkd" gives "AhKd"); the empty text when it is not
    // a run of cards.
    static QString normalizedDeadText(const QString& text);

public slots:
    // A click or drag over cells of the table: with the control modifier held each cell becomes
    // dead; otherwise cells join the board (selectPositively) or leave it. Always emits
    // cardsChanged.
    void SetSelection(const QItemSelection& selection, bool selectPositively);
    // Sets the board from typed or stored text (normalizedBoardText); the current board text
    // itself is kept as it is.
    void SetBoardCards(const QString& boardCards);
    void SetDeadcards(const QString& deadCards);
    // Puts back a stored pair of texts exactly, boards of one or two cards included (a run of at
    // most five distinct cards; any other board text goes through normalizedBoardText). Emits
    // cardsChanged when either text changed. For restoring history states, not for user input.
    void RestoreCards(const QString& boardCards, const QString& deadCards);
    // Deals a random board of 3 to 5 cards that are not dead; other counts change nothing.
    void DiceCards(int numberOfCards);

signals:
    void cardsChanged(const QString& board, const QString& deadCards);

private:
    int cellOf(const QModelIndex& index) const;
    void applyToCell(int cell, bool selectPositively, bool control);
    void rebuildTextsFromCells();
    void markBoard(const QString& board);
    void markDead(const QString& dead);
    int boardCardCount() const;
    void announceAllCells();

    std::array<CardTableItemInfo, kNumberOfCells> cells_;
    QString boardCards_;
    QString deadCards_;
    DisplayFormat displayFormat_;
    std::function<Qt::KeyboardModifiers()> modifierSource_;
};

}  // namespace ui

Q_DECLARE_METATYPE(const ui::CardTableItemInfo*)
