#pragma once

// Several ranges of one tree edited side by side, each through its own controller. Siblings of a
// tree with exclusive siblings take combinations from each other, so a text or button edit of
// one range makes every other controller redraw.

#include <QObject>
#include <optional>
#include <vector>

namespace backend::range {
class TreeRangeNode;
}

namespace ui {

class HandRangeManipulationFunctionModel;
class HandRangeModelController;
class HandRangeTextModel;

class MultiHandRangeModel : public QObject {
    Q_OBJECT

public:
    explicit MultiHandRangeModel(std::vector<backend::range::TreeRangeNode*> nodes,
                                 QObject* parent = nullptr);
    ~MultiHandRangeModel() override;

    // Empty when i is not below the number of nodes.
    std::optional<HandRangeModelController*> GetHandRangeModelController(unsigned long i) const;
    std::optional<HandRangeTextModel*> GetTextModel(unsigned long i) const;
    std::optional<HandRangeManipulationFunctionModel*> GetManipulationModel(unsigned long i) const;

signals:
    void rangeChanged();
    void undoTriggered();
    void redoTriggered();

private:
    std::vector<backend::range::TreeRangeNode*> nodes;
    std::vector<HandRangeModelController*> controllers;
};

}  // namespace ui
