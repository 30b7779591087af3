#include "ui/controller/mainView/mainViewDockController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QSplitter>
#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

#include "backend/range/tree/treeRangeNode.h"
#include "ui/controller/mainModelController.h"
#include "ui/controller/mainView/mainViewDockControllerPrivate.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/adsHelper.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/labelHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/textBounds.h"
#include "ui/view/boardHit/boardHitViewController.h"
#include "ui/view/cards/cardWidgetViewController.h"
#include "ui/view/dock/containerWidget.h"
#include "ui/view/equity/equityCalculationView.h"
#include "ui/view/equity/equityEvolutionViewController.h"
#include "ui/view/equity/equityGraphViewController.h"
#include "ui/view/equityTables/equityTableViewController.h"
#include "ui/view/evFe/evFeViewController.h"
#include "ui/view/handRangeWidget/handRangeWidgetViewController.h"
#include "ui/view/rangeTrainer/trainingViewController.h"
#include "ui/view/styledWidgets/iconButton.h"

namespace ui {

namespace {

constexpr int sizingDelayMs = 50;
const char* const context = "ui::MainViewDockControllerPrivate";
const QString titleSpacing = QStringLiteral("    ");
// A player's name in his dock's title takes at most the room of this many average characters,
// so that the rename and close buttons beside it stay in reach in a narrow dock.
constexpr int titleNameCharacters = 16;
// The room on either side of a section's title in its tab; a bar too narrow for the players'
// names whole gives their tabs the compact room.
constexpr int roomyTabPadding = 9;
constexpr int compactTabPadding = 1;

// The name in the title's label, cut in its middle to its room (at most titleNameCharacters,
// less where its tab bar is narrow: room, in pixels, for the name and the spacing after it); the
// whole name is the label's tool tip. The spacing gives way to a single blank where the room is
// short.
void showTitleName(QLabel& label, const QString& name, int room = -1) {
    label.ensurePolished();
    label.setProperty("playerName", name);
    const QFontMetrics metrics = label.fontMetrics();
    const int most = metrics.averageCharWidth() * titleNameCharacters;
    const int least = metrics.averageCharWidth() * 3;
    const int nameRoom = room < 0 ? most : std::max(least, std::min(most, room));
    const QString shown = textBounds::elidedToWidth(name, metrics, nameRoom);
    const bool spaced = room < 0 || metrics.horizontalAdvance(shown + titleSpacing) <= room;
    label.setText(shown + (spaced ? titleSpacing : QStringLiteral(" ")));
    label.setToolTip(textBounds::wholeToolTip(name));
}

// The nearest ancestor of the widget that is of the class (by its meta-object name).
QWidget* ancestorOfClass(QWidget* widget, const char* className) {
    for (QWidget* up = widget; up != nullptr; up = up->parentWidget()) {
        if (up->inherits(className)) return up;
    }
    return nullptr;
}
const QString buttonStyle = QStringLiteral("border:none;background: transparent; padding:0px;");
const QString playerCloseStyle = QStringLiteral("border:none;background: transparent;padding:0px;");

using Place = MainViewDockControllerPrivate::Place;

// Every section added to a tab group comes to the front of it, so a fresh arrangement would show
// the last one of each group: the first shown section of each group (in the order of creation)
// is brought to the front instead. A stored arrangement restored later sets its own front tabs.
void raiseFirstTabs(dock::ContainerWidget& container) {
    std::vector<const dock::SectionWidget*> raised;
    for (const auto& section : container.contents()) {
        if (!container.isSectionContentVisible(section)) continue;
        const dock::SectionWidget* group = section->sectionWidget();
        if (std::find(raised.cbegin(), raised.cend(), group) != raised.cend()) continue;
        raised.push_back(group);
        container.raiseSectionContent(section);
    }
}

QWidget* createCardView(MainViewDockControllerPrivate& d) {
    d.cardView = new CardWidgetViewController(*d.controller->GetCardsModel(), d.window);
    QObject::connect(d.cardView, &CardWidgetViewController::cardsChanged, d.controller,
                     [controller = d.controller] { controller->StoreCardsState(); });
    return d.cardView;
}

QWidget* createBoardHitView(MainViewDockControllerPrivate& d) {
    return new BoardHitViewController(*d.controller->GetBoardHitEvaluationModel(),
                                      *d.controller->GetPlayerNameModel(),
                                      *d.controller->GetCardsModel(), *d.controller, d.window);
}

QWidget* createEquityView(MainViewDockControllerPrivate& d) {
    d.equityView = new EquityCalculationView(*d.controller->GetPlayerNameModel(),
                                             *d.controller->GetCardsModel(), d.window);
    d.equityView->setModel(*d.controller->GetEquityCalculationModel());
    QObject::connect(d.controller, &MainModelController::documentReplaced, d.equityView,
                     &EquityCalculationView::ClearResults);
    return d.equityView;
}

QWidget* createEquityTablesView(MainViewDockControllerPrivate& d) {
    return new EquityTableViewController(*d.controller, *d.controller->GetPlayerNameModel(),
                                         *d.controller->GetCardsModel(),
                                         *d.controller->GetEquityTableCalculationModel(), d.window);
}

QWidget* createEquityEvolutionView(MainViewDockControllerPrivate& d) {
    return new EquityEvolutionViewController(d.controller->GetPlayerNameModel(),
                                             d.controller->GetEquityEvolutionCalculationModel(),
                                             d.controller->GetCardsModel(), d.controller, d.window);
}

QWidget* createEquityGraphView(MainViewDockControllerPrivate& d) {
    return new EquityGraphViewController(*d.controller, *d.controller->GetPlayerNameModel(),
                                         *d.controller->GetEquityGraphCalculationModel(), d.window);
}

QWidget* createEvFeView(MainViewDockControllerPrivate& d) {
    return new EVFEViewController(*d.controller, *d.controller->GetPlayerNameModel(),
                                  *d.controller->GetEVFECalculationModel(), d.window);
}

QWidget* createTrainerView(MainViewDockControllerPrivate& d) {
    return new TrainingViewController(*d.controller, *d.controller->GetTrainingSetModel(),
                                      *d.controller->GetTrainingSessionModel(), d.window);
}

// The player section's unique name as a player index; -1 for a feature section.
int playerOf(const dock::SectionContent& section) {
    bool ok = false;
    const int player = section.uniqueName().toInt(&ok, 10);
    return ok ? player : -1;
}

}  // namespace

const std::vector<MainViewDockControllerPrivate::FeatureSection>&
MainViewDockControllerPrivate::featureTable() {
    static const std::vector<FeatureSection> table = {
        {"boardCards",
         QT_TRANSLATE_NOOP("ui::MainViewDockControllerPrivate", "Board Cards"),
         &createCardView,
         {{Place::BelowSection, "0"}, {Place::BelowSection, "1"}, {Place::BelowSection, "1"}}},
        {"boardHitEvaluation",
         QT_TRANSLATE_NOOP("ui::MainViewDockControllerPrivate", "Board Hit Evaluation"),
         &createBoardHitView,
         {{Place::RightSide, nullptr}, {Place::RightSide, nullptr}, {Place::RightSide, nullptr}}},
        {"equities",
         QT_TRANSLATE_NOOP("ui::MainViewDockControllerPrivate", "Equities"),
         &createEquityView,
         {{Place::BelowSection, "boardCards"},
          {Place::BelowAnchor, nullptr},
          {Place::TabOfAnchor, nullptr}}},
        {"equityTables",
         QT_TRANSLATE_NOOP("ui::MainViewDockControllerPrivate", "Equity Tables"),
         &createEquityTablesView,
         {{Place::TabOfAnchor, nullptr},
          {Place::TabOfAnchor, nullptr},
          {Place::TabOfAnchor, nullptr}}},
        {"equityEvolution",
         QT_TRANSLATE_NOOP("ui::MainViewDockControllerPrivate", "Equity Evolution"),
         &createEquityEvolutionView,
         {{Place::TabOfAnchor, nullptr},
          {Place::TabOfAnchor, nullptr},
          {Place::TabOfAnchor, nullptr}}},
        {"equityGraph",
         QT_TRANSLATE_NOOP("ui::MainViewDockControllerPrivate", "Equity Graph"),
         &createEquityGraphView,
         {{Place::TabOfAnchor, nullptr},
          {Place::TabOfAnchor, nullptr},
          {Place::TabOfAnchor, nullptr}}},
        {"evTrees",
         QT_TRANSLATE_NOOP("ui::MainViewDockControllerPrivate", "EV Trees"),
         &createEvFeView,
         {{Place::TabOfAnchor, nullptr},
          {Place::TabOfAnchor, nullptr},
          {Place::TabOfAnchor, nullptr}}},
        {"rangeTrainer",
         QT_TRANSLATE_NOOP("ui::MainViewDockControllerPrivate", "Range Training"),
         &createTrainerView,
         {{Place::TabOfAnchor, nullptr},
          {Place::TabOfAnchor, nullptr},
          {Place::TabOfAnchor, nullptr}}},
    };
    return table;
}

// ----------------------------------------------------------------------------------------------
// Public object

MainViewDockController::MainViewDockController(QMainWindow* window, MainModelController* controller,
                                               QObject* parent)
    : QObject(parent) {
    d = new MainViewDockControllerPrivate(this, window, controller);
}

MainViewDockController::~MainViewDockController() {
    delete d;
}

MainViewDockController::Visibilities MainViewDockController::GetDockContentVisibilityStatus()
    const {
    Visibilities visibilities;
    for (const auto& section : d->featureSections) {
        visibilities[section] = d->container->isSectionContentVisible(section);
    }
    return visibilities;
}

void MainViewDockController::SetDockContentVisibilityStatus(const Visibilities& visibilities) {
    for (const auto& [section, visible] : visibilities) {
        if (d->container->isSectionContentVisible(section) == visible) continue;
        if (visible) {
            d->container->showSectionContent(section);
        } else {
            d->container->hideSectionContent(section);
        }
    }
}

std::vector<int> MainViewDockController::GetUnusedPlayers() const {
    std::vector<bool> used(NUMBER_OF_PLAYERS, false);
    for (const auto& section : d->container->contents()) {
        const int player = playerOf(*section);
        if (player >= 0 && player < NUMBER_OF_PLAYERS &&
            d->container->isSectionContentVisible(section)) {
            used[player] = true;
        }
    }
    std::vector<int> unused;
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        if (!used[player]) unused.push_back(player);
    }
    return unused;
}

