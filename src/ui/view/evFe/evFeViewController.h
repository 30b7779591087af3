#pragma once

// The EV/FE tree view: the content widget of the "EV Trees" dock. It shows one EV/FE decision
// tree in a QML scene and lets the user build, edit, evaluate and import it; every edit becomes a
// document history snapshot (with the canvas position), and undo and redo bring the tree back.
// The logic lives in EVFEViewControllerPrivate. GUI thread only.

#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

namespace ui {

class EVFECalculationModel;
class EVFEViewControllerPrivate;
class MainModelController;
class PlayerNameModel;

class EVFEViewController : public QWidget {
    Q_OBJECT

public:
    // Builds the default tree and stores it as one history snapshot.
    EVFEViewController(MainModelController& mainModelController,
                       const PlayerNameModel& playerNameModel,
                       EVFECalculationModel& calculationModel, QWidget* parent = nullptr);
    // Does not stop an evaluation of its tree; the tree model stops and waits for it as it goes.
    ~EVFEViewController() override;

    // Loads the scene again at the canvas position it shows, so that it takes the new theme.
    void updateStyle();

    // Tests only: the scene loaded by views constructed afterwards (an empty URL: the
    // application's own scene), and the keyboard state that decides whether Alt holds a hover
    // open (empty: the platform's).
    static void SetSceneSourceForTests(const QUrl& source);
    void SetKeyboardModifiersSourceForTests(std::function<Qt::KeyboardModifiers()> source);

protected:
    bool event(QEvent* event) override;

private:
    friend class EVFEViewControllerPrivate;
    std::unique_ptr<EVFEViewControllerPrivate> d;
};

}  // namespace ui
