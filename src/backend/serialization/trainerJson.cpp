#include "backend/serialization/trainerJson.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>

#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/serialization/importLimits.h"
#include "backend/serialization/jsonTextBounds.h"
#include "backend/serialization/textLimits.h"

namespace backend::serialization {

using backend::range::Tree;
using backend::range::TreeNode;
using backend::range::TreeNodeType;
using backend::range::TreeRangeNode;
using namespace backend::rangeTrainer;

namespace {

// The member of an object; a key that is not there is a format error. A value that is not an
// object gets the library's type error.
const Json& member(const Json& object, const char* key) {
    if (!object.is_object()) return object.at(key);
    const auto found = object.find(key);
    if (found == object.end()) {
        throw JSONFileContainsInvalidValues(std::string("missing key: ") + key);
    }
    return *found;
}

// The bound of the texts under each key: set labels are names, ranges range texts; every other
// text (identifiers, seats, actions, dealt hands, times) is held to kOtherTextBound.
const JsonKeyBounds& trainerKeyBounds() {
    static const JsonKeyBounds bounds{{"label", kNameBound}, {"range", kRangeTextBound}};
    return bounds;
}

const TextBound& trainerTextBound(std::string_view key) {
    for (const auto& [name, bound] : trainerKeyBounds())
        if (name == key) return bound;
    return kOtherTextBound;
}

// Refuses a text longer than the bound of its key, with the bound's message.
const std::string& boundedText(const std::string& text, std::string_view key) {
    const TextBound& bound = trainerTextBound(key);
    if (!textWithinLimit(text, bound)) throw JSONFileContainsInvalidValues(bound.tooLongMessage);
    return text;
}

// Refuses a text holding a token far longer than any text its key may keep, before it is parsed
// (the JSON library would hold such a token several times over).
void checkTrainerTokens(const std::string& text) {
    if (const auto problem = jsonTokenProblem(text, trainerKeyBounds()))
        throw JSONFileContainsInvalidValues(*problem);
}

std::string stringOf(const Json& object, const char* key) {
    return boundedText(member(object, key).get<std::string>(), key);
}

double numberOf(const Json& object, const char* key) {
    const Json& value = member(object, key);
    // The library would read a boolean as a number.
    if (!value.is_number()) {
        throw Json::type_error::create(
            302, std::string("type must be number, but is ") + value.type_name(), &value);
    }
    return value.get<double>();
}

// Calls read for each element of a list written as an array, or as null when empty.
template <typename Read>
void forEachElement(const Json& list, Read read) {
    if (list.is_null()) return;
    if (!list.is_array()) {
        throw Json::type_error::create(
            302, std::string("type must be array, but is ") + list.type_name(), &list);
    }
    for (const Json& element : list) read(element);
}

// A list as an array, or null when it is empty.
template <typename Container, typename Write>
Json listOf(const Container& elements, Write write) {
    Json list;
    for (const auto& element : elements) list.push_back(write(element));
    return list;
}

Position seatOf(const Json& object, const char* key, const char* error) {
    const auto position = positionFromName(stringOf(object, key));
    if (!position) throw JSONFileContainsInvalidValues(error);
    return *position;
}

Action actionOf(const Json& value, const char* error) {
    const auto action = actionFromName(value.get<std::string>());
    if (!action) throw JSONFileContainsInvalidValues(error);
    return *action;
}

std::vector<PlayerAction> parsePlayerActions(const Json& list) {
    std::vector<PlayerAction> actions;
    forEachElement(list,
                   [&](const Json& element) { actions.push_back(parsePlayerAction(element)); });
    return actions;
}

Json playerActionsToJson(const std::vector<PlayerAction>& actions) {
    return listOf(actions, [](const PlayerAction& action) { return toJson(action); });
}

// Two distinct cards, rank and suit each ("AdKs").
bool isDealtHand(const std::string& hand) {
    static const char ranks[] = "23456789TJQKA";
    static const char suits[] = "dhsc";
    if (hand.size() != 4) return false;
    for (std::size_t i = 0; i < 4; i += 2) {
        if (hand[i] == '\0' || std::strchr(ranks, hand[i]) == nullptr) return false;
        if (hand[i + 1] == '\0' || std::strchr(suits, hand[i + 1]) == nullptr) return false;
    }
    return hand.compare(0, 2, hand, 2, 2) != 0;
}

// Whether the children's weights, each capped at the parent's, add up to at most the parent's
// weight for every combination, counted child by child as they are read. While they do, the rule
// by which an exclusive range lowers its siblings when together they would exceed their parent
// never changes anything as the children are appended one by one.
class ChildrenFit {
public:
    explicit ChildrenFit(const TreeRangeNode& parent)
        : parentRange(parent.GetRange()), caps(kSlots, -1), sums(kSlots, 0) {}

