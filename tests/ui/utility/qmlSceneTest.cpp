// The scene helpers: a load sets the context objects, sizes the root to the view and compiles the
// scene anew unless the cache is kept; a contract's items, properties and connections are
// checked by name and a gap is named (and reported loudly where the helpers bind or set);
// the connections made work with their connection type; a scene interface knows which of its
// signals no scene handles.

#include <QDateTime>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "support/qtTestMain.h"
#include "ui/utility/qmlScene.h"

namespace {

using ui::qmlScene::Contract;

// A root with one of each kind the contracts name.
const QByteArray kContractScene = R"(
import QtQuick 2.15
Item {
    id: root
    objectName: "root"
    width: 100
    height: 50
    property bool busy: false
    signal clicked(int row, string text)
    signal closed()
    signal cardsChosen(int row, var cards)
    Item { Item { objectName: "deep" } }
}
)";

const Contract& fullContract() {
    static const Contract contract{{"deep", "root"},
                                   {"busy"},
                                   {{"clicked(int,QString)", "onClicked(int,QString)"},
                                    {"closed()", "onClosed()", Qt::QueuedConnection},
                                    {"cardsChosen(int,QVariant)", "onCards(int,QVariant)"}}};
    return contract;
}

// Writes the scene file (with a modification time of its own, so that no cache can take the
// new text for the old).
void writeScene(const QString& path, const QByteArray& text, int version) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(version * 10),
                             QFileDevice::FileModificationTime));
}

}  // namespace

// Records the scene's signals it receives.
class SceneReceiver : public QObject {
    Q_OBJECT

public:
    QStringList seen;

public slots:
    void onClicked(int row, const QString& text) {
        seen << QStringLiteral("clicked %1 %2").arg(row).arg(text);
    }
    void onClosed() { seen << QStringLiteral("closed"); }
    void onCards(int row, const QVariant& cards) {
        seen << QStringLiteral("cards %1 %2").arg(row).arg(cards.toStringList().join(','));
    }
    void onOpened() { seen << QStringLiteral("opened"); }
};

class SceneRequests : public ui::qmlScene::SceneInterface {
    Q_OBJECT

public:
    using SceneInterface::SceneInterface;

signals:
    void first(int value);
    void second();
};

class QmlSceneTest : public QObject {
    Q_OBJECT

    QQmlEngine engine;

    std::unique_ptr<QObject> create(const QByteArray& text) {
        QQmlComponent component(&engine);
        component.setData(text, QUrl(QStringLiteral("file:///contractScene.qml")));
        std::unique_ptr<QObject> root(component.create());
        if (root == nullptr) qWarning() << component.errors();
        return root;
    }

private slots:
    void initTestCase() { qputenv("QML_DISABLE_DISK_CACHE", "1"); }

    // The context objects reach the scene, the root takes the view's size, and a load compiles
    // the file anew only when the cache is cleared.
    void loadSetsContextAndClearsTheCache() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("scene.qml"));
        const QByteArray scene = R"(
