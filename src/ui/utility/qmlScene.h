#pragma once

// Loading a QML scene into a QQuickWidget and binding C++ to it by checked names: the items the
// C++ side reads are found by objectName, the root's properties and signals are looked up in its
// meta-object, and a scene that lacks one of them is a loud failure (a critical message and an
// assertion) rather than a connection that silently does nothing. Each view states what it needs
// of its scene in a Contract, which the scene tests check against the real scene; what a view
// asks of its scene goes through a SceneInterface (below). GUI thread only.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <initializer_list>
#include <vector>

class QQuickItem;
class QQuickWidget;

namespace ui::qmlScene {

// One context property of a scene: the name the scene reads and its value (an object, a list,
// or null).
struct ContextObject {
    ContextObject(QString name, QObject* object)
        : name(std::move(name)), value(QVariant::fromValue(object)) {}
    ContextObject(QString name, QVariant value) : name(std::move(name)), value(std::move(value)) {}

    QString name;
    QVariant value;
};

// Whether a load compiles the scene's files anew (a changed style is read then) or reuses them.
enum class ComponentCache { Clear, Keep };

// Registers the application's own QML types ("import Corvane.Cells 1.0"); once, however often it
// is called. load() calls it; what loads a scene otherwise calls it first.
void registerTypes();

// Loads the scene anew: empties the widget, clears the engine's component cache (unless kept),
// sets the context properties, sizes the root to the view and loads the source. Returns the root
// item, null when the scene could not be created (Qt prints why).
QQuickItem* load(QQuickWidget& widget, const QUrl& source,
                 std::initializer_list<ContextObject> context,
                 ComponentCache cache = ComponentCache::Clear);

// One connection from a signal of the scene's root to a slot of a C++ receiver, both given by
// their signatures as SIGNAL() and SLOT() would take them without the macro ("hidePopup()",
// "boardCardsChanged(int,QVariant)"; a QML "var" is a QVariant, a "string" a QString).
struct Connection {
    const char* signal;
    const char* slot;
    Qt::ConnectionType type = Qt::AutoConnection;
};

// What a view needs of its scene's root: the items it reads (objectNames), the properties it
// sets and the connections it makes to a receiver.
struct Contract {
    std::vector<const char*> items;
    std::vector<const char*> properties;
    std::vector<Connection> connections;
};

// Everything of the contract the root (and a receiver of the class) lacks, one line each; empty
// when the scene fulfils it. Quiet: for tests and for the checks below.
QStringList contractProblems(const QObject& root, const QMetaObject& receiver,
                             const Contract& contract);

// Makes the contract's connections from the root to the receiver. Every missing signal or slot,
// and every other gap in the contract, is reported as a critical message and asserted; the
// connections that can be made are made all the same. Returns whether the scene fulfils the
// contract.
bool bind(QObject& root, QObject& receiver, const Contract& contract);

// The item below (or at) the root with the objectName; null without a root. A root without such
// an item is reported as a critical message and asserted, and gives null.
QQuickItem* item(QObject* root, const char* objectName);

// Sets a declared property of the root; a property the root does not declare is reported
// (critical, asserted) instead of becoming a new dynamic property. A null root is left alone.
void setProperty(QObject* root, const char* name, const QVariant& value);

// An object the C++ side gives a scene as a context property to send it requests: its signals
// are handled in the scene (Connections { target: ... }). Subclasses declare the signals.
class SceneInterface : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The signals of the subclasses that nothing (no loaded scene) handles; empty when a scene
    // handles all of them.
    QStringList unhandledSignals() const;
    // Reports every unhandled signal (critical, asserted); returns whether all are handled.
    bool requireHandled() const;
};

// The tips of a scene's cut texts (ElidedText.qml), shown as the widgets' tool tips are: in a
// window of their own beside the text, so that a tip is never clipped by the scene's edge, its
// text whole (textBounds::wholeToolTip: lines that keep it within the screen, never read as
// markup) and placed on the screen whole. load() gives every scene one, as "sceneTips"; a scene
// without it (a scene test) shows its tips inside the scene.
class SceneTips : public QObject {
    Q_OBJECT

public:
    explicit SceneTips(QQuickWidget& widget);

    // Shows the whole text in a tip beside the item (while the pointer stays on it).
    Q_INVOKABLE void show(QQuickItem* item, const QString& text);
    // Hides the tip, when it is the item's.
    Q_INVOKABLE void hide(QQuickItem* item);

private:
    QQuickWidget& widget_;
    const QQuickItem* shownFor_ = nullptr;
};

}  // namespace ui::qmlScene
