#pragma once

// The three range buttons: Clear, Add remainder and Inverse. Each changes the node's range
// itself and then signals rangeChanged; without a node nothing happens.

#include <QObject>
#include <functional>

namespace backend::range {
class HandRange;
class TreeRangeNode;
}  // namespace backend::range

namespace ui {

class HandRangeManipulationFunctionModel : public QObject {
    Q_OBJECT

public:
    explicit HandRangeManipulationFunctionModel(backend::range::TreeRangeNode* node,
                                                QObject* parent = nullptr);

    void SetRangeNode(backend::range::TreeRangeNode* node) { this->node = node; }
    backend::range::TreeRangeNode* GetRangeNode() const { return node; }
    // Asked with the range as Inverse or AddRemainder would leave it, before the range changes;
    // false refuses the change and nothing is signalled. Null admits every change.
    void SetChangeGuard(std::function<bool(const backend::range::HandRange& changed)> guard) {
        changeGuard = std::move(guard);
    }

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
    // Makes the change on the node's range, tried on a copy first when there is a guard.
    void change(const std::function<void(backend::range::HandRange&)>& edit);

    backend::range::TreeRangeNode* node = nullptr;
    std::function<bool(const backend::range::HandRange& changed)> changeGuard;
};

}  // namespace ui
