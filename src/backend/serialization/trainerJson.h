#pragma once

// The JSON form of the range trainer's training sets and sessions, as kept in the settings and in
// the exported file of training sets.
//
// Keys come out in ascending byte order (the JSON library's objects are ordered), enumerations as
// their names, empty lists as null, a range tree as its root's only child with "range" (the
// weighted user range text) and "children". Text is produced with dumpTrainerJson: compact,
// UTF-8 not escaped.
//
// Readers read a whole value or throw: JSONFileContainsInvalidValues for a value outside the
// format ("invalid position value", "invalid action value", "invalid scenario hero position
// value", "invalid scenario action value", "invalid dealt hand value", "range tree too deep",
// "too many overlapping ranges", kTooManyTrainerRangesMessage, "too many ANY seats",
// kNameTooLongMessage for a set label longer than kMaxNameLength,
// "missing key: <key>", kFileTooLargeMessage and kTooManyTrainerValuesMessage); the JSON library's
// own exceptions (derived from nlohmann::json::exception) for malformed text and wrong JSON types.
// Nothing is kept of a value that fails. The streaming readers (readTrainingSets,
// readTrainingSessions) do not build values under keys the format does not have, and refuse a value
// of the wrong type, a record without a required key and more than kMaxTrainerRanges ranges as soon
// as they meet it.

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/rangeTrainer/trainingScenario.h"
#include "backend/serialization/importLimits.h"
#include "backend/serialization/jsonExceptions.h"
#include "backend/serialization/nameLimit.h"

