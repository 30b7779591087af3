// Every name the user can edit in place (a training set's, a board-hit schema's, a folder's or a
// range's of the personal range tree, a range's or a group's of a player's range window, a
// player's) opens its editor with the name; Return without an edit keeps the name on screen, in
// its model and in its stored form, and stores no history step. Text entered again in a range
// line stores no step either.

#include <QAbstractItemModelTester>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <functional>
#include <memory>

#include "backend/rangeTrainer/trainingScenario.h"
#include "backend/serialization/trainerJson.h"
#include "support/fileDialogAnswers.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "support/storedSharedValues.h"
#include "ui/mainView/mainViewTestSupport.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/history/customRangeTreeHistoryTableModel.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/rangeTree/rangeTreeTestSupport.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/boardHit/boardHitGroupSchemaDialog.h"
#include "ui/view/handRangeWidget/handRangeWidgetViewController.h"
#include "ui/view/rangeInput/handRangeTextWidgets.h"
#include "ui/view/rangeManipulation/handRangeManipulationViewController.h"
#include "ui/view/rangeTrainer/trainingDashboardViewController.h"
#include "ui/view/rangeTree/customRangeTreeViewController.h"
#include "ui/view/rangeTree/handRangeTreeView.h"

namespace {

// One editable name: how its editor opens, and where the name is kept.
struct NamePlace {
    QString name;  // the name the editor should open with
    // Opens the name's editor and calls atEditor with its line edit while it is open.
    std::function<void(const std::function<void(QLineEdit*)>& atEditor)> open;
    // The name as the model and as its stored form have it after the editor closed.
    std::function<QString()> shown;
    std::function<QString()> stored;
    // The steps of the history that a change of the name adds to (empty: none).
    std::function<int()> steps;
    std::shared_ptr<void> keep;  // what the place needs alive
};

using NamePlaceMaker = std::function<NamePlace(QTemporaryDir& folder)>;

// The line edit the view opened over its viewport.
QLineEdit* nameEditorsOpenEditor(QAbstractItemView& view) {
    for (QLineEdit* line : view.viewport()->findChildren<QLineEdit*>()) {
        if (line->isVisible()) return line;
    }
    return nullptr;
}

// Double-clicks the index in its view and hands the editor on.
void nameEditorsDoubleClick(QAbstractItemView& view, const QModelIndex& index,
                            const std::function<void(QLineEdit*)>& atEditor) {
    view.scrollTo(index);
    const QPoint at = view.visualRect(index).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
    QLineEdit* editor = nameEditorsOpenEditor(view);
    QVERIFY2(editor != nullptr, "no editor opened");
    atEditor(editor);
}

// A training set's name in the dashboard's table; the stored forms are "Export all" and the
// store the sets are next written to. An imported set ("Opening") or the built-in set of a fresh
// home.
NamePlace nameEditorsTrainingSet(QTemporaryDir& folder, bool builtIn) {
    struct Parts {
        ui::MainModelController main;
        std::unique_ptr<ui::TrainingSetModel> sets;
        std::unique_ptr<ui::TrainingSessionModel> sessions;
        std::unique_ptr<ui::TrainingDashboardViewController> dashboard;
        std::unique_ptr<QAbstractItemModelTester> tester;
    };
    auto parts = std::make_shared<Parts>();
    parts->sets = std::make_unique<ui::TrainingSetModel>();
    if (!builtIn) {
        parts->sets->SetTrainingSets({});
        auto set = std::make_unique<backend::rangeTrainer::TrainingSet>();
        set->identifier = "{opening}";
        set->label = "Opening";
        parts->sets->Append(std::move(set));
    }
    parts->tester = std::make_unique<QAbstractItemModelTester>(
        parts->sets.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    parts->sessions = std::make_unique<ui::TrainingSessionModel>(*parts->sets);
    parts->dashboard = std::make_unique<ui::TrainingDashboardViewController>(
        parts->main, *parts->sets, *parts->sessions);
    parts->dashboard->resize(900, 600);
    parts->dashboard->show();
    ui::TrainingSetModel* sets = parts->sets.get();
    QTableView* table = parts->dashboard->findChildren<QTableView*>().at(0);
    NamePlace place;
    place.name = sets->index(0, 0).data(Qt::DisplayRole).toString();
    place.open = [table](const std::function<void(QLineEdit*)>& atEditor) {
        // The table may be sorted: the row that shows the set.
        nameEditorsDoubleClick(*table, table->model()->index(0, 0), atEditor);
    };
    place.shown = [sets] { return sets->index(0, 0).data(Qt::DisplayRole).toString(); };
    const QString path = folder.filePath(QStringLiteral("exported.json"));
    place.stored = [parts, sets, path]() -> QString {
        QString exported;
        {
            testSupport::FileDialogAnswers dialogs;
            dialogs.answers << path;
            for (auto* button : parts->dashboard->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("Export all")) button->click();
            }
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<not exported>");
            const auto read =
                backend::serialization::readTrainingSets(file.readAll().toStdString());
            if (read.size() != 1) return QStringLiteral("<%1 sets exported>").arg(read.size());
            exported = QString::fromStdString(read[0].label);
        }
        sets->StoreToSettings();
        ui::TrainingSetModel again;  // reads the store
        if (again.rowCount() != 1) return QStringLiteral("<%1 sets stored>").arg(again.rowCount());
        const QString stored = again.index(0, 0).data().toString();
        return exported == stored ? stored
                                  : QStringLiteral("export %1, store %2").arg(exported, stored);
    };
    place.keep = parts;
    return place;
}

// The name of the schema "Custom" in the schema dialog's list; the stored form is the list the
// dialog stores when it closes.
NamePlace nameEditorsSchema(QTemporaryDir&) {
    struct Parts {
        ui::BoardHitGroupSchemaModel schemas;
        std::unique_ptr<QAbstractItemModelTester> tester;
        std::unique_ptr<ui::BoardHitGroupSchemaDialog> dialog;
    };
    auto parts = std::make_shared<Parts>();
    parts->schemas.SetSchemas(
        {{QStringLiteral("Default"), "[]", true}, {QStringLiteral("Custom"), "[]", false}});
    parts->tester = std::make_unique<QAbstractItemModelTester>(
        &parts->schemas, QAbstractItemModelTester::FailureReportingMode::QtTest);
    parts->dialog = std::make_unique<ui::BoardHitGroupSchemaDialog>(parts->schemas, 1);
    parts->dialog->show();
    NamePlace place;
    place.name = QStringLiteral("Custom");
    place.open = [parts](const std::function<void(QLineEdit*)>& atEditor) {
        QListView* list = parts->dialog->findChild<QListView*>();
        nameEditorsDoubleClick(*list, parts->schemas.index(1), atEditor);
    };
    place.shown = [parts] {
        return parts->schemas.index(1).data(ui::BoardHitGroupSchemaModel::LabelRole).toString();
    };
    place.stored = [parts]() -> QString {
        parts->dialog->close();
        const auto stored = ui::importGroupSchemasFromJson(
            ui::settingsHelper::storedBoardHitSchemas().value_or(QString()).toStdString());
        if (stored.size() != 2) return QStringLiteral("<%1 schemas stored>").arg(stored.size());
        return stored[1].label;
    };
    place.keep = parts;
    return place;
}

// A node of the personal range tree in its panel, renamed through the panel's "rename" button;
// the stored form is the tree the panel's controller writes to the store.
NamePlace nameEditorsRangeTree(QTemporaryDir&, std::vector<int> path) {
    struct Parts {
        backend::range::Tree player = rangeTreeTest::treeFromXml(
            R"(<CorvaneTree version="2.0"><range name="Mine" text="AA" usesColor="false" exclusive="false"/></CorvaneTree>)");
        std::unique_ptr<ui::CustomRangeTreeModelController> controller;
        std::unique_ptr<QAbstractItemModelTester> tester;
        std::unique_ptr<QAbstractItemModelTester> historyTester;
        std::unique_ptr<ui::CustomRangeTreeViewController> panel;
    };
    testSupport::storeRangeTreeText(QString::fromUtf8(rangeTreeTest::personalXml()));
    auto parts = std::make_shared<Parts>();
    parts->controller = std::make_unique<ui::CustomRangeTreeModelController>();
    ui::HandRangeTreeModel* model = parts->controller->GetCustomRangeTreeModel();
    parts->tester = std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    parts->historyTester = std::make_unique<QAbstractItemModelTester>(
        parts->controller->GetCustomRangeTreeHistoryModel(),
        QAbstractItemModelTester::FailureReportingMode::QtTest);
    parts->panel =
        std::make_unique<ui::CustomRangeTreeViewController>(*parts->controller, &parts->player);
    parts->panel->resize(400, 700);
    parts->panel->show();
    parts->panel->GetView()->expandAll();
    const QPersistentModelIndex index = model->GetModelIndex(path);
    NamePlace place;
    place.name = index.data(Qt::EditRole).toString();
    place.open = [parts, index](const std::function<void(QLineEdit*)>& atEditor) {
        ui::HandRangeTreeView* view = parts->panel->GetView();
        view->scrollTo(index);
        view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows |
                                                  QItemSelectionModel::Current);
        parts->panel->GetButton(QStringLiteral("rename"))->click();
        QLineEdit* editor = nameEditorsOpenEditor(*view);
        QVERIFY2(editor != nullptr, "no editor opened");
        atEditor(editor);
    };
    place.shown = [index] { return index.data(Qt::EditRole).toString(); };
    place.stored = [parts, path]() -> QString {
        parts->controller->SyncWithStore();
        const QString text = ui::settingsHelper::customRangeTree();
        const backend::range::Tree stored = rangeTreeTest::treeFromXml(text.toStdString());
        const backend::range::TreeNode* node = &stored.GetRoot();
        for (int step : path) {
            if (step >= static_cast<int>(node->GetChildren().size()))
                return QStringLiteral("<gone>");
            node = node->GetChildren()[static_cast<std::size_t>(step)].get();
        }
        if (node->GetNodeType() == backend::range::TreeNodeType::Folder)
            return QString::fromStdString(
                static_cast<const backend::range::TreeFolderNode*>(node)->GetName());
        return QString::fromStdString(
            static_cast<const backend::range::TreeRangeNode*>(node)->GetName());
    };
    place.steps = [parts] {
        return parts->controller->GetCustomRangeTreeHistoryModel()->rowCount();
    };
    place.keep = parts;
    return place;
}

