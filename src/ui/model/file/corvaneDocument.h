#pragma once

// The analysis document ("cv2"): one state of the whole analysis as XML, root element Corvane2.
// The writer turns a history snapshot into the document's text; the reader parses and checks a
// whole text into plain values without touching any history, so that a caller can apply it all
// or nothing.

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/evFe/tree.h"
#include "backend/range/tree/tree.h"
#include "backend/serialization/mainHistory.h"

namespace ui::corvaneDocument {

inline constexpr int kPlayers = backend::serialization::kHistoryPlayers;

// The EV/FE part read from a document. The tree's nodes point at the table and into the range
// trees, so the object stays where it was made (it is handed out behind a unique pointer).
struct EvFeContent {
    EvFeContent() = default;
    EvFeContent(const EvFeContent&) = delete;
    EvFeContent& operator=(const EvFeContent&) = delete;

    backend::evFe::TableProperties tableProperties;
    std::vector<backend::range::Tree> rangeTrees;
    // Declared after what its nodes point into, so that it goes first.
    backend::evFe::Tree tree;

    std::vector<const backend::range::Tree*> RangeTreePointers() const;
};

// Everything a document holds; an absent part is the new analysis's when the document is opened
// (CorvaneFileModel::LoadFromFile).
struct Content {
    std::optional<std::string> board;
    std::optional<std::string> deadCards;
    std::optional<std::array<std::string, kPlayers>> names;
    // Exactly ten trees, each with the player's range as the root's first child.
    std::optional<std::vector<backend::range::Tree>> playerTrees;
    // Null for a document without an EV/FE tree (no evFe element, or an empty one).
    std::unique_ptr<EvFeContent> evFe;
    // An auto-save's note of the document the analysis belongs to: its path, empty for a new
    // analysis; absent in every other document.
    std::optional<std::string> origin;
};

// One state of the analysis as a document is written from it, with live range trees (those of the
// models as they are, or restored from a history snapshot).
struct State {
    std::string boardText;
    std::string deadcardsText;
    std::array<std::string, kPlayers> playerNames;
    // Null for a player without a tree.
    std::array<const backend::range::Tree*, kPlayers> playerTrees{};
    const backend::serialization::EvFeInternalTreeMemento* evFeMemento = nullptr;
};

// The state of a history snapshot: its stored trees are restored into restored, which the state
// points into.
State stateOf(const backend::serialization::MainHistorySnapshot& snapshot,
              std::vector<backend::range::Tree>& restored);

// The document text of the state: no XML declaration, the XML library's indented layout
// (tabs), UTF-8. Throws ui::exception::FileWriteError "File could not be written." for a snapshot
// that would give a document that does not load again (a player without a range tree, or whose
// tree has no first child; an EV/FE memento whose range trees have none), and "File could not be
// written: " with the reader's message for a document beyond the reader's limits
// (backend::serialization::documentLimitProblem: more ranges or elements than a file may bring).
// With an origin (the auto-save), an element "origin" after evFe names the document the
// analysis belongs to (an origin longer than a path may be is left out).
std::string write(const State& state, const std::optional<std::string>& origin = std::nullopt);
// The same for the state of a history snapshot.
std::string write(const backend::serialization::MainHistorySnapshot& snapshot,
                  const std::optional<std::string>& origin = std::nullopt);
// Why the document of the state would be beyond its reader's limits (the reader's message);
// nothing when it is within them, or when the state lacks a range tree (write refuses it).
std::optional<std::string> limitProblem(const State& state);
// The same for what a document read gives (a player's tree it lacks counted as one empty range):
// read refuses a document for which this names a problem, so that what opens can be saved.
std::optional<std::string> limitProblem(const Content& content);

// Parses and checks the whole text. Throws ui::exception::FileReadError with the document's
// messages, also for a document beyond the readers' limits (more ranges or elements than a file
// may bring, ranges that hold more weight groups once read within their parents than a file may
// bring (counted as they are built, and the analysis read as limitProblem counts it), a name or
// label longer than kMaxNameLength, an EV/FE tree of more than backend::evFe::kMaxTreeNodes nodes,
// with the readers' messages); the other refusals of the range-tree and memento readers pass
// unchanged as backend::exception::RangeSerializeError, each with a sentence that names its cause:
// nesting deeper than the readers' guard allows, an element holding an attribute twice, an index
// or count that is not digits alone or an amount that is not a plain decimal number
// (numberText.h, quoting the text in part), a child index outside its node, a wrong number of
// entries.
Content read(const QByteArray& text);
// The same, parsing the text in place (no copy of it is made).
Content read(std::string&& text);

// "Corvane2 analysis file (*.cv2)".
QString fileFilter();

}  // namespace ui::corvaneDocument
