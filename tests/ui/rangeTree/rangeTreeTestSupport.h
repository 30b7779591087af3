/*
 * Lets a test build a tree, change it and compare the outcome as text or as an unordered
 * collection. The strings from dump show order and nesting, so equal dumps mean that nothing the
 * writer records has changed. The result of families ignores order and position but keeps
 * duplicates: moving a range between folders leaves it equal, while a lost or doubled range shows.
 * answerNextBox has to be called before the code that opens the box, because a modal box holds up
 * its caller.
 */
#pragma once

// Trees from XML text, dumps through the range-tree writer, and the oracles of the drop tests:
// the multiset of range families (a top range with its groups, as written) and folder names.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <set>
#include <sstream>
#include <string>

#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/serializer.h"

namespace rangeTreeTest {

using backend::range::Tree;
using backend::range::TreeNode;
using backend::range::TreeNodeType;

inline Tree treeFromXml(const std::string& xml) {
    Tree tree;
    std::istringstream input(xml);
    backend::serialization::operator>>(input, tree);
    return tree;
}

inline std::string dump(const Tree& tree) {
    std::ostringstream output;
    backend::serialization::operator<<(output, tree);
    return output.str();
}

inline std::string dump(const TreeNode& node) {
    std::ostringstream output;
    backend::serialization::operator<<(output, node);
    return output.str();
}

// Records what lies below node, not node itself. A range outside another range is written whole,
// groups included, and is not entered again. For personalXml() this gives 12 entries: 4 folders
// and 8 ranges, with G1 and G2 inside the text of R.
inline void collectFamilies(const TreeNode& node, std::multiset<std::string>& out) {
    for (const auto& child : node.GetChildren()) {
        if (child->GetNodeType() == TreeNodeType::Folder) {
            out.insert("folder:" +
                       static_cast<const backend::range::TreeFolderNode&>(*child).GetName());
            collectFamilies(*child, out);
        } else if (child->GetNodeType() == TreeNodeType::Range &&
                   node.GetNodeType() != TreeNodeType::Range) {
            out.insert(dump(*child));
        } else {
            collectFamilies(*child, out);
        }
    }
}

// Range families and folder names of a subtree (the node itself included).
inline std::multiset<std::string> families(const TreeNode& node) {
    std::multiset<std::string> out;
    if (node.GetNodeType() == TreeNodeType::Folder) {
        out.insert("folder:" + static_cast<const backend::range::TreeFolderNode&>(node).GetName());
        collectFamilies(node, out);
    } else if (node.GetNodeType() == TreeNodeType::Range) {
        // A range given as the start is written whole, even if it is itself a group.
        out.insert(dump(node));
    } else {
        collectFamilies(node, out);
    }
    return out;
}

inline std::multiset<std::string> families(const Tree& tree) {
    return families(tree.GetRoot());
}

// Counts the node itself too, so a lone root gives 1 and the tree of personalXml() gives 15: the
// root, 4 folders, 8 ranges and 2 groups.
inline int countNodes(const TreeNode& node) {
    int n = 1;
    for (const auto& child : node.GetChildren()) n += countNodes(*child);
    return n;
}

// Clicks the button with the text in the next modal box that appears.
inline void answerNextBox(const QString& buttonText, int delayMs = 0) {
    // Returns at once; the timer fires later, inside the event loop of the modal box. The text is
    // captured by value because the call is over by then.
    QTimer::singleShot(delayMs, [buttonText]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == buttonText) {
                    button->click();
                    return;
                }
            }
            // Without a matching button the box is dismissed, so that the test goes on instead of
            // hanging in it.
            box->reject();
        } else {
            // No message box is active yet, so it looks again in 10 ms, and repeats this for as
            // long as events are processed.
            answerNextBox(buttonText, 10);
        }
    });
}

inline void setColorizeAtInsert(bool on) {
    QSettings native(QStringLiteral("velmora"), QStringLiteral("Corvane2"));
    native.setValue(QStringLiteral("rangeManipulation/colorizeGroupTreeAtInsert"), on);
    // Writes the value out now rather than at some later turn of the event loop.
    native.sync();
}

// A personal-tree shape: the constant folder, a folder of five ranges, a range with groups.
inline const char* personalXml() {
    // Tests reach these nodes by position, such as child 1 for "Custom", so new entries should not
    // shift the existing ones.
    return R"(<CorvaneTree version="2.0">
<folder name="Predefined Patterns">
<range name="P1" text="AA" usesColor="false" exclusive="false"/>
<range name="P2" text="KK" usesColor="false" exclusive="false"/>
</folder>
<folder name="Custom">
<range name="A" text="QQ" usesColor="false" exclusive="false"/>
<range name="B" text="JJ" usesColor="false" exclusive="false"/>
<range name="C" text="TT" usesColor="false" exclusive="false"/>
<range name="D" text="99" usesColor="false" exclusive="false"/>
<range name="E" text="88" usesColor="false" exclusive="false"/>
</folder>
<folder name="Groups">
<range name="R" text="AA,KK,QQ,JJ" usesColor="true" colorFrom="10,20,30" colorTo="40,50,60" exclusive="false">
<range name="G1" text="AA" usesColor="true" colorFrom="200,0,0" colorTo="100,0,0" exclusive="true"/>
<range name="G2" text="KK" usesColor="true" colorFrom="0,200,0" colorTo="0,100,0" exclusive="true"/>
</range>
<folder name="Sub"/>
</folder>
</CorvaneTree>)";
}

}  // namespace rangeTreeTest