    // Whether the child holds a combination above its parent's weight (the rules lower it).
    bool Add(const TreeRangeNode& child) {
        bool capped = false;
        const backend::range::HandRange& range = child.GetRange();
        for (const int weight : range.GetUsedWeights()) {
            const auto* group = range.GetHands(weight);
            if (group == nullptr) continue;
            for (int index = 0; index < kClasses && fits; ++index) {
                for (unsigned suits = static_cast<unsigned>((*group)[index].suits.suits) & 0xFFFFu;
                     suits != 0; suits &= suits - 1u) {
                    const int bitIndex = __builtin_ctz(suits);
                    const std::size_t slot = static_cast<std::size_t>(index) * 16 + bitIndex;
                    int& cap = caps[slot];
                    if (cap < 0) {
                        cap = parentRange.GetWeightOfCombination(index,
                                                                 static_cast<int>(1u << bitIndex));
                    }
                    if (weight > cap) capped = true;
                    int& sum = sums[slot];
                    sum += std::max(std::min(weight, cap), 0);
                    if (sum > cap) fits = false;
                }
            }
        }
        return capped;
    }

    bool Fits() const { return fits; }

private:
    static constexpr int kClasses = backend::range::HandRange::NUMBER_OF_CLASSES;
    static constexpr std::size_t kSlots = kClasses * 16;

    const backend::range::HandRangeInTree& parentRange;
    std::vector<int> caps;
    std::vector<int> sums;
    bool fits = true;
};

// Appends the children in order as appending them one by one does. The sharing rule visits every
// sibling for every combination of the appended range, so a wide tree would take time growing
// with the square of its width; when the rule cannot change anything (the children fit their
// parent) they are appended without it and made exclusive afterwards. Children that do not fit
// are few: the reader refuses more before it builds them.
void appendChildren(TreeRangeNode& parent, std::vector<std::unique_ptr<TreeRangeNode>> children,
                    bool fit) {
    if (!fit) {
        for (auto& child : children) parent.AddChildNode(std::move(child));
        return;
    }
    for (auto& child : children) {
        child->SetExclusive(false);
        static_cast<TreeRangeNode*>(parent.AddChildNode(std::move(child)))->SetExclusive(true);
    }
}

// A new range node holding the range that the text gives a new node, without children.
std::unique_ptr<TreeRangeNode> rangeNodeOfText(const std::string& text) {
    auto node = std::make_unique<TreeRangeNode>("", true, TreeRangeNode::StandardColor);
    backend::range::HandRangeStringManipulator(node->GetRange()).SetRangeByUserString(text);
    return node;
}

// Where a read is, for the changes the tree rules make to the reaction ranges it reads.
struct RangeChangeLog {
    TrainerRangeChanges* changes = nullptr;
    std::size_t set = 0;
    std::size_t scenario = 0;
    // Reading a reaction tree (the changes of the others are not told).
    bool reaction = false;
    // The place of the range being read below the tree's top range.
    std::vector<std::size_t> path;

    bool Telling() const { return changes != nullptr && reaction; }
};

// The range nodes read so far in one read, by their range text. Sets repeat the same ranges
// over and over, and a new node reads a text always into the same range, so a text read before
// is copied (with the very same groups, in the same order) instead of being read again.
class RangeTexts {
public:
    RangeChangeLog log;