void MainViewDockController::LoadSettings() {
    bool found = false;
    settingsHelper::rememberAdvancedDockAppearance(d->window->objectName(), *d->container, found);
    d->skipSizing = found;
    // Without a stored arrangement the docks stay in the layout built first; a restored one is
    // in the layout last chosen, which is stored already.
    if (!found) settingsHelper::memorizeStandardLayout(static_cast<int>(d->sizedLayout));
}

void MainViewDockController::SaveSettings() {
    settingsHelper::memorizeAdvancedDockAppearance(d->window->objectName(), *d->container);
}

dock::ContainerWidget* MainViewDockController::GetContainer() const {
    return d->container;
}

void MainViewDockController::AddNewPlayerRange(int playerID) {
    if (auto section = utility::adsHelper::findSectionContentRefPtr(*d->container,
                                                                    QString::number(playerID))) {
        d->container->showSectionContent(*section);
        d->container->raiseSectionContent(*section);
    }
}

void MainViewDockController::ShowPlayersWithRanges() {
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        const backend::range::TreeRangeNode* range = d->controller->GetGlobalPlayerRange(player);
        if (range == nullptr || range->GetRange().IsEmpty()) continue;
        auto section =
            utility::adsHelper::findSectionContentRefPtr(*d->container, QString::number(player));
        if (section && !d->container->isSectionContentVisible(*section)) {
            d->container->showSectionContent(*section);
        }
    }
}

