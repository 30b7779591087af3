// The schema dropdowns over one shared choice and the group schema dialog, offscreen: schema
// buttons, read-only schemas, group editing, import and export with their failures.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>

#include "backend/serialization/importLimits.h"
#include "support/fullDisk.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/boardHit/boardHitSchemaDropdownModel.h"
#include "ui/model/boardHit/boardHitTreeJson.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/boardHit/standardBoardHitTree.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/boardHit/boardHitGroupSchemaDialog.h"
#include "ui/view/boardHit/boardHitSchemaDropdown.h"

using namespace ui;
using namespace ui::boardHitTreeModelHelperFunctions;
using Schema = BoardHitGroupSchemaModel::GroupSchema;

namespace {

std::vector<Schema> defaultSchemas() {
    return importGroupSchemasFromJson(settingsHelper::rememberBoardHitSchemas().toStdString());
}

// The tree text with the text under key of its first node of the type replaced by value.
std::string boardHitSchemaDialogTestWithText(const std::string& tree, const char* type,
                                             const char* key, const std::string& value) {
    nlohmann::json root = nlohmann::json::parse(tree);
    std::vector<nlohmann::json*> open{&root};
    while (!open.empty()) {
        nlohmann::json* node = open.back();
        open.pop_back();
        if (node->value("type", std::string()) == type) {
            (*node)[key] = value;
            return root.dump();
        }
        if (node->contains("children") && (*node)["children"].is_array()) {
            for (auto& child : (*node)["children"]) open.push_back(&child);
        }
    }
    throw std::logic_error(std::string("no node of type ") + type);
}

QPushButton* button(QWidget& parent, const QString& text) {
    for (QPushButton* candidate : parent.findChildren<QPushButton*>()) {
        if (candidate->text() == text) return candidate;
    }
    return nullptr;
}

QString infoText(QWidget& dialog) {
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->wordWrap()) return label->text();
    }
    return {};
}

QStringList entries(const QComboBox& box) {
    QStringList texts;
    for (int entry = 0; entry < box.count(); ++entry) texts << box.itemText(entry);
    return texts;
}

// Answers the next message box, recording its text.
// shown, when given, runs first when the box shows (before the box's own event loop turns).
void answerWarning(QString& text, std::function<void()> shown = {}) {
    testSupport::whenModalAppears([&text, shown](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (shown) shown();
            text = box->text();
            box->accept();
        }
    });
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The file dialog answers an Open with the path and a Save with nothing.
void answerOpenWith(const QString& path) {
    dialogHelper::setFileDialogAnswer([path](const dialogHelper::FileDialogRequest& request) {
        return request.save ? QString() : path;
    });
}

// Answers the question before an import (the only question of these tests) with Yes.
void answerImportQuestionYes() {
    dialogHelper::setMessageAnswer([](const dialogHelper::MessageRequest& request) {
        return int(request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
    });
}

}  // namespace

class BoardHitSchemaDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        testSupport::clearSettings();
        dialogHelper::setFileDialogAnswer({});
        dialogHelper::setCommitAnswer({});
    }
    void cleanup() { dialogHelper::setMessageAnswer({}); }

    void twoDropdownsFollowOneChoice() {
        BoardHitGroupSchemaModel schemas;
        schemas.SetSchemas(defaultSchemas());
        BoardHitSchemaDropdownModel choice(&schemas);
        BoardHitSchemaDropdown first(&choice);
        BoardHitSchemaDropdown second(&choice);
        QCOMPARE(entries(first),
                 (QStringList{"Default (read-only)", "Custom", "", "Edit schemas..."}));
        QCOMPARE(first.currentIndex(), 1);
        QSignalSpy user(&choice, &BoardHitSchemaDropdownModel::userChangedSelection);
        QSignalSpy content(&choice, &BoardHitSchemaDropdownModel::contentChanged);
        first.setCurrentIndex(0);
        QCOMPARE(user.count(), 1);
        QCOMPARE(second.currentIndex(), 0);
        QCOMPARE(choice.GetSelectedIndex(), 0);
        QCOMPARE(content.count(), 0);

        // "Edit schemas...": the dialog opens on the current schema, which stays current in the
        // combo box; a schema added there shows in both boxes afterwards.
        QSignalSpy aboutToShow(&choice, &BoardHitSchemaDropdownModel::aboutToShowSchemaDialog);
        int shownWhileOpen = -2;
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* dialog = qobject_cast<BoardHitGroupSchemaDialog*>(modal);
            QVERIFY(dialog);
            shownWhileOpen = second.currentIndex();
            QCOMPARE(dialog->GetSelectedSchemaIndex().row(), 0);
            button(*dialog, "Add schema")->click();
            dialog->findChild<QListView*>()->setCurrentIndex(schemas.index(2));
            dialog->close();
        });
        user.clear();
        second.setCurrentIndex(second.count() - 1);
        QCOMPARE(aboutToShow.count(), 1);
        QCOMPARE(shownWhileOpen, 0);
        QCOMPARE(user.count(), 0);
        QCOMPARE(content.count(), 1);
        QCOMPARE(content.at(0).at(0).value<QModelIndex>().row(), 2);
        for (BoardHitSchemaDropdown* box : {&first, &second}) {
            QCOMPARE(entries(*box), (QStringList{"Default (read-only)", "Custom", "New schema", "",
                                                 "Edit schemas..."}));
            QCOMPARE(box->currentIndex(), 2);
        }
        // The dialog stored the list on closing.
        QCOMPARE(importGroupSchemasFromJson(
                     settingsHelper::storedBoardHitSchemas().value_or(QString()).toStdString())
                     .size(),
                 std::size_t{3});
    }

    void readOnlySchemaChangesNothing() {
        BoardHitGroupSchemaModel schemas;
        schemas.SetSchemas(defaultSchemas());
        const std::string before = schemas.GetSchemas()[0].schema;
        BoardHitGroupSchemaDialog dialog(schemas, 0);
        QVERIFY(!button(dialog, "Add selection group")->isEnabled());
        QVERIFY(!button(dialog, "Remove schema")->isEnabled());
        BoardHitTreeModel& tree = *dialog.GetTreeModel();
        QCOMPARE(tree.GetRootNode()->GetChildCount(), 36);
        dialog.reactToTreeViewMouseClickEvent(Qt::LeftButton, tree.index(1, 0), 0);
        QCOMPARE(tree.index(1, 0).data(271).toInt(), -1);
        dialog.reactToTreeViewMouseClickEvent(Qt::LeftButton, tree.index(10, 0), 0);
        QCOMPARE(tree.GetRootNode()->GetChild(10)->GetSelectionGroup(), 0);
        QVERIFY(infoText(dialog).contains("<b>read-only</b>"));
        QVERIFY(!dialog.findChild<QLineEdit*>()->isEnabled());
        button(dialog, "Clone schema")->click();
        QCOMPARE(schemas.rowCount(), 3);
        QCOMPARE(schemas.index(2).data(Qt::DisplayRole).toString(), QString("Default copy"));
        QCOMPARE(dialog.GetSelectedSchemaIndex().row(), 0);
        dialog.close();
        // Written back as it was read (the group definitions rebuilt from the leaves, as any
        // tree model does).
        BoardHitTreeModel reference(std::array<bool, 10>{}, nullptr);
        reference.RecreateStructure(importFromJSON(before), {});
        QCOMPARE(schemas.GetSchemas()[0].schema, exportToJSON(*reference.GetRootNode()));
    }

    void editingGroupsOfACustomSchema() {
        BoardHitGroupSchemaModel schemas;
        schemas.SetSchemas(defaultSchemas());
        BoardHitGroupSchemaDialog dialog(schemas, 1);
        BoardHitTreeModel& tree = *dialog.GetTreeModel();
        QVERIFY(button(dialog, "Add selection group")->isEnabled());
        // Select "Strong hands", then click "Highcard" (row 15, no group): it joins group 1.
        dialog.reactToTreeViewMouseClickEvent(Qt::LeftButton, tree.index(1, 0), 0);
        QCOMPARE(tree.index(0, 0).data(271).toInt(), 1);
        dialog.reactToTreeViewMouseClickEvent(Qt::LeftButton, tree.index(15, 0), 0);
        QCOMPARE(tree.GetRootNode()->GetChild(15)->GetSelectionGroup(), 1);
        // The group selector's last entry (the remainder) removes the group.
        auto* selector = dialog.findChildren<QComboBox*>().value(0);
        QVERIFY(selector);
        selector->setCurrentIndex(selector->count() - 1);
        QCOMPARE(tree.GetRootNode()->GetChild(15)->GetSelectionGroup(), -1);
        selector->setCurrentIndex(3);
        QCOMPARE(tree.GetRootNode()->GetChild(15)->GetSelectionGroup(), 3);

        button(dialog, "Add selection group")->click();
        QCOMPARE(tree.GetNumberOfCustomSumNodes(), 7);
        const auto* added = static_cast<const BoardHitTreeHandStrengthCustomSumNode*>(
            tree.GetRootNode()->GetChild(5));
        QCOMPARE(added->GetLabel(), QString("Custom group"));
        QVERIFY(added->GetColor().red() >= 92 && added->GetColor().green() >= 92 &&
                added->GetColor().blue() >= 92);
        QVERIFY(static_cast<const BoardHitTreeHandStrengthCustomSumNode*>(
                    tree.GetRootNode()->GetChild(6))
                    ->GetIsRemainder());
        // Removing a group through the details pane renumbers the leaves.
        dialog.reactToTreeViewMouseClickEvent(Qt::LeftButton, tree.index(0, 0), 0);
        button(dialog, "Remove custom group")->click();
        QCOMPARE(tree.GetNumberOfCustomSumNodes(), 6);
        QCOMPARE(tree.GetRootNode()->GetChild(6)->GetSelectionGroup(), -1);  // "Straight flush"
        // Switching schemas writes the tree back into its row.
        dialog.findChild<QListView*>()->setCurrentIndex(schemas.index(0));
        const auto stored = importFromJSON(schemas.GetSchemas()[1].schema);
        QCOMPARE(stored->GetChildCount(), 36);
        QCOMPARE(static_cast<const BoardHitTreeHandStrengthCustomSumNode*>(stored->GetChild(4))
                     ->GetLabel(),
                 QString("Custom group"));

        // A schema without a leading group gets no new group.
        auto headless = createStandardTreeWithoutGroups(false);
        headless->RemoveChildAt(0);
        schemas.Append({"headless", exportToJSON(*headless), false});
        dialog.findChild<QListView*>()->setCurrentIndex(schemas.index(3));
        const int rows = tree.rowCount();
        button(dialog, "Add selection group")->click();
        QCOMPARE(tree.rowCount(), rows);
    }

    // A row whose text gives no tree shows the previous tree, which never goes into that row.
    void brokenSchemaTextIsNotOverwritten() {
        BoardHitGroupSchemaModel schemas;
        schemas.SetSchemas(
            {standardGroupSchema(), {"broken", "not json", false}, {"empty", "{}", false}});
        BoardHitGroupSchemaDialog dialog(schemas, 0);
        auto* list = dialog.findChild<QListView*>();
        list->setCurrentIndex(schemas.index(1));
        QCOMPARE(dialog.GetTreeModel()->GetRootNode()->GetChildCount(), 36);
        list->setCurrentIndex(schemas.index(2));
        dialog.close();
        QCOMPARE(schemas.GetSchemas()[1].schema, std::string("not json"));
        QCOMPARE(schemas.GetSchemas()[2].schema, std::string("{}"));
    }

    // Escape ends the dialog like the close button: the tree goes back and the list is stored.
    void escapeStoresLikeClose() {
        BoardHitGroupSchemaModel schemas;
        schemas.SetSchemas(defaultSchemas());
        BoardHitGroupSchemaDialog dialog(schemas, 1);
        dialog.show();
        dialog.GetTreeModel()->setData(dialog.GetTreeModel()->index(0, 0), "Renamed",
                                       Qt::DisplayRole);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(schemas.GetSchemas()[1].schema.find("Renamed") != std::string::npos);
        QVERIFY(settingsHelper::storedBoardHitSchemas().value_or(QString()).contains("Renamed"));
    }

    void importKeepsTheListOnAnyFailure_data() {
        QTest::addColumn<QByteArray>("content");  // empty: no file
        // How the warning starts: a file refused for a bound says which, any other is broken.
        QTest::addColumn<QString>("reason");
        QTest::newRow("not JSON") << QByteArray("{{") << QString("The file has a broken format.");
        QTest::newRow("no file") << QByteArray() << QString("The file has a broken format.");
        QTest::newRow("first tree not JSON")
            << QByteArray(R"x([{"label":"x","read_only":false,"schema":"oops"}])x")
            << QString("The file has a broken format.");
        QTest::newRow("mistyped") << QByteArray(
                                         R"x([{"label":"x","read_only":"no","schema":"{}"}])x")
                                  << QString("The file has a broken format.");
        QTest::newRow("too large") << QByteArray("huge") << QString("File is too large.");
        // One long token, under the import limit: refused by the bound of its field.
        QTest::newRow("label of 10 MB") << (R"x([{"label":")x" + QByteArray(10 << 20, 'l') +
                                            R"x(","read_only":false,"schema":"{}"}])x")
                                        << QString("A name is longer than 1,000 characters.");
        QTest::newRow("number of 10 MB") << "[1" + QByteArray(10 << 20, '0')
                                         << QString("A value is longer than 1,000 characters.");
        QTest::newRow("unterminated string of 10 MB")
            << "[\"" + QByteArray(10 << 20, 'A')
            << QString("A value is longer than 1,000 characters.");
        // A list with no schema in it would empty the list, "Default" included.
        QTest::newRow("empty list") << QByteArray("[]") << QString("The file has a broken format.");
        QTest::newRow("null") << QByteArray("null") << QString("The file has a broken format.");
        QTest::newRow("empty object")
            << QByteArray(" {} ") << QString("The file has a broken format.");
        // Every schema's tree is read: one the tree reader cannot read refuses the whole file.
        const std::string good = exportToJSON(*createStandardTreeWithoutGroups(false));
        std::string hugeFlag = good;
        hugeFlag.insert(hugeFlag.find("\"add\":") + 6, "1000000000000000000000000000000");
        std::string groupOutOfRange = good;
        const std::size_t group = groupOutOfRange.find("\"selection_group\":-1");
        groupOutOfRange.replace(group, 20, "\"selection_group\":4294967296");
        for (const auto& [name, first, later] :
             std::vector<std::tuple<const char*, std::string, std::string>>{
                 {"first tree []", "[]", good},
                 {"first tree 1e999", "1e999", good},
                 {"first tree with a flag word of 10^30", hugeFlag, good},
                 {"later tree []", good, "[]"},
                 {"later tree {}", good, "{}"},
                 {"later tree not JSON", good, "oops"},
                 {"later tree with a group out of range", good, groupOutOfRange},
             }) {
            QTest::newRow(name) << QByteArray::fromStdString(exportGroupSchemasToJson(
                                       {{"first", first, false}, {"later", later, false}}))
                                << QString("The file has a broken format.");
        }
        // A text of a tree past its bound: the bound's message, in the first tree or a later one.
        const QString nameTooLong("A name is longer than 1,000 characters.");
        const std::string grouped = exportToJSON(*createStandardTree(false));
        std::string twoByte;
        for (int i = 0; i <= 1000; ++i) twoByte += "\xc3\xa9";
        for (const auto& [name, type, key, value, message] :
             std::vector<std::tuple<const char*, const char*, const char*, std::string, QString>>{
                 {"group label of 1,001 characters", "group", "label", std::string(1001, 'g'),
                  nameTooLong},
                 {"group label of 1,001 two-byte characters", "group", "label", twoByte,
                  nameTooLong},
                 {"category label of 1,001 characters", "category", "label", std::string(1001, 'c'),
                  nameTooLong},
                 {"hand type label of 1,001 characters", "strength", "label",
                  std::string(1001, 's'), nameTooLong},
                 {"hand type custom label of 1,001 characters", "strength", "custom_label",
                  std::string(1001, 'u'), nameTooLong},
                 {"group colour of 1,001 characters", "group", "color",
                  "#" + std::string(1000, 'f'),
                  QString("A value is longer than 1,000 characters.")},
             }) {
            const std::string tree = boardHitSchemaDialogTestWithText(grouped, type, key, value);
            for (const bool first : {true, false}) {
                QTest::newRow(
                    qPrintable(QString("%1 tree: %2").arg(first ? "first" : "later", name)))
                    << QByteArray::fromStdString(
                           exportGroupSchemasToJson({{"first", first ? tree : grouped, false},
                                                     {"later", first ? grouped : tree, false}}))
                    << message;
            }
        }
        // The list's own texts.
        QTest::newRow("schema label of 1,001 characters")
            << QByteArray::fromStdString(
                   exportGroupSchemasToJson({{QString(1001, QLatin1Char('l')), grouped, false}}))
            << nameTooLong;
        QTest::newRow("schema of 1,048,577 characters")
            << QByteArray::fromStdString(exportGroupSchemasToJson(
                   {{"first", grouped + std::string((1 << 20) + 1 - grouped.size(), ' '), false}}))
            << QString("A schema is longer than 1,048,576 characters.");
    }
    void importKeepsTheListOnAnyFailure() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString path = testSupport::isolatedFolder() + "/import.json";
        QFile::remove(path);
        if (content == "huge") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(64LL * 1024 * 1024 + 1));
        } else if (!content.isEmpty()) {
            writeFile(path, content);
        }
        answerOpenWith(path);
        BoardHitGroupSchemaModel schemas;
        schemas.SetSchemas(defaultSchemas());
        const auto before = schemas.GetSchemas();
        BoardHitGroupSchemaDialog dialog(schemas, 1);
        const std::string shownBefore = exportToJSON(*dialog.GetTreeModel()->GetRootNode());
        QString warning;
        QString title;
        testSupport::whenModalAppears([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                warning = box->text();
                title = box->windowTitle();
                box->accept();
            }
        });
        button(dialog, "Import schemas")->click();
        QCOMPARE(title, QString("Import error"));
        QVERIFY2(warning.startsWith("Import failed: " + reason), qPrintable(warning));
        QVERIFY(warning.endsWith("Your old schemas have been kept."));
        QCOMPARE(schemas.GetSchemas(), before);
        QCOMPARE(dialog.GetSelectedSchemaIndex().row(), 1);
        QCOMPARE(exportToJSON(*dialog.GetTreeModel()->GetRootNode()), shownBefore);
        // Closing stores the old list (the shown tree written back into its own row).
        dialog.close();
        const auto stored = importGroupSchemasFromJson(
            settingsHelper::storedBoardHitSchemas().value_or(QString()).toStdString());
        QCOMPARE(stored, schemas.GetSchemas());
        QCOMPARE(stored.size(), before.size());
        for (std::size_t row = 0; row < before.size(); ++row) {
            QCOMPARE(stored[row].label, before[row].label);
            QCOMPARE(stored[row].readOnly, before[row].readOnly);
        }
    }

    // A FIFO or a device is no regular file: the dialog to open refuses it before anything opens
    // it, whatever the other end would go on to give, and nothing is read of it.
    void importRefusesAFifoOrADeviceUnread_data() {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("FIFO giving a list longer than the limit") << true;
        QTest::newRow("/dev/zero") << false;
    }
    void importRefusesAFifoOrADeviceUnread() {
        QFETCH(bool, fifo);
        constexpr qint64 limit = backend::serialization::kMaxImportFileBytes;
        QString path = QStringLiteral("/dev/zero");
        std::atomic<bool> stop{false};
        std::atomic<qint64> written{0};
        std::thread writer;
        if (fifo) {
            path = testSupport::isolatedFolder() + "/schemas.fifo";
            QFile::remove(path);
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            // The other end: a list that never ends, white space up to 8 MB beyond the limit,
            // given for as long as it is read.
            writer = std::thread([&, name = QFile::encodeName(path)] {
                std::signal(SIGPIPE, SIG_IGN);
                int out = -1;
                while (out < 0 && !stop) {
                    out = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                    if (out < 0) std::this_thread::yield();
                }
                if (out < 0) return;
                ::fcntl(out, F_SETFL, ::fcntl(out, F_GETFL) & ~O_NONBLOCK);
                const std::string head = "[";
                written += ::write(out, head.data(), head.size());
                const std::string block(64 * 1024, ' ');
                while (written < limit + 8 * 1024 * 1024) {
                    const ssize_t put = ::write(out, block.data(), block.size());
                    if (put <= 0) break;  // the reader has closed its end
                    written += put;
                }
                ::close(out);
            });
        }
        answerOpenWith(path);
        BoardHitGroupSchemaModel schemas;
        schemas.SetSchemas(defaultSchemas());
        const auto before = schemas.GetSchemas();
        BoardHitGroupSchemaDialog dialog(schemas, 1);
        QString title;
        QString text;
        testSupport::whenModalAppears([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                title = box->windowTitle();
                text = box->text();
                box->accept();
            }
        });
        button(dialog, "Import schemas")->click();
        stop = true;
        if (writer.joinable()) writer.join();
        QCOMPARE(title, QString("Open"));
        QVERIFY2(text.contains("is not a regular file"), qPrintable(text));
        QCOMPARE(schemas.GetSchemas(), before);
        // The pipe's other end never found a reader.
        QCOMPARE(written.load(), qint64(0));
    }

    // An imported list whose first schema is editable gets "Default" in front at the next start;
    // the schema current when the dialog closed is the one that start opens.
    void aRestartOpensTheImportedSchema() {
        const QString path = testSupport::isolatedFolder() + "/mine.json";
        const std::string tree = exportToJSON(*createStandardTreeWithoutGroups(false));
        writeFile(path, QByteArray::fromStdString(exportGroupSchemasToJson(
                            {{"Mine", tree, false}, {"Other", tree, false}})));
        dialogHelper::setFileDialogAnswer(
            [&](const dialogHelper::FileDialogRequest&) { return path; });
        answerImportQuestionYes();
        {
            BoardHitGroupSchemaModel schemas;
            schemas.SetSchemas(defaultSchemas());
            BoardHitSchemaDropdownModel choice(&schemas);
            BoardHitSchemaDropdown box(&choice);
            testSupport::whenModalAppears([&](QWidget* modal) {
                auto* dialog = qobject_cast<BoardHitGroupSchemaDialog*>(modal);
                QVERIFY(dialog);
                button(*dialog, "Import schemas")->click();
                dialog->close();
            });
            box.setCurrentIndex(box.count() - 1);
            QCOMPARE(choice.GetSelectedIndex(), 1);
            QCOMPARE(schemas.index(0).data(256).toString(), QString("Default"));
            QCOMPARE(schemas.index(1).data(256).toString(), QString("Mine"));
        }
        BoardHitGroupSchemaModel schemas;
        schemas.SetSchemas(defaultSchemas());
        QCOMPARE(schemas.index(0).data(256).toString(), QString("Default"));
        BoardHitSchemaDropdownModel choice(&schemas);
        QCOMPARE(schemas.index(choice.GetSelectedIndex()).data(256).toString(), QString("Mine"));
    }

    // Export writes what the dialog shows: a group just added is in the file.
    void exportHoldsTheShownTree() {
        const QString path = testSupport::isolatedFolder() + "/shown.json";
        dialogHelper::setFileDialogAnswer(
            [&](const dialogHelper::FileDialogRequest&) { return path; });
        BoardHitGroupSchemaModel schemas;
        schemas.SetSchemas(defaultSchemas());
        BoardHitGroupSchemaDialog dialog(schemas, 1);
        button(dialog, "Add selection group")->click();
        QCOMPARE(dialog.GetTreeModel()->GetNumberOfCustomSumNodes(), 7);
        button(dialog, "Export schemas")->click();
        const auto exported = importGroupSchemasFromJson(readFile(path).toStdString());
        QCOMPARE(exported.size(), std::size_t{2});
        BoardHitTreeModel written(std::array<bool, 10>{}, nullptr);
        written.RecreateStructure(importFromJSON(exported[1].schema), {});
        QCOMPARE(written.GetNumberOfCustomSumNodes(), 7);
        QCOMPARE(exported[1].schema, exportToJSON(*dialog.GetTreeModel()->GetRootNode()));
        QCOMPARE(exported[0], schemas.GetSchemas()[0]);
    }

    void importMakesTheFirstSchemaCurrent() {
        const QString path = testSupport::isolatedFolder() + "/good.json";
        const std::vector<Schema> list{
            {"A", exportToJSON(*createStandardTreeWithoutGroups(false)), false},
            {"B", exportToJSON(*createStandardTree(false)), false}};
        writeFile(path, QByteArray::fromStdString(exportGroupSchemasToJson(list)));
        dialogHelper::FileDialogRequest asked;
        dialogHelper::setFileDialogAnswer([&](const dialogHelper::FileDialogRequest& request) {
            asked = request;
            return path;
        });
        answerImportQuestionYes();
        BoardHitGroupSchemaModel schemas;
        schemas.SetSchemas(defaultSchemas());
        BoardHitGroupSchemaDialog dialog(schemas, 1);
        button(dialog, "Import schemas")->click();
        QCOMPARE(asked.filter, QString("Corvane Schemas Files (*.json);;All Files (*)"));
        QCOMPARE(asked.defaultSuffix, QString("json"));
        QVERIFY(!asked.save);
        // The built-in "Default" stays in front of the imported schemas.
        std::vector<Schema> expected{standardGroupSchema()};
        expected.insert(expected.end(), list.begin(), list.end());
        QCOMPARE(schemas.GetSchemas(), expected);
        QCOMPARE(dialog.GetSelectedSchemaIndex().row(), 1);
        QCOMPARE(dialog.GetTreeModel()->GetRootNode()->GetChildCount(), 31);
        QVERIFY(settingsHelper::lastFolder().isEmpty());
    }

    // "Import schemas" asks before the list in use goes, and does nothing unless the user says
    // Yes; imported, the list keeps the built-in "Default" (read-only) in row 0, in the dialog's
    // list and in the drop-down: in front of an imported list that starts with an editable
    // schema, in place of a read-only first schema (an exported list's own "Default", whatever
    // tree it holds). The first imported schema (or the "Default" in its place) becomes current.
    void importAsksFirstAndKeepsTheBuiltInSchemas_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("readOnlyFirst");
        QTest::newRow("answered No") << false << false;
        QTest::newRow("answered Yes, an editable first schema") << true << false;
        QTest::newRow("answered Yes, an exported list") << true << true;
    }
    void importAsksFirstAndKeepsTheBuiltInSchemas() {
        QFETCH(bool, yes);
        QFETCH(bool, readOnlyFirst);
        const QString path = testSupport::isolatedFolder() + "/imported.json";
        const std::string withoutGroups = exportToJSON(*createStandardTreeWithoutGroups(false));
        std::vector<Schema> file{{"Theirs", withoutGroups, false}, {"More", withoutGroups, false}};
        // An exported list starts with its writer's "Default": here with another tree.
        if (readOnlyFirst) file.insert(file.begin(), {"Default", withoutGroups, true});
        writeFile(path, QByteArray::fromStdString(exportGroupSchemasToJson(file)));
        answerOpenWith(path);
        QList<dialogHelper::MessageRequest> asked;
        dialogHelper::setMessageAnswer([&](const dialogHelper::MessageRequest& request) {
            asked << request;
            return int(yes ? QMessageBox::Yes : QMessageBox::No);
        });

        BoardHitGroupSchemaModel schemas;
        schemas.SetSchemas(defaultSchemas());
        schemas.Append({"Mine", withoutGroups, false});
        const auto before = schemas.GetSchemas();
        BoardHitSchemaDropdownModel choice(&schemas);
        choice.SetSelectedIndex(2);
        BoardHitSchemaDropdown box(&choice);
        // The dialog as the drop-down's last entry opens it.
        int currentAfterImport = -1;
        std::vector<Schema> afterImport;
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* dialog = qobject_cast<BoardHitGroupSchemaDialog*>(modal);
            QVERIFY(dialog);
            button(*dialog, "Import schemas")->click();
            currentAfterImport = dialog->GetSelectedSchemaIndex().row();
            afterImport = schemas.GetSchemas();
            dialog->close();
        });
        box.setCurrentIndex(box.count() - 1);

        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].title, QString("Do you really want to import these schemas?"));
        QCOMPARE(asked[0].text,
                 QString("Do you really want to import these schemas? Your current schemas will "
                         "be overwritten. The built-in schema \"Default\" stays."));
        QCOMPARE(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked[0].defaultButton, QMessageBox::No);
        if (!yes) {
            QCOMPARE(afterImport, before);
            QCOMPARE(currentAfterImport, 2);
            QCOMPARE(choice.GetSelectedIndex(), 2);
            return;
        }
        const std::vector<Schema> expected{standardGroupSchema(), file[readOnlyFirst ? 1 : 0],
                                           file[readOnlyFirst ? 2 : 1]};
        QCOMPARE(afterImport, expected);
        QCOMPARE(schemas.index(0).data(Qt::DisplayRole).toString(), QString("Default (read-only)"));
        QCOMPARE(currentAfterImport, readOnlyFirst ? 0 : 1);
        QCOMPARE(choice.GetSelectedIndex(), currentAfterImport);
        // The drop-down lists the built-in schema too.
        const QStringList listed = entries(box);
        QVERIFY2(listed.mid(0, 3) == (QStringList{"Default (read-only)", "Theirs", "More"}),
                 qPrintable(listed.join(", ")));
        // Stored so, and read so at the next start (the tree of a current schema is written back
        // on closing with its groups' definitions: the rows compared are those of the file).
        const std::vector<Schema> stored = defaultSchemas();
        QCOMPARE(stored.size(), expected.size());
        QCOMPARE(stored[0], expected[0]);
        QCOMPARE(stored[1].label, expected[1].label);
        QCOMPARE(stored[2], expected[2]);
    }

    void exportWritesOrWarns_data() {
        // 0 none, 1 unwritable folder, 2 failed commit, 3 full disk
        QTest::addColumn<int>("failure");
        QTest::newRow("written") << 0;
        QTest::newRow("unwritable target") << 1;
        QTest::newRow("failed commit") << 2;
        // The list (two standard trees, about 45 KB) is larger than the write buffer: the write
        // itself fails, not only the flush before the commit.
        QTest::newRow("disk full") << 3;
        // Names the system refuses to open, told with its cause: a loop of linked folders, a
        // linked folder that leads into a missing one.
        QTest::newRow("loop") << 4;
        QTest::newRow("into a missing folder") << 5;
    }
    void exportWritesOrWarns() {
        QFETCH(int, failure);
        const QString top = testSupport::isolatedFolder();
        QFile::remove(top + "/lp");
        QFile::remove(top + "/in");
        if (failure == 4) QVERIFY(QFile::link("lp", top + "/lp"));
        if (failure == 5) QVERIFY(QFile::link("gone/deeper", top + "/in"));
        const QString path = failure == 1   ? top + "/missing/folder/out.json"
                             : failure == 4 ? top + "/lp/out.json"
                             : failure == 5 ? top + "/in/out.json"
                                            : top + "/out.json";
        if (failure < 4 && failure != 1) writeFile(path, "old");
        dialogHelper::FileDialogRequest asked;
        dialogHelper::setFileDialogAnswer([&](const dialogHelper::FileDialogRequest& request) {
            asked = request;
            return path;
        });
        if (failure == 2)
            dialogHelper::setCommitAnswer([](QSaveFile& file) {
                file.cancelWriting();
                return false;
            });
        BoardHitGroupSchemaModel schemas;
        schemas.SetSchemas(defaultSchemas());
        BoardHitGroupSchemaDialog dialog(schemas, 1);
        QString warning;
        // The disk is full for the export only: from the click until its warning shows.
        auto full = std::make_shared<std::optional<testSupport::FullDisk>>();
        if (failure != 0) answerWarning(warning, [full] { full->reset(); });
        if (failure == 3) full->emplace();
        button(dialog, "Export schemas")->click();
        full->reset();
        QVERIFY(asked.save);
        QVERIFY(asked.folder.endsWith("/cv-schemas.json"));
        if (failure == 0) {
            QCOMPARE(readFile(path).toStdString(), exportGroupSchemasToJson(schemas.GetSchemas()));
            QCOMPARE(settingsHelper::lastFolder(), testSupport::isolatedFolder());
            return;
        }
        QVERIFY(warning.contains(QDir::toNativeSeparators(path)));
        QVERIFY(settingsHelper::lastFolder().isEmpty());
        if (failure < 4 && failure != 1) QCOMPARE(readFile(path), QByteArray("old"));
        if (failure >= 4 || failure == 1) {
            QCOMPARE(
                warning,
                QStringLiteral("The schemas could not be written to %1: %2.")
                    .arg(QDir::toNativeSeparators(path),
                         QString::fromLocal8Bit(std::strerror(failure == 4 ? ELOOP : ENOENT))));
            QVERIFY(!QFileInfo::exists(top + "/gone"));
        }
        QFile::remove(top + "/lp");
        QFile::remove(top + "/in");
    }
};

CORVANE_QTEST_MAIN(BoardHitSchemaDialogTest)
#include "boardHitSchemaDialogTest.moc"
