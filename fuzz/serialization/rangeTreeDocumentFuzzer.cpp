// A range-tree document from outside (an imported file, the stored library) read into a library
// that already holds ranges.
//
// Reading may fail with an exception; then the library must be exactly as before. When it
// succeeds, what it holds is written and read again and must give the same value (every name,
// note, range and reference node by node: a text the writer could not write as read, such as
// one with a character XML cannot hold, would read back as another value) and the same document.
// The nesting guard's scan is held against the XML parser on the same text: it may never stop
// before the parser does, and on a parsed text it finds the depth of the parsed elements. A crash,
// a sanitizer report or a broken check is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "backend/serialization/nestingGuard.h"
#include "backend/serialization/rapidXml.h"
#include "backend/serialization/serializer.h"
#include "rangeTreeTestSupport.h"

namespace {

std::string write(const backend::range::Tree& tree) {
    std::ostringstream stream;
    backend::serialization::operator<<(stream, tree);
    return stream.str();
}

[[noreturn]] void fail(const char* what, const std::string& document) {
    std::fprintf(stderr, "%s\n%s\n", what, document.c_str());
    std::abort();
}

int elementDepth(const rapidxml::xml_node<>& node) {
    int deepest = 0;
    for (const auto* child = node.first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element) {
            const int below = 1 + elementDepth(*child);
            if (below > deepest) deepest = below;
        }
    return deepest;
}

void checkScanAgainstParser(const std::string& input) {
    using namespace backend::serialization;
    const NestingScan scan = scanNesting(input.data(), input.size(), kMaxNestingDepth);
    // Deeper texts are the guard's to refuse; the parser would recurse into them.
    if (scan.deepest > kMaxNestingDepth) return;
    std::vector<char> buffer(input.begin(), input.end());
    buffer.push_back('\0');
    rapidxml::xml_document<> document;
    try {
        document.parse<0>(buffer.data());
    } catch (const rapidxml::parse_error& error) {
        // Past a character reference the parser rejects the scan goes on: never before it.
        if (scan.complete) return;
        if (scan.end < static_cast<std::size_t>(error.where<char>() - buffer.data()))
            fail("the nesting scan stopped before the parser", input);
        return;
    }
    const int depth = elementDepth(document);
    if (!scan.complete || scan.deepest > depth || scan.deepest < depth - 1)
        fail("the nesting scan disagrees with the parser", input);
}

// One node's own content, as serializationTest::sameTree compares it, without its colour.
bool sameNodeAlone(const backend::range::TreeNode& a, const backend::range::TreeNode& b,
                   std::string* where, const std::string& path) {
    using namespace backend::range;
    bool same = true;
    if (a.GetNodeType() != TreeNodeType::InternalReference && a.GetNote() != b.GetNote())
        same = false;
    if (const auto* fa = dynamic_cast<const TreeFolderNode*>(&a)) {
        same = same && fa->GetName() == static_cast<const TreeFolderNode&>(b).GetName();
    } else if (const auto* ra = dynamic_cast<const TreeRangeNode*>(&a)) {
        const auto& rb = static_cast<const TreeRangeNode&>(b);
        same = same && ra->GetName() == rb.GetName() && ra->IsExclusive() == rb.IsExclusive() &&
               ra->GetWeightGroupColors() == rb.GetWeightGroupColors() &&
               HandRangeStringAccessor(ra->GetRange()).GetTechnicalString() ==
                   HandRangeStringAccessor(rb.GetRange()).GetTechnicalString();
    } else if (const auto* ia = dynamic_cast<const TreeRangeInternalReferenceNode*>(&a)) {
        same = same && ia->GetStepsUpward() ==
                           static_cast<const TreeRangeInternalReferenceNode&>(b).GetStepsUpward();
    }
    if (!same && where) *where = path.empty() ? "/" : path;
    return same;
}

// Node by node as serializationTest::sameTree compares them (names, notes, flags, references and
// weighted hands; empty weight groups, which no text form shows, aside), with a range's colours
// compared only where it uses them: a pair without colour stands for none, whatever it holds.
bool sameValue(const backend::range::TreeNode& a, const backend::range::TreeNode& b,
               std::string* where, const std::string& path = "") {
    using backend::range::TreeRangeNode;
    if (a.GetNodeType() != b.GetNodeType()) {
        if (where) *where = path.empty() ? "/" : path;
        return false;
    }
    const auto* ra = dynamic_cast<const TreeRangeNode*>(&a);
    const auto* rb = dynamic_cast<const TreeRangeNode*>(&b);
    if (ra != nullptr && rb != nullptr) {
        const backend::range::ColorPair ca = ra->GetColor();
        const backend::range::ColorPair cb = rb->GetColor();
        if (ca.usesColor != cb.usesColor || (ca.usesColor && ca != cb)) {
            if (where) *where = (path.empty() ? "/" : path) + " (colour)";
            return false;
        }
    }
    // The node itself without its children, then each child.
    if (a.GetChildren().size() != b.GetChildren().size()) {
        if (where) *where = (path.empty() ? "/" : path) + " (children)";
        return false;
    }
    for (std::size_t i = 0; i < a.GetChildren().size(); ++i)
        if (!sameValue(*a.GetChildren()[i], *b.GetChildren()[i], where,
                       path + "/" + std::to_string(i)))
            return false;
    return sameNodeAlone(a, b, where, path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    checkScanAgainstParser(input);
    backend::range::Tree library = serializationTest::libraryExample();
    const std::string before = write(library);
    std::istringstream stream(input);
    try {
        backend::serialization::operator>>(stream, library);
    } catch (const std::exception&) {
        if (write(library) != before) fail("a failed read changed the library", input);
        return 0;
    }
    const std::string written = write(library);
    backend::range::Tree again;
    std::istringstream back(written);
    try {
        backend::serialization::operator>>(back, again);
    } catch (const std::exception& error) {
        fail(error.what(), written);
    }
    std::string where;
    if (!sameValue(library.GetRoot(), again.GetRoot(), &where))
        fail(("a written library reads back as another value at " + where).c_str(), written);
    if (write(again) != written) fail("a written library reads back differently", written);
    return 0;
}