void MainViewDockController::RemovePlayerRange(int playerID) {
    // The player's own dock, by its unique name: players may share a name.
    if (auto section = utility::adsHelper::findSectionContentRefPtr(*d->container,
                                                                    QString::number(playerID))) {
        d->container->hideSectionContent(*section);
    }
}

void MainViewDockController::ApplyLayout(LayoutSelectionLayout layout) {
    d->applyLayout(layout);
    emit dockContentVisibilityStatusChanged();
}

void MainViewDockController::RaiseEVTab() {
    if (auto section = utility::adsHelper::findSectionContentRefPtr(*d->container,
                                                                    QStringLiteral("evTrees"))) {
        d->container->raiseSectionContent(*section);
    }
}

// ----------------------------------------------------------------------------------------------
// Private part

MainViewDockControllerPrivate::MainViewDockControllerPrivate(MainViewDockController* publicObject,
                                                             QMainWindow* window,
                                                             MainModelController* controller)
    : QObject(nullptr), q(publicObject), controller(controller), window(window) {
    sizingTimer = new QTimer(publicObject);
    sizingTimer->setObjectName(QStringLiteral("initialSizingTimer"));
    sizingTimer->setSingleShot(true);
    sizingTimer->setInterval(sizingDelayMs);
    connect(sizingTimer, &QTimer::timeout, this, &MainViewDockControllerPrivate::initialSizing);
    // The players' tab titles are fitted to their tab bars once the bars have their sizes.
    titleFitTimer = new QTimer(publicObject);
    titleFitTimer->setObjectName(QStringLiteral("playerTitleFitTimer"));
    titleFitTimer->setSingleShot(true);
    titleFitTimer->setInterval(0);
    connect(titleFitTimer, &QTimer::timeout, this, &MainViewDockControllerPrivate::fitPlayerTitles);
    if (window != nullptr) window->installEventFilter(this);

    for (const FeatureSection& row : featureTable()) featureViews.push_back(row.createView(*this));

    connect(controller->GetPlayerNameModel(), &PlayerNameModel::playerNameChanged, this,
            &MainViewDockControllerPrivate::retitlePlayer);
    createDocks(LayoutSelectionLayout::OnePlayerWithEquity);
}

