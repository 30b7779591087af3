/*
 * Offers a fixed tree of made hands and draws and changes a hand range by the hands that fit the
 * picked rows. The constructor builds the rows once, each with a selection that holds its own
 * option value and those of its ancestors. Select takes the hands to classify from the parent
 * range or from all hands, runs the picked rows through the hand strength selector and intersects
 * the results. The apply step then overwrites, adds to or removes from the range, asking
 * changeGuard first where a new weight group would arise, and emits rangeChangedBySelection.
 */
#include "ui/model/handRange/handStrengthSelectorTreeModel.h"

#include <QColor>
#include <QFont>
#include <algorithm>
#include <array>
#include <stdexcept>

#include "backend/intensiveCalculations/cards.h"
#include "backend/range/element.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/model/handRange/parentRange.h"

namespace ui {

namespace {

using Option = HandStrengthSelectorTypes::Option;
using RowInformation = HandStrengthSelectorTreeModel::RowInformation;
namespace hso = backend::selectors::handStrengthSelectorOptions;

// Two cards out of 52 in any order: 52 * 51 / 2 = 1326, so hand numbers run from 0 to 1325.
constexpr int ALL_HANDS = 1326;
constexpr const char* COMBINATION_LABEL = "Combination of Selected Rows";

// The options have different enum types, so the plain int of the row tables is cast here. The cast
// checks nothing; a number that the enum lacks would pass unnoticed.
template <typename E>
void assign(backend::selectors::OptionSetting<E>& setting, int value) {
    setting.value = static_cast<E>(value);
}

template <typename E>
void compare(backend::selectors::OptionSetting<E>& setting, int comparator) {
    setting.comparator = comparator;
}

// Calls f with the selection's setting of the option.
template <typename F>
void withSetting(backend::selectors::Selection& s, Option option, F&& f) {
    // The settings differ in type, so f has to be generic, like the lambdas with an auto parameter
    // below. There is no default branch: for an option without a case, f would not be called and
    // the selection would stay as it was.
    switch (option) {
        case Option::HandValue:
            f(s.handValue);
            break;
        case Option::HighcardValue:
            f(s.highcardValue);
            break;
        case Option::PairValue:
            f(s.pairValue);
            break;
        case Option::KickerValue:
            f(s.kickerValue);
            break;
        case Option::TwopairValue:
            f(s.twopairValue);
            break;
        case Option::TripsTripsValue:
            f(s.tripsTripsValue);
            break;
        case Option::PocketPairTwopairValue:
            f(s.pocketPairTwopairValue);
            break;
        case Option::TwoCardTwopairValue:
            f(s.twoCardTwopairValue);
            break;
        case Option::OneCardTwopairValue:
            f(s.oneCardTwopairValue);
            break;
        case Option::TripsValue:
            f(s.tripsValue);
            break;
        case Option::FlushValue:
            f(s.flushValue);
            break;
        case Option::FlushDrawCardNumberValue:
            f(s.flushDrawCardNumberValue);
            break;
        case Option::StraightDrawCardNumberValue:
            f(s.straightDrawCardNumberValue);
            break;
        case Option::FlushDrawValue:
            f(s.flushDrawValue);
            break;
        case Option::FlushDrawStrength:
            f(s.flushDrawStrength);
            break;
        case Option::StraightDrawValue:
            f(s.straightDrawValue);
            break;
    }
}

// One row of the fixed tree: its label, the option it adds to its ancestors' and the value.
struct FixedRow {
    const char* label;
    Option option;
    // Read as a value of the option's own enum, so the same number means different things under
    // different options.
    int value;
    std::vector<FixedRow> children;
};

std::vector<FixedRow> flushDrawCardRows() {
    return {{"With Two Cards", Option::FlushDrawCardNumberValue, 2, {}},
            {"With One Card", Option::FlushDrawCardNumberValue, 1, {}}};
}

std::vector<FixedRow> straightDrawCardRows() {
    return {{"With Two Cards", Option::StraightDrawCardNumberValue, 2, {}},
            {"With One Card", Option::StraightDrawCardNumberValue, 1, {}}};
}

std::vector<FixedRow> flushDrawStrengthRows() {
    std::vector<FixedRow> rows;
    const std::array<const char*, 6> labels = {"To Nuts",     "To 2nd Nuts", "To 3rd Nuts",
                                               "To 4th Nuts", "To 5th Nuts", "Weaker"};
    // Values fall as the list goes down: i = 0, "To Nuts", gets 6 and i = 5, "Weaker", gets 1.
    // Each row receives its own copy of the two card-number rows.
    for (int i = 0; i < 6; ++i) {
        rows.push_back({labels[static_cast<std::size_t>(i)], Option::FlushDrawStrength, 6 - i,
                        flushDrawCardRows()});
    }
    return rows;
}

// The top-level rows below "Made Hands" and "Draws"; a null label marks a heading.
std::vector<FixedRow> madeHandRows() {
    // Labels are only shown; option and number decide what a row selects, so the numbers have to
    // agree with the selector's enums. A nested row adds to the rows above it: "Top Kicker" below
    // "Top Pair" stands for HandValue 2, PairValue 8 and KickerValue 4.
    return {
        {"Straight Flush", Option::HandValue, 9, {}},
        {"Four of a Kind", Option::HandValue, 8, {}},
        {"Full House", Option::HandValue, 7, {}},
        {"Flush",
         Option::HandValue,
         6,
         {{"Nutflush", Option::FlushValue, 6, {}},
          {"2nd Nutflush", Option::FlushValue, 5, {}},
          {"3rd Nutflush", Option::FlushValue, 4, {}},
          {"4th Nutflush", Option::FlushValue, 3, {}},
          {"5th Nutflush", Option::FlushValue, 2, {}},
          {"Other Nutflush", Option::FlushValue, 1, {}}}},
        {"Straight", Option::HandValue, 5, {}},
        {"Trips",
         Option::HandValue,
         4,
         {{"Trips",
           Option::TripsValue,
           1,
           {{"with Top Kicker", Option::TripsTripsValue, 4, {}},
            {"with 2nd Top Kicker", Option::TripsTripsValue, 3, {}},
            {"with 3rd Top Kicker", Option::TripsTripsValue, 2, {}},
            {"with Weaker Kicker", Option::TripsTripsValue, 1, {}}}},
          {"Set", Option::TripsValue, 2, {}}}},
        {"Two Pair",
         Option::HandValue,
         3,
         {{"with Pocket Pair",
           Option::TwopairValue,
           4,
           {{"Overpair", Option::PocketPairTwopairValue, 3, {}},
            {"Middle Pair", Option::PocketPairTwopairValue, 2, {}},
            {"Underpair", Option::PocketPairTwopairValue, 1, {}}}},
          {"with Two Hole Cards",
           Option::TwopairValue,
           3,
           {{"Top One", Option::TwoCardTwopairValue, 4, {}},
            {"Second Top One", Option::TwoCardTwopairValue, 3, {}},
            {"Third Top One", Option::TwoCardTwopairValue, 2, {}},
            {"Other Top One", Option::TwoCardTwopairValue, 1, {}}}},
          {"with One Hole Card",
           Option::TwopairValue,
           2,
           {{"Top One", Option::OneCardTwopairValue, 3, {}},
            {"Second Top One", Option::OneCardTwopairValue, 2, {}},
            {"Third Top One", Option::OneCardTwopairValue, 1, {}}}},
          {"Board Twopair Only", Option::TwopairValue, 1, {}}}},
        {"Pair",
         Option::HandValue,
         2,
         {{"Overpair", Option::PairValue, 9, {}},
          {"Top Pair",
           Option::PairValue,
           8,
           {{"Top Kicker", Option::KickerValue, 4, {}},
            {"2nd Kicker", Option::KickerValue, 3, {}},
            {"3rd Kicker", Option::KickerValue, 2, {}},
            {"Weaker Kicker", Option::KickerValue, 1, {}}}},
          {"Pair <Top and >2nd Top Pair", Option::PairValue, 7, {}},
          {"2nd Top Pair", Option::PairValue, 6, {}},
          {"Pair <2nd Top and >3rd Top Pair", Option::PairValue, 5, {}},
          {"Third Top Pair", Option::PairValue, 4, {}},
          {"Other Pocket Pair", Option::PairValue, 3, {}},
          {"Other Non-Pocket Pair", Option::PairValue, 2, {}},
          {"Board Pair", Option::PairValue, 1, {}}}},
        {"Highcard",
         Option::HandValue,
         1,
         {{"Two Overcards with Ace", Option::HighcardValue, 5, {}},
          {"Two Overcards without Ace", Option::HighcardValue, 4, {}},
          {"One Overcard with Ace", Option::HighcardValue, 3, {}},
          {"One Overcard without Ace", Option::HighcardValue, 2, {}},
          {"No Overcards", Option::HighcardValue, 1, {}}}},
    };
}

std::vector<FixedRow> drawRows() {
    // Flush draws and straight draws are separate options, each with its own numbering, although
    // their rows are mixed here. "With One Card" below "Flushdraw" and "To Nuts" stands for
    // FlushDrawValue 2, FlushDrawStrength 6 and FlushDrawCardNumberValue 1.
    return {
        {"Flushdraw", Option::FlushDrawValue, 2, flushDrawStrengthRows()},
        {"OESD", Option::StraightDrawValue, 6, straightDrawCardRows()},
        {"Gutshot", Option::StraightDrawValue, 5, straightDrawCardRows()},
        {"Backdoor Flushdraw", Option::FlushDrawValue, 1, flushDrawStrengthRows()},
        {"Backdoor Straight Draw (2xOESD, 2xGS)", Option::StraightDrawValue, 4,
         straightDrawCardRows()},
        {"Backdoor Straight Draw (1xOESD, 2xGS)", Option::StraightDrawValue, 3,
         straightDrawCardRows()},
        {"Backdoor Straight Draw (4xGS)", Option::StraightDrawValue, 2, straightDrawCardRows()},
        {"Backdoor Straight Draw (2xGS)", Option::StraightDrawValue, 1, straightDrawCardRows()},
    };
}

void addRows(RowInformation& parent, const std::vector<FixedRow>& fixedRows) {
    for (const FixedRow& fixed : fixedRows) {
        auto row = std::make_unique<RowInformation>();
        row->label = QString::fromUtf8(fixed.label);
        row->parent = &parent;
        // The row starts from everything its ancestors demand and then adds its own option. The
        // descent into the children has to come after that, because they copy from this row in the
        // same way.
        row->selection = parent.selection;
        row->definingOptions = parent.definingOptions;
        withSetting(row->selection, fixed.option,
                    [&](auto& setting) { assign(setting, fixed.value); });
        row->definingOptions.push_back(fixed.option);
        // The reference survives the move, since only the unique_ptr moves and the row keeps its
        // heap address. The parent pointers and the model indexes rely on the same stability.
        RowInformation& added = *row;
        parent.children.push_back(std::move(row));
        addRows(added, fixed.children);
    }
}

// Special rows get no option to select by. Each is either a header or the combination row, and
// Select skips both kinds.
RowInformation& addSpecialRow(RowInformation& root, const char* label, bool header) {
    auto row = std::make_unique<RowInformation>();
    row->label = QString::fromUtf8(label);
    row->parent = &root;
    row->isHeader = header;
    row->isCombinationRow = !header;
    root.children.push_back(std::move(row));
    return *root.children.back();
}

// The row must have a parent, so the root may not be passed. Addresses are compared because labels
// such as "Overpair" occur more than once in the tree.
int positionOf(const RowInformation& row) {
    const auto& siblings = row.parent->children;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == &row) return static_cast<int>(i);
    }
    return -1;
}