namespace backend::serialization {

using Json = nlohmann::json;

// Deepest range node accepted by the reader (the node written for a tree is level 1).
inline constexpr int kMaxTrainerRangeDepth = 16;
// Most children of one range node whose ranges together exceed the node's range ("too many
// overlapping ranges" beyond): the tree rules share such ranges out sibling by sibling, at a cost
// growing with the square of their number. Trees written by the application never overlap so,
// and any number of ranges that fit their parent is read.
inline constexpr int kMaxOverlappingTrainerRanges = 16;
// Most range nodes one text may bring ("too many ranges" beyond, before the rest is built): each
// holds a table of every hand class, many times the text that gives it.
inline constexpr int kMaxTrainerRanges = 20000;
inline constexpr const char* kTooManyTrainerRangesMessage = "too many ranges (more than 20,000)";
// Most range nodes the user's own store may bring (TrainerText::OwnStore): the sets grow only
// within kMaxTrainerRanges, but an older version let them grow beyond for as long as it ran (its
// next start refused them); such a store is read up to half as many again.
inline constexpr int kMaxStoredTrainerRanges = kMaxTrainerRanges + kMaxTrainerRanges / 2;
inline constexpr const char* kTooManyStoredTrainerRangesMessage =
    "too many ranges (more than 30,000)";
// Most values (objects, lists, texts, numbers) an imported text may hold: the files of sets the
// application writes hold a few per range, and parsing takes far longer per value than reading
// the text.
inline constexpr std::size_t kMaxTrainerValues = 2000000;
inline constexpr const char* kTooManyTrainerValuesMessage = "too many values (more than 2,000,000)";

// Compact text, UTF-8 not escaped.
std::string dumpTrainerJson(const Json& value);
// Parses text (no comments); the library's parse error for anything else.
Json parseTrainerJson(const std::string& text);

Json toJson(const backend::rangeTrainer::PlayerAction& action);
backend::rangeTrainer::PlayerAction parsePlayerAction(const Json& value);

// Throws JSONRangeTreeContainsInvalidNodesError for a node that is not a range node anywhere in
// the subtree, and for a tree whose root has not exactly one child.
Json onlyRangesToJson(const backend::range::TreeNode& node);
Json onlyRangesToJson(const backend::range::Tree& tree);
std::unique_ptr<backend::range::TreeRangeNode> parseRange(const Json& value);
backend::range::Tree parseOnlyRangesTree(const Json& value);

Json toJson(const backend::rangeTrainer::TrainingScenario& scenario);
backend::rangeTrainer::TrainingScenario parseTrainingScenario(const Json& value);

Json toJson(const backend::rangeTrainer::TrainingSet& set);
backend::rangeTrainer::TrainingSet parseTrainingSet(const Json& value);
Json toJson(const std::vector<backend::rangeTrainer::TrainingSet>& sets);
Json toJson(const std::vector<std::unique_ptr<backend::rangeTrainer::TrainingSet>>& sets);
// Null gives no sets; a value that is neither an array nor null is a type error.
std::vector<backend::rangeTrainer::TrainingSet> parseTrainingSets(const Json& value);
// Why readTrainingSets would refuse an imported text before parsing it: longer than
// kMaxImportFileBytes (kFileTooLargeMessage), more than kMaxTrainerValues values
// (kTooManyTrainerValuesMessage), more than kMaxTrainerRanges ranges
// (kTooManyTrainerRangesMessage) or ranges of more than kMaxWeightGroups weight groups
// (kTooManyWeightGroupsMessage, importLimits.h); nothing when the text is within these limits. The
// one check of them: the reader makes it, and so does every place where the sets grow or are
// written to a file, so that the application never writes sets that its own import refuses.
std::optional<std::string> trainingSetsLimitProblem(const std::string& text);

// Where a text of sets comes from. An imported file is held to trainingSetsLimitProblem. The
// user's own store is written by the application alone, which lets the sets grow only within
// those limits; a store beyond them (kept by an older version, which did not limit its writes) is
// still the user's work: it is read whatever its size and up to kMaxStoredTrainerRanges ranges,
// but within kMaxWeightGroups as any text (beyond, its ranges would take gigabytes and minutes:
// it is refused with kTooManyWeightGroupsMessage before anything is built, for its owner to keep).
enum class TrainerText { Imported, OwnStore };

// A change the tree rules made to a range of a scenario's reaction tree as it was read: a range
// gives up the hands that a range beside it holds as well (an exclusive range lowers its
// siblings), and keeps none of its parent's hands above the parent's weight. Reaction ranges
// that hold the same hand, or hands outside the parent range, are read so.
struct TrainerRangeChange {
    // The set among the sets read and the scenario among its scenarios (from 0).
    std::size_t set = 0;
    std::size_t scenario = 0;
    // The range's place below the tree's top range: {0} is the first reaction range.
    std::vector<std::size_t> path;
    // User range texts: the parent range, the range as the file gives it and as it is kept, and
    // of the range given, the hands given up for a range beside it and those beyond the parent.
    std::string parent;
    std::string read;
    std::string kept;
    std::string shared;
    std::string outside;
    // The ranges beside it that hold the hands given up (their index among the parent's
    // children, from 0), each with those of the hands it holds, as user range text.
    std::vector<std::pair<std::size_t, std::string>> sharedWith;
};
// Changes told one by one; the rest are counted.
inline constexpr std::size_t kToldTrainerRangeChanges = 5;
struct TrainerRangeChanges {
    std::vector<TrainerRangeChange> told;
    std::size_t untold = 0;
};

// parseTrainerJson and parseTrainingSets in one, without ever holding the value of the whole
// text: each scenario is read as soon as its text has been parsed. An imported text beyond the
// limits of trainingSetsLimitProblem is refused (JSONFileContainsInvalidValues with its message)
// before it is parsed, or, for the ranges, as soon as the range beyond the limit is met. With
// changes, the changes the tree rules made to the reaction ranges are added there (the first
// kToldTrainerRangeChanges, the rest counted).
std::vector<backend::rangeTrainer::TrainingSet> readTrainingSets(
    const std::string& text, TrainerText source = TrainerText::Imported,
    TrainerRangeChanges* changes = nullptr);

Json toJson(const backend::rangeTrainer::TrainingItem& item);
backend::rangeTrainer::TrainingItem parseTrainingItem(const Json& value);

Json toJson(const backend::rangeTrainer::TrainingSession& session);
// A session keeps its set identifier and items whatever sets are loaded (a set removed or
// replaced since must not cost the user the session's record); the loaded sets are not consulted.
backend::rangeTrainer::TrainingSession parseTrainingSession(
    const Json& value,
    const std::vector<std::unique_ptr<backend::rangeTrainer::TrainingSet>>& loadedSets);
Json toJson(const std::vector<std::unique_ptr<backend::rangeTrainer::TrainingSession>>& sessions);
std::vector<std::unique_ptr<backend::rangeTrainer::TrainingSession>> parseTrainingSessions(
    const Json& value,
    const std::vector<std::unique_ptr<backend::rangeTrainer::TrainingSet>>& loadedSets);
// parseTrainerJson and parseTrainingSessions in one, each item read as soon as its text has
// been parsed. The user's own record: no size limit.
std::vector<std::unique_ptr<backend::rangeTrainer::TrainingSession>> readTrainingSessions(
    const std::string& text,
    const std::vector<std::unique_ptr<backend::rangeTrainer::TrainingSet>>& loadedSets);
// The text of dumpTrainerJson(toJson(sessions)), written one session at a time.
std::string writeTrainingSessions(
    const std::vector<backend::rangeTrainer::TrainingSession>& sessions);
// The sessions of two stored lists in one, as writeTrainingSessions writes them: those of first
// in their order, then those of second that first lacks. A session of second equal in every field
// to one of first is that session (each of first stands for one of second). An empty text is an
// empty list. Throws as readTrainingSessions does.
std::string unionOfTrainingSessions(const std::string& first, const std::string& second);

}  // namespace backend::serialization
