// Inert evaluation operations, compiled only while the tree evaluation is not part of the build
// (see CMakeLists.txt): samples are dropped and key figures stay as they are.

#include "backend/evFe/nodes.h"

namespace backend::evFe {

// Only passes the call on to the children and sets nothing in the node itself, so a node without
// children returns at once.
void TreeNode::InitializeEvaluation() {
    for (const auto& child : children) child->InitializeEvaluation();
}

std::pair<MultiEquityEvaluation, std::vector<double>>
TreeNode::getEquityAndEVForMultipleChildren() const {
    // The children are not consulted: the pair is built from the node's own two members as they
    // stand. It is returned by value, so the caller gets copies and cannot change the node through
    // them.
    return {equityEvaluations, expectedValues};
}

// The parameters are unnamed because the empty bodies read none of them; the definitions are still
// needed for calls to these members to link.
void RootNode::EvaluateSample(const std::vector<unsigned long long>&, const unsigned long long&,
                              const unsigned long long&, double, int) {}
void RootNode::UpdateKeyFigures() {}
void PlayerNode::EvaluateSample(const std::vector<unsigned long long>&, const unsigned long long&,
                                const unsigned long long&, double, int) {}
void PlayerNode::UpdateKeyFigures() {}
void ActionNode::EvaluateSample(const std::vector<unsigned long long>&, const unsigned long long&,
                                const unsigned long long&, double, int) {}
void ActionNode::UpdateKeyFigures() {}
void BoardCardNode::EvaluateSample(const std::vector<unsigned long long>&,
                                   const unsigned long long&, const unsigned long long&, double,
                                   int) {}
void BoardCardNode::UpdateKeyFigures() {}
// Does not go on to children as TreeNode's version does, so the call ends at this node.
void EquityEvaluationNode::InitializeEvaluation() {}
void EquityEvaluationNode::EvaluateSample(const std::vector<unsigned long long>&,
                                          const unsigned long long&, const unsigned long long&,
                                          double, int) {}
void EquityEvaluationNode::UpdateKeyFigures() {}

}  // namespace backend::evFe
