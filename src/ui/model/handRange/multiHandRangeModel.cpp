/*
 * Builds one controller per range node and wires the controllers together so that they can be
 * edited side by side. Undo, redo and change signals from each controller are passed on as this
 * model's own signals. Text and button edits go sideways instead, from the edited controller's
 * sub-models to the other controllers. The accessors look controllers up by position, which
 * matches the order of the nodes given to the constructor.
 */
#include "ui/model/handRange/multiHandRangeModel.h"

#include "ui/model/handRange/handRangeManipulationFunctionModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTextModel.h"

namespace ui {

MultiHandRangeModel::MultiHandRangeModel(std::vector<backend::range::TreeRangeNode*> rangeNodes,
                                         QObject* parent)
    : QObject(parent), nodes(std::move(rangeNodes)) {
    // Each node is dereferenced here, so the list must not hold null pointers.
    for (backend::range::TreeRangeNode* node : nodes) {
        auto* controller = new HandRangeModelController(*node, this);
        connect(controller, &HandRangeModelController::undoTriggered, this,
                &MultiHandRangeModel::undoTriggered);
        connect(controller, &HandRangeModelController::redoTriggered, this,
                &MultiHandRangeModel::redoTriggered);
        connect(controller, &HandRangeModelController::rangeChanged, this,
                [this]() { emit rangeChanged(); });
        controllers.push_back(controller);
    }
    // This needs a second pass because a connection can only be made once both controllers exist.
    // Three nodes give six ordered pairs, and so twelve connections.
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        for (std::size_t j = 0; j < controllers.size(); ++j) {
            // A controller is not wired to its own edits here, only to those of its siblings.
            if (i == j) continue;
            connect(controllers[i]->GetTextModel(), &HandRangeTextModel::textChanged,
                    controllers[j], &HandRangeModelController::UpdateHandRangeModels);
            connect(controllers[i]->GetHandRangeManipulationFunctionModel(),
                    &HandRangeManipulationFunctionModel::rangeChanged, controllers[j],
                    &HandRangeModelController::UpdateHandRangeModels);
        }
    }
}

MultiHandRangeModel::~MultiHandRangeModel() = default;

std::optional<HandRangeModelController*> MultiHandRangeModel::GetHandRangeModelController(
    unsigned long i) const {
    if (i >= controllers.size()) return std::nullopt;
    return controllers[i];
}

std::optional<HandRangeTextModel*> MultiHandRangeModel::GetTextModel(unsigned long i) const {
    if (i >= controllers.size()) return std::nullopt;
    return controllers[i]->GetTextModel();
}

std::optional<HandRangeManipulationFunctionModel*> MultiHandRangeModel::GetManipulationModel(
    unsigned long i) const {
    if (i >= controllers.size()) return std::nullopt;
    return controllers[i]->GetHandRangeManipulationFunctionModel();
}

}  // namespace ui