    std::unique_ptr<TreeRangeNode> NodeOf(const std::string& text) {
        const auto found = nodes.find(text);
        if (found != nodes.end()) return std::make_unique<TreeRangeNode>(*found->second, nullptr);
        auto node = rangeNodeOfText(text);
        // Bounded, so that a file of distinct ranges keeps only a few of them: in number, and in
        // their weight groups (a table of every class each).
        const std::size_t groups = node->GetRange().GetUsedWeights().size();
        if (nodes.size() < kMaxKeptRanges && keptGroups + groups <= kMaxKeptGroups) {
            keptGroups += groups;
            nodes.emplace(text, std::make_unique<TreeRangeNode>(*node, nullptr));
        }
        return node;
    }

private:
    static constexpr std::size_t kMaxKeptRanges = 512;
    static constexpr std::size_t kMaxKeptGroups = 2048;
    std::size_t keptGroups = 0;
    std::unordered_map<std::string, std::unique_ptr<TreeRangeNode>> nodes;
};

std::string userTextOf(const backend::range::HandRange& range) {
    return backend::range::HandRangeStringAccessor(range).GetUserString();
}

// Tells what the rules changed of the children read (each index with its range as read) once
// they were appended to the parent.
void tellRangeChanges(const TreeRangeNode& parent,
                      const std::vector<std::pair<std::size_t, backend::range::HandRange>>& read,
                      RangeChangeLog& log) {
    constexpr int kClasses = backend::range::HandRange::NUMBER_OF_CLASSES;
    const auto& parentRange = parent.GetRange();
    for (const auto& child : read) {
        // Named apart: a lambda may not capture a structured binding in C++17.
        const std::size_t index = child.first;
        const backend::range::HandRange& given = child.second;
        const auto& kept =
            static_cast<const TreeRangeNode&>(*parent.GetChildren().at(index)).GetRange();
        // Each combination the rules lowered, with its weight as read.
        const auto forEachLowered = [&](const auto& visit) {
            for (const int weight : given.GetUsedWeights()) {
                const auto* group = given.GetHands(weight);
                if (group == nullptr || weight <= 0) continue;
                for (int hand = 0; hand < kClasses; ++hand) {
                    for (unsigned suits =
                             static_cast<unsigned>((*group)[hand].suits.suits) & 0xFFFFu;
                         suits != 0; suits &= suits - 1u) {
                        const int combination = static_cast<int>(suits & (~suits + 1u));
                        const int now = kept.GetWeightOfCombination(hand, combination);
                        if (now < weight) visit(hand, combination, weight, now);
                    }
                }
            }
        };
        bool changed = false;
        forEachLowered([&](int, int, int, int) { changed = true; });
        if (!changed) continue;
        if (log.changes->told.size() >= kToldTrainerRangeChanges) {
            ++log.changes->untold;
            continue;
        }
        backend::range::HandRange shared;
        backend::range::HandRange outside;
        forEachLowered([&](int hand, int combination, int weight, int now) {
            const int cap = parentRange.GetWeightOfCombination(hand, combination);
            if (cap < weight) outside.AddSuits(hand, combination, weight);
            if (now < std::min(weight, cap)) shared.AddSuits(hand, combination, weight);
        });
        // The ranges beside it that hold what it gave up, each with its part of it.
        std::vector<std::pair<std::size_t, std::string>> sharedWith;
        for (std::size_t other = 0; other < parent.GetChildren().size(); ++other) {
            if (other == index) continue;
            const auto* beside =
                dynamic_cast<const TreeRangeNode*>(parent.GetChildren().at(other).get());
            if (beside == nullptr) continue;
            backend::range::HandRange held;
            forEachLowered([&](int hand, int combination, int weight, int now) {
                const int cap = parentRange.GetWeightOfCombination(hand, combination);
                if (now < std::min(weight, cap) &&
                    beside->GetRange().GetWeightOfCombination(hand, combination) > 0) {
                    held.AddSuits(hand, combination, weight);
                }
            });
            if (!held.IsEmpty()) sharedWith.emplace_back(other, userTextOf(held));
        }
        TrainerRangeChange change;
        change.set = log.set;
        change.scenario = log.scenario;
        change.path = log.path;
        change.path.push_back(index);
        change.parent = userTextOf(parentRange);
        change.read = userTextOf(given);
        change.kept = userTextOf(kept);
        change.shared = userTextOf(shared);
        change.outside = userTextOf(outside);
        change.sharedWith = std::move(sharedWith);
        log.changes->told.push_back(std::move(change));
    }
}

std::unique_ptr<TreeRangeNode> parseRangeAtDepth(const Json& value, int depth, RangeTexts& texts) {
    // Reading recurses once per level.
    if (depth > kMaxTrainerRangeDepth) throw JSONFileContainsInvalidValues("range tree too deep");
    const Json& range = member(value, "range");
    auto node = range.is_string()
                    ? texts.NodeOf(boundedText(range.get_ref<const std::string&>(), "range"))
                    : rangeNodeOfText(range.get<std::string>());
    std::vector<std::unique_ptr<TreeRangeNode>> children;
    const Json& childList = member(value, "children");
    if (childList.is_array()) children.reserve(childList.size());
    std::optional<ChildrenFit> fit;
    // The children the rules may change (told when they do).
    std::vector<std::size_t> capped;
    forEachElement(childList, [&](const Json& child) {
        texts.log.path.push_back(children.size());
        children.push_back(parseRangeAtDepth(child, depth + 1, texts));
        texts.log.path.pop_back();
        if (!fit) fit.emplace(*node);
        if (fit->Add(*children.back())) capped.push_back(children.size() - 1);
        // Ranges that together exceed their parent are shared out by the rule itself, which only
        // few siblings can afford; the application never writes such a tree. Refused as soon as
        // it is known, before the other children are built.
        if (!fit->Fits() && static_cast<int>(children.size()) > kMaxOverlappingTrainerRanges) {
            throw JSONFileContainsInvalidValues("too many overlapping ranges");
        }
    });
    const bool fits = !fit || fit->Fits();
    // The ranges as read of the children the rules change: all of them when they do not fit
    // together (a few), else those above their parent.
    std::vector<std::pair<std::size_t, backend::range::HandRange>> read;
    if (texts.log.Telling()) {
        if (!fits) {
            capped.clear();
            for (std::size_t i = 0; i < children.size(); ++i) capped.push_back(i);
        }
        for (const std::size_t i : capped) read.emplace_back(i, children[i]->GetRange());
    }
    appendChildren(*node, std::move(children), fits);
    if (!read.empty()) tellRangeChanges(*node, read, texts.log);
    return node;
}

std::unique_ptr<TreeRangeNode> parseRange(const Json& value, RangeTexts& texts) {
    return parseRangeAtDepth(value, 1, texts);
}

Tree parseOnlyRangesTree(const Json& value, RangeTexts& texts) {
    Tree tree;
    tree.GetRoot().AddChildNode(parseRange(value, texts));
    return tree;
}

// A new scenario as its constructor makes it: copied from one made once, which is the same
// (copies keep the content exactly) and spares reading its ranges again for every scenario.
TrainingScenario newScenario() {
    static const TrainingScenario made;
    return made;
}

TrainingScenario parseTrainingScenario(const Json& value, RangeTexts& texts) {
    TrainingScenario scenario = newScenario();
    scenario.identifier = stringOf(value, "identifier");
    scenario.position = seatOf(value, "position", "invalid scenario hero position value");
    scenario.previousActions = parsePlayerActions(member(value, "previousActions"));
    // Each ANY multiplies the variations by six.
    if (scenario.AnySeatCount() > kMaxAnySeats) {
        throw JSONFileContainsInvalidValues("too many ANY seats");
    }
    texts.log.reaction = true;
    texts.log.path.clear();
    scenario.reactionRangeTree = parseOnlyRangesTree(member(value, "reactionRangeTree"), texts);
    texts.log.reaction = false;
    if (value.contains("rangeToTrain")) {
        scenario.ReplaceRangeToTrain(parseRange(value.at("rangeToTrain"), texts)->GetRange());
    }
    scenario.actionForReactionRangeIndex.clear();
    forEachElement(member(value, "actionForReactionRangeIndex"), [&](const Json& element) {
        scenario.actionForReactionRangeIndex.push_back(
            actionOf(element, "invalid scenario action value"));
    });
    return scenario;
}

TrainingSet parseTrainingSet(const Json& value, RangeTexts& texts) {
    TrainingSet set;
    set.label = stringOf(value, "label");
    if (!nameWithinLimit(set.label)) throw JSONFileContainsInvalidValues(kNameTooLongMessage);
    set.identifier = stringOf(value, "identifier");
    forEachElement(member(value, "trainingScenarios"), [&](const Json& element) {
        set.trainingScenarios.push_back(parseTrainingScenario(element, texts));
    });
    return set;
}

// What a value of the trainer's files is: the lists and records of the format, their scalar
// fields, and Skipped for a value under a key its record does not have.
enum class Shape {
    Skipped,
    SetList,
    Set,
    ScenarioList,
    Scenario,
    ActionList,
    Action,
    RangeList,
    Range,
    ActionNames,
    SessionList,
    Session,
    ItemList,
    Item,
    Text,
    Number,
    Flag,
};

bool isList(Shape shape) {
    return shape == Shape::SetList || shape == Shape::ScenarioList || shape == Shape::ActionList ||
           shape == Shape::RangeList || shape == Shape::ActionNames ||
           shape == Shape::SessionList || shape == Shape::ItemList;
}

bool isScalar(Shape shape) {
    return shape == Shape::Text || shape == Shape::Number || shape == Shape::Flag;
}

Shape elementShape(Shape list) {
    switch (list) {
        case Shape::SetList:
            return Shape::Set;
        case Shape::ScenarioList:
            return Shape::Scenario;
        case Shape::ActionList:
            return Shape::Action;
        case Shape::RangeList:
            return Shape::Range;
        case Shape::ActionNames:
            return Shape::Text;
        case Shape::SessionList:
            return Shape::Session;
        case Shape::ItemList:
            return Shape::Item;
        default:
            return Shape::Skipped;
    }
}

struct Field {
    const char* key;
    Shape shape;
    bool required;
};

// The keys of each record, the required ones in the order in which the readers ask for them.
const std::vector<Field>& fieldsOf(Shape record) {
    static const std::vector<Field> none;
    static const std::vector<Field> set{{"label", Shape::Text, true},
                                        {"identifier", Shape::Text, true},
                                        {"trainingScenarios", Shape::ScenarioList, true}};
    static const std::vector<Field> scenario{
        {"identifier", Shape::Text, true},
        {"position", Shape::Text, true},
        {"previousActions", Shape::ActionList, true},
        {"reactionRangeTree", Shape::Range, true},
        {"rangeToTrain", Shape::Range, false},
        {"actionForReactionRangeIndex", Shape::ActionNames, true}};
    static const std::vector<Field> action{{"position", Shape::Text, true},
                                           {"action", Shape::Text, true},
                                           {"size", Shape::Number, true}};
    static const std::vector<Field> range{{"range", Shape::Text, true},
                                          {"children", Shape::RangeList, true}};
    static const std::vector<Field> session{{"dateTime", Shape::Text, true},
                                            {"trainingSet", Shape::Text, false},
                                            {"trainingItems", Shape::ItemList, true}};
    static const std::vector<Field> item{{"dealtHand", Shape::Text, true},
                                         {"position", Shape::Text, true},
                                         {"previousActions", Shape::ActionList, true},
                                         {"trainingScenario", Shape::Text, false},
                                         {"successful", Shape::Flag, true}};
    switch (record) {
        case Shape::Set:
            return set;
        case Shape::Scenario:
            return scenario;
        case Shape::Action:
            return action;
        case Shape::Range:
            return range;
        case Shape::Session:
            return session;
        case Shape::Item:
            return item;
        default:
            return none;
    }
}

Shape fieldShape(Shape record, const std::string& key) {
    for (const Field& field : fieldsOf(record))
        if (key == field.key) return field.shape;
    return Shape::Skipped;
}

const char* typeName(Json::value_t type) {
    return Json(type).type_name();
}

// Builds the value of a whole text as the library's own parser would, with three differences
// that keep a hostile text from costing much more than its size:
// - a value under a key that its record does not have is parsed but not built (the readers never
//   look at it);
// - the elements of the lists under one key (listKey) of the objects of a top-level array are
//   handed to onElement as soon as they are complete and are not kept (the list itself stays,
//   empty); onList is called when such a list starts (a repeated key starts it again, as the later
//   value of a repeated key is the one kept);
// - a value that the readers would refuse for its type, a record without a key the readers require,
//   and more than kMaxTrainerRanges ranges are refused as soon as they are met, with the error
//   the readers give for them, before the rest is built.
class StreamedLists {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    StreamedLists(Json& root, Shape top, const char* listKey,
                  std::function<void(std::size_t)> onList,
                  std::function<void(std::size_t, Json&)> onElement, bool imported = true)
        : root(root),
          top(top),
          listKey(listKey),
          onList(std::move(onList)),
          onElement(std::move(onElement)),
          imported(imported) {}

