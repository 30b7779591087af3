#include "ui/model/file/corvaneDocument.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "backend/exception/exception.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/range/tree/treeNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/importLimits.h"
#include "backend/serialization/nameLimit.h"
#include "backend/serialization/nestingGuard.h"
#include "backend/serialization/numberText.h"
#include "backend/serialization/rapidXml.h"
#include "backend/serialization/serializer.h"
#include "backend/serialization/textLimits.h"
#include "backend/serialization/xmlCharacters.h"
#include "backend/serialization/xmlTextBounds.h"
#include "globals/buildInfo.h"
#include "ui/exception/exceptions.h"

namespace ui::corvaneDocument {

using backend::serialization::MainHistorySnapshot;
using Element = rapidxml::xml_node<>;
using Document = rapidxml::xml_document<>;

namespace {

QString translated(const char* text) {
    return QCoreApplication::translate("CorvaneFileModel", text);
}

[[noreturn]] void readFailure(const char* text) {
    CORVANE_THROW(ui::exception::FileReadError, translated(text).toStdString());
}

[[noreturn]] void writeFailure() {
    CORVANE_THROW(ui::exception::FileWriteError,
                  translated("File could not be written.").toStdString());
}

// The board and the dead cards reach every player's models as they stand, so they must be what
// the program itself writes: cards as rank and suit letters, no card twice, at most five on the
// board, none both on the board and dead. Anything else would fail only halfway through applying
// the loaded analysis.
void checkTableCards(const std::string& board, const std::string& dead) {
    namespace cards = backend::intensiveCalculations;
    cards::TableCards masks;
    try {
        masks = cards::readTableCards(board, dead);
    } catch (const std::runtime_error&) {
        readFailure("Invalid file format.");
    }
    const auto sizeOf = [](cards::CardMask mask) {
        return 2 * static_cast<std::size_t>(cards::getNumberOfSetBits(mask));
    };
    if (sizeOf(masks.board) != board.size() || sizeOf(masks.dead) != dead.size() ||
        board.size() > 10 || (masks.board & masks.dead) != 0) {
        readFailure("Invalid file format.");
    }
}

std::string_view nameOf(const Element& node) {
    return std::string_view(node.name(), node.name_size());
}

std::string valueOf(const Element& node) {
    // A text of blanks alone is written as a CDATA section (below): the parser keeps no text
    // node of blanks alone.
    if (node.value_size() == 0 && node.first_node() != nullptr &&
        node.first_node()->type() == rapidxml::node_cdata)
        return std::string(node.first_node()->value(), node.first_node()->value_size());
    return std::string(node.value(), node.value_size());
}

int childCount(const Element& element) {
    int count = 0;
    for (const Element* child = element.first_node(); child; child = child->next_sibling()) ++count;
    return count;
}

Element* appendElement(Document& document, Element& parent, const char* name,
                       const std::string& given = std::string()) {
    // As it is printed: without the characters XML cannot hold.
    const std::string text = backend::serialization::withoutUnwritableCharacters(given);
    const char* value = document.allocate_string(text.c_str(), text.size() + 1);
    // The parser drops a text of blanks alone (" ", a tab): such a text (a name) goes into a
    // CDATA section, which it keeps.
    const bool blanksAlone =
        !text.empty() && text.find_first_not_of(" \t\n\r") == std::string::npos;
    Element* element = document.allocate_node(
        rapidxml::node_element, name, blanksAlone ? "" : value, 0, blanksAlone ? 0 : text.size());
    if (blanksAlone)
        element->append_node(
            document.allocate_node(rapidxml::node_cdata, nullptr, value, 0, text.size()));
    parent.append_node(element);
    return element;
}

// The player's range as the document holds it: the first node below the tree's root, a range.
const backend::range::TreeNode* firstRangeNode(const backend::range::Tree* tree) {
    if (tree == nullptr || tree->GetRoot().GetChildren().empty()) return nullptr;
    const backend::range::TreeNode* first = tree->GetRoot().GetChildren().front().get();
    if (first->GetNodeType() != backend::range::TreeNodeType::Range) return nullptr;
    return first;
}

std::string_view textOf(const rapidxml::xml_attribute<>& attribute) {
    return std::string_view(attribute.value(), attribute.value_size());
}

// A blind of the EV/FE table that the document accepts: a number not below 0 (a text that is no
// plain decimal number is refused by the number reading, which names it).
bool validAmount(const rapidxml::xml_attribute<>* attribute, std::string_view what) {
    if (attribute == nullptr) return false;
    // The document's amounts are single precision.
    const float value = static_cast<float>(
        backend::serialization::numberText::readAmount(textOf(*attribute), what));
    return std::isfinite(value) && value >= 0.0f;
}

// The player count of the EV/FE table: digits alone (the number reading refuses anything else and
// names it); a negative count is an invalid table like a negative blind.
bool validCount(const rapidxml::xml_attribute<>* attribute) {
    return attribute != nullptr && backend::serialization::numberText::readIndex(
                                       textOf(*attribute), "The numberOfPlayers count") >= 0;
}

void checkTableProperties(const Element& root) {
    bool valid = validAmount(root.first_attribute("smallBlind"), "The smallBlind amount") &&
                 validAmount(root.first_attribute("bigBlind"), "The bigBlind amount");
    valid = valid && validCount(root.first_attribute("numberOfPlayers"));
    const auto* currency = root.first_attribute("currencySymbol");
    valid = valid && currency != nullptr &&
            std::string_view(currency->value(), currency->value_size()) != "empty";
    if (!valid) readFailure("Invalid file format.");
}

// Runs a step of reading that may find the document beyond one of the readers' limits (more
// ranges or elements than a file may bring): that refusal is the document's
// own, with its message; the readers' other errors pass unchanged.
template <typename Step>
void withinLimits(Step&& step) {
    namespace serialization = backend::serialization;
    try {
        step();
    } catch (const backend::exception::RangeSerializeError& error) {
        for (const char* message :
             {serialization::kTooManyRangesMessage, serialization::kTooManyWeightGroupsMessage,
              serialization::kTooManyMarkupItemsMessage, serialization::kNameTooLongMessage,
              backend::evFe::kTooManyTreeNodesMessage}) {
            if (std::string_view(error.what()) == message) readFailure(message);
        }
        if (serialization::isTextBoundMessage(error.what())) readFailure(error.what());
        throw;
    }
}

// A tree holding the element (and its descendants) below its root.
backend::range::Tree importTree(const Element& element, int depth) {
    backend::range::Tree tree;
    withinLimits([&] { backend::serialization::importNode(element, tree.GetRoot(), -1, depth); });
    return tree;
}

void readGlobalPlayers(const Element& globalPlayers, Content& content) {
    if (const Element* names = globalPlayers.first_node("names")) {
        if (childCount(*names) != kPlayers) readFailure("Number of players names is not 10.");
        std::array<std::string, kPlayers> read;
        int player = 0;
        for (const Element* name = names->first_node(); name; name = name->next_sibling()) {
            std::string text = valueOf(*name);
            if (!backend::serialization::nameWithinLimit(text))
                readFailure(backend::serialization::kNameTooLongMessage);
            read[static_cast<std::size_t>(player++)] = std::move(text);
        }
        content.names = std::move(read);
    }
    if (childCount(globalPlayers) != kPlayers + 1)
        readFailure("Number of global players is not 10.");
    std::vector<backend::range::Tree> trees;
    for (const Element* child = globalPlayers.first_node(); child; child = child->next_sibling()) {
        if (nameOf(*child) != "range") continue;
        // Only ten players exist: a document with another number of ranges is refused whole.
        if (static_cast<int>(trees.size()) == kPlayers)
            readFailure("Number of global players is not 10.");
        trees.push_back(importTree(*child, 3));
    }
    if (static_cast<int>(trees.size()) != kPlayers)
        readFailure("Number of global players is not 10.");
    content.playerTrees = std::move(trees);
}

void readEvFe(const Element& evFe, Content& content) {
    // What the writer gives for an analysis without an EV/FE tree.
    if (evFe.first_node() == nullptr) return;
    const Element* ranges = evFe.first_node("ranges");
    if (ranges == nullptr) readFailure("EV/FE tree does not contain ranges.");
    std::vector<backend::range::Tree> trees;
    for (const Element* range = ranges->first_node(); range; range = range->next_sibling())
        trees.push_back(importTree(*range, 4));
    const Element* root = evFe.first_node("root");
    if (root == nullptr) readFailure("EV/FE tree does not contain actual EV tree.");
    checkTableProperties(*root);

    auto result = std::make_unique<EvFeContent>();
    std::vector<const backend::range::Tree*> inputs;
    for (const auto& tree : trees) inputs.push_back(&tree);
    withinLimits([&] {
        backend::serialization::fillEvTreeAndRangeTrees(*root, inputs, result->tableProperties,
                                                        result->tree, result->rangeTrees);
    });
    content.evFe = std::move(result);
}

}  // namespace

std::vector<const backend::range::Tree*> EvFeContent::RangeTreePointers() const {
    std::vector<const backend::range::Tree*> pointers;
    for (const auto& tree : rangeTrees) pointers.push_back(&tree);
    return pointers;
}

namespace {

// Whether the snapshot has every range tree the document is made of.
bool complete(const State& snapshot) {
    for (const backend::range::Tree* tree : snapshot.playerTrees)
        if (firstRangeNode(tree) == nullptr) return false;
    if (snapshot.evFeMemento != nullptr && snapshot.evFeMemento->GetRootElement() != nullptr)
        for (const backend::range::Tree* tree : snapshot.evFeMemento->GetRangeTrees())
            if (firstRangeNode(tree) == nullptr) return false;
    return true;
}

// Appends printed characters to a text up to a number of them; one more ends the printing.
class BoundedAppender {
public:
    struct Full {};
    using iterator_category = std::output_iterator_tag;
    using value_type = void;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = void;