// Class index and suit-pair bit per class of a hand list, so each class is written once.
std::array<int, backend::range::HandRange::NUMBER_OF_CLASSES> suitsPerClass(
    const std::vector<unsigned long long>& hands) {
    std::array<int, backend::range::HandRange::NUMBER_OF_CLASSES> suits{};
    for (const unsigned long long hand : hands) {
        const backend::range::Element element(hand);
        // A negative index marks a hand without a class here and would reach outside the array.
        if (element.index < 0) continue;
        // Hands of one class are merged into one mask, so a hand that is listed twice changes
        // nothing.
        suits[static_cast<std::size_t>(element.index)] |= element.suits.suits;
    }
    return suits;
}

}  // namespace

HandStrengthSelectorTreeModel::HandStrengthSelectorTreeModel(backend::range::HandRange* handRange,
                                                             QObject* parent)
    : QAbstractItemModel(parent), range(handRange) {
    qRegisterMetaType<RowInformation*>("ui::HandStrengthSelectorTreeModel::RowInformation*");
    initialize();
}

HandStrengthSelectorTreeModel::~HandStrengthSelectorTreeModel() = default;

// Headings are siblings of the rows they introduce, not their parents. Row 0 is "Made Hands", rows
// 1 to 9 are the made hands, row 10 is "Draws", rows 11 to 18 are the draws and row 19 is the
// combination row.
void HandStrengthSelectorTreeModel::initialize() {
    addSpecialRow(root, "Made Hands", true);
    addRows(root, madeHandRows());
    addSpecialRow(root, "Draws", true);
    addRows(root, drawRows());
    addSpecialRow(root, COMBINATION_LABEL, false);
}