// Player 0's opening range in the player's range window of the main window, renamed through the
// window's "rename" button; the stored form is the main history's current snapshot.
NamePlace nameEditorsRangeWindow(QTemporaryDir&) {
    struct Parts {
        mainViewTest::MainWindow w;
        std::unique_ptr<QAbstractItemModelTester> tester;
        std::unique_ptr<QAbstractItemModelTester> historyTester;
    };
    auto parts = std::make_shared<Parts>();
    emit parts->w.docks()->openRangeManipulationWindowButtonClicked(0);
    auto* window = parts->w.window->findChild<ui::HandRangeManipulationViewController*>(
        QStringLiteral("handRangeManipulationWindow1"));
    if (window == nullptr) qFatal("no range window");
    ui::HandRangeTreeModel* model = parts->w.controller->GetGlobalPlayerRangeTreeModel(0);
    parts->tester = std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    parts->historyTester = std::make_unique<QAbstractItemModelTester>(
        parts->w.history(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QPersistentModelIndex index = model->index(0, 0);
    NamePlace place;
    place.name = index.data(Qt::EditRole).toString();
    place.open = [window, index](const std::function<void(QLineEdit*)>& atEditor) {
        ui::HandRangeTreeView* view = nullptr;
        auto* panel = window->findChild<ui::CustomRangeTreeViewController*>();
        for (auto* candidate : window->findChildren<ui::HandRangeTreeView*>()) {
            if (panel == nullptr || !panel->isAncestorOf(candidate)) view = candidate;
        }
        QVERIFY(view != nullptr);
        view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows |
                                                  QItemSelectionModel::Current);
        QPushButton* rename = nullptr;
        for (auto* button : window->findChildren<QPushButton*>()) {
            if (button->toolTip() == QStringLiteral("Rename the selected range or group"))
                rename = button;
        }
        QVERIFY(rename != nullptr);
        rename->click();
        QLineEdit* editor = nameEditorsOpenEditor(*view);
        QVERIFY2(editor != nullptr, "no editor opened");
        atEditor(editor);
    };
    place.shown = [index] { return index.data(Qt::EditRole).toString(); };
    place.stored = [parts]() -> QString {
        const auto* snapshot =
            parts->w.history()->GetSnapshot(parts->w.history()->GetCurrentIndex());
        if (snapshot == nullptr || !snapshot->playerTrees[0]) return QStringLiteral("<none>");
        const backend::serialization::StoredNode* first =
            snapshot->playerTrees[0]->FirstRangeNode();
        return first == nullptr ? QStringLiteral("<none>")
                                : QString::fromStdString(first->GetFields().name);
    };
    place.steps = [parts] { return parts->w.history()->rowCount(); };
    place.keep = parts;
    return place;
}

// Player 0's name, through the rename button of the player's dock; the stored form is the main
// history's current snapshot.
NamePlace nameEditorsPlayer(QTemporaryDir&) {
    struct Parts {
        mainViewTest::MainWindow w;
        std::unique_ptr<QAbstractItemModelTester> historyTester;
    };
    auto parts = std::make_shared<Parts>();
    parts->historyTester = std::make_unique<QAbstractItemModelTester>(
        parts->w.history(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    NamePlace place;
    place.name = parts->w.names()->GetPlayerName(0);
    place.open = [parts](const std::function<void(QLineEdit*)>& atEditor) {
        QWidget* title = parts->w.section(QStringLiteral("0"))->titleWidget();
        auto* rename = title->findChild<QPushButton*>(QStringLiteral("renameButton"));
        QVERIFY(rename != nullptr);
        bool seen = false;
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* input = qobject_cast<QInputDialog*>(modal);
            if (input == nullptr) return;
            seen = true;
            atEditor(input->findChild<QLineEdit*>());
            // Return reached the dialog's default button.
            if (input->isVisible()) input->reject();
        });
        rename->click();
        QVERIFY(seen);
    };
    place.shown = [parts] { return parts->w.names()->GetPlayerName(0); };
    place.stored = [parts]() -> QString {
        const auto* snapshot =
            parts->w.history()->GetSnapshot(parts->w.history()->GetCurrentIndex());
        return snapshot == nullptr ? QStringLiteral("<none>")
                                   : QString::fromStdString(snapshot->playerNames[0]);
    };
    place.steps = [parts] { return parts->w.history()->rowCount(); };
    place.keep = parts;
    return place;
}

}  // namespace