    BoundedAppender(std::string& text, std::size_t bound) : text(&text), bound(bound) {}
    BoundedAppender& operator*() { return *this; }
    BoundedAppender& operator++() { return *this; }
    BoundedAppender operator++(int) { return *this; }
    BoundedAppender& operator=(char c) {
        if (text->size() >= bound) throw Full{};
        text->push_back(c);
        return *this;
    }

private:
    std::string* text;
    std::size_t bound;
};

// The text of a complete snapshot, naming the document it belongs to when origin is given;
// printing stops (BoundedAppender::Full) once it would hold more than the bound.
std::string text(const State& snapshot, const std::optional<std::string>& origin = std::nullopt,
                 std::size_t bound = std::string().max_size()) {
    const Element* evFeRoot =
        snapshot.evFeMemento != nullptr ? snapshot.evFeMemento->GetRootElement() : nullptr;

    Document document;
    Element* root = document.allocate_node(rapidxml::node_element, "Corvane2");
    document.append_node(root);
    appendElement(document, *root, "version", globals::buildInfo::versionText);
    appendElement(document, *root, "board", snapshot.boardText);
    appendElement(document, *root, "deadCards", snapshot.deadcardsText);
    Element* globalPlayers = appendElement(document, *root, "globalPlayers");
    Element* names = appendElement(document, *globalPlayers, "names");
    for (const std::string& name : snapshot.playerNames)
        appendElement(document, *names, "name", name);
    for (const backend::range::Tree* tree : snapshot.playerTrees)
        backend::serialization::addNodeToDoc(document, *globalPlayers, *firstRangeNode(tree));
    // The EV/FE tree nests an element per node and its range trees one per action of a line: it
    // is printed without indenting, or its text would grow with the nodes times their depth.
    appendElement(document, *root, "evFe");
    Element* evFe = document.allocate_node(rapidxml::node_element, "evFe");
    if (evFeRoot != nullptr) {
        Element* ranges = appendElement(document, *evFe, "ranges");
        for (const backend::range::Tree* tree : snapshot.evFeMemento->GetRangeTrees())
            backend::serialization::addNodeToDoc(document, *ranges, *firstRangeNode(tree));
        // The clone shares its names and values with the memento, which outlives the printing.
        evFe->append_node(document.clone_node(evFeRoot));
    }
    // A name the reader would not take back as it was (too long, or with a control character
    // an XML text cannot hold) is left out.
    const auto writable = [](const std::string& name) {
        return backend::serialization::textWithinLimit(name, backend::serialization::kPathBound) &&
               std::none_of(name.begin(), name.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    };
    if (origin && writable(*origin)) appendElement(document, *root, "origin", *origin);
    std::string text;
    rapidxml::print(BoundedAppender(text, bound), document);
    if (evFeRoot != nullptr) {
        // In place of the empty element printed above (no text of the document holds a "<").
        constexpr std::string_view empty = "<evFe/>";
        const std::size_t at = text.find(empty);
        std::string tree;
        rapidxml::print(BoundedAppender(tree, bound - (text.size() - empty.size())), *evFe,
                        rapidxml::print_no_indenting);
        text.replace(at, empty.size(), tree);
    }
    // What the reader refuses is never written (a name typed with a control character).
    return backend::serialization::withoutUnwritableCharacters(text);
}

}  // namespace

State stateOf(const MainHistorySnapshot& snapshot, std::vector<backend::range::Tree>& restored) {
    State state;
    state.boardText = snapshot.boardText;
    state.deadcardsText = snapshot.deadcardsText;
    state.playerNames = snapshot.playerNames;
    state.evFeMemento = snapshot.evFeMemento;
    restored.clear();
    restored.reserve(snapshot.playerTrees.size());
    for (std::size_t player = 0; player < snapshot.playerTrees.size(); ++player) {
        if (!snapshot.playerTrees[player]) continue;
        restored.push_back(snapshot.playerTrees[player]->Restore());
        state.playerTrees[player] = &restored.back();
    }
    return state;
}

std::string write(const MainHistorySnapshot& snapshot, const std::optional<std::string>& origin) {
    std::vector<backend::range::Tree> restored;
    return write(stateOf(snapshot, restored), origin);
}

std::string write(const State& snapshot, const std::optional<std::string>& origin) {
    // Everything is checked before anything is built: a document that could not be read back is
    // never written.
    if (!complete(snapshot)) writeFailure();
    std::string written = text(snapshot, origin);
    // Nor one beyond the limits of its reader (the ranges of all players' trees together, say).
    if (const auto problem = backend::serialization::documentLimitProblem(written)) {
        CORVANE_THROW(ui::exception::FileWriteError, translated("File could not be written: %1")
                                                         .arg(translated(problem->c_str()))
                                                         .toStdString());
    }
    return written;
}

std::optional<std::string> limitProblem(const State& snapshot) {
    if (!complete(snapshot)) return std::nullopt;
    // A text beyond the size the reader takes is too large, however much more it would hold: the
    // printing stops at that size, and the text is not read further.
    std::string written;
    try {
        written = text(snapshot, std::nullopt,
                       static_cast<std::size_t>(backend::serialization::kMaxImportFileBytes) + 1);
    } catch (const BoundedAppender::Full&) {
        return std::string(backend::serialization::kFileTooLargeMessage);
    }
    return backend::serialization::documentLimitProblem(written);
}

Content read(const QByteArray& text) {
    return read(std::string(text.constData(), static_cast<std::size_t>(text.size())));
}

Content read(std::string&& text) {
    // Parsed in place: the text is the parser's buffer.
    std::string buffer = std::move(text);
    // The parser and the readers recurse per level: deep nesting is refused before parsing.
    withinLimits([&] { backend::serialization::checkNestingDepth(buffer.data(), buffer.size()); });
    buffer.push_back('\0');
    Document document;
    try {
        document.parse<rapidxml::parse_validate_closing_tags>(buffer.data());
    } catch (const rapidxml::parse_error&) {
        readFailure("File could not be parsed.");
    }
    const Element* root = document.first_node();
    // A text without any element (empty, white space only) is not a document at all.
    if (root == nullptr) readFailure("File could not be parsed.");
    if (nameOf(*root) != "Corvane2" || root->first_node() == nullptr)
        readFailure("Invalid file format.");
    // Each range costs a table of the hand classes: too many are refused before any is made.
    withinLimits([&] { backend::serialization::checkRangeCount(*root); });
    // No text is kept that is longer than its kind's bound.
    withinLimits([&] { backend::serialization::checkXmlTextBounds(*root); });
    // No element holds an attribute twice (the reader would take the first and drop the other).
    backend::serialization::checkUniqueAttributes(*root);

    Content content;
    {
        // A range read within its parent holds that parent's weights: the ranges as they are
        // built are counted, and the reading stops once they are beyond the limit.
        backend::serialization::BuiltWeightGroups built;
        for (const Element* child = root->first_node(); child; child = child->next_sibling()) {
            const std::string_view name = nameOf(*child);
            if (name == "board") content.board = valueOf(*child);
            if (name == "deadCards") content.deadCards = valueOf(*child);
            if (name == "globalPlayers") readGlobalPlayers(*child, content);
            if (name == "evFe") readEvFe(*child, content);
            if (name == "origin") content.origin = valueOf(*child);
        }
    }
    checkTableCards(content.board.value_or(std::string()),
                    content.deadCards.value_or(std::string()));
    // What was read is admitted only as far as it can be written again: the analysis as it is
    // now held is checked as Save, the auto-save and every edit check it (limitProblem).
    if (const auto problem = limitProblem(content)) readFailure(problem->c_str());
    return content;
}

std::optional<std::string> limitProblem(const Content& content) {
    State state;
    state.boardText = content.board.value_or(std::string());
    state.deadcardsText = content.deadCards.value_or(std::string());
    if (content.names) state.playerNames = *content.names;
    // A player's tree the document lacks is the new analysis's, which holds a handful of groups:
    // counted as the least a player's tree holds (one empty range).
    backend::range::Tree standIn;
    standIn.GetRoot().AddChild<backend::range::TreeRangeNode>(
        std::string(), false, backend::range::TreeRangeNode::StandardColor);
    for (std::size_t player = 0; player < state.playerTrees.size(); ++player) {
        state.playerTrees[player] = content.playerTrees && player < content.playerTrees->size()
                                        ? &(*content.playerTrees)[player]
                                        : &standIn;
    }
    std::unique_ptr<backend::serialization::EvFeInternalTreeMemento> evFe;
    if (content.evFe) {
        evFe = std::make_unique<backend::serialization::EvFeInternalTreeMemento>(
            content.evFe->tree, content.evFe->RangeTreePointers());
        state.evFeMemento = evFe.get();
    }
    return limitProblem(state);
}

QString fileFilter() {
    return translated("Corvane2 analysis file") + QStringLiteral(" (*.cv2)");
}

}  // namespace ui::corvaneDocument
