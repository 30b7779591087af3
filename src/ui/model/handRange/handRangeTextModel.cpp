#include "ui/model/handRange/handRangeTextModel.h"

#include <string>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/rangeStringOperations.h"
#include "backend/range/tree/treeRangeNode.h"

namespace ui {

namespace {

QString userTextOf(const backend::range::HandRange& range) {
    return QString::fromStdString(backend::range::HandRangeStringAccessor(range).GetUserString());
}

}  // namespace

HandRangeTextModel::HandRangeTextModel(backend::range::HandRange* handRange, QObject* parent)
    : QObject(parent), range(handRange) {
    if (range != nullptr) UpdateTextByRange();
}

HandRangeTextModel::HandRangeTextModel(backend::range::TreeRangeNode* rangeNode, QObject* parent)
    : QObject(parent) {
    if (rangeNode != nullptr) {
        node = rangeNode;
        range = &rangeNode->GetRange();
        UpdateTextByRange();
    }
}

void HandRangeTextModel::SetRange(backend::range::HandRange* handRange) {
    node = nullptr;
    range = handRange;
    if (range != nullptr) {
        UpdateTextByRange();
    } else {
        text.clear();
    }
}

void HandRangeTextModel::SetRangeNode(backend::range::TreeRangeNode* rangeNode) {
    node = rangeNode;
    if (rangeNode != nullptr) {
        range = &rangeNode->GetRange();
        UpdateTextByRange();
    } else {
        range = nullptr;
        text.clear();
    }
}

void HandRangeTextModel::UpdateTextByRange() {
    const QString newText = range != nullptr ? userTextOf(*range) : QString();
    if (newText == text) return;
    text = newText;
    emit textChanged(text);
}

QString HandRangeTextModel::SetText(const QString& typed) {
    if (range == nullptr) return text;

    const QString old = userTextOf(*range);
    std::string input = typed.toStdString();
    backend::range::rangeStringOperations::validateText(input);
    backend::range::HandRangeStringManipulator(*range).SetRangeByUserString(input);
    text = userTextOf(*range);
    const QString normalised = QString::fromStdString(input);
    if (normalised != old) emit textChanged(normalised);
    return text;
}

}  // namespace ui
