#include "backend/serialization/trainerJson.h"

#include <cstring>
#include <utility>

#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"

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

std::string stringOf(const Json& object, const char* key) {
    return member(object, key).get<std::string>();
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
    forEachElement(list, [&](const Json& element) { actions.push_back(parsePlayerAction(element)); });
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

std::unique_ptr<TreeRangeNode> parseRangeAtDepth(const Json& value, int depth) {
    // Reading recurses once per level.
    if (depth > kMaxTrainerRangeDepth) throw JSONFileContainsInvalidValues("range tree too deep");
    auto node = std::make_unique<TreeRangeNode>("", true, TreeRangeNode::StandardColor);
    backend::range::HandRangeStringManipulator(node->GetRange())
        .SetRangeByUserString(stringOf(value, "range"));
    forEachElement(member(value, "children"), [&](const Json& child) {
        node->AddChildNode(parseRangeAtDepth(child, depth + 1));
    });
    return node;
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
    return Json::parse(text, nullptr, true, false);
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
    value["children"] = listOf(node.GetChildren(),
                               [](const auto& child) { return onlyRangesToJson(*child); });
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
    return parseRangeAtDepth(value, 1);
}

Tree parseOnlyRangesTree(const Json& value) {
    Tree tree;
    tree.GetRoot().AddChildNode(parseRange(value));
    return tree;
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
    TrainingScenario scenario;
    scenario.identifier = stringOf(value, "identifier");
    scenario.position = seatOf(value, "position", "invalid scenario hero position value");
    scenario.previousActions = parsePlayerActions(member(value, "previousActions"));
    // Each ANY multiplies the variations by six.
    if (scenario.AnySeatCount() > kMaxAnySeats) {
        throw JSONFileContainsInvalidValues("too many ANY seats");
    }
    scenario.reactionRangeTree = parseOnlyRangesTree(member(value, "reactionRangeTree"));
    if (value.contains("rangeToTrain")) {
        scenario.ReplaceRangeToTrain(parseRange(value.at("rangeToTrain"))->GetRange());
    }
    scenario.actionForReactionRangeIndex.clear();
    forEachElement(member(value, "actionForReactionRangeIndex"), [&](const Json& element) {
        scenario.actionForReactionRangeIndex.push_back(
            actionOf(element, "invalid scenario action value"));
    });
    return scenario;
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
    TrainingSet set;
    set.label = stringOf(value, "label");
    set.identifier = stringOf(value, "identifier");
    forEachElement(member(value, "trainingScenarios"), [&](const Json& element) {
        set.trainingScenarios.push_back(parseTrainingScenario(element));
    });
    return set;
}

Json toJson(const std::vector<TrainingSet>& sets) {
    return setsToJson(sets);
}

Json toJson(const std::vector<std::unique_ptr<TrainingSet>>& sets) {
    return setsToJson(sets);
}

std::vector<TrainingSet> parseTrainingSets(const Json& value) {
    std::vector<TrainingSet> sets;
    forEachElement(value, [&](const Json& element) { sets.push_back(parseTrainingSet(element)); });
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
    if (!isDealtHand(item.dealtHand)) throw JSONFileContainsInvalidValues("invalid dealt hand value");
    item.position = seatOf(value, "position", "invalid position value");
    item.previousActions = parsePlayerActions(member(value, "previousActions"));
    // Written without the key when the identifier is empty.
    if (value.contains("trainingScenario")) item.trainingScenario = stringOf(value, "trainingScenario");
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

}  // namespace backend::serialization
