#pragma once

// The board-hit category tree as JSON text: one object per node, children in the array
// "children"; compact, keys in byte order, UTF-8 unescaped. Group colours are "#aarrggbb".
//
// Reading never throws: text that is not JSON, a node of an unknown kind, a value of the wrong
// type or out of range, a missing key, a label longer than
// backend::serialization::kMaxNameLength characters, another text longer than its bound
// (textLimits.h; a far longer token is refused before the text is parsed), or a tree deeper than
// kMaxTreeDepth levels gives an empty root (no children) and getTreeCopyFromSchemaIdx gives null,
// so callers keep their tree.

#include <QModelIndex>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "ui/model/boardHit/boardHitTreeNode.h"

namespace ui::boardHitTreeModelHelperFunctions {

inline constexpr int kMaxTreeDepth = 64;

std::string exportToJSON(const BoardHitTreeRootNode& root);
BoardHitTreeRootPtr importFromJSON(const std::string& text);
// The same, and why a text gives an empty root: the bound's message for a text past its bound
// (textLimits.h), the JSON library's message (quoting the input only in part) or the reader's
// own. problem is left as it is when the text reads, a tree without rows included.
BoardHitTreeRootPtr importFromJSON(const std::string& text, std::string& problem);
// Appends the children of the node's JSON value to parent (recursively). Throws on malformed
// values (importFromJSON catches).
void importNodeAndChildren(BoardHitTreeNode& parent, const nlohmann::json& value);
// The tree of the schema row (the text in BoardHitGroupSchemaModel::SchemaRole); null for an
// invalid index or a text that gives no tree with children.
BoardHitTreeRootPtr getTreeCopyFromSchemaIdx(const QModelIndex& schemaIndex);

}  // namespace ui::boardHitTreeModelHelperFunctions