    bool null() { return scalar(nullptr, Json::value_t::null); }
    bool boolean(bool value) { return scalar(value, Json::value_t::boolean); }
    bool number_integer(number_integer_t value) {
        return scalar(value, Json::value_t::number_integer);
    }
    bool number_unsigned(number_unsigned_t value) {
        return scalar(value, Json::value_t::number_unsigned);
    }
    bool number_float(number_float_t value, const string_t&) {
        return scalar(value, Json::value_t::number_float);
    }
    bool string(string_t& value) { return scalar(std::move(value), Json::value_t::string); }
    bool binary(binary_t& value) { return scalar(std::move(value), Json::value_t::binary); }

    bool start_object(std::size_t) {
        if (skipped > 0 || next() == Shape::Skipped) {
            ++skipped;
            return true;
        }
        const Shape shape = next();
        check(shape, Json::value_t::object);
        if (shape == Shape::Range) {
            ++ranges;
            if (imported && ranges > kMaxTrainerRanges)
                throw JSONFileContainsInvalidValues(kTooManyTrainerRangesMessage);
            if (ranges > kMaxStoredTrainerRanges)
                throw JSONFileContainsInvalidValues(kTooManyStoredTrainerRangesMessage);
        }
        stack.push_back({add(Json::value_t::object), false, shape});
        return true;
    }
    bool key(string_t& name) {
        if (skipped > 0) return true;
        keyShape = fieldShape(stack.back().shape, name);
        if (keyShape == Shape::Skipped) return true;
        // An object of the top-level array: its list starts.
        if (stack.size() == 2 && stack.front().value->is_array() && name == listKey) {
            streamedKey = true;
            onList(stack.front().value->size() - 1);
        } else {
            streamedKey = false;
        }
        element = &(*stack.back().value)[name];
        return true;
    }
    bool end_object() {
        if (skipped > 0) {
            --skipped;
            return true;
        }
        // The readers ask for the keys in this order.
        for (const Field& field : fieldsOf(stack.back().shape)) {
            if (field.required && !stack.back().value->contains(field.key)) {
                throw JSONFileContainsInvalidValues(std::string("missing key: ") + field.key);
            }
        }
        return end();
    }
    bool start_array(std::size_t) {
        if (skipped > 0 || next() == Shape::Skipped) {
            ++skipped;
            return true;
        }
        const Shape shape = next();
        check(shape, Json::value_t::array);
        const bool streamed = stack.size() == 2 && streamedKey && stack.back().value->is_object();
        stack.push_back({add(Json::value_t::array), streamed, shape});
        return true;
    }
    bool end_array() {
        if (skipped > 0) {
            --skipped;
            return true;
        }
        return end();
    }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    struct Frame {
        Json* value;
        bool streamed;  // a list whose elements are handed over
        Shape shape;
    };

