// The board-hit group schemas from JSON text (an imported schema file, the stored list): the list
// of labelled schemas, and the category tree each schema holds as JSON text of its own.
//
// The list is read as the schema model reads it; a list that does not read is refused by the
// JSON library's exceptions. Each tree is read by the tree reader, which never throws (an
// unreadable tree gives an empty root). A tree that reads is written and read again and must give
// the same text. A crash, a sanitizer report, another exception or a broken check is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ui/model/boardHit/boardHitTreeJson.h"

namespace {

using namespace ui::boardHitTreeModelHelperFunctions;

[[noreturn]] void fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s\n%s\n", what, text.c_str());
    std::abort();
}

// The schema texts of the list, as importGroupSchemasFromJson reads them (label, read-only flag
// and tree text of every element; a single object stands for a list of one).
std::vector<std::string> schemaTexts(const std::string& text) {
    const nlohmann::json value = nlohmann::json::parse(text);
    std::vector<std::string> schemas;
    auto read = [&schemas](const nlohmann::json& element) {
        element.at("label").get<std::string>();
        element.at("read_only").get<bool>();
        schemas.push_back(element.at("schema").get<std::string>());
    };
    if (value.is_array() || value.is_object()) {
        for (const auto& element : value) read(element);
    } else if (!value.is_null()) {
        read(value);
    }
    return schemas;
}

void checkTree(const std::string& text) {
    const ui::BoardHitTreeRootPtr root = importFromJSON(text);
    if (root->GetChildCount() == 0) return;
    const std::string written = exportToJSON(*root);
    const ui::BoardHitTreeRootPtr again = importFromJSON(written);
    if (again->GetChildCount() != root->GetChildCount()) fail("a written tree lost nodes", written);
    if (exportToJSON(*again) != written) fail("a written tree reads back differently", written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The input as a whole list, and as one tree text.
    try {
        for (const std::string& schema : schemaTexts(input)) checkTree(schema);
    } catch (const nlohmann::json::exception&) {
    }
    checkTree(input);
    return 0;
}
