#include "ui/model/handRange/handRangeTextModel.h"

#include <QStringList>
#include <QTextBoundaryFinder>
#include <string>
#include <vector>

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

// A typed group of weight 0 % (or a weight the text could not hold) would keep combinations in
// the range that count nowhere and cannot be painted; they are taken out again.
void dropWeightsOutsideFullRange(backend::range::HandRange& range) {
    for (const int weight : range.GetUsedWeights()) {
        if (weight > 0 && weight <= backend::range::HandRange::FULL_WEIGHT_NUMBER) continue;
        range.Clear(weight);
        range.PurgeWeightGroup(weight);
    }
}

// A piece as the tip names it: whole up to kPieceCharacters characters as the user sees them
// (a letter with its combining marks, an emoji of several code points: one character each), else
// its first kPieceCharacters - 1 of them and an ellipsis. Never cut within such a character.
QString namedPiece(const std::string& written) {
    constexpr int kPieceCharacters = 24;
    // A character of more than this many code units is cut as well (marks piled on one letter).
    constexpr int kLookedAt = 1024;
    const QString piece = QString::fromStdString(written);
    const QString head = piece.left(kLookedAt);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    int characters = 0;
    int cutAt = 0;
    int last = 0;
    for (int position = finder.toNextBoundary(); position != -1;
         position = finder.toNextBoundary()) {
        ++characters;
        if (characters > kPieceCharacters) return head.left(cutAt) + QChar(0x2026);
        if (characters == kPieceCharacters - 1) cutAt = position;
        // The end of the head is a boundary of the finder, not necessarily of the piece.
        if (position < head.size()) last = position;
    }
    if (head.size() == piece.size()) return piece;
    return head.left(characters >= kPieceCharacters - 1 ? cutAt : last) + QChar(0x2026);
}

// Each piece named as written, cut when long; the first few of many. Whether the range was read
// without them or, nothing of the text being read, stays as it was.
QString unreadableTip(const std::vector<std::string>& pieces, bool nothingRead) {
    if (pieces.empty()) return QString();
    constexpr std::size_t kNamed = 5;
    QStringList named;
    for (std::size_t i = 0; i < pieces.size() && i < kNamed; ++i)
        named << QStringLiteral("\"%1\"").arg(namedPiece(pieces[i]));
    QString list = named.join(QStringLiteral(", "));
    if (pieces.size() > kNamed) {
        list =
            HandRangeTextModel::tr("%1 and %n more", "", static_cast<int>(pieces.size() - kNamed))
                .arg(list);
    }
    if (nothingRead) {
        return HandRangeTextModel::tr("Could not read %1: the range stays as it was.").arg(list);
    }
    return pieces.size() == 1
               ? HandRangeTextModel::tr("Could not read %1: the range was read without it.")
                     .arg(list)
               : HandRangeTextModel::tr("Could not read %1: the range was read without them.")
                     .arg(list);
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
    lastTextRefused = false;
    nothingRead = false;
    if (range == nullptr) return text;

    const std::string oldText = backend::range::HandRangeStringAccessor(*range).GetUserString();
    std::string input = typed.toStdString();
    // A hand typed at 0 % is left out of the range as well (dropWeightsOutsideFullRange).
    const backend::range::rangeStringOperations::RangeTextReading reading =
        backend::range::rangeStringOperations::readRangeText(input);
    // A text that gives the range no hand but names pieces was a slip: the range stays, as the
    // library keeps it.
    nothingRead = reading.readNothing();
    std::vector<std::string> named = reading.unreadable;
    named.insert(named.end(), reading.zeroWeight.begin(), reading.zeroWeight.end());
    readingProblem = unreadableTip(named, nothingRead);
    if (nothingRead) return text;
    backend::range::rangeStringOperations::validateText(input);
    // The text is read into a copy, and the range then given exactly its groups: the way the
    // guard judges an edit, with what it carries in a tree.
    backend::range::HandRange trial(*range);
    backend::range::HandRangeStringManipulator(trial).SetRangeByUserString(input);
    dropWeightsOutsideFullRange(trial);
    if (changeGuard && !changeGuard(trial)) {
        // Nothing of the text was read into the range: no piece of it was left out either.
        lastTextRefused = true;
        readingProblem.clear();
        return text;
    }
    range->SetGroupsInOneRun(trial);
    dropWeightsOutsideFullRange(*range);
    text = userTextOf(*range);

    // Normalising a weighted text appends an empty full-weight group, so the range's own text
    // typed back comes out different; that is the same text, not a change.
    std::string oldNormalised = oldText;
    backend::range::rangeStringOperations::validateText(oldNormalised);
    if (input != oldText && input != oldNormalised) emit textChanged(QString::fromStdString(input));
    return text;
}

}  // namespace ui