import QtQuick 2.15
Rectangle {
    width: 10
    height: 10
    readonly property string label: labelSource.objectName
    readonly property int count: numbers.length
    readonly property bool empty: nothing === null
    readonly property int version: 1
}
)";
        writeScene(path, scene, 1);
        QObject labelSource;
        labelSource.setObjectName(QStringLiteral("alpha"));
        QQuickWidget widget;
        widget.resize(320, 240);
        const QUrl url = QUrl::fromLocalFile(path);
        auto load = [&](ui::qmlScene::ComponentCache cache) {
            return ui::qmlScene::load(widget, url,
                                      {{QStringLiteral("labelSource"), &labelSource},
                                       {QStringLiteral("numbers"), QVariantList{1, 2, 3}},
                                       {QStringLiteral("nothing"), QVariant::fromValue(nullptr)}},
                                      cache);
        };
        QQuickItem* root = load(ui::qmlScene::ComponentCache::Clear);
        QVERIFY(root != nullptr);
        QCOMPARE(root, widget.rootObject());
        QCOMPARE(root->property("label").toString(), QStringLiteral("alpha"));
        QCOMPARE(root->property("count").toInt(), 3);
        QCOMPARE(root->property("empty").toBool(), true);
        QCOMPARE(root->size(), QSizeF(320, 240));
        QCOMPARE(widget.resizeMode(), QQuickWidget::SizeRootObjectToView);

        writeScene(path, QByteArray(scene).replace("version: 1", "version: 2"), 2);
        root = load(ui::qmlScene::ComponentCache::Keep);
        QVERIFY(root != nullptr);
        QCOMPARE(root->property("version").toInt(), 1);
        root = load(ui::qmlScene::ComponentCache::Clear);
        QVERIFY(root != nullptr);
        QCOMPARE(root->property("version").toInt(), 2);

        // A scene that cannot be made gives no root.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nowhere")));
        QVERIFY(ui::qmlScene::load(widget, QUrl::fromLocalFile(folder.filePath("nowhere.qml")),
                                   {}) == nullptr);
    }

    // A scene that fulfils the contract is bound: every signal reaches its slot, a queued one on
    // the next turn of the event loop.
    void bindConnectsTheContract() {
        const auto root = create(kContractScene);
        QVERIFY(root != nullptr);
        SceneReceiver receiver;
        QCOMPARE(ui::qmlScene::contractProblems(*root, receiver.staticMetaObject, fullContract()),
                 QStringList());
        QVERIFY(ui::qmlScene::bind(*root, receiver, fullContract()));
        QVERIFY(QMetaObject::invokeMethod(root.get(), "clicked", Q_ARG(int, 3),
                                          Q_ARG(QString, QStringLiteral("x"))));
        QVERIFY(QMetaObject::invokeMethod(root.get(), "closed"));
        QVERIFY(QMetaObject::invokeMethod(
            root.get(), "cardsChosen", Q_ARG(int, 4),
            Q_ARG(QVariant, QVariant(QStringList{QStringLiteral("Ah"), QStringLiteral("Kd")}))));
        QCOMPARE(receiver.seen,
                 (QStringList{QStringLiteral("clicked 3 x"), QStringLiteral("cards 4 Ah,Kd")}));
        QTRY_COMPARE(receiver.seen.size(), 3);
        QCOMPARE(receiver.seen.last(), QStringLiteral("closed"));
    }

    // Every gap of a contract is named, once; binding such a scene reports it loudly and still
    // makes the connections that can be made.
    void gapsAreNamed() {
        struct Case {
            const char* name;
            Contract contract;
            const char* named;
        };
        const std::vector<Case> cases{
            {"item", {{"deep", "nowhere"}, {}, {}}, "no item named nowhere"},
            {"property", {{}, {"busy", "idle"}, {}}, "no property idle"},
            {"signal", {{}, {}, {{"opened()", "onOpened()"}}}, "no signal opened()"},
            {"slot", {{}, {}, {{"closed()", "onShut()"}}}, "no slot onShut()"},
            {"arguments",
             {{}, {}, {{"clicked(int,QString)", "onCards(int,QVariant)"}}},
             "does not fit"},
        };
        const auto root = create(kContractScene);
        QVERIFY(root != nullptr);
        for (const Case& gap : cases) {
            Contract contract = gap.contract;
            contract.connections.push_back({"closed()", "onClosed()"});
            const QStringList problems =
                ui::qmlScene::contractProblems(*root, SceneReceiver::staticMetaObject, contract);
            QVERIFY2(problems.size() == 1 && problems[0].contains(QLatin1String(gap.named)),
                     qPrintable(QStringLiteral("%1: %2").arg(gap.name, problems.join("; "))));
#ifdef QT_NO_DEBUG
            SceneReceiver receiver;
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(QRegularExpression::escape(gap.named)));
            QVERIFY2(!ui::qmlScene::bind(*root, receiver, contract), gap.name);
            QVERIFY(QMetaObject::invokeMethod(root.get(), "closed"));
            QCOMPARE(receiver.seen, QStringList{QStringLiteral("closed")});
#endif
        }
    }

    // Items by objectName at any depth (the root too); declared properties set.
    void itemsAndProperties() {
        const auto root = create(kContractScene);
        QVERIFY(root != nullptr);
        QQuickItem* deep = ui::qmlScene::item(root.get(), "deep");
        QVERIFY(deep != nullptr);
        QCOMPARE(deep->objectName(), QStringLiteral("deep"));
        QCOMPARE(ui::qmlScene::item(root.get(), "root"), root.get());

        ui::qmlScene::setProperty(root.get(), "busy", true);
        QCOMPARE(root->property("busy").toBool(), true);

        // Without a scene nothing happens.
        QVERIFY(ui::qmlScene::item(nullptr, "deep") == nullptr);
        ui::qmlScene::setProperty(nullptr, "busy", false);
    }

    // A name the scene lacks is reported, gives nothing and creates nothing.
    void missingNamesAreLoud() {
#ifndef QT_NO_DEBUG
        QSKIP("A missing name asserts where assertions are on.");
#endif
        const auto root = create(kContractScene);
        QVERIFY(root != nullptr);
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("no item named gone")));
        QVERIFY(ui::qmlScene::item(root.get(), "gone") == nullptr);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("no property idle")));
        ui::qmlScene::setProperty(root.get(), "idle", true);
        QVERIFY(!root->dynamicPropertyNames().contains("idle"));
    }

    // The signals of a scene interface that the loaded scene handles, synchronously; those it
    // does not are named, and so is every one once the scene is gone.
    void sceneInterfaceKnowsItsUnhandledSignals() {
        QQuickWidget widget;
        SceneRequests requests;
        const QByteArray scene = R"(
import QtQuick 2.15
Item {
    id: root
    property int got: 0
    Connections {
        target: requests
        function onFirst(value) { root.got = value }
    }
}
)";
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("requests.qml"));
        writeScene(path, scene, 1);
        QQuickItem* root = ui::qmlScene::load(widget, QUrl::fromLocalFile(path),
                                              {{QStringLiteral("requests"), &requests}});
        QVERIFY(root != nullptr);
        QCOMPARE(requests.unhandledSignals(), QStringList{QStringLiteral("second()")});
        emit requests.first(7);
        QCOMPARE(root->property("got").toInt(), 7);
#ifdef QT_NO_DEBUG
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("second\\(\\)")));
        QVERIFY(!requests.requireHandled());
#endif

        writeScene(path,
                   QByteArray(scene).replace("function onFirst(value) { root.got = value }",
                                             "function onFirst(value) { root.got = value }\n"
                                             "        function onSecond() { root.got = -1 }"),
                   2);
        QVERIFY(ui::qmlScene::load(widget, QUrl::fromLocalFile(path),
                                   {{QStringLiteral("requests"), &requests}}) != nullptr);
        QCOMPARE(requests.unhandledSignals(), QStringList());
        QVERIFY(requests.requireHandled());

        widget.setSource(QUrl());
        QCOMPARE(requests.unhandledSignals(),
                 (QStringList{QStringLiteral("first(int)"), QStringLiteral("second()")}));
    }
};

CORVANE_QTEST_MAIN(QmlSceneTest)
#include "qmlSceneTest.moc"