    // The shape of the value that starts now.
    Shape next() const {
        if (stack.empty()) return top;
        if (stack.back().value->is_array()) return elementShape(stack.back().shape);
        return keyShape;
    }

    // Refuses a container where the readers want something else, with their error.
    static void check(Shape shape, Json::value_t type) {
        if (isScalar(shape)) {
            const char* wanted = shape == Shape::Text     ? "string"
                                 : shape == Shape::Number ? "number"
                                                          : "boolean";
            throw Json::type_error::create(
                302, std::string("type must be ") + wanted + ", but is " + typeName(type), nullptr);
        }
        if (isList(shape) && type != Json::value_t::array && type != Json::value_t::null) {
            throw Json::type_error::create(
                302, std::string("type must be array, but is ") + typeName(type), nullptr);
        }
        if (!isList(shape) && type != Json::value_t::object) {
            throw Json::type_error::create(
                304, std::string("cannot use at() with ") + typeName(type), nullptr);
        }
    }

    template <typename Value>
    Json* add(Value&& value) {
        if (stack.empty()) {
            root = Json(std::forward<Value>(value));
            return &root;
        }
        Json& parent = *stack.back().value;
        if (parent.is_array()) {
            parent.get_ref<Json::array_t&>().emplace_back(std::forward<Value>(value));
            return &parent.get_ref<Json::array_t&>().back();
        }
        *element = Json(std::forward<Value>(value));
        return element;
    }

    template <typename Value>
    bool scalar(Value&& value, Json::value_t type) {
        if (skipped > 0 || next() == Shape::Skipped) return true;
        const Shape shape = next();
        // A list may be null; a record or a list of another scalar type is left to the readers.
        if (!isScalar(shape) && !(isList(shape) && type == Json::value_t::null)) check(shape, type);
        add(std::forward<Value>(value));
        handOver();
        return true;
    }

    bool end() {
        stack.pop_back();
        handOver();
        return true;
    }

    // The last element of a streamed list, when the list is the innermost open value.
    void handOver() {
        if (stack.empty() || !stack.back().streamed) return;
        auto& list = stack.back().value->get_ref<Json::array_t&>();
        onElement(stack.front().value->size() - 1, list.back());
        list.pop_back();
    }

