#pragma once

// The range-tree exchange format: folders, ranges (with colours and weight-group colours) and
// internal references as XML elements under a CorvaneTree element. The same elements serve the
// exchange file, the stored personal library, the players' ranges inside the analysis document
// and the previous generation's trees.

#include <array>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/range/tree/colorPair.h"
#include "backend/range/tree/tree.h"
#include "backend/serialization/importLimits.h"
#include "backend/serialization/rapidXml.h"

namespace backend::range {
class TreeFolderNode;
class TreeRangeInternalReferenceNode;
class TreeRangeNode;
}  // namespace backend::range

namespace backend::serialization {

inline constexpr const char* kFileEmptyMessage = "File to read is not existing or empty.";
inline constexpr const char* kInvalidNodeFormatMessage = "invalid node format";
inline constexpr const char* kStepsFewerMessage = "internal reference node has steps fewer than 0";
inline constexpr const char* kReferenceNotRangeMessage = "referenced node is not a range";
inline constexpr const char* kInvalidWeightMessage = "weightGroup has invalid weight";
// Most ranges one document may bring: each holds a full table of the hand classes, so a file of
// tiny range elements would otherwise cost far more memory than its size.
inline constexpr int kMaxRangesPerFile = 10000;
inline constexpr const char* kTooManyRangesMessage = "File holds more than 10,000 ranges.";
// Most ranges the user's own stored library may bring (readOwnTree): the library grows only within
// kMaxRangesPerFile, but an older version let it grow beyond for as long as it ran (its next start
// refused it); such a library is read up to half as many again.
inline constexpr int kMaxStoredRanges = kMaxRangesPerFile + kMaxRangesPerFile / 2;
inline constexpr const char* kTooManyStoredRangesMessage = "File holds more than 15,000 ranges.";

// Everything read from one node element before the node is made.
struct NodeDescription {
    bool isFolder = false;
    bool isInternalReference = false;
    std::string folderName;
    std::string rangeName;
    std::string rangeText;
    std::string note;
    backend::range::ColorPair color;
    bool exclusiveGiven = false;
    bool exclusive = false;
    int stepsUpward = 0;
    // Weight in thousandths -> colours.
    std::map<int, backend::range::ColorPair> weightGroupColors;
};

// "255,0,0".
std::string createColorString(unsigned int red, unsigned int green, unsigned int blue);
// Number, any one character, number, any one character, number, white space before each item
// skipped; a component that cannot be read, and every one after it, is 0.
std::array<unsigned int, 3> extractColorTriple(const std::string& text);

// "50.0%": thousandths as a percentage with one decimal.
std::string createWeightString(int thousandths);
// The inverse: a trailing "%" is dropped, the rest must be a plain decimal number read whole
// (numberText::readAmount) from 0 to 100, else RangeSerializeError kInvalidWeightMessage; rounded
// to the nearest thousandth.
int readWeightString(const std::string& text);

// Whole documents: a tree's root writes its children, any other node itself.
std::ostream& operator<<(std::ostream& stream, const backend::range::Tree& tree);
std::ostream& operator<<(std::ostream& stream, const backend::range::TreeNode& node);
void writeNodes(std::ostream& stream, const backend::range::TreeNode& node, int unused = 0);

// Appends the node's element with its whole subtree as the last child of the parent element,
// allocating in the document. An external reference is written as a range of its target.
void addNodeToDoc(rapidxml::xml_document<>& document, rapidxml::xml_node<>& parent,
                  const backend::range::TreeNode& node);

// Reads the whole stream into the buffer (zero-terminated) and parses it in place into the
// document. Throws RangeSerializeError for an empty stream or a document without element, for
// nesting deeper than the guard allows, for more ranges than maxRanges; rapidxml::parse_error
// passes unchanged.
void readDocument(std::istream& stream, std::vector<char>& buffer,
                  rapidxml::xml_document<>& document, int maxRanges = kMaxRangesPerFile);

// Why a reader would refuse the text of a document before building anything: longer than
// kMaxImportFileBytes (kFileTooLargeMessage), nested too deeply or holding too many elements
// (the guard's messages), more than kMaxRangesPerFile ranges (kTooManyRangesMessage), ranges of
// more than kMaxWeightGroups weight groups (kTooManyWeightGroupsMessage, importLimits.h); nothing
// when it is within these limits (whether it is well formed is not checked). The one check of
// these limits, which the readers make and every place where a tree grows makes on the text the
// tree would then be written as, so that the application never writes a tree it refuses.
std::optional<std::string> documentLimitProblem(const std::string& text);

// Throws RangeSerializeError with kTooManyRangesMessage (kTooManyStoredRangesMessage for
// kMaxStoredRanges) when the elements below the given one (the whole document for its root) hold
// more than maxRanges range elements, with kTooManyWeightGroupsMessage when their texts bring more
// than kMaxWeightGroups weight groups (weightGroupsOfRangeText; the stored library as well).
void checkRangeCount(const rapidxml::xml_node<>& top, int maxRanges = kMaxRangesPerFile);

// Throws RangeSerializeError with kNameTooLongMessage for a folder or range name longer than
// kMaxNameLength characters (nameLimit.h).
NodeDescription readNode(const rapidxml::xml_node<>& element);

// Creates the element's node with its subtree among the parent's children at the position (-1:
// at the end). depth is the element's nesting level, checked against the guard. Every range holds
// what the element gives it, within its parent range: no range lowers its siblings (an exclusive
// one does so when an edit raises it), so that what is written is read back as it was.
void importNode(const rapidxml::xml_node<>& element, backend::range::TreeNode& parent,
                int position = -1, int depth = 1);

backend::range::TreeFolderNode* appendFolderNode(backend::range::TreeNode& parent, int position,
                                                 std::string name);
backend::range::TreeRangeInternalReferenceNode* appendInternalReferenceNode(
    backend::range::TreeNode& parent, int position, backend::range::TreeRangeNode& target);
backend::range::TreeRangeNode* appendRangeNode(backend::range::TreeNode& parent, int position,
                                               std::string name, bool exclusive,
                                               const backend::range::ColorPair& color);

// Reads a document and appends its nodes after the tree's present children. On any error the
// tree is left exactly as it was. The ranges it builds, read within their parents, are counted
// as they are built (BuiltWeightGroups): beyond kMaxWeightGroups the document is refused with
// kTooManyWeightGroupsMessage, whatever its texts gave.
std::istream& operator>>(std::istream& stream, backend::range::Tree& tree);

// operator>> for the user's own stored library, which the application alone writes: it only
// lets a tree grow within the limits of documentLimitProblem, but a library kept by an older
// version (which did not limit its growth) may hold more than kMaxRangesPerFile ranges, and it is
// still read, up to kMaxStoredRanges. The other limits hold as for any document.
void readOwnTree(std::istream& stream, backend::range::Tree& tree);

// operator>> and readOwnTree on a text taken whole: it is parsed in place (the text is the
// parser's buffer), so that a file read into memory is not copied on its way to the parser.
void readTreeText(std::string text, backend::range::Tree& tree);
void readOwnTreeText(std::string text, backend::range::Tree& tree);

}  // namespace backend::serialization