void HandStrengthSelectorTreeModel::SetRangeNode(backend::range::TreeRangeNode* rangeNode) {
    // The node decides which hands are classified, while the range is what gets changed. A null
    // node clears the first but leaves the range set before as the target.
    node = rangeNode;
    if (rangeNode != nullptr) range = &rangeNode->GetRange();
}

// No value means that the parent's range could not be resolved. Callers must keep this apart from
// an empty list, which is a valid answer when the parent range holds no hands.
std::optional<std::vector<std::uint64_t>> HandStrengthSelectorTreeModel::handsToClassify() const {
    const parentRange::Lookup parent = parentRange::find(node);
    std::vector<std::uint64_t> hands;
    switch (parent.kind) {
        case parentRange::Lookup::Kind::Unresolved:
            return std::nullopt;
        case parentRange::Lookup::Kind::Available: {
            const backend::range::HandRangeBinaryAccessor accessor(*parent.range);
            // Hands of all the parent's weights go into one list; how much they weigh there plays
            // no part in the classification.
            for (const int groupWeight : parent.range->GetUsedWeights()) {
                const auto group = accessor.GetHandsBinary(groupWeight);
                hands.insert(hands.end(), group.begin(), group.end());
            }
            return hands;
        }
        case parentRange::Lookup::Kind::None:
            break;
    }
    // Without a parent range nothing narrows the choice, so all 1326 hands are classified.
    hands.reserve(ALL_HANDS);
    for (int hand = 0; hand < ALL_HANDS; ++hand) {
        hands.push_back(backend::intensiveCalculations::convertBinaryHandToBoardType(hand));
    }
    return hands;
}

