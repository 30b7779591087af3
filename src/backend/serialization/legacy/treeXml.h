#pragma once
// Legacy range-tree XML: the root "CorvaneTree" (version "1.99.0") with one "folder" or "range"
// element per node, children inside their parent's element. The writer's output is read by the
// current range-tree reader; the readers here rebuild a legacy tree from such text. Every reader
// leaves the tree as it was when it fails.
#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "backend/serialization/legacy/tree.h"
#include "backend/serialization/rapidXml.h"

namespace backend::serialization::legacy {

using XmlElement = rapidxml::xml_node<>;
using XmlDocument = rapidxml::xml_document<>;

// The whole tree for kNoNode, else the subtree of the node.
std::ostream& writeNodes(std::ostream& stream, const Tree& tree, unsigned index);
std::ostream& operator<<(std::ostream& stream, const Tree& tree);
std::ostream& operator<<(std::ostream& stream, const TreeNode& node);

std::string createColorString(unsigned red, unsigned green, unsigned blue);
// Number, any character, number, any character, number; what cannot be read stays 0.
std::array<int, 3> extractColorTriple(const std::string& text);

// The range's user range text; reading takes one white-space-delimited word of user text.
std::ostream& operator<<(std::ostream& stream, const HandRange& range);
std::istream& operator>>(std::istream& stream, HandRange& range);

struct NodeDescription {
    bool isFolder = false;
    std::string folderName;
    std::string rangeName;
    std::string rangeText;
    std::array<int, 3> colorFrom{0, 0, 0};
    std::array<int, 3> colorTo{0, 0, 0};
    bool usesColor = false;
    bool exclusiveGiven = false;
    bool exclusive = false;
    TreeInsertMode insertMode = TreeInsertMode::Overwrite;
};

// Reads the stream whole and parses it. RangeSerializeError "File to read is not existing or
// empty." for an empty stream or a document without element, "document nested too deeply" before
// parsing a document nested deeper than the readers' limit, kTooManyRangesMessage before reading
// a document with more than kMaxRangesPerFile elements that are not folders (each would be a
// range).
void readDocument(std::istream& stream, std::vector<char>& buffer, XmlDocument& document);
NodeDescription readNode(const XmlElement& element, bool flag);
void importNode(const XmlElement& element, unsigned parentIndex, Tree& tree, bool parentIsFolder,
                unsigned position);

// Every child of the root at the top level.
std::istream& operator>>(std::istream& stream, Tree& tree);
// Every child of the root below the node, each at the position.
void importAndInsert(std::istream& stream, TreeNode& node, unsigned position);
// The node takes the content of the root's first child, whose children are appended below it.
void importAndOverwrite(std::istream& stream, TreeNode& node);

// The older NUL-separated format into an empty tree (std::logic_error otherwise): the whole
// range's technical text, a count, then per entry a name, a technical text and a parent number.
// Entries become Block ranges below "Full Range". A damaged stream throws RangeSerializeError
// "old range format is damaged" and leaves the tree empty.
void readOldBinaryRange(std::istream& stream, Tree& tree);

}  // namespace backend::serialization::legacy
