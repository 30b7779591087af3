// A player's name that looks like markup (bold, an image of a file), and one of the names' full
// length, as every view of the main window and of the History window shows it: as typed and
// plain (never read as markup, the image's file never opened), whole or cut in its middle with
// "…", and where cut, whole in a tip broken into lines (support/shownUserText.h). Each section
// of the window is brought to the front in turn, in the three standard layouts.

#include <qtadvanceddocking/DockAreaTitleBar.h>
#include <qtadvanceddocking/DockAreaWidget.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "mainViewTestSupport.h"
#include "support/qtTestMain.h"
#include "support/shownUserText.h"
#include "ui/equity/equityTestSupport.h"
#include "ui/equityGraph/graphTestSupport.h"
#include "ui/model/boardHit/boardHitEvaluationModel.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/boardHit/boardHitSchemaDropdownModel.h"
#include "ui/model/boardHit/boardHitTreeJson.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityCalculationModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/textBounds.h"
#include "ui/utility/updateHelper.h"
#include "ui/view/boardHit/boardHitGroupSchemaDialog.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/history/historyViewController.h"
#include "ui/view/rangeTree/handRangeTreeView.h"
#include "ui/view/toolTip/simpleHoverFastWidget.h"

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

using mainViewTest::MainWindow;
using testSupport::shownUserText::Typed;

namespace {

const QSize kShownAsTypedWindowSize(1152, 720);

backend::range::HandRange shownAsTypedRange(const std::string& text) {
    backend::range::HandRange range;
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    return range;
}

// CO and BTN with ranges, on a flop: the board-hit tree evaluates at once. True once it has.
bool shownAsTypedTwoPlayersOnAFlop(MainWindow& w) {
    auto player = w.controller->HandRangeModelControllerBegin();
    (*player)->ReplaceHands(shownAsTypedRange("AA,KK,QQ,AKs"));
    (*(player + 1))->ReplaceHands(shownAsTypedRange("22+,A2s+,KTo+"));
    QSignalSpy evaluated(w.controller->GetBoardHitEvaluationModel(),
                         &ui::BoardHitEvaluationModel::evaluationFinished);
    w.controller->GetCardsModel()->SetBoardCards(QStringLiteral("Kh7d2c"));
    return evaluated.count() > 0 || evaluated.wait(testSupport::kWaitBoundMs);
}

// Rests the pointer on the label of a tree scene (entered, then moved within, so that the label's
// hover reports the move); false where the label is not shown within the scene.
bool restOnSceneLabel(QQuickWidget* scene, QQuickItem* label) {
    if (!testSupport::shownUserText::shownInScene(label) || label->width() <= 0) return false;
    const QPoint at =
        label->mapToScene(QPointF(qMin(label->width() / 2, 20.0), label->height() / 2)).toPoint();
    if (!scene->rect().contains(at)) return false;
    QTest::mouseMove(scene, at);
    QTest::mouseMove(scene, at + QPoint(1, 0));
    return true;
}

// Tells whether a file was opened while it watched (Linux: inotify); elsewhere it sees nothing.
class OpenedFileWatch {
public:
    explicit OpenedFileWatch(const QString& path) {
#ifdef __linux__
        descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (descriptor >= 0)
            inotify_add_watch(descriptor, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
#endif
    }
    ~OpenedFileWatch() {
#ifdef __linux__
        if (descriptor >= 0) close(descriptor);
#endif
    }
    OpenedFileWatch(const OpenedFileWatch&) = delete;
    OpenedFileWatch& operator=(const OpenedFileWatch&) = delete;

    bool watching() const {
        return descriptor >= 0;
    }
    bool opened() const {
#ifdef __linux__
        char events[4096];
        return descriptor >= 0 && read(descriptor, events, sizeof events) > 0;
#else
        return false;
#endif
    }

private:
    int descriptor = -1;
};

// The user's text of the tips' and boxes' test: bold markup and a picture of the file, made as
// long as asked (0: the markup alone).
QString tipsAndBoxesText(const QString& picture, int length) {
    QString text =
        QStringLiteral("<b>x</b><img src=\"%1\">").arg(QUrl::fromLocalFile(picture).toString());
    if (length > 0) text += QString(length - text.size() - 3, QLatin1Char('N')) + "End";
    return text;
}

void collectTipsAndBoxesItems(QQuickItem* item, const QString& name, QList<QQuickItem*>& found) {
    if (item == nullptr) return;
    if (item->objectName() == name) found.append(item);
    for (QQuickItem* child : item->childItems()) collectTipsAndBoxesItems(child, name, found);
}

// Records every message box: those asked through the dialogs' seam, and any shown outside it
// (closed at once, so that the test goes on).
class TipsAndBoxesBoxes : public QObject {
public:
    TipsAndBoxesBoxes() {
        ui::dialogHelper::setMessageAnswer([this](const ui::dialogHelper::MessageRequest& r) {
            asked << r.text;
            return int(QMessageBox::Ok);
        });
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            outside << box->text();
            box->grab();  // drawn, as the user sees it
            box->close();
        });
        poll.start();
    }
    ~TipsAndBoxesBoxes() override { ui::dialogHelper::setMessageAnswer({}); }