MainViewDockControllerPrivate::~MainViewDockControllerPrivate() = default;

void MainViewDockControllerPrivate::applyLayout(LayoutSelectionLayout layout) {
    if (layout == LayoutSelectionLayout::NoLayout) return;
    // The layout dialog marks it as the current one.
    settingsHelper::memorizeStandardLayout(static_cast<int>(layout));
    dock::ContainerWidget* old = container;
    if (old != nullptr) {
        old->disconnect(this);
        old->disconnect(q);
        window->takeCentralWidget();
        old->hide();
    }
    container = nullptr;
    createDocks(layout);
    // The views have moved into the new container's sections; the old one goes with its player
    // widgets, title widgets and docks.
    if (old != nullptr) old->deleteLater();
}

void MainViewDockControllerPrivate::createDocks(LayoutSelectionLayout layout) {
    container = new dock::ContainerWidget(window);
    window->setCentralWidget(container);
    featureSections.clear();

    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) createPlayerSection(player, layout);

    const int column = static_cast<int>(layout) - 1;
    dock::SectionWidget* anchor = nullptr;
    const auto& table = featureTable();
    for (std::size_t row = 0; row < table.size(); ++row) {
        const FeatureSection& feature = table[row];
        const QString name = QString::fromLatin1(feature.uniqueName);
        QWidget* title = createTitleWidget(QCoreApplication::translate(context, feature.title),
                                           name, false, true);
        auto section =
            dock::SectionContent::newSectionContent(name, container, title, featureViews[row]);
        if (!section) {
            delete title;
            continue;
        }
        section->setTitle(name);
        const Placement& placement = feature.placements[column];
        dock::SectionWidget* placed = nullptr;
        switch (placement.place) {
            case Place::BelowSection: {
                auto reference = utility::adsHelper::findSectionContentRefPtr(
                    *container, QString::fromLatin1(placement.reference));
                dock::SectionWidget* area = reference ? (*reference)->sectionWidget() : nullptr;
                placed = container->addSectionContent(section, area, dock::BottomDropArea);
                break;
            }
            case Place::RightSide:
                placed = container->addSectionContent(section, nullptr, dock::RightDropArea);
                if (anchor == nullptr) anchor = placed;
                break;
            case Place::BelowAnchor:
            case Place::TabOfAnchor:
                if (anchor == nullptr) {
                    placed = container->addSectionContent(section, nullptr, dock::RightDropArea);
                    anchor = placed;
                } else {
                    placed = container->addSectionContent(section, anchor,
                                                          placement.place == Place::BelowAnchor
                                                              ? dock::BottomDropArea
                                                              : dock::CenterDropArea);
                }
                break;
        }
        Q_UNUSED(placed)
        featureSections.push_back(section);
    }
    raiseFirstTabs(*container);

    sizedLayout = layout;
    sizingTimer->start();

    connect(container, &dock::ContainerWidget::sectionContentVisibilityChanged, q,
            &MainViewDockController::dockContentVisibilityStatusChanged);
    connect(container, &dock::ContainerWidget::sectionContentVisibilityChanged, titleFitTimer,
            QOverload<>::of(&QTimer::start));
    titleFitTimer->start();
}

