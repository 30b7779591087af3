#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <vector>

#include "ui/controller/mainView/mainViewDockController.h"

class QMainWindow;
class QWidget;

namespace ui {

class CardWidgetViewController;
class EquityCalculationView;
class MainModelController;

namespace dock {
class ContainerWidget;
}

class MainViewDockControllerPrivate : public QObject {
    Q_OBJECT

public:
    // Where a feature section goes in one layout.
    enum class Place {
        BelowSection,  // bottom area of the section widget holding `reference`
        RightSide,     // right area of the whole container; the first such section is the anchor
        BelowAnchor,   // bottom area of the anchor's section widget
        TabOfAnchor,   // another tab of the anchor's section widget
    };
    struct Placement {
        Place place;
        const char* reference;  // unique name, for BelowSection
    };
    // One feature section: unique name, translatable title, the view (built once), and its
    // placement in layouts 1, 2 and 3. A view that does not exist in this program has no row;
    // BelowAnchor and TabOfAnchor without an anchor yet make the section the anchor.
    struct FeatureSection {
        const char* uniqueName;
        const char* title;
        QWidget* (*createView)(MainViewDockControllerPrivate& d);
        Placement placements[3];
    };
    static const std::vector<FeatureSection>& featureTable();

    MainViewDockControllerPrivate(MainViewDockController* publicObject, QMainWindow* window,
                                  MainModelController* controller);
    ~MainViewDockControllerPrivate() override;

    void createDocks(LayoutSelectionLayout layout);
    void applyLayout(LayoutSelectionLayout layout);
    void initialSizing();
    void sizeFeaturesOverEquities(int equitiesShare);
    // Starts a sizing held back until the window was shown.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void retitlePlayer(int playerID, const QString& name);
    // Shortens the players' tab titles to their tab bars' widths, so that every player tab shows
    // its name (cut with "…" where needed) and its rename and close buttons.
    void fitPlayerTitles();
    void renamePlayer(int playerID);
    void hideSection(const QString& uniqueName);

    QWidget* createTitleWidget(const QString& text, const QString& uniqueName, bool renamable,
                               bool closable);
    void createPlayerSection(int playerID, LayoutSelectionLayout layout);
    QWidget* createPlayerWidget(int playerID);

    MainViewDockController* q;
    MainModelController* controller;
    QMainWindow* window;
    dock::ContainerWidget* container = nullptr;
    CardWidgetViewController* cardView = nullptr;
    EquityCalculationView* equityView = nullptr;
    // The views of the feature table, by row.
    std::vector<QWidget*> featureViews;
    std::vector<dock::SectionContent::RefPtr> featureSections;
    bool skipSizing = false;
    // A sizing came while the window was hidden (the first start's dialogs run before it shows):
    // it runs once the window is shown and has its size.
    bool sizingAwaitsShow = false;

    // The initial sizing, 50 ms after a layout build, for the layout built last.
    QTimer* sizingTimer = nullptr;
    QTimer* titleFitTimer = nullptr;
    LayoutSelectionLayout sizedLayout = LayoutSelectionLayout::OnePlayerWithEquity;
};

}  // namespace ui