    Json& root;
    Shape top;
    std::string listKey;
    std::function<void(std::size_t)> onList;
    std::function<void(std::size_t, Json&)> onElement;
    std::vector<Frame> stack;
    Json* element = nullptr;
    Shape keyShape = Shape::Skipped;
    bool streamedKey = false;
    // Containers open inside a value that is not built.
    int skipped = 0;
    int ranges = 0;
    bool imported = true;
};

// Parses the text (no comments) with the handler; the library's parse errors propagate.
void parseStreamed(const std::string& text, StreamedLists& handler) {
    checkTrainerTokens(text);
    withJsonInput(text, [&](auto first, auto last) {
        Json::sax_parse(first, last, &handler, nlohmann::detail::input_format_t::json, true, false);
    });
}

template <typename Sets>
Json setsToJson(const Sets& sets) {
    return listOf(sets, [](const auto& set) {
        if constexpr (std::is_same_v<std::decay_t<decltype(set)>, TrainingSet>) {
            return toJson(set);
        } else {
            return toJson(*set);
        }
    });
}

}  // namespace

std::string dumpTrainerJson(const Json& value) {
    return value.dump(-1, ' ', false);
}

Json parseTrainerJson(const std::string& text) {
    checkTrainerTokens(text);
    return withJsonInput(
        text, [](auto first, auto last) { return Json::parse(first, last, nullptr, true, false); });
}

namespace {

// What trainingSetsLimitProblem counts in a text, without parsing it.
struct TrainerTextCount {
    // At least the number of values the text holds.
    std::size_t values = 1;
    int ranges = 0;
    // The weight groups of the ranges' texts (weightGroupsOfRangeText).
    std::int64_t groups = 0;
};

// Whether a string's content (between its quotes) is the key "range" as the reader reads keys:
// escaped or not ("r\u0061nge" is the same key). Each of its five characters is at most six bytes
// written ("\u0072").
bool isRangeKey(std::string_view content) {
    if (content == "range") return true;
    return content.size() <= 30 && content.find('\\') != std::string_view::npos &&
           jsonStringText(content) == "range";
}

// Counts up to the first limit the text goes beyond (maxRanges for the ranges, kMaxWeightGroups
// for their groups) and stops there.
TrainerTextCount countTrainerText(const std::string& text, int maxRanges) {
    // One value, and one more for each opening bracket and each comma outside strings; the keys
    // "range" (however written), one of each range, and the weight tags of the text that follows
    // such a key.
    TrainerTextCount count;
    bool rangeTextNext = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t start = i + 1;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
            }
            if (rangeTextNext) {
                rangeTextNext = false;
                // The text as the reader will see it: an escape may stand for a bracket, a colon
                // or a digit of a weight.
                const std::string range = jsonStringText(
                    std::string_view(text).substr(start, std::min(i, text.size()) - start));
                count.groups += weightGroupsOfRangeText(range) - 1;
                if (count.groups > kMaxWeightGroups) return count;
            } else if (isRangeKey(std::string_view(text).substr(
                           start, std::min(i, text.size()) - start))) {
                std::size_t next = i + 1;
                while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next])))
                    ++next;
                if (next < text.size() && text[next] == ':') {
                    ++count.groups;
                    if (++count.ranges > maxRanges || count.groups > kMaxWeightGroups) return count;
                    rangeTextNext = true;
                    i = next;
                }
            }
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            rangeTextNext = false;
            if (c == '{' || c == '[' || c == ',') ++count.values;
        }
    }
    return count;
}

}  // namespace

std::optional<std::string> trainingSetsLimitProblem(const std::string& text) {
    if (static_cast<std::int64_t>(text.size()) > kMaxImportFileBytes) return kFileTooLargeMessage;
    const TrainerTextCount count = countTrainerText(text, kMaxTrainerRanges);
    if (count.ranges > kMaxTrainerRanges) return kTooManyTrainerRangesMessage;
    if (count.groups > kMaxWeightGroups) return kTooManyWeightGroupsMessage;
    if (count.values > kMaxTrainerValues) return kTooManyTrainerValuesMessage;
    return std::nullopt;
}

Json toJson(const PlayerAction& action) {
    Json value;
    value["action"] = nameOf(action.action);
    value["position"] = nameOf(action.position);
    value["size"] = action.size;
    return value;
}

PlayerAction parsePlayerAction(const Json& value) {
    PlayerAction action;
    action.position = seatOf(value, "position", "invalid position value");
    action.action = actionOf(member(value, "action"), "invalid action value");
    action.size = numberOf(value, "size");
    return action;
}

Json onlyRangesToJson(const TreeNode& node) {
    if (node.GetNodeType() != TreeNodeType::Range) {
        throw JSONRangeTreeContainsInvalidNodesError("range tree contains non-tree-range-node");
    }
    Json value;
    value["range"] =
        backend::range::HandRangeStringAccessor(static_cast<const TreeRangeNode&>(node).GetRange())
            .GetUserString();
    value["children"] =
        listOf(node.GetChildren(), [](const auto& child) { return onlyRangesToJson(*child); });
    return value;
}

Json onlyRangesToJson(const Tree& tree) {
    const auto& children = tree.GetRoot().GetChildren();
    if (children.size() != 1) {
        throw JSONRangeTreeContainsInvalidNodesError(
            "range tree rootnode has not exactly one child");
    }
    return onlyRangesToJson(*children.front());
}