    QStringList asked;
    QStringList outside;

private:
    QTimer poll;
};

// A web server on 127.0.0.1 that answers nothing and counts who connects to it, with the first
// line each sent.
class MarkupLabelsServer : public QObject {
public:
    MarkupLabelsServer() {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    requests << QString::fromLatin1(socket->readLine().trimmed());
                });
            }
        });
    }
    bool listen() { return server.listen(QHostAddress::LocalHost, 0); }
    QString address(const QString& file) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(server.serverPort()).arg(file);
    }

    int connections = 0;
    QStringList requests;

private:
    QTcpServer server;
};

// Every label of the tree (groups, categories, hand types) made kind + markup.
void markupLabelsOfTree(ui::BoardHitTreeNode& node, const QString& markup) {
    switch (node.GetNodeType()) {
        case ui::BoardHitTreeNode::Category:
            static_cast<ui::BoardHitTreeCategoryNode&>(node).label =
                QStringLiteral("Category ") + markup;
            break;
        case ui::BoardHitTreeNode::HandStrength:
            static_cast<ui::BoardHitTreeHandStrengthNode&>(node).SetLabel(
                QStringLiteral("Hand type ") + markup);
            break;
        case ui::BoardHitTreeNode::CustomSum:
            static_cast<ui::BoardHitTreeHandStrengthCustomSumNode&>(node).SetLabel(
                QStringLiteral("Group ") + markup);
            break;
        default:
            break;
    }
    for (int row = 0; row < node.GetChildCount(); ++row)
        markupLabelsOfTree(*node.GetChild(row), markup);
}

void expandMarkupLabelsTree(QQuickItem* view, QAbstractItemModel* model,
                            const QModelIndex& parent) {
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (model->rowCount(index) == 0) continue;
        QMetaObject::invokeMethod(view, "expand", Q_ARG(QVariant, QVariant::fromValue(index)));
        expandMarkupLabelsTree(view, model, index);
    }
}

// Expands every row of a tree scene and rests the pointer on every row's label, scrolling the
// tree from its top to its end; returns the number of labels rested on.
int hoverMarkupLabelsRows(QQuickWidget* scene, QAbstractItemModel* model) {
    QQuickItem* root = scene->rootObject();
    if (root == nullptr) return 0;
    expandMarkupLabelsTree(root, model, QModelIndex());
    auto* flickable = root->property("flickableItem").value<QQuickItem*>();
    int rested = 0;
    for (int page = 0; page < 100; ++page) {
        mainViewTest::MainWindow::settle();
        scene->grabFramebuffer();
        QList<QQuickItem*> labels;
        collectTipsAndBoxesItems(root, QStringLiteral("label"), labels);
        for (QQuickItem* label : labels) {
            if (restOnSceneLabel(scene, label)) ++rested;
        }
        if (flickable == nullptr) break;
        const qreal y = flickable->property("contentY").toReal();
        const qreal end = flickable->property("contentHeight").toReal() - flickable->height();
        if (y >= end - 1) break;
        flickable->setProperty("contentY", qMin(end, y + flickable->height() / 2));
    }
    return rested;
}

// A menu entry's text as the menu draws it: "&&" is one "&", a single "&" marks the next
// character as the entry's shortcut and is not drawn.
QString ampersandsDrawnText(const QString& text) {
    QString drawn;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) drawn += text[++i];
            continue;
        }
        drawn += text[i];
    }
    return drawn;
}

