#pragma once

// Where the user manages group schemas: the schema list with add, clone, remove and in-place
// renaming; the current schema's category tree (a QML tree view) where hand types are assigned to
// selection groups by clicking; the details of the clicked node; export and import of the whole
// list as a JSON file. The dialog edits the shared list directly; the tree lives in the dialog's
// own tree model and goes back into the row it was read from when another schema becomes
// current, before a clone and on closing. GUI thread only; run modally.

#include <QDialog>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QString>
#include <optional>

class QCloseEvent;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QQuickWidget;

namespace ui {

class BoardHitGroupSchemaModel;
class BoardHitTreeModel;

class BoardHitGroupSchemaDialog : public QDialog {
    Q_OBJECT
public:
    BoardHitGroupSchemaDialog(BoardHitGroupSchemaModel& schemas, int row,
                              QWidget* parent = nullptr);
    ~BoardHitGroupSchemaDialog() override;

    QModelIndex GetSelectedSchemaIndex() const;
    // Called by the tree scene whenever its current row changes.
    Q_INVOKABLE void reactToTreeViewMouseClickEvent(int button, QModelIndex idx, int playerID);

    // For tests and views: the dialog's tree model.
    BoardHitTreeModel* GetTreeModel() const { return treeModel; }

private slots:
    void onCurrentSchemaChanged(QModelIndex currentIdx, QModelIndex previousIdx);
    void exportSchemas();
    // Reads a schema file whole, asks before it replaces the user's schemas, and keeps the
    // built-in ones in front of those read (withBuiltInSchemas).
    void importSchemas();
    void addSelectionGroup();

private:
    void buildLayout();
    void updateDetailView(const QModelIndex& index);
    void saveTreeModelToSchema(const QModelIndex& index);
    void refreshQML();
    void connectDetailSignals();
    void loadSettings();
    void saveSettings() const;
    bool isReadOnly() const;
    // The broken-format warning; with a reason (a file or text past its bound), that reason.
    void showImportError(const std::optional<QString>& reason = std::nullopt);
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    BoardHitGroupSchemaModel& schemas;
    QListView* schemaListView = nullptr;
    BoardHitTreeModel* treeModel = nullptr;
    QQuickWidget* treeView = nullptr;
    QWidget* detailsContainer = nullptr;
    QFormLayout* form = nullptr;
    QLabel* headerLabel = nullptr;
    QLineEdit* labelEditor = nullptr;
    QLabel* colorSwatch = nullptr;
    QPushButton* changeColorButton = nullptr;
    QComboBox* groupSelector = nullptr;
    QPushButton* removeGroupButton = nullptr;
    QLabel* infoLabel = nullptr;
    QPushButton* addSchemaButton = nullptr;
    QPushButton* cloneSchemaButton = nullptr;
    QPushButton* removeSchemaButton = nullptr;
    QPushButton* addGroupButton = nullptr;
    QPushButton* importButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPersistentModelIndex detailIndex;
};

}  // namespace ui