void MainViewDockControllerPrivate::createPlayerSection(int playerID,
                                                        LayoutSelectionLayout layout) {
    QWidget* content = createPlayerWidget(playerID);
    const QString name = controller->GetPlayerNameModel()->GetPlayerName(playerID);
    const QString uniqueName = QString::number(playerID);
    QWidget* title =
        createTitleWidget(utility::labelHelper::elidedName(name), uniqueName, true, true);
    if (auto* label = title->findChild<QLabel*>(QStringLiteral("titleLabel"))) {
        showTitleName(*label, name);
    }
    auto section = dock::SectionContent::newSectionContent(uniqueName, container, title, content);
    if (!section) {
        delete title;
        delete content;
        return;
    }
    section->setFlags(dock::SectionContent::Closeable);
    section->setTitle(utility::labelHelper::elidedName(name), name);

    const bool onePlayerColumn = layout == LayoutSelectionLayout::OnePlayerWithEquity;
    auto areaOf = [this](int player) -> dock::SectionWidget* {
        auto found =
            utility::adsHelper::findSectionContentRefPtr(*container, QString::number(player));
        return found ? (*found)->sectionWidget() : nullptr;
    };
    if (playerID == 0) {
        container->addSectionContent(section, nullptr, dock::LeftDropArea);
    } else if (onePlayerColumn) {
        container->addSectionContent(section, areaOf(0), dock::CenterDropArea);
    } else if (playerID == 1) {
        container->addSectionContent(section, areaOf(0), dock::BottomDropArea);
    } else {
        container->addSectionContent(section, areaOf(1), dock::CenterDropArea);
    }
    if (playerID >= 2) container->hideSectionContent(section);
}

QWidget* MainViewDockControllerPrivate::createPlayerWidget(int playerID) {
    HandRangeModelController& player = **(controller->HandRangeModelControllerBegin() + playerID);
    auto* widget = new HandRangeWidgetViewController(
        player, *controller, *controller->GetCustomRangeTreeModelController(), playerID, window);
    connect(widget, &HandRangeWidgetViewController::openHandRangeManipulationWindowButtonPressed, q,
            [this, playerID] { emit q->openRangeManipulationWindowButtonClicked(playerID); });
    return widget;
}

QWidget* MainViewDockControllerPrivate::createTitleWidget(const QString& text,
                                                          const QString& uniqueName, bool renamable,
                                                          bool closable) {
    auto* title = new QWidget;
    auto* layout = new QHBoxLayout(title);
    const QMargins margins = layout->contentsMargins();
    // The room beside the title in its tab (the tabs themselves have none).
    layout->setContentsMargins(roomyTabPadding, margins.top(), roomyTabPadding, margins.bottom());
    layout->setSpacing(0);
    auto* label = new QLabel(text + titleSpacing, title);
    label->setObjectName(QStringLiteral("titleLabel"));
    // Player names are shown as typed, never as markup.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label, 1);
    if (renamable) {
        auto* rename =
            new StyledIconButton(QStringLiteral(":/resources/pen.svg"), QString(), title);
        rename->setObjectName(QStringLiteral("renameButton"));
        rename->setToolTip(QCoreApplication::translate(context, "Rename Player"));
        rename->setStyleSheet(buttonStyle);
        const int player = uniqueName.toInt();
        connect(rename, &QPushButton::clicked, this, [this, player] { renamePlayer(player); });
        layout->addWidget(rename, 0);
    }
    if (closable) {
        auto* close =
            new StyledIconButton(QStringLiteral(":/resources/remove.svg"), QString(), title);
        close->setObjectName(QStringLiteral("closeButton"));
        close->setToolTip(QCoreApplication::translate(context, "Close Widget"));
        close->setStyleSheet(renamable ? playerCloseStyle : buttonStyle);
        connect(close, &QPushButton::clicked, this,
                [this, uniqueName] { hideSection(uniqueName); });
        layout->addWidget(close, 0);
    }
    return title;
}