std::optional<backend::selectors::Selection> HandStrengthSelectorTreeModel::GetSelection(
    const RowInformation& row, HandStrengthSelectorTypes::Comparator comparator) const {
    auto hands = handsToClassify();
    if (!hands) return std::nullopt;
    // Works on a copy, so the selection stored in the tree stays free of comparators, hands and
    // boards from earlier calls.
    backend::selectors::Selection selection = row.selection;
    // The comparator applies to the ancestors' options as well: for "Nutflush" it is set on both
    // HandValue and FlushValue. Options the row does not define keep the comparator they were
    // built with.
    for (const Option option : row.definingOptions) {
        withSetting(selection, option,
                    [&](auto& setting) { compare(setting, static_cast<int>(comparator)); });
    }
    selection.hands = std::move(*hands);
    selection.board = environment.GetBoardMerged();
    selection.deadCards = environment.GetDeadcardsMerged();
    return selection;
}

std::optional<std::vector<std::uint64_t>> HandStrengthSelectorTreeModel::selectedHands(
    const RowInformation& row, HandStrengthSelectorTypes::Comparator comparator) const {
    auto selection = GetSelection(row, comparator);
    if (!selection) return std::nullopt;
    // The classification runs afresh on each call, with the board and dead cards of that moment.
    return backend::selectors::HandStrengthSelector(*selection).CalculateSelection();
}