Q_DECLARE_METATYPE(NamePlaceMaker)

class NameEditorsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testSupport::clearSettings(); }

    void editorOpensWithTheNameAndReturnKeepsIt_data() {
        QTest::addColumn<NamePlaceMaker>("make");
        QTest::newRow("training set")
            << NamePlaceMaker([](QTemporaryDir& f) { return nameEditorsTrainingSet(f, false); });
        QTest::newRow("built-in training set")
            << NamePlaceMaker([](QTemporaryDir& f) { return nameEditorsTrainingSet(f, true); });
        QTest::newRow("board-hit schema") << NamePlaceMaker(nameEditorsSchema);
        // Folder "Custom", its range "B", and group "G1" of range "R" in folder "Groups".
        QTest::newRow("range tree folder")
            << NamePlaceMaker([](QTemporaryDir& f) { return nameEditorsRangeTree(f, {1}); });
        QTest::newRow("range tree range") << NamePlaceMaker([](QTemporaryDir& f) {
            return nameEditorsRangeTree(f, {1, 1});
        });
        QTest::newRow("range tree group") << NamePlaceMaker([](QTemporaryDir& f) {
            return nameEditorsRangeTree(f, {2, 0, 0});
        });
        QTest::newRow("player's range window") << NamePlaceMaker(nameEditorsRangeWindow);
        QTest::newRow("player") << NamePlaceMaker(nameEditorsPlayer);
    }
    void editorOpensWithTheNameAndReturnKeepsIt() {
        QFETCH(NamePlaceMaker, make);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const NamePlace place = make(folder);
        QVERIFY(!place.name.isEmpty());
        const int stepsBefore = place.steps ? place.steps() : 0;
        QString opened = QStringLiteral("<no editor>");
        QPointer<QLineEdit> closing;
        place.open([&](QLineEdit* editor) {
            opened = editor->text();
            closing = editor;
            QTest::keyClick(editor, Qt::Key_Return);
        });
        QCOMPARE(opened, place.name);
        // A view commits what its editor holds at the next turn of the event loop, as the editor
        // closes: the edit is complete once the editor is hidden.
        QTRY_VERIFY(closing.isNull() || !closing->isVisible());
        QCOMPARE(place.shown(), place.name);
        if (place.steps) QCOMPARE(place.steps(), stepsBefore);
        QCOMPARE(place.stored(), place.name);
    }

    // Text a range line holds already, entered again (Return), stores no step: in a player's dock
    // and in the player's range window; a new text stores one.
    void textEnteredAgainStoresNoStep() {
        mainViewTest::MainWindow w;
        QAbstractItemModelTester tester(w.history(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto* widget = qobject_cast<ui::HandRangeWidgetViewController*>(
            w.section(QStringLiteral("0"))->contentWidget());
        QVERIFY(widget != nullptr);
        ui::HandRangeLine* line = widget->GetRangeLine();
        const auto enter = [](QWidget* field, const QString& text) {
            if (auto* single = qobject_cast<QLineEdit*>(field)) {
                single->setText(text);
            } else {
                qobject_cast<QTextEdit*>(field)->setPlainText(text);
            }
            QTest::keyClick(field, Qt::Key_Return);
        };
        const int start = w.history()->rowCount();
        enter(line, QStringLiteral("AA,KK"));
        QCOMPARE(w.history()->rowCount(), start + 1);
        const QString held = line->text();
        enter(line, held);
        QCOMPARE(w.history()->rowCount(), start + 1);
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(w.history()->rowCount(), start + 1);

        emit w.docks()->openRangeManipulationWindowButtonClicked(0);
        auto* window = w.window->findChild<ui::HandRangeManipulationViewController*>(
            QStringLiteral("handRangeManipulationWindow1"));
        QVERIFY(window != nullptr);
        auto* multiLine = window->findChild<ui::HandRangeMultiLine*>();
        QVERIFY(multiLine != nullptr);
        QCOMPARE(multiLine->toPlainText(), held);
        enter(multiLine, held);
        QCOMPARE(w.history()->rowCount(), start + 1);
        enter(multiLine, QStringLiteral("QQ+"));
        QCOMPARE(w.history()->rowCount(), start + 2);
        enter(multiLine, multiLine->toPlainText());
        QCOMPARE(w.history()->rowCount(), start + 2);
        // Undo goes back to the step before at once: nothing equal lies between.
        w.controller->Undo();
        QCOMPARE(line->text(), held);
    }
};

CORVANE_QTEST_MAIN(NameEditorsTest)
#include "nameEditorsTest.moc"
