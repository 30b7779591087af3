#pragma once

// A range manipulation window of global player 1 over a real main model controller, hooked up the
// way the main window does it: a recommended snapshot stores the player's range tree and records
// the window's state under it; an applied snapshot restores that state.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDockWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>
#include <memory>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/view/rangeManipulation/handRangeManipulationViewController.h"
#include "ui/view/rangeTree/customRangeTreeViewController.h"
#include "ui/view/rangeTree/handRangeTreeView.h"

namespace rangeManipulationTest {

inline backend::range::HandRange rangeOf(const std::string& text) {
    backend::range::HandRange range;
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    return range;
}

// The range as typed text, for comparisons with readable failures.
inline QString textOf(const backend::range::HandRange& range) {
    return QString::fromStdString(backend::range::HandRangeStringAccessor(range).GetUserString());
}
inline QString normalised(const std::string& text) {
    return textOf(rangeOf(text));
}

struct WindowScene {
    explicit WindowScene(int player = 0, bool withTree = true) : player(player) {
        controller = (main.HandRangeModelControllerBegin() + player)->get();
        treeModel = main.GetGlobalPlayerRangeTreeModel(player);
        tester = std::make_unique<QAbstractItemModelTester>(
            treeModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The state at the start, as a document begins, so that the first edit can be undone.
        main.StoreHandRangeState();
        open(withTree);
    }
    ~WindowScene() { delete window.data(); }

    void open(bool withTree = true, bool sized = true) {
        create(withTree);
        if (sized) window->resize(1100, 800);
        window->show();
        QApplication::processEvents();
    }

    // The window hooked up as the main window does it, not yet shown.
    void create(bool withTree = true) {
        window = new ui::HandRangeManipulationViewController(
            QStringLiteral("handRangeManipulationWindow%1").arg(player + 1), *controller,
            withTree ? treeModel : nullptr, *main.GetCustomRangeTreeModelController());
        QObject::connect(window.data(),
                         &ui::HandRangeManipulationViewController::snapshotRecommended,
                         window.data(), [this] {
                             if (const auto* snapshot = main.StoreHandRangeState(*controller)) {
                                 window->StoreUIState(*snapshot);
                             }
                         });
        QObject::connect(&main, &ui::MainModelController::snapshotApplied, window.data(),
                         [this](const backend::serialization::MainHistorySnapshot& snapshot) {
                             window->LoadUIState(snapshot);
                         });
        window->FollowHistory(*main.GetMainHistoryTableModel());
        recommended = std::make_unique<QSignalSpy>(
            window.data(), &ui::HandRangeManipulationViewController::snapshotRecommended);
    }

    int historyRows() { return main.GetMainHistoryTableModel()->rowCount(); }
    template <typename T>
    T* child(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // A button of the window itself (the personal tree panel has buttons of the same names).
    QPushButton* button(const QString& text) const {
        auto* panel = window->findChild<ui::CustomRangeTreeViewController*>();
        for (QPushButton* candidate : window->findChildren<QPushButton*>()) {
            if (candidate->text() == text && !panel->isAncestorOf(candidate)) return candidate;
        }
        return nullptr;
    }
    ui::HandRangeTreeView* tree() const { return child<ui::HandRangeTreeView>("rangeTree"); }
    QModelIndex at(std::vector<int> path) const { return treeModel->GetModelIndex(path); }
    QModelIndex selectedRow() const {
        const auto rows = tree()->selectionModel()->selectedRows();
        return rows.isEmpty() ? QModelIndex() : rows.front();
    }
    void select(const QModelIndex& index) {
        tree()->selectionModel()->select(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    backend::range::TreeRangeNode* nodeAt(const QModelIndex& index) const {
        return static_cast<backend::range::TreeRangeNode*>(
            index.data(Qt::UserRole).value<backend::range::TreeNode*>());
    }
    void setRange(const std::string& text) { controller->ReplaceHands(rangeOf(text)); }
    QString activeText() const { return textOf(controller->GetRangeNode()->GetRange()); }

    int player;
    ui::MainModelController main;
    ui::HandRangeModelController* controller = nullptr;
    ui::HandRangeTreeModel* treeModel = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QPointer<ui::HandRangeManipulationViewController> window;
    std::unique_ptr<QSignalSpy> recommended;
};

}  // namespace rangeManipulationTest
