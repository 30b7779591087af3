/*
 * Loads QML scenes and ties C++ objects to them by names that are looked up before use. A view
 * first calls load(), which sets the context properties and gives the root item; bind(), item()
 * and setProperty() then work on that root. A lookup that misses gives -1 or null, so
 * contractProblems() can list gaps quietly while the other checks pass them to reportMismatch().
 * SceneInterface covers the opposite direction, from C++ signals to handlers in the scene.
 */
#include "ui/utility/qmlScene.h"

#include <QMetaMethod>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QToolTip>
#include <QtGlobal>
#include <mutex>

#include "ui/utility/textBounds.h"
#include "ui/view/boardHit/percentageBarCell.h"

namespace ui::qmlScene {

namespace {

// A scene that does not fit the C++ side is a fault of the build: loud in every build, fatal where
// assertions are on.
void reportMismatch(const QString& problem) {
    // The message is printed before an assertion can end the program. Without assertions the
    // function returns, so its callers must be able to go on with the gap.
    qCritical("QML scene mismatch: %s", qPrintable(problem));
    Q_ASSERT_X(false, "ui::qmlScene", qPrintable(problem));
}

QString describe(const QObject& root) {
    const QString name = root.objectName();
    return name.isEmpty() ? QString::fromLatin1(root.metaObject()->className())
                          : QStringLiteral("%1 (%2)").arg(name, root.metaObject()->className());
}

int signalIndex(const QMetaObject& meta, const char* signature) {
    // Normalising drops needless blanks and const references, so "f( const QString& )" finds
    // "f(QString)"; a miss gives -1.
    return meta.indexOfSignal(QMetaObject::normalizedSignature(signature).constData());
}

int slotIndex(const QMetaObject& meta, const char* signature) {
    return meta.indexOfSlot(QMetaObject::normalizedSignature(signature).constData());
}

QQuickItem* findItem(const QObject& root, const char* objectName) {
    const QString name = QString::fromLatin1(objectName);
    // findChild() looks only below the root, so the root's own name is compared first.
    if (root.objectName() == name) {
        return qobject_cast<QQuickItem*>(const_cast<QObject*>(&root));
    }
    return root.findChild<QQuickItem*>(name);
}

// The problems of one connection; empty when it can be made.
QStringList connectionProblems(const QMetaObject& sender, const QMetaObject& receiver,
                               const Connection& connection) {
    QStringList problems;
    const int signal = signalIndex(sender, connection.signal);
    const int slot = slotIndex(receiver, connection.slot);
    if (signal == -1) {
        problems << QStringLiteral("the scene has no signal %1")
                        .arg(QString::fromLatin1(connection.signal));
    }
    if (slot == -1) {
        problems << QStringLiteral("%1 has no slot %2")
                        .arg(QString::fromLatin1(receiver.className()),
                             QString::fromLatin1(connection.slot));
    }
    // The check needs two methods that exist. It accepts a slot that takes fewer arguments than
    // the signal sends, but not other types.
    if (signal != -1 && slot != -1 &&
        !QMetaObject::checkConnectArgs(sender.method(signal), receiver.method(slot))) {
        problems << QStringLiteral("the scene's signal %1 does not fit the slot %2")
                        .arg(QString::fromLatin1(connection.signal),
                             QString::fromLatin1(connection.slot));
    }
    return problems;
}

}  // namespace

void registerTypes() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        qmlRegisterType<PercentageBarCell>("Corvane.Cells", 1, 0, "PercentageBarCell");
    });
}

QQuickItem* load(QQuickWidget& widget, const QUrl& source,
                 std::initializer_list<ContextObject> context, ComponentCache cache) {
    registerTypes();
    // An empty source destroys the previous scene before the cache is cleared and the context
    // properties are replaced, so no old binding sees the new values.
    widget.setSource(QUrl());
    if (cache == ComponentCache::Clear) widget.engine()->clearComponentCache();
    QQmlContext* rootContext = widget.rootContext();
    // The properties have to be in place before setSource(), since the scene's bindings are
    // evaluated as it is created.
    for (const ContextObject& object : context) {
        rootContext->setContextProperty(object.name, object.value);
    }
    // A reload of the same widget finds the SceneTips an earlier load made, so they do not pile
    // up; the widget owns it as its parent.
    auto* tips = widget.findChild<SceneTips*>(QString(), Qt::FindDirectChildrenOnly);
    if (tips == nullptr) tips = new SceneTips(widget);
    rootContext->setContextProperty(QStringLiteral("sceneTips"), tips);
    widget.setResizeMode(QQuickWidget::SizeRootObjectToView);
    widget.setSource(source);
    return widget.rootObject();
}

SceneTips::SceneTips(QQuickWidget& widget) : QObject(&widget), widget_(widget) {}