const RowInformation* HandStrengthSelectorTreeModel::rowOf(const QModelIndex& index) const {
    // The model check comes before the cast, because an index of another model may carry a pointer
    // to something else.
    if (!index.isValid() || index.model() != this) return nullptr;
    return static_cast<const RowInformation*>(index.internalPointer());
}

void HandStrengthSelectorTreeModel::Select(const QModelIndex& index,
                                           HandStrengthSelectorTypes::Comparator comparator,
                                           HandStrengthSelectorTypes::Operator op) {
    const RowInformation* row = rowOf(index);
    // Tested here although the list version skips such rows too: that one would go on with an
    // empty list of selections and still apply the result.
    if (row == nullptr || row->isHeader || row->isCombinationRow) return;
    QList<QModelIndex> one;
    one.append(index);
    Select(one, comparator, op);
}

// Picking several rows narrows the result: "Pair" together with "Flushdraw" gives the hands that
// are both. Everything is gathered before the range is touched, so an unresolved parent leaves it
// unchanged.
void HandStrengthSelectorTreeModel::Select(const QList<QModelIndex>& indexes,
                                           HandStrengthSelectorTypes::Comparator comparator,
                                           HandStrengthSelectorTypes::Operator op) {
    std::vector<backend::range::HandRange> selections;
    for (const QModelIndex& index : indexes) {
        const RowInformation* row = rowOf(index);
        if (row == nullptr || row->isHeader || row->isCombinationRow) continue;
        auto hands = selectedHands(*row, comparator);
        if (!hands) return;  // the hands to classify are unknown: change nothing
        backend::range::HandRange selection;
        // Full weight only marks membership here. The apply step reads this group back and uses
        // the model's own weight when it adds hands.
        backend::range::HandRangeBinaryManipulator(selection).AddHands(
            std::vector<unsigned long long>(hands->begin(), hands->end()),
            backend::range::HandRange::FULL_WEIGHT_NUMBER);
        selections.push_back(std::move(selection));
    }
    // When no usable row was picked, the loop never asked for the hands, so the unresolved case
    // has to be caught here. With selections present the second test is not evaluated.
    if (selections.empty() && !handsToClassify()) return;

    // Addresses are taken only now that the vector is complete, since its growth could have moved
    // the selections.
    std::vector<const backend::range::HandRange*> pointers;
    pointers.reserve(selections.size());
    for (const auto& selection : selections) pointers.push_back(&selection);
    apply(backend::range::intersect(pointers), op);
}

void HandStrengthSelectorTreeModel::apply(const backend::range::HandRange& selection,
                                          HandStrengthSelectorTypes::Operator op) {
    using namespace HandStrengthSelectorTypes;
    // The selection must carry its hands in the full-weight group; without that group the call
    // throws before the range is changed.
    if (!selection.WeightGroupExisting(backend::range::HandRange::FULL_WEIGHT_NUMBER)) {
        throw std::runtime_error(
            "HandStrengthSelectorTreeModel::select(.) called with selection without full weight "
            "range");
    }
    std::vector<unsigned long long> hands =
        backend::range::HandRangeBinaryAccessor(selection).GetHandsBinary(
            backend::range::HandRange::FULL_WEIGHT_NUMBER);

    Operator plain = op;
    // An inverse operator becomes its plain counterpart applied to the complement over all 1326
    // hands, not just over those that were classified: 26 selected hands turn into 1300. The sort
    // is needed because binary_search expects ordered input.
    if (op == OverwriteInversely || op == AddInversely || op == RemoveInversely) {
        std::sort(hands.begin(), hands.end());
        std::vector<unsigned long long> complement;
        complement.reserve(ALL_HANDS);
        for (int hand = 0; hand < ALL_HANDS; ++hand) {
            const unsigned long long mask =
                backend::intensiveCalculations::convertBinaryHandToBoardType(hand);
            if (!std::binary_search(hands.begin(), hands.end(), mask)) complement.push_back(mask);
        }
        hands = std::move(complement);
        plain = op == OverwriteInversely ? Overwrite : op == AddInversely ? Add : Remove;
    }

    if (range != nullptr) {
        // The range is changed by class and suit mask, so the hands are grouped once and the
        // result serves both the trial and the real change.
        const auto suits = suitsPerClass(hands);
        // The trial and the real range go through the same steps, so the guard judges exactly what
        // would be done.
        const auto select = [&](backend::range::HandRange& target) {
            // Clearing does not depend on the hands: overwriting with none of them leaves the
            // range empty.
            if (plain == Overwrite) target.Clear();
            for (int index = 0; index < backend::range::HandRange::NUMBER_OF_CLASSES; ++index) {
                const int classSuits = suits[static_cast<std::size_t>(index)];
                if (classSuits == 0) continue;
                // Removing ignores the current weight and takes the suits out of every group,
                // whereas adding writes them at that weight.
                if (plain == Remove) {
                    target.RemoveSuitsFromAllWeightGroups(index, classSuits);
                } else {
                    target.AddSuits(index, classSuits, weight);
                }
            }
        };
        // Only hands added at a new weight bring a new weight group: tried on a copy first.
        if (changeGuard && plain != Remove && !range->WeightGroupExisting(weight)) {
            backend::range::HandRange trial(*range);
            select(trial);
            // A refusal ends the call with the range untouched and without the signal.
            if (!changeGuard(trial)) return;
        }
        select(*range);
    }
    // Also sent when no range is set or when the hands left it as it was, so listeners cannot take
    // it as proof of a change.
    emit rangeChangedBySelection();
}