void MainViewDockControllerPrivate::hideSection(const QString& uniqueName) {
    if (auto section = utility::adsHelper::findSectionContentRefPtr(*container, uniqueName)) {
        container->hideSectionContent(*section);
    }
}

bool MainViewDockControllerPrivate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window && event->type() == QEvent::Show && sizingAwaitsShow) {
        sizingAwaitsShow = false;
        sizingTimer->start();
    }
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
        watched->property("corvaneFitsPlayerTitles").toBool()) {
        titleFitTimer->start();
    }
    return QObject::eventFilter(watched, event);
}

void MainViewDockControllerPrivate::initialSizing() {
    if (skipSizing) {
        skipSizing = false;
        return;
    }
    // Sized by a hidden window's height, the panes would keep those sizes when it shows.
    if (window != nullptr && !window->isVisible()) {
        sizingAwaitsShow = true;
        return;
    }
    auto section =
        utility::adsHelper::findSectionContentRefPtr(*container, QStringLiteral("boardCards"));
    if (!section) return;
    QSplitter* splitter = dock::findParentSplitter((*section)->contentWidget());
    if (splitter == nullptr) return;

    const QList<int> sizes = splitter->sizes();
    const int height = container->height();
    const int handles = height - std::accumulate(sizes.begin(), sizes.end(), 0);
    const int cards = static_cast<int>(height * 0.23);
    // A pane below the players is never made lower than its section needs (the section's title
    // bar and its content's least height): on a small screen the cards and the equities keep
    // their figures in view, and the players' pane gives way.
    const auto paneOf = [&](const char* name, int share) {
        auto below =
            utility::adsHelper::findSectionContentRefPtr(*container, QString::fromLatin1(name));
        QWidget* content = below ? (*below)->contentWidget() : nullptr;
        if (content == nullptr || !content->isVisible()) return share;
        QWidget* pane = content;
        while (pane->parentWidget() != nullptr && pane->parentWidget() != splitter) {
            pane = pane->parentWidget();
        }
        const int chrome = std::max(0, pane->height() - content->height());
        return std::max(share, content->minimumSizeHint().height() + chrome);
    };
    // The column is 40 pixels narrower than the players' share a of the height (the panes below
    // at their shares). A pane below that needs more than its share lowers the players' pane
    // only: what the Equities view shows at the moment (a line about a player without a hand,
    // say) does not narrow the column and its player tabs.
    int share = 0;
    if (sizedLayout == LayoutSelectionLayout::OnePlayerWithEquity) {
        share = height - handles - 2 * cards;
        const int board = paneOf("boardCards", cards);
        const int equities = paneOf("equities", cards);
        splitter->setSizes({height - handles - board - equities, board, equities});
    } else {
        share = (height - handles - cards) / 2;
        const int board = paneOf("boardCards", cards);
        const int first = (height - handles - board) / 2;
        splitter->setSizes({first, first, board});
    }
    if (sizedLayout == LayoutSelectionLayout::TwoPlayersWithEquity) sizeFeaturesOverEquities(cards);

    QWidget* parent = splitter->parentWidget();
    if (parent == nullptr) return;
    QSplitter* outer = dock::findParentSplitter(parent);
    if (outer == nullptr) return;
    const QList<int> outerSizes = outer->sizes();
    const int total = std::accumulate(outerSizes.begin(), outerSizes.end(), 0);
    outer->setSizes({share - 40, total - share + 40});
}