void SceneTips::show(QQuickItem* item, const QString& text) {
    if (item == nullptr || text.isEmpty()) return;
    const QRect rect =
        item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
    // Below the text's middle, as a tip shows below the pointer; Qt keeps it on the screen.
    shownFor_ = item;
    // Lines that take at most two thirds of the screen's width: with the tip's frame and margins
    // the tip lies on the screen, and a long text still takes few lines.
    const QScreen* screen = widget_.screen();
    // On a screen 1920 pixels wide the room is 1920 * 2 / 3 = 1280; 600 serves when there is no
    // screen.
    const int room = screen != nullptr ? screen->availableGeometry().width() * 2 / 3 : 600;
    QToolTip::showText(widget_.mapToGlobal(QPoint(rect.center().x(), rect.bottom())),
                       textBounds::wholeToolTip(text, QFontMetrics(QToolTip::font()), room),
                       &widget_, rect);
}

void SceneTips::hide(QQuickItem* item) {
    // The next item's show() may come before the last item's hide(); that late hide() must not
    // take away the new tip.
    if (item != shownFor_) return;
    shownFor_ = nullptr;
    QToolTip::hideText();
}

QStringList contractProblems(const QObject& root, const QMetaObject& receiver,
                             const Contract& contract) {
    QStringList problems;
    const QMetaObject& meta = *root.metaObject();
    for (const char* name : contract.items) {
        if (findItem(root, name) == nullptr) {
            problems
                << QStringLiteral("the scene has no item named %1").arg(QString::fromLatin1(name));
        }
    }
    for (const char* name : contract.properties) {
        // Only the root's own meta-object is asked, so a property of a nested item does not count.
        if (meta.indexOfProperty(name) == -1) {
            problems << QStringLiteral("the scene's root has no property %1")
                            .arg(QString::fromLatin1(name));
        }
    }
    for (const Connection& connection : contract.connections) {
        problems << connectionProblems(meta, receiver, connection);
    }
    return problems;
}

bool bind(QObject& root, QObject& receiver, const Contract& contract) {
    const QStringList problems = contractProblems(root, *receiver.metaObject(), contract);
    for (const QString& problem : problems) reportMismatch(describe(root) + ": " + problem);
    const QMetaObject& sender = *root.metaObject();
    const QMetaObject& target = *receiver.metaObject();
    for (const Connection& connection : contract.connections) {
        const int signal = signalIndex(sender, connection.signal);
        const int slot = slotIndex(target, connection.slot);
        // The gap was reported above, so the unusable connection is passed over without a second
        // message.
        if (signal == -1 || slot == -1 ||
            !QMetaObject::checkConnectArgs(sender.method(signal), target.method(slot))) {
            continue;
        }
        // Calling bind() twice for one pair runs the slot twice per signal, unless the
        // connection's type includes Qt::UniqueConnection.
        QObject::connect(&root, sender.method(signal), &receiver, target.method(slot),
                         connection.type);
    }
    return problems.isEmpty();
}

QQuickItem* item(QObject* root, const char* objectName) {
    if (root == nullptr) return nullptr;
    QQuickItem* found = findItem(*root, objectName);
    if (found == nullptr) {
        reportMismatch(QStringLiteral("%1 has no item named %2")
                           .arg(describe(*root), QString::fromLatin1(objectName)));
    }
    return found;
}

void setProperty(QObject* root, const char* name, const QVariant& value) {
    if (root == nullptr) return;
    if (root->metaObject()->indexOfProperty(name) == -1) {
        reportMismatch(QStringLiteral("%1 has no property %2")
                           .arg(describe(*root), QString::fromLatin1(name)));
        return;
    }
    root->setProperty(name, value);
}

QStringList SceneInterface::unhandledSignals() const {
    QStringList unhandled;
    const QMetaObject& meta = *metaObject();
    // Counting starts after the methods of SceneInterface and its bases, so QObject's destroyed()
    // and objectNameChanged() are not asked for.
    for (int index = staticMetaObject.methodCount(); index < meta.methodCount(); ++index) {
        const QMetaMethod method = meta.method(index);
        if (method.methodType() != QMetaMethod::Signal) continue;
        // receivers() counts the handlers of QML scenes as they are now; isSignalConnected()
        // would still see the handlers of a scene that is gone.
        const QByteArray signal = QByteArray::number(QSIGNAL_CODE) + method.methodSignature();
        // receivers() takes a signal as SIGNAL() writes it, with the code digit before the
        // signature. A C++ connection counts as a handler too.
        if (receivers(signal.constData()) == 0) {
            unhandled << QString::fromLatin1(method.methodSignature());
        }
    }
    return unhandled;
}

bool SceneInterface::requireHandled() const {
    const QStringList unhandled = unhandledSignals();
    for (const QString& signal : unhandled) {
        reportMismatch(QStringLiteral("no scene handles %1::%2")
                           .arg(QString::fromLatin1(metaObject()->className()), signal));
    }
    return unhandled.isEmpty();
}

}  // namespace ui::qmlScene