QModelIndex HandStrengthSelectorTreeModel::index(int row, int column,
                                                 const QModelIndex& parent) const {
    // This holds the row against rowCount, which keeps the access into children below within
    // bounds.
    if (!hasIndex(row, column, parent)) return {};
    const RowInformation* parentRow = parent.isValid() ? rowOf(parent) : &root;
    if (parentRow == nullptr) return {};
    // The index carries the address of the row itself, the same for each column, and rowOf reads
    // it back.
    return createIndex(row, column, parentRow->children[static_cast<std::size_t>(row)].get());
}

QModelIndex HandStrengthSelectorTreeModel::parent(const QModelIndex& child) const {
    const RowInformation* row = rowOf(child);
    // Top-level rows point to the root, which has no index of its own, so their parent is the
    // invalid index.
    if (row == nullptr || row->parent == nullptr || row->parent == &root) return {};
    // The index needs the parent's place among its own siblings, not that of the child. Column 0
    // is the one that has children.
    return createIndex(positionOf(*row->parent), 0, row->parent);
}

int HandStrengthSelectorTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(root.children.size());
    // By Qt's convention only the first column has children; without this a view could find the
    // same subtree under each column.
    if (parent.column() > 0) return 0;
    const RowInformation* row = rowOf(parent);
    return row != nullptr ? static_cast<int>(row->children.size()) : 0;
}

int HandStrengthSelectorTreeModel::columnCount(const QModelIndex&) const {
    return NUMBER_OF_COLUMNS;
}

QVariant HandStrengthSelectorTreeModel::data(const QModelIndex& index, int role) const {
    const RowInformation* row = rowOf(index);
    if (row == nullptr || index.column() != 0) return {};
    switch (role) {
        case Qt::DisplayRole:
            return row->isCombinationRow ? QString::fromUtf8(COMBINATION_LABEL) : row->label;
        case Qt::FontRole: {
            QFont font;
            if (row->isHeader || row->isCombinationRow) font.setWeight(QFont::Bold);
            return font;
        }
        case Qt::ForegroundRole:
            return QColor(Qt::black);
        case Qt::UserRole:
            // Hands out the address of the model's own row, which is valid only as long as the
            // model lives. The const_cast is there because the registered metatype is the
            // non-const pointer.
            return QVariant::fromValue(const_cast<RowInformation*>(row));
        default:
            return {};
    }
}

Qt::ItemFlags HandStrengthSelectorTreeModel::flags(const QModelIndex& index) const {
    const RowInformation* row = rowOf(index);
    if (row == nullptr) return Qt::NoItemFlags;
    Qt::ItemFlags base = QAbstractItemModel::flags(index);
    // Headings can be neither selected nor enabled. The combination row keeps its flags, so a view
    // may select it, but Select passes over it.
    if (row->isHeader) base &= ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return base;
}

}  // namespace ui
