#pragma once

// The three range buttons: Clear, Add remainder and Inverse. Each changes the node's range
// itself and then signals rangeChanged; without a node nothing happens.

#include <QObject>

namespace backend::range {
class TreeRangeNode;
}

namespace ui {

class HandRangeManipulationFunctionModel : public QObject {
    Q_OBJECT

public:
    explicit HandRangeManipulationFunctionModel(backend::range::TreeRangeNode* node,
                                                QObject* parent = nullptr);

    void SetRangeNode(backend::range::TreeRangeNode* node) { this->node = node; }
    backend::range::TreeRangeNode* GetRangeNode() const { return node; }

public slots:
    void Clear();
    // Unheld combinations come in at 100 %, those at 100 % leave, weight w becomes 100 % - w.
    void Inverse();
    // Adds what the parent range holds beyond the node's range siblings. Nothing happens (and
    // nothing is signalled) for a top-level node, a parent that is neither a range nor an
    // internal reference, or a reference whose target is gone.
    void AddRemainder();

signals:
    void rangeChanged();

private:
    backend::range::TreeRangeNode* node = nullptr;
};

}  // namespace ui
