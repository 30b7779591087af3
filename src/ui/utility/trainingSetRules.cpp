#include "ui/utility/trainingSetRules.h"

#include <QUuid>
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_set>

#include "backend/range/handRange.h"
#include "ui/utility/textBounds.h"
#include "ui/utility/trainingDisplayHelpers.h"
#include "ui/utility/trainingItemCreator.h"

namespace ui::trainingSetRules {

using backend::range::TreeNodeType;
using backend::range::TreeRangeNode;
using backend::rangeTrainer::Action;
using backend::rangeTrainer::TrainingScenario;
using backend::rangeTrainer::TrainingSet;

namespace {

// The reaction ranges and actions the editor shows.
constexpr std::size_t kReactions = 3;
// Sentences of changes told one by one; the rest are counted.
constexpr int kToldChanges = 5;
// Characters of a set's label quoted in a sentence.
constexpr int kQuotedLabel = 60;

QString text(const char* source, int n = -1) {
    return QCoreApplication::translate("ui::trainingSetRules", source, nullptr, n);
}

// Every sentence fills its places in one pass (QString::arg with several texts), so that a "%1"
// in a set's label stays as typed.
QString number(std::size_t value) {
    return QString::number(value);
}

QString quotedLabel(const TrainingSet& set) {
    return QStringLiteral("\u201c%1\u201d")
        .arg(textBounds::excerpt(QString::fromStdString(set.label), kQuotedLabel));
}

// "Set "Opening", scenario 2 ("Train UTG first-in")".
QString scenarioName(const TrainingSet& set, std::size_t index, const TrainingScenario& scenario) {
    return text("Set %1, scenario %2 (\u201c%3\u201d)")
        .arg(quotedLabel(set), number(index + 1),
             trainingDisplayHelpers::getScenarioTitle(scenario));
}

// The name of a scenario in a sentence, made only for a sentence.
using Name = std::function<QString()>;

[[noreturn]] void refuse(const QString& sentence) {
    throw Refused(sentence.toStdString());
}

QString actionNames(const std::vector<Action>& actions) {
    QStringList names;
    for (const Action action : actions) names << QString::fromStdString(nameOf(action));
    return names.join(QStringLiteral(", "));
}

// The parent range of the reaction tree (the reader always gives one).
TreeRangeNode* parentRange(TrainingScenario& scenario) {
    const auto& roots = scenario.reactionRangeTree.GetRoot().GetChildren();
    if (roots.size() != 1 || roots.front()->GetNodeType() != TreeNodeType::Range) return nullptr;
    return static_cast<TreeRangeNode*>(roots.front().get());
}

bool holdsHands(const backend::range::TreeNode& node) {
    return node.GetNodeType() != TreeNodeType::Range ||
           !static_cast<const TreeRangeNode&>(node).GetRange().IsEmpty();
}

// What the scenario's reaction ranges and actions become, checked before anything changes.
struct ReactionPlan {
    std::size_t ranges = 0;
    std::vector<Action> actions;
};

// Three reaction ranges with an action each: ranges and actions without hands are added or left
// out; a refusal for hands that would lose their action.
ReactionPlan planReactions(TrainingScenario& scenario, const Name& name) {
    TreeRangeNode* parent = parentRange(scenario);
    if (parent == nullptr) refuse(text("%1: no reaction ranges the trainer can read.").arg(name()));
    const auto& ranges = parent->GetChildren();
    const std::vector<Action>& actions = scenario.actionForReactionRangeIndex;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (ranges[i]->GetNodeType() != TreeNodeType::Range) {
            refuse(text("%1: a reaction range the trainer cannot read.").arg(name()));
        }
        if (!holdsHands(*ranges[i])) continue;
        if (i >= kReactions) {
            refuse(text("%1: reaction range %2 holds hands, but the trainer takes three reaction "
                        "ranges.")
                       .arg(name(), number(i + 1)));
        }
        if (i >= actions.size()) {
            refuse(text("%1: the hands of reaction range %2 have no action to answer (%3 reaction "
                        "ranges for %4 actions).")
                       .arg(name(), number(i + 1), number(ranges.size()), number(actions.size())));
        }
    }
    ReactionPlan plan;
    plan.ranges = ranges.size();
    plan.actions = actions;
    if (plan.actions.size() > kReactions) plan.actions.resize(kReactions);
    // Actions for empty ranges that have none: the usual ones in the editor's order, those not
    // yet listed first.
    for (const Action usual :
         {backend::rangeTrainer::RAISE, backend::rangeTrainer::CALL, backend::rangeTrainer::FOLD}) {
        if (plan.actions.size() < kReactions &&
            std::find(plan.actions.begin(), plan.actions.end(), usual) == plan.actions.end())
            plan.actions.push_back(usual);
    }
    while (plan.actions.size() < kReactions) plan.actions.push_back(backend::rangeTrainer::FOLD);
    return plan;
}

void applyReactions(TrainingScenario& scenario, const ReactionPlan& plan) {
    TreeRangeNode* parent = parentRange(scenario);
    while (parent->GetChildren().size() > kReactions)
        parent->releaseChild(parent->GetChildren().back().get());
    while (parent->GetChildren().size() < kReactions)
        parent->AddChild<TreeRangeNode>("", true, TreeRangeNode::StandardColor);
    scenario.actionForReactionRangeIndex = plan.actions;
}

// The previous actions the editor sets: at most two, each a raise or a call.
void checkPreviousActions(const TrainingScenario& scenario, const Name& name) {
    const auto& actions = scenario.previousActions;
    const bool editable =
        actions.size() <= 2 && std::all_of(actions.begin(), actions.end(), [](const auto& a) {
            return a.action == backend::rangeTrainer::RAISE ||
                   a.action == backend::rangeTrainer::CALL;
        });
    if (!editable) {
        refuse(text("%1: previous actions the trainer does not take (at most two, each a raise "
                    "or a call).")
                   .arg(name()));
    }
}

// Every action whose hands can be dealt is one of the answers the spot offers.
void checkAnswers(const TrainingScenario& scenario, const Name& name) {
    const TreeRangeNode* toTrain = scenario.GetRangeNodeToTrain();
    if (toTrain == nullptr) return;
    std::vector<std::size_t> dealt;
    for (std::size_t i = 0; i < scenario.actionForReactionRangeIndex.size(); ++i) {
        const TreeRangeNode* range = scenario.GetReactionRangeNode(i);
        if (range != nullptr &&
            backend::range::intersecting(range->GetRange(), toTrain->GetRange()))
            dealt.push_back(i);
    }
    if (dealt.empty()) return;
    // A spot that never occurs deals nothing. The answers depend on the kinds of the previous
    // actions alone among the spots that can occur (a hero in the big blind without previous
    // actions never can): those of the scenario are those of its variations.
    if (!trainingItemCreator::somePossibleVariation(scenario)) return;
    std::vector<Action> offered;
    QStringList verbs;
    for (const auto& [action, verb] :
         trainingDisplayHelpers::getActionsAnd3rdPersonVerbs(scenario)) {
        offered.push_back(action);
        verbs << verb;
    }
    for (const std::size_t i : dealt) {
        const Action action = scenario.actionForReactionRangeIndex[i];
        if (std::find(offered.begin(), offered.end(), action) != offered.end()) continue;
        refuse(text("%1: the hands of reaction range %2 are to be answered %3, which the spot "
                    "offers no answer for (its answers: %4).")
                   .arg(name(), number(i + 1), QString::fromStdString(nameOf(action)),
                        verbs.isEmpty() ? text("none") : verbs.join(QStringLiteral(", "))));
    }
}

// Characters of a range text quoted in a sentence.
constexpr int kQuotedRange = 80;

QString quotedRange(const std::string& range) {
    if (range.empty()) return text("no hands");
    return QStringLiteral("\u201c%1\u201d")
        .arg(textBounds::excerpt(QString::fromStdString(range), kQuotedRange));
}

// What the reader's tree rules changed of a reaction range, in a sentence.
QString rangeChangeSentence(const std::vector<std::unique_ptr<TrainingSet>>& sets,
                            const backend::serialization::TrainerRangeChange& change) {
    const TrainingSet& set = *sets.at(change.set);
    const TrainingScenario& scenario =
        *std::next(set.trainingScenarios.begin(), static_cast<long>(change.scenario));
    const auto& actions = scenario.actionForReactionRangeIndex;
    // A range of the tree by its place, with its action when it is a reaction range.
    const auto rangeName = [&actions](const std::vector<std::size_t>& path) {
        QStringList place;
        for (const std::size_t index : path) place << number(index + 1);
        QString name = text("reaction range %1").arg(place.join(QLatin1Char('.')));
        if (path.size() == 1 && path.front() < actions.size())
            name +=
                QStringLiteral(" (%1)").arg(QString::fromStdString(nameOf(actions[path.front()])));
        return name;
    };
    const QString range = rangeName(change.path);
    QString sentence = text("%1: %2 is read as %3 instead of %4:")
                           .arg(scenarioName(set, change.scenario, scenario), range,
                                quotedRange(change.kept), quotedRange(change.read));
    if (!change.shared.empty()) {
        // Each range beside it that holds hands of it, named with those it keeps.
        QStringList holders;
        for (const auto& [index, held] : change.sharedWith) {
            std::vector<std::size_t> path = change.path;
            if (path.empty()) continue;
            path.back() = index;
            QString holder =
                text("%1 also holds %2 and keeps it.").arg(rangeName(path), quotedRange(held));
            holder[0] = holder[0].toUpper();
            holders << holder;
        }
        if (holders.isEmpty()) {
            sentence +=
                QLatin1Char(' ') + text("Another reaction range also holds %1 and keeps it.")
                                       .arg(quotedRange(change.shared));
        } else {
            sentence += QLatin1Char(' ') + holders.join(QLatin1Char(' '));
        }
    }
    if (!change.outside.empty()) {
        sentence +=
            QLatin1Char(' ') + text("%1 is beyond the parent range %2 and was left out.")
                                   .arg(quotedRange(change.outside), quotedRange(change.parent));
    }
    return sentence;
}

// A new identifier for the thing at the place, derived from the place and the old identifier,
// one no other holds.
std::string newIdentifier(const QString& place, const std::string& old,
                          const std::unordered_set<std::string>& taken) {
    static const QUuid space(QStringLiteral("{6b3f0a52-41c7-4e0e-9d1c-2f5a8e7b9c31}"));
    for (int attempt = 0;; ++attempt) {
        const std::string candidate =
            QUuid::createUuidV5(space, place + QLatin1Char('/') + QString::number(attempt) +
                                           QLatin1Char('/') + QString::fromStdString(old))
                .toString()
                .toStdString();
        if (taken.count(candidate) == 0) return candidate;
    }
}

}  // namespace