// Every entry of the menu and of its submenus, the submenus' titles included, as "where: text".
void ampersandsMenuEntries(QMenu* menu, const QString& where, QStringList& entries) {
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        entries << where + QStringLiteral(": ") + action->text();
        if (QMenu* sub = action->menu())
            ampersandsMenuEntries(sub, where + QStringLiteral(" > ") + action->text(), entries);
    }
}

// Runs the opening of a context menu that waits in its own loop (QMenu::exec), records the
// entries of the menu it shows and closes it.
QStringList ampersandsContextMenuEntries(const QString& where, const std::function<void()>& open) {
    QStringList entries;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) return;
        ampersandsMenuEntries(menu, where, entries);
        menu->close();
    });
    poll.start();
    open();
    return entries;
}

}  // namespace

class UserTextShownAsTypedTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testSupport::clearSettings(); }

    void everyViewShowsAPlayersNameAsTyped_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("length");  // 0: the markup alone
        for (int layout : {1, 2, 3}) {
            QTest::newRow(qPrintable(QStringLiteral("layout %1, markup").arg(layout)))
                << layout << 0;
            QTest::newRow(qPrintable(QStringLiteral("layout %1, 1,000 characters").arg(layout)))
                << layout << 1000;
        }
    }
    void everyViewShowsAPlayersNameAsTyped() {
        QFETCH(int, layout);
        QFETCH(int, length);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // A real picture: read as markup, the name would show it.
        const QString picture = folder.filePath(QStringLiteral("shown.png"));
        {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(picture));
        }
        QString name =
            QStringLiteral("<b>x</b><img src=\"%1\">").arg(QUrl::fromLocalFile(picture).toString());
        if (length > 0) {
            name += QString(length - name.size() - 3, QLatin1Char('N')) + QStringLiteral("End");
            QCOMPARE(name.size(), length);
        }
        const Typed typed{name};
        OpenedFileWatch watch(picture);

        MainWindow w;
        if (layout != 1) w.docks()->ApplyLayout(static_cast<ui::LayoutSelectionLayout>(layout));
        QVERIFY(w.names()->SetPlayerName(0, name));
        QVERIFY(w.showWithWindowSize(kShownAsTypedWindowSize));

        // CO (the name) and BTN with ranges, on a flop.
        QVERIFY(shownAsTypedTwoPlayersOnAFlop(w));
        auto player = w.controller->HandRangeModelControllerBegin();
        // A snapshot, so that the History window has a row of the player.
        w.controller->StoreHandRangeState(**player);

        // The equities, calculated by an engine that answers at once.
        ui::EquityCalculationModel* equities = w.controller->GetEquityCalculationModel();
        equities->SetEngine(
            [](auto, const std::string&, const std::string&, int, std::atomic<bool>&, const auto&) {
                return equityTest::makeResult(1.0, {{0.6, 0.0}, {0.4, 0.0}});
            });
        w.container()->raiseSectionContent(w.section(QStringLiteral("equities")));
        QVERIFY(MainWindow::settle());
        for (auto* button :
             w.section(QStringLiteral("equities"))->contentWidget()->findChildren<QPushButton*>()) {
            if (button->text() == QLatin1String("Calculate Equity")) {
                QSignalSpy finished(equities,
                                    &ui::EquityCalculationModel::equityCalculationFinished);
                button->click();
                QVERIFY(finished.count() > 0 || finished.wait(testSupport::kWaitBoundMs));
            }
        }

        // The equity graph of both players, by an engine that answers at once: its legend names
        // them.
        ui::EquityGraphCalculationModel* graph = w.controller->GetEquityGraphCalculationModel();
        graph->SetEngine([](const auto&, std::atomic<bool>&, const auto&) {
            graphTest::Result result{};
            for (int player = 0; player < 2; ++player) {
                for (int i = 0; i < 6; ++i)
                    result[static_cast<std::size_t>(player)].push_back(
                        graphTest::hand(0.9 - 0.1 * i, 0, i));
            }
            return result;
        });
        w.container()->raiseSectionContent(w.section(QStringLiteral("equityGraph")));
        QVERIFY(MainWindow::settle());
        QWidget* graphView = w.section(QStringLiteral("equityGraph"))->contentWidget();
        auto* graphPlayers =
            graphView->findChild<ui::ColumnSelectionView*>(QStringLiteral("playerList"));
        QVERIFY(graphPlayers != nullptr);
        graphPlayers->SetPlayerCheckState(0, true);
        graphPlayers->SetPlayerCheckState(1, true);
        QSignalSpy graphFinished(graph, &ui::EquityGraphCalculationModel::calculationFinished);
        graphView->findChild<QPushButton*>(QStringLiteral("evaluateButton"))->click();
        QVERIFY(graphFinished.count() > 0 || graphFinished.wait(testSupport::kWaitBoundMs));
        QVERIFY(MainWindow::settle());

        w.action(QStringLiteral("showHistoryAction"))->trigger();
        auto* history = w.window->findChild<ui::HistoryViewController*>();
        QVERIFY(history != nullptr);
        history->resize(kShownAsTypedWindowSize);
        QVERIFY(QTest::qWaitForWindowExposed(history));
        QVERIFY(MainWindow::settle());

        QStringList faults;
        testSupport::shownUserText::checkedPlaces().clear();
        int seenInScenes = 0;
        for (const auto& section : w.container()->contents()) {
            if (!w.container()->isSectionContentVisible(section)) continue;
            w.container()->raiseSectionContent(section);
            const QString prefix = section->uniqueName() + QStringLiteral(": ");
            QWidget* content = section->contentWidget();
            // Measured on the settled window, until two measurements agree.
            bool settled = false;
            int seenNow = 0;
            const QStringList found = MainWindow::settledMeasurement(
                [&] {
                    seenNow = 0;
                    QStringList now =
                        testSupport::shownUserText::sceneFaults(content, typed, seenNow);
                    // A section out of front keeps its content outside the window: looked at
                    // here.
                    now << testSupport::shownUserText::widgetFaults(content, typed);
                    return now;
                },
                &settled);
            QVERIFY2(settled, qPrintable(prefix));
            seenInScenes += seenNow;
            for (const QString& fault : found) faults << prefix + fault;
        }
        for (const QString& fault : testSupport::shownUserText::widgetFaults(w.window.get(), typed))
            faults << QStringLiteral("main window: ") + fault;
        for (const QString& fault : testSupport::shownUserText::widgetFaults(history, typed))
            faults << QStringLiteral("History: ") + fault;
        // The walk found the name in the scenes (the equities list, the board-hit tree's column
        // title, the equity graph's legend), the History window's column title, the equity
        // tables' drop-down, the tick lists and the dock's tab.
        QVERIFY2(seenInScenes >= 3, qPrintable(QString::number(seenInScenes)));
        const QString checked = testSupport::shownUserText::checkedPlaces().join(QLatin1Char('|'));
        for (const char* place :
             {"legend entry", "\"playerName\"", "\"title\"", "MainHistoryTableView header",
              "playerDropdown entry", "QCheckBox", "dockWidgetTabLabel", "titleLabel tip"}) {
            QVERIFY2(checked.contains(QLatin1String(place)), place);
        }
        // Read as markup, the name would have the picture's file opened.
        QVERIFY(watch.watching() || !QFile::exists(QStringLiteral("/proc/self")));
        if (watch.opened()) faults << QStringLiteral("the picture the name names was opened");
        faults.removeDuplicates();
        for (const QString& fault : faults) qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2")
                                                  .arg(faults.size())
                                                  .arg(faults.value(0))));
    }

    // The board-hit tree's tutorial tips (tutorial on) quote a group's label and, on a hand
    // type's row, the group it goes to: the pointer rests on every label of the tree, and each
    // tip shows the text as typed, plain and whole, in lines. The boxes that quote a user's text
    // go through the dialogs' seam, which shows plain text. The picture the text names is never
    // opened.
    void boardHitTipsAndBoxesShowTheTextAsTyped_data() {
        QTest::addColumn<int>("length");  // 0: the markup alone
        QTest::newRow("markup") << 0;
        QTest::newRow("1,000 characters") << 1000;
    }
    void boardHitTipsAndBoxesShowTheTextAsTyped() {
        QFETCH(int, length);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString picture = folder.filePath(QStringLiteral("shown.png"));
        {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(picture));
        }
        const QString text = tipsAndBoxesText(picture, length);
        const Typed typed{text};
        OpenedFileWatch watch(picture);
        QVERIFY(ui::settingsHelper::rememberShowTutorialToolTips());

        MainWindow w;
        QVERIFY(w.showWithWindowSize(kShownAsTypedWindowSize));
        // An editable schema whose first group carries the text, chosen in the panel.
        ui::BoardHitGroupSchemaModel* schemas = w.controller->GetBoardHitGroupSchemaModel();
        auto root = ui::boardHitTreeModelHelperFunctions::importFromJSON(
            schemas->GetSchemas().at(1).schema);
        QVERIFY(root != nullptr);
        int group = -1;
        for (int row = 0; row < root->GetChildCount() && group < 0; ++row) {
            auto* node = root->GetChild(row);
            if (node->GetNodeType() != ui::BoardHitTreeNode::CustomSum) continue;
            static_cast<ui::BoardHitTreeHandStrengthCustomSumNode*>(node)->SetLabel(text);
            group = row;
        }
        QVERIFY(group >= 0);
        schemas->Append({QStringLiteral("Tips"),
                         ui::boardHitTreeModelHelperFunctions::exportToJSON(*root), false});
        w.controller->GetBoardHitSchemaDropdownModel()->SetSelectedIndex(schemas->rowCount() - 1);
        ui::BoardHitTreeModel* tree = w.controller->GetBoardHitTreeModel();
        QCOMPARE(tree->index(group, 0).data().toString(), text);
        // Hand types go to the text's group on a click.
        tree->setData(tree->index(group, 0), 0, ui::BoardHitTreeModel::SelectedCustomSumRowRole);
        QCOMPARE(tree->index(0, 0).data(ui::BoardHitTreeModel::SelectedCustomSumRowRole).toInt(),
                 group);

        QVERIFY(shownAsTypedTwoPlayersOnAFlop(w));
        w.container()->raiseSectionContent(w.section(QStringLiteral("boardHitEvaluation")));
        MainWindow::settle();
        QWidget* panel = w.section(QStringLiteral("boardHitEvaluation"))->contentWidget();
        auto* scene = panel->findChild<QQuickWidget*>(QStringLiteral("boardHitScene"));
        QVERIFY(scene != nullptr && scene->rootObject() != nullptr);
        scene->grabFramebuffer();

        QStringList faults;
        int quoting = 0;
        int rested = 0;
        QList<QQuickItem*> labels;
        collectTipsAndBoxesItems(scene->rootObject(), QStringLiteral("label"), labels);
        for (QQuickItem* label : labels) {
            if (!restOnSceneLabel(scene, label)) continue;
            ++rested;
            QString tip;
            for (auto* content : panel->findChildren<ui::SimpleHoverFastWidget*>()) {
                if (content->isVisible()) tip = content->GetLabel()->text();
            }
            const QString where = QStringLiteral("tutorial tip of \"%1\"")
                                      .arg(label->property("text").toString().left(30));
            if (tip.contains(typed.head()) ||
                testSupport::shownUserText::readTip(tip).text.contains(typed.head())) {
                ++quoting;
                faults << testSupport::shownUserText::tipFaults(where, tip, typed, false);
                // Drawn, as the user sees it: a picture in it would be loaded now.
                for (auto* content : panel->findChildren<ui::SimpleHoverFastWidget*>())
                    if (content->isVisible()) content->grab();
            }
        }
        QVERIFY2(rested > 3, qPrintable(QString::number(rested)));
        // The group's own row and the hand types' rows quote the text.
        QVERIFY2(quoting >= 2, qPrintable(QString::number(quoting)));

        // The boxes that quote a user's text.
        {
            TipsAndBoxesBoxes boxes;
            ui::HandRangeTreeModel* rangeTree = w.controller->GetGlobalPlayerRangeTreeModel(0);
            QVERIFY(rangeTree != nullptr);
            ui::HandRangeTreeView view;
            view.setModel(rangeTree);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            emit rangeTree->changeRefused(QStringLiteral("Nothing was added (%1).").arg(text));
            int expected = 1;
            if (length == 0) {
                // An installer path that holds the text (its slashes make folders).
                const QString installer = folder.path() + QLatin1Char('/') + text + "/setup";
                QVERIFY(QDir().mkpath(QFileInfo(installer).path()));
                QFile file(installer);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.close();
                QVERIFY(!ui::updateHelper::updateNow(installer, ui::updateHelper::CloseAllWindows));
                ++expected;
            }
            QTRY_VERIFY(boxes.asked.size() + boxes.outside.size() >= expected);
            for (const QString& outside : boxes.outside)
                faults << QStringLiteral("a box outside the dialogs' seam: \"%1\"")
                              .arg(outside.left(120));
            for (const QString& asked : boxes.asked) {
                if (!asked.contains(typed.head()))
                    faults << QStringLiteral("a box without the text as typed: \"%1\"")
                                  .arg(asked.left(120));
            }
        }
        QVERIFY(watch.watching() || !QFile::exists(QStringLiteral("/proc/self")));
        if (watch.opened()) faults << QStringLiteral("the picture the text names was opened");
        faults.removeDuplicates();
        for (const QString& fault : faults) qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2")
                                                  .arg(faults.size())
                                                  .arg(faults.value(0))));
    }
    // A stored schema whose labels (the schema's, its groups', categories' and hand types') hold
    // pictures of a file and of a local web address: the main window and the schema dialog show
    // them as typed and load neither, at start, when the dialog is made and while the pointer
    // rests on every row of either tree.
    void storedSchemaLabelsLoadNothingTheyName() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        MarkupLabelsServer server;
        QVERIFY(server.listen());
        // The schema of the window's start, and one the dialog is made on, each naming pictures
        // of its own (a picture loaded once is not loaded again).
        const auto markupOf = [&](const QString& name) {
            const QString picture = folder.filePath(name);
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::red);
            image.save(picture);
            return QStringLiteral("<b>x</b><img src=\"%1\"><img src=\"%2\">")
                .arg(QUrl::fromLocalFile(picture).toString(), server.address(name));
        };
        const auto schemaOf = [](const QString& markup) {
            auto root = ui::boardHitTreeModelHelperFunctions::importFromJSON(
                ui::standardGroupSchema().schema);
            markupLabelsOfTree(*root, markup);
            return ui::BoardHitGroupSchemaModel::GroupSchema{
                QStringLiteral("Schema ") + markup,
                ui::boardHitTreeModelHelperFunctions::exportToJSON(*root), false};
        };
        const QString markup = markupOf(QStringLiteral("start.png"));
        const QString dialogMarkup = markupOf(QStringLiteral("dialog.png"));
        {
            ui::BoardHitGroupSchemaModel stored;
            stored.SetSchemas(
                {ui::standardGroupSchema(), schemaOf(markup), schemaOf(dialogMarkup)});
            stored.StoreInSettings();
            ui::settingsHelper::memorizeSelectedBoardHitSchema(1);
        }
        OpenedFileWatch watch(folder.filePath(QStringLiteral("start.png")));
        OpenedFileWatch dialogWatch(folder.filePath(QStringLiteral("dialog.png")));
        QVERIFY(watch.watching() || !QFile::exists(QStringLiteral("/proc/self")));
        QStringList faults;
        const auto check = [&](const QString& when) {
            if (watch.opened() || dialogWatch.opened())
                faults << when + QStringLiteral(": a picture's file was opened");
            if (server.connections > 0) {
                faults << when + QStringLiteral(": %1 connections to the web address (%2)")
                                     .arg(server.connections)
                                     .arg(server.requests.join(QStringLiteral(", ")));
                server.connections = 0;
                server.requests.clear();
            }
        };

        MainWindow w;
        QVERIFY(w.showWithWindowSize(kShownAsTypedWindowSize));
        ui::BoardHitTreeModel* tree = w.controller->GetBoardHitTreeModel();
        QCOMPARE(tree->index(0, 0).data().toString(), QStringLiteral("Group ") + markup);
        w.container()->raiseSectionContent(w.section(QStringLiteral("boardHitEvaluation")));
        QVERIFY(MainWindow::settle());
        check(QStringLiteral("at start"));

        QWidget* panel = w.section(QStringLiteral("boardHitEvaluation"))->contentWidget();
        auto* scene = panel->findChild<QQuickWidget*>(QStringLiteral("boardHitScene"));
        QVERIFY(scene != nullptr);
        const int restedInPanel = hoverMarkupLabelsRows(scene, tree);
        QVERIFY2(restedInPanel >= 3, qPrintable(QString::number(restedInPanel)));
        QVERIFY(MainWindow::settle());
        check(QStringLiteral("resting on the panel's rows"));

        {
            ui::BoardHitGroupSchemaDialog dialog(*w.controller->GetBoardHitGroupSchemaModel(), 2,
                                                 w.window.get());
            dialog.resize(1100, 700);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(MainWindow::settle());
            check(QStringLiteral("the dialog made"));
            auto* configScene = dialog.findChild<QQuickWidget*>();
            QVERIFY(configScene != nullptr);
            const int restedInDialog = hoverMarkupLabelsRows(configScene, dialog.GetTreeModel());
            QVERIFY2(restedInDialog > 10, qPrintable(QString::number(restedInDialog)));
            QVERIFY(MainWindow::settle());
            check(QStringLiteral("resting on the dialog's rows"));
            // What both windows show of the labels: as typed, plain.
            const Typed typed{QStringLiteral("Group ") + dialogMarkup};
            for (const QString& fault : testSupport::shownUserText::widgetFaults(&dialog, typed))
                faults << QStringLiteral("dialog: ") + fault;
            dialog.close();
        }
        QVERIFY(MainWindow::settle());
        check(QStringLiteral("the dialog closed"));
        for (const QString& fault : faults) qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2")
                                                  .arg(faults.size())
                                                  .arg(faults.value(0))));
    }
    // A player's name and a row's label with "&" in them ("R&D && Co", "A&B") read as typed in
    // every menu that shows them: the board-hit tree's right-click menus (a player's column, and
    // the label column's menu of the ticked players), the menus of the menu bar and tool bar.
    void ampersandsShowAsTypedInEveryMenu() {
        const QString name = QStringLiteral("R&D && Co");
        const QString label = QStringLiteral("A&B");
        MainWindow w;
        QVERIFY(w.names()->SetPlayerName(0, name));
        QVERIFY(w.showWithWindowSize(kShownAsTypedWindowSize));
        QVERIFY(shownAsTypedTwoPlayersOnAFlop(w));
        w.container()->raiseSectionContent(w.section(QStringLiteral("boardHitEvaluation")));
        QVERIFY(MainWindow::settle());

        // A hand type of the tree that holds hands of the player, renamed.
        ui::BoardHitTreeModel* tree = w.controller->GetBoardHitTreeModel();
        QModelIndex row;
        std::function<void(const QModelIndex&)> find = [&](const QModelIndex& parent) {
            for (int child = 0; child < tree->rowCount(parent) && !row.isValid(); ++child) {
                const QModelIndex index = tree->index(child, 0, parent);
                if (index.data(ui::BoardHitTreeModel::NodeTypeRole).toInt() ==
                        ui::BoardHitTreeNode::HandStrength &&
                    !tree->GetPlayerHands(index, 0).empty())
                    row = index;
                else
                    find(index);
            }
        };
        find(QModelIndex());
        QVERIFY(row.isValid());
        QVERIFY(tree->setData(row, label, Qt::DisplayRole));

        QStringList entries;
        auto* panel = w.section(QStringLiteral("boardHitEvaluation"))
                          ->contentWidget()
                          ->findChild<ui::BoardHitViewController*>();
        if (panel == nullptr)
            panel = qobject_cast<ui::BoardHitViewController*>(
                w.section(QStringLiteral("boardHitEvaluation"))->contentWidget());
        QVERIFY(panel != nullptr);
        auto& d = ui::BoardHitViewControllerPrivate::From(*panel);
        entries << ampersandsContextMenuEntries(QStringLiteral("board-hit player menu"), [&] {
            d.reactToTreeViewMouseClickEvent(Qt::RightButton, row, 1);
        });
        entries << ampersandsContextMenuEntries(QStringLiteral("board-hit players' menu"), [&] {
            d.reactToTreeViewMouseClickEvent(Qt::RightButton, row, 0);
        });
        QVERIFY2(entries.size() >= 12, qPrintable(entries.join(QLatin1Char('\n'))));
        for (QMenu* menu : w.window->findChildren<QMenu*>())
            ampersandsMenuEntries(menu, QStringLiteral("menu \"%1\"").arg(menu->title()), entries);

        QStringList faults;
        int naming = 0;
        for (const QString& entry : entries) {
            const QString drawn = ampersandsDrawnText(entry);
            for (const QString& typed : {name, label}) {
                // An entry that names the text in any form: R, D and Co, or A and B, in order.
                const QString bare = QString(typed).remove(QLatin1Char('&'));
                if (!QString(entry).remove(QLatin1Char('&')).contains(bare)) continue;
                ++naming;
                if (!drawn.contains(typed))
                    faults << QStringLiteral("%1 drawn as \"%2\"").arg(entry, drawn);
            }
        }
        // The player's entries in both board-hit menus, its submenu's title, the players' menus.
        QVERIFY2(naming >= 12, qPrintable(entries.join(QLatin1Char('\n'))));
        for (const QString& fault : faults) qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2")
                                                  .arg(faults.size())
                                                  .arg(faults.value(0))));
    }

    // The list of a tab group's tabs (the button beside the player tabs) names each player as
    // typed: a name of markup reads as its characters, never as the tip's markup; an "&" is
    // drawn, never a shortcut; a name of 999 characters is cut in its middle to the screen's
    // width, with nothing added but the "…", and its entry's tip holds the whole of it.
    void theTabListNamesEachPlayerAsTyped() {
        const QString markup = QStringLiteral("player<img src=\"x.png\"><b>bold</b>");
        const QString ampersand = QStringLiteral("R&D");
        QString longName;
        for (int i = 0; longName.size() < 999; ++i)
            longName += QString::number(i % 10) + (i % 37 == 36 ? QStringLiteral(" ") : QString());
        longName.truncate(999);
        MainWindow w;
        QVERIFY(w.showWithWindowSize(kShownAsTypedWindowSize));
        // Players 1 to 3 are tabs of one group (with player 0 in the layout of one column).
        for (int player = 2; player <= 3; ++player)
            QVERIFY(w.container()->showSectionContent(w.section(QString::number(player))));
        const QStringList names{markup, ampersand, longName};
        for (int player = 1; player <= 3; ++player)
            QVERIFY(w.names()->SetPlayerName(player, names[player - 1]));
        QVERIFY(MainWindow::settle());

        ads::CDockAreaWidget* area = w.section(QStringLiteral("1"))->sectionWidget();
        QVERIFY(area != nullptr);
        QCOMPARE(area, w.section(QStringLiteral("3"))->sectionWidget());
        auto* button =
            qobject_cast<QToolButton*>(area->titleBarButton(ads::TitleBarButtonTabsMenu));
        QVERIFY(button != nullptr && button->menu() != nullptr);
        QMenu* menu = button->menu();
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QStringList drawn;
        QList<QAction*> entries;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            drawn << ampersandsDrawnText(action->text());
            entries << action;
        }
        // The group holds the three players (and others of the layout's column).
        const int markupAt = drawn.indexOf(markup);
        const int ampersandAt = drawn.indexOf(ampersand);
        int longAt = -1;
        for (int i = 0; i < drawn.size(); ++i)
            if (drawn[i].contains(QChar(0x2026))) longAt = i;
        QVERIFY2(markupAt >= 0 && ampersandAt >= 0 && longAt >= 0,
                 qPrintable(drawn.join(QLatin1Char('\n'))));
        // No tip of its own (an action's tip is then its text): the name is shown whole.
        QCOMPARE(entries[markupAt]->toolTip(), markup);
        QCOMPARE(entries[ampersandAt]->text(), QStringLiteral("R&&D"));

        // The long name: its start and its end around one "…", within the screen.
        const QString cut = drawn[longAt];
        const int ellipsis = cut.indexOf(QChar(0x2026));
        QVERIFY2(ellipsis > 0 && cut.count(QChar(0x2026)) == 1, qPrintable(cut));
        const QString start = cut.left(ellipsis);
        const QString end = cut.mid(ellipsis + 1);
        QVERIFY(!end.isEmpty());
        QVERIFY2(longName.startsWith(start) && longName.endsWith(end), qPrintable(cut));
        QVERIFY(start.size() + end.size() < longName.size());
        const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
        QVERIFY2(
            QFontMetrics(menu->font()).horizontalAdvance(entries[longAt]->text()) < screenWidth,
            qPrintable(cut));
        QVERIFY(menu->toolTipsVisible());
        QCOMPARE(entries[longAt]->toolTip(), ui::textBounds::wholeToolTip(longName));
    }
};

CORVANE_QTEST_MAIN(UserTextShownAsTypedTest)
#include "userTextShownAsTypedTest.moc"