std::unique_ptr<TreeRangeNode> parseRange(const Json& value) {
    RangeTexts texts;
    return parseRange(value, texts);
}

Tree parseOnlyRangesTree(const Json& value) {
    RangeTexts texts;
    return parseOnlyRangesTree(value, texts);
}

Json toJson(const TrainingScenario& scenario) {
    Json value;
    value["identifier"] = scenario.identifier;
    value["position"] = nameOf(scenario.position);
    value["previousActions"] = playerActionsToJson(scenario.previousActions);
    value["reactionRangeTree"] = onlyRangesToJson(scenario.reactionRangeTree);
    value["rangeToTrain"] = onlyRangesToJson(scenario.rangeToTrain);
    value["actionForReactionRangeIndex"] = listOf(
        scenario.actionForReactionRangeIndex, [](Action action) { return Json(nameOf(action)); });
    return value;
}

TrainingScenario parseTrainingScenario(const Json& value) {
    RangeTexts texts;
    return parseTrainingScenario(value, texts);
}

Json toJson(const TrainingSet& set) {
    Json value;
    value["identifier"] = set.identifier;
    value["label"] = set.label;
    value["trainingScenarios"] = listOf(
        set.trainingScenarios, [](const TrainingScenario& scenario) { return toJson(scenario); });
    return value;
}

TrainingSet parseTrainingSet(const Json& value) {
    RangeTexts texts;
    return parseTrainingSet(value, texts);
}

std::vector<TrainingSet> readTrainingSets(const std::string& text, TrainerText source,
                                          TrainerRangeChanges* changes) {
    const bool imported = source == TrainerText::Imported;
    if (imported) {
        if (const auto problem = trainingSetsLimitProblem(text))
            throw JSONFileContainsInvalidValues(*problem);
    } else if (countTrainerText(text, kMaxStoredTrainerRanges).groups > kMaxWeightGroups) {
        // The user's own store as well: its ranges would take gigabytes and minutes.
        throw JSONFileContainsInvalidValues(kTooManyWeightGroupsMessage);
    }
    // The scenarios of each set, read while the text is parsed; the rest of the value is small.
    std::vector<std::list<TrainingScenario>> scenarios;
    RangeTexts texts;
    texts.log.changes = changes;
    Json value;
    StreamedLists handler(
        value, Shape::SetList, "trainingScenarios",
        [&](std::size_t set) {
            if (scenarios.size() <= set) scenarios.resize(set + 1);
            scenarios[set].clear();
            // A repeated key: the scenarios read before are not kept, nor what was told of them.
            if (changes != nullptr) {
                auto& told = changes->told;
                told.erase(std::remove_if(told.begin(), told.end(),
                                          [set](const auto& c) { return c.set == set; }),
                           told.end());
            }
        },
        [&](std::size_t set, Json& element) {
            texts.log.set = set;
            texts.log.scenario = scenarios[set].size();
            scenarios[set].push_back(parseTrainingScenario(element, texts));
        },
        imported);
    parseStreamed(text, handler);
    std::vector<TrainingSet> sets;
    forEachElement(value, [&](const Json& element) {
        // The list was emptied while it was read; its own type is still checked.
        TrainingSet set = parseTrainingSet(element);
        const std::size_t index = sets.size();
        if (index < scenarios.size()) set.trainingScenarios = std::move(scenarios[index]);
        sets.push_back(std::move(set));
    });
    return sets;
}

Json toJson(const std::vector<TrainingSet>& sets) {
    return setsToJson(sets);
}

Json toJson(const std::vector<std::unique_ptr<TrainingSet>>& sets) {
    return setsToJson(sets);
}

std::vector<TrainingSet> parseTrainingSets(const Json& value) {
    std::vector<TrainingSet> sets;
    RangeTexts texts;
    forEachElement(value,
                   [&](const Json& element) { sets.push_back(parseTrainingSet(element, texts)); });
    return sets;
}

Json toJson(const TrainingItem& item) {
    Json value;
    value["dealtHand"] = item.dealtHand;
    value["position"] = nameOf(item.position);
    value["previousActions"] = playerActionsToJson(item.previousActions);
    value["successful"] = item.successful;
    if (!item.trainingScenario.empty()) value["trainingScenario"] = item.trainingScenario;
    return value;
}

TrainingItem parseTrainingItem(const Json& value) {
    TrainingItem item;
    item.dealtHand = stringOf(value, "dealtHand");
    // The reports index the 1326 hands by it.
    if (!isDealtHand(item.dealtHand))
        throw JSONFileContainsInvalidValues("invalid dealt hand value");
    item.position = seatOf(value, "position", "invalid position value");
    item.previousActions = parsePlayerActions(member(value, "previousActions"));
    // Written without the key when the identifier is empty.
    if (value.contains("trainingScenario"))
        item.trainingScenario = stringOf(value, "trainingScenario");
    item.successful = member(value, "successful").get<bool>();
    return item;
}

Json toJson(const TrainingSession& session) {
    Json value;
    value["dateTime"] = session.dateTime;
    value["trainingItems"] =
        listOf(session.trainingItems, [](const TrainingItem& item) { return toJson(item); });
    if (!session.trainingSet.empty()) value["trainingSet"] = session.trainingSet;
    return value;
}