QStringList admit(std::vector<std::unique_ptr<TrainingSet>>& sets,
                  const backend::serialization::TrainerRangeChanges& readChanges) {
    // Checked whole first: a refusal changes nothing.
    std::vector<std::vector<ReactionPlan>> plans(sets.size());
    for (std::size_t s = 0; s < sets.size(); ++s) {
        std::size_t index = 0;
        for (TrainingScenario& scenario : sets[s]->trainingScenarios) {
            const std::size_t at = index++;
            const Name name = [&] { return scenarioName(*sets[s], at, scenario); };
            checkPreviousActions(scenario, name);
            plans[s].push_back(planReactions(scenario, name));
        }
    }
    // The answers are checked on the shape the scenario is read into.
    QStringList changes;
    int untold = 0;
    // Each sentence is made only when it is told.
    const auto tell = [&](const std::function<QString()>& change) {
        if (changes.size() < kToldChanges) {
            changes << change();
        } else {
            ++untold;
        }
    };
    // What the reader changed first, named by the scenario as read.
    for (const auto& change : readChanges.told)
        tell([&] { return rangeChangeSentence(sets, change); });
    untold += static_cast<int>(readChanges.untold);
    for (std::size_t s = 0; s < sets.size(); ++s) {
        std::size_t index = 0;
        for (TrainingScenario& scenario : sets[s]->trainingScenarios) {
            const ReactionPlan& plan = plans[s][index];
            const std::size_t at = index++;
            const Name name = [&] { return scenarioName(*sets[s], at, scenario); };
            if (plan.ranges == kReactions && plan.actions == scenario.actionForReactionRangeIndex) {
                checkAnswers(scenario, name);
                continue;
            }
            TrainingScenario shaped = scenario;
            const std::size_t actions = scenario.actionForReactionRangeIndex.size();
            applyReactions(shaped, plan);
            checkAnswers(shaped, name);
            tell([&] {
                return text(
                           "%1: %2 reaction range(s) and %3 action(s), read as three reaction "
                           "ranges answered %4 (the ranges and actions added or left out hold no "
                           "hands).")
                    .arg(name(), number(plan.ranges), number(actions), actionNames(plan.actions));
            });
        }
    }
    // Nothing refused: the shapes are taken, then the identifiers made unique.
    for (std::size_t s = 0; s < sets.size(); ++s) {
        std::size_t index = 0;
        for (TrainingScenario& scenario : sets[s]->trainingScenarios) {
            const ReactionPlan& plan = plans[s][index++];
            if (plan.ranges != kReactions || plan.actions != scenario.actionForReactionRangeIndex)
                applyReactions(scenario, plan);
        }
    }
    std::unordered_set<std::string> setIdentifiers;
    std::unordered_set<std::string> scenarioIdentifiers;
    std::vector<std::size_t> renamedSets;
    std::vector<std::pair<TrainingScenario*, QString>> renamedScenarios;
    for (std::size_t s = 0; s < sets.size(); ++s) {
        TrainingSet& set = *sets[s];
        if (!setIdentifiers.insert(set.identifier).second) renamedSets.push_back(s);
        std::size_t index = 0;
        for (TrainingScenario& scenario : set.trainingScenarios) {
            if (!scenarioIdentifiers.insert(scenario.identifier).second) {
                renamedScenarios.emplace_back(&scenario,
                                              QStringLiteral("%1/%2").arg(s + 1).arg(index + 1));
                tell([&] {
                    return text("%1: the identifier of an earlier scenario, replaced by a new one.")
                        .arg(scenarioName(set, index, scenario));
                });
            }
            ++index;
        }
    }
    // New identifiers once all old ones are known, so that none is taken twice.
    for (const std::size_t s : renamedSets) {
        std::string& identifier = sets[s]->identifier;
        identifier = newIdentifier(QString::number(s + 1), identifier, setIdentifiers);
        setIdentifiers.insert(identifier);
        tell([&] {
            return text("Set %1: the identifier of an earlier set, replaced by a new one.")
                .arg(quotedLabel(*sets[s]));
        });
    }
    for (auto& [scenario, place] : renamedScenarios) {
        scenario->identifier = newIdentifier(place, scenario->identifier, scenarioIdentifiers);
        scenarioIdentifiers.insert(scenario->identifier);
    }
    if (untold > 0) changes << text("%n further change(s).", untold);
    return changes;
}

QString mendedText(const QStringList& changes) {
    if (changes.isEmpty()) return QString();
    return text(
               "The training sets were read with changes, so that the trainer can show and "
               "train them:") +
           QLatin1Char('\n') + changes.join(QLatin1Char('\n'));
}

QString nothingToDeal(const TrainingSet& set) {
    for (const TrainingScenario& scenario : set.trainingScenarios) {
        if (trainingItemCreator::canDeal(scenario)) return QString();
    }
    if (set.trainingScenarios.empty()) {
        return text(
                   "The training set %1 has no scenarios yet. Add scenarios with \u201cEdit\u201d "
                   "first.")
            .arg(quotedLabel(set));
    }
    return text(
               "Nothing of the training set %1 can be dealt: none of its scenarios can occur at "
               "the table with a hand of its range to train in one of its reaction ranges. Fill "
               "the ranges or change the spots with \u201cEdit\u201d first.")
        .arg(quotedLabel(set));
}

}  // namespace ui::trainingSetRules