void MainViewDockControllerPrivate::sizeFeaturesOverEquities(int equitiesShare) {
    // Beside the players the features stand above the equities. The equities take the share
    // they have in the one-player layout (more when their section needs it), the features the
    // rest: halved, the equity tables' matrices would be too small to read.
    auto equities =
        utility::adsHelper::findSectionContentRefPtr(*container, QStringLiteral("equities"));
    QWidget* content = equities ? (*equities)->contentWidget() : nullptr;
    if (content == nullptr || !content->isVisible()) return;
    QSplitter* column = dock::findParentSplitter(content);
    if (column == nullptr || column->orientation() != Qt::Vertical || column->count() != 2) return;
    QWidget* pane = content;
    while (pane->parentWidget() != nullptr && pane->parentWidget() != column) {
        pane = pane->parentWidget();
    }
    if (column->indexOf(pane) != 1) return;
    const QList<int> sizes = column->sizes();
    const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    const int chrome = std::max(0, pane->height() - content->height());
    const int lower =
        std::min(total, std::max(equitiesShare, content->minimumSizeHint().height() + chrome));
    column->setSizes({total - lower, lower});
}

void MainViewDockControllerPrivate::fitPlayerTitles() {
    if (container == nullptr) return;
    // The players' title labels of each tab bar, and the bar's visible tabs.
    std::map<QWidget*, std::vector<QLabel*>> labelsByBar;
    for (const auto& section : container->contents()) {
        if (playerOf(*section) < 0 || !container->isSectionContentVisible(section)) continue;
        QWidget* title = section->titleWidget();
        auto* label =
            title != nullptr ? title->findChild<QLabel*>(QStringLiteral("titleLabel")) : nullptr;
        QWidget* bar = label != nullptr ? ancestorOfClass(label, "ads::CDockAreaTabBar") : nullptr;
        if (bar == nullptr) continue;
        if (!bar->property("corvaneFitsPlayerTitles").toBool()) {
            bar->setProperty("corvaneFitsPlayerTitles", true);
            bar->installEventFilter(this);
        }
        labelsByBar[bar].push_back(label);
    }
    for (const auto& [bar, labels] : labelsByBar) {
        // A bar not on screen has no width of its own yet: its titles stay whole.
        if (!bar->isVisible()) continue;
        int tabs = 0;
        for (QWidget* tab : bar->findChildren<QWidget*>()) {
            if (tab->inherits("ads::CDockWidgetTab") && !tab->isHidden()) ++tabs;
        }
        if (tabs == 0) continue;
        // The room the bar leaves the names besides what each tab shows around its name (from
        // the tabs' last layout), shared out: a name that needs less than an equal share keeps
        // what it needs (with its spacing), the others share the rest.
        struct Title {
            QLabel* label;
            QString name;
            int need;
            int room;
        };
        std::vector<Title> titles;
        // The bar is never wider than its tabs need; the free part of its title bar beside it
        // (the kit's spacer) is room for the tabs as well: cut titles keep the bar narrow, so
        // measured by its own width alone they would never get their room back.
        int width = bar->width();
        if (QWidget* titleBar = bar->parentWidget()) {
            for (QWidget* sibling :
                 titleBar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (sibling->inherits("ads::CSpacerWidget") && sibling->isVisible())
                    width += sibling->width();
            }
        }
        int room = width - 2 * tabs;
        // A tab's rename and close buttons; where the names cannot all show whole beside every
        // tab's buttons, only the current tab keeps its buttons (a click on a tab brings them).
        // Decided by the buttons' own widths, shown or not, so that hiding them does not undo
        // the decision at the next fit.
        int buttonsOfOthers = 0;
        std::vector<std::pair<QWidget*, bool>> buttons;
        std::vector<QWidget*> titleWidgets;
        for (QLabel* label : labels) {
            QWidget* tab = ancestorOfClass(label, "ads::CDockWidgetTab");
            if (tab == nullptr) continue;
            if (!tab->property("corvaneTitleFollowsTab").toBool()) {
                tab->setProperty("corvaneTitleFollowsTab", true);
                connect(tab, SIGNAL(activeTabChanged()), titleFitTimer, SLOT(start()));
            }
            QWidget* titleWidget = label->parentWidget();
            titleWidgets.push_back(titleWidget);
            const QMargins margins = titleWidget->layout()->contentsMargins();
            const bool current = tab->property("activeTab").toBool();
            int shown = 0;
            for (const char* name : {"renameButton", "closeButton"}) {
                auto* button = label->parentWidget()->findChild<QWidget*>(QLatin1String(name));
                if (button == nullptr) continue;
                if (!button->isHidden()) shown += button->width();
                room -= button->sizeHint().width();
                if (!current) buttonsOfOthers += button->sizeHint().width();
                buttons.emplace_back(button, current);
            }
            room -= std::max(0, tab->width() - label->width() - shown - margins.left() -
                                    margins.right()) +
                    2 * roomyTabPadding;
            const QString name = label->property("playerName").toString();
            // The name (at most its longest shown part) and a blank; the spacing comes after,
            // from what is left.
            const QFontMetrics metrics = label->fontMetrics();
            const int need = metrics.horizontalAdvance(
                textBounds::elidedToWidth(name, metrics,
                                          metrics.averageCharWidth() * titleNameCharacters) +
                QLatin1Char(' '));
            titles.push_back({label, name, need, 0});
        }
        // Tabs of other sections in the bar keep their width.
        room -= (tabs - static_cast<int>(titles.size())) * (width / tabs);
        int needs = 0;
        for (const Title& title : titles) needs += title.need;
        const bool compact = needs > room;
        if (compact) {
            room += buttonsOfOthers + static_cast<int>(titleWidgets.size()) * 2 *
                                          (roomyTabPadding - compactTabPadding);
        }
        for (const auto& [button, current] : buttons) button->setHidden(compact && !current);
        const int padding = compact ? compactTabPadding : roomyTabPadding;
        for (QWidget* titleWidget : titleWidgets) {
            QMargins margins = titleWidget->layout()->contentsMargins();
            margins.setLeft(padding);
            margins.setRight(padding);
            titleWidget->layout()->setContentsMargins(margins);
        }
        std::sort(titles.begin(), titles.end(),
                  [](const Title& a, const Title& b) { return a.need < b.need; });
        int left = static_cast<int>(titles.size());
        for (Title& title : titles) {
            title.room = std::min(title.need, std::max(0, room) / std::max(1, left));
            room -= title.room;
            --left;
        }
        for (Title& title : titles) {
            const QFontMetrics metrics = title.label->fontMetrics();
            const int spacing = metrics.horizontalAdvance(titleSpacing) -
                                metrics.horizontalAdvance(QLatin1Char(' '));
            if (title.room >= title.need && room >= spacing) {
                title.room += spacing;
                room -= spacing;
            }
            showTitleName(*title.label, title.name, title.room);
        }
        // The kit sizes a bar's row of tabs anew only when tabs come or go: the row takes its
        // tabs' new widths once their layouts have run, so that tabs that fit are not left
        // scrolled out of view.
        QTimer::singleShot(0, bar, [tabBar = bar] {
            auto* area = qobject_cast<QScrollArea*>(tabBar);
            QWidget* row = area != nullptr ? area->widget() : nullptr;
            if (row == nullptr) return;
            if (QLayout* layout = row->layout()) layout->activate();
            // The kit keeps the row at least as wide as its tabs were.
            row->setMinimumWidth(std::min(row->minimumWidth(), row->sizeHint().width()));
            row->adjustSize();
            tabBar->updateGeometry();
        });
    }
}

void MainViewDockControllerPrivate::retitlePlayer(int playerID, const QString& name) {
    const QString uniqueName = QString::number(playerID);
    for (const auto& section : container->contents()) {
        if (section->uniqueName() != uniqueName) continue;
        if (QWidget* title = section->titleWidget()) {
            if (auto* label = title->findChild<QLabel*>(QStringLiteral("titleLabel"))) {
                showTitleName(*label, name);
            }
        }
        section->setTitle(utility::labelHelper::elidedName(name), name);
    }
    container->updateSectionContentTabMenus();
    titleFitTimer->start();
}

void MainViewDockControllerPrivate::renamePlayer(int playerID) {
    PlayerNameModel* names = controller->GetPlayerNameModel();
    const QString current = names->GetPlayerName(playerID);
    QString entered;
    const int result = dialogHelper::textInput(
        window, QCoreApplication::translate(context, "Change player name"),
        QCoreApplication::translate(context, "How should %1 be called in the future?").arg(current),
        entered, current, true);
    // A name of nothing but white space would leave a blank tab and check box: the old name stays.
    if (result == 1 && !entered.trimmed().isEmpty()) names->SetPlayerName(playerID, entered);
}

}  // namespace ui