TrainingSession parseTrainingSession(const Json& value,
                                     const std::vector<std::unique_ptr<TrainingSet>>&) {
    TrainingSession session;
    session.dateTime = stringOf(value, "dateTime");
    if (value.contains("trainingSet")) session.trainingSet = stringOf(value, "trainingSet");
    forEachElement(member(value, "trainingItems"), [&](const Json& element) {
        session.trainingItems.push_back(parseTrainingItem(element));
    });
    return session;
}

Json toJson(const std::vector<std::unique_ptr<TrainingSession>>& sessions) {
    return listOf(sessions, [](const auto& session) { return toJson(*session); });
}

std::vector<std::unique_ptr<TrainingSession>> parseTrainingSessions(
    const Json& value, const std::vector<std::unique_ptr<TrainingSet>>& loadedSets) {
    std::vector<std::unique_ptr<TrainingSession>> sessions;
    forEachElement(value, [&](const Json& element) {
        sessions.push_back(
            std::make_unique<TrainingSession>(parseTrainingSession(element, loadedSets)));
    });
    return sessions;
}

std::vector<std::unique_ptr<TrainingSession>> readTrainingSessions(
    const std::string& text, const std::vector<std::unique_ptr<TrainingSet>>& loadedSets) {
    // The items of each session, read while the text is parsed.
    std::vector<std::vector<TrainingItem>> items;
    Json value;
    StreamedLists handler(
        value, Shape::SessionList, "trainingItems",
        [&](std::size_t session) {
            if (items.size() <= session) items.resize(session + 1);
            items[session].clear();
        },
        [&](std::size_t session, Json& element) {
            items[session].push_back(parseTrainingItem(element));
        });
    parseStreamed(text, handler);
    std::vector<std::unique_ptr<TrainingSession>> sessions;
    forEachElement(value, [&](const Json& element) {
        auto session = std::make_unique<TrainingSession>(parseTrainingSession(element, loadedSets));
        const std::size_t index = sessions.size();
        if (index < items.size()) session->trainingItems = std::move(items[index]);
        sessions.push_back(std::move(session));
    });
    return sessions;
}

std::string unionOfTrainingSessions(const std::string& first, const std::string& second) {
    const auto read = [](const std::string& text) {
        return text.empty() ? std::vector<std::unique_ptr<TrainingSession>>()
                            : readTrainingSessions(text, {});
    };
    std::vector<TrainingSession> sessions;
    // How many sessions of first each text stands for, not yet matched by one of second.
    std::unordered_map<std::string, std::size_t> unmatched;
    for (auto& session : read(first)) {
        ++unmatched[dumpTrainerJson(toJson(*session))];
        sessions.push_back(std::move(*session));
    }
    for (auto& session : read(second)) {
        const auto found = unmatched.find(dumpTrainerJson(toJson(*session)));
        if (found != unmatched.end() && found->second > 0) {
            --found->second;
            continue;
        }
        sessions.push_back(std::move(*session));
    }
    return writeTrainingSessions(sessions);
}

namespace {

// The text the JSON library gives for a string: plain ASCII without quotes, backslashes or
// control characters as it is; anything else through the library (its escapes, its UTF-8 check).
void appendString(std::string& text, const std::string& value) {
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') {
            text += dumpTrainerJson(Json(value));
            return;
        }
    }
    text += '"';
    text += value;
    text += '"';
}

void appendActions(std::string& text, const std::vector<PlayerAction>& actions) {
    if (actions.empty()) {
        text += "null";
        return;
    }
    text += '[';
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (i > 0) text += ',';
        text += R"({"action":)";
        appendString(text, nameOf(actions[i].action));
        text += R"(,"position":)";
        appendString(text, nameOf(actions[i].position));
        text += R"(,"size":)";
        text += dumpTrainerJson(Json(actions[i].size));
        text += '}';
    }
    text += ']';
}

void appendSession(std::string& text, const TrainingSession& session) {
    text += R"({"dateTime":)";
    appendString(text, session.dateTime);
    text += R"(,"trainingItems":)";
    if (session.trainingItems.empty()) {
        text += "null";
    } else {
        text += '[';
        bool first = true;
        for (const TrainingItem& item : session.trainingItems) {
            if (!first) text += ',';
            first = false;
            text += R"({"dealtHand":)";
            appendString(text, item.dealtHand);
            text += R"(,"position":)";
            appendString(text, nameOf(item.position));
            text += R"(,"previousActions":)";
            appendActions(text, item.previousActions);
            text += item.successful ? R"(,"successful":true)" : R"(,"successful":false)";
            if (!item.trainingScenario.empty()) {
                text += R"(,"trainingScenario":)";
                appendString(text, item.trainingScenario);
            }
            text += '}';
        }
        text += ']';
    }
    if (!session.trainingSet.empty()) {
        text += R"(,"trainingSet":)";
        appendString(text, session.trainingSet);
    }
    text += '}';
}

}  // namespace

std::string writeTrainingSessions(const std::vector<TrainingSession>& sessions) {
    if (sessions.empty()) return "null";
    // Written straight from the records, in the keys' order; the same text as
    // dumpTrainerJson(toJson(...)) of the list.
    std::string text = "[";
    for (const TrainingSession& session : sessions) {
        if (text.size() > 1) text += ',';
        appendSession(text, session);
    }
    text += ']';
    return text;
}

}  // namespace backend::serialization
