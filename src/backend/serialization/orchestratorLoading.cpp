// Orchestrator::LoadFromMemento lives with the memento, so that the EV/FE library does not
// depend on the documents.

#include "backend/evFe/orchestrator.h"
#include "backend/serialization/evFeInternalTreeMemento.h"

namespace backend::evFe {

void Orchestrator::LoadFromMemento(const backend::serialization::EvFeInternalTreeMemento& memento) {
    if (memento.GetRootElement() == nullptr) return;
    // The table is written in place below: no worker may read the tree meanwhile.
    StopEvaluation();
    // The new nodes must point at this orchestrator's table, so the table is written in place;
    // its old values come back when the read fails. The new range trees are declared before the
    // new tree, whose nodes point into them, so that the tree goes first.
    const TableProperties previous = tableProperties;
    std::vector<backend::range::Tree> newRangeTrees;
    Tree newTree;
    try {
        memento.Outpour(tableProperties, newTree, newRangeTrees);
    } catch (...) {
        tableProperties = previous;
        throw;
    }
    tree = std::move(newTree);
    rangeTrees = std::move(newRangeTrees);
}

}  // namespace backend::evFe
