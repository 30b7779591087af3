// The docking arrangement in the settings store: written as advancedDockState of the given group
// of the native store, read back into a fresh container, and reported as found only when the
// container accepted it (absent, saved for other sections, broken or of the wrong type: not found,
// container untouched).

#include <QSettings>
#include <QVariant>

#include "support/qtTestMain.h"
#include "ui/dock/dockTestSupport.h"
#include "ui/utility/settingsHelper.h"

using namespace dockTest;
namespace settings = ui::settingsHelper;

namespace {

// Saves and restores docking arrangements through the settings helper and compares the results as
// text from describe(). Each test builds its containers from this one list, calls the helper, then
// checks the found flag and the description. The rows are applied in order, and a reference is
// looked up among the sections already added, so a row may only name an earlier one: "boardCards"
// goes under "1", which was itself placed under "0". The tests share one settings store, which
// init() empties before each run.
const QList<Placement> arrangement = {
    {QStringLiteral("0"), QString(), ui::dock::LeftDropArea},
    {QStringLiteral("1"), QStringLiteral("0"), ui::dock::BottomDropArea},
    {QStringLiteral("boardCards"), QStringLiteral("1"), ui::dock::BottomDropArea},
    {QStringLiteral("boardHitEvaluation"), QString(), ui::dock::RightDropArea},
    {QStringLiteral("equityTables"), QStringLiteral("boardHitEvaluation"),
     ui::dock::CenterDropArea},
    {QStringLiteral("equities"), QStringLiteral("boardHitEvaluation"), ui::dock::BottomDropArea},
};

// An arrangement that differs from the one a fresh build gives.
void rearrange(ContainerWidget& container) {
    // Section "0" must still be in place for the next step, because its section widget receives
    // "equities" as a tab.
    container.hideSectionContent(sectionNamed(container, QStringLiteral("1")));
    container.addSectionContent(sectionNamed(container, QStringLiteral("equities")),
                                sectionNamed(container, QStringLiteral("0"))->sectionWidget(),
                                ui::dock::CenterDropArea);
    container.raiseSectionContent(sectionNamed(container, QStringLiteral("equityTables")));
}

// QSettings cannot be copied, so this return relies on C++17 constructing the object directly in
// the caller.
QSettings nativeStore() {
    return QSettings(QStringLiteral("velmora"), QStringLiteral("Corvane2"));
}

}  // namespace

class DockSettingsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before each data row, so a key
    // written by one run cannot decide the next.
    void init() { testSupport::clearSettings(); }
    void storesInTheNamedGroup();
    void roundTripRestoresTheArrangement();
    void absentKeyLeavesContainerAlone();
    // Qt Test pairs this with the test by name, so the part before "_data" must match exactly.
    void unusableValuesAreNotFound_data();
    void unusableValuesAreNotFound();
};

void DockSettingsTest::storesInTheNamedGroup() {
    DockWindow dock;
    build(*dock.container, arrangement);
    QVERIFY(dock.show());
    settings::memorizeAdvancedDockAppearance(QStringLiteral("mainWindow"), *dock.container);
    QSettings store(QStringLiteral("velmora"), QStringLiteral("Corvane2"));
    // Guards the user's real settings: the store has to resolve to a file inside the isolated test
    // folder.
    QVERIFY(store.fileName().startsWith(testSupport::isolatedFolder()));
    const QVariant stored = store.value(QStringLiteral("mainWindow/advancedDockState"));
    // The exact type is checked first because toByteArray() would also convert a string.
    QCOMPARE(stored.type(), QVariant::ByteArray);
    QCOMPARE(stored.toByteArray(), dock.container->saveState());
    // allKeys() covers all groups, so a stray key written anywhere in the store fails here.
    QCOMPARE(store.allKeys(), QStringList{QStringLiteral("mainWindow/advancedDockState")});
}

void DockSettingsTest::roundTripRestoresTheArrangement() {
    // Kept outside the block because the first window is destroyed before the comparison.
    QString saved;
    {
        DockWindow dock;
        build(*dock.container, arrangement);
        QVERIFY(dock.show());
        rearrange(*dock.container);
        // Lets pending events run, so the description is taken from a settled layout.
        DockWindow::settle();
        saved = describe(*dock.container);
        settings::memorizeAdvancedDockAppearance(QStringLiteral("mainWindow"), *dock.container);
        // Another group holds another arrangement, which does not interfere.
        dock.container->showSectionContent(sectionNamed(*dock.container, QStringLiteral("1")));
        settings::memorizeAdvancedDockAppearance(QStringLiteral("otherWindow"), *dock.container);
    }
    // As at start-up: the arrangement is restored before the window shows.
    DockWindow dock;
    build(*dock.container, arrangement);
    // Without this difference the final comparison would pass even if restoring did nothing.
    QVERIFY(describe(*dock.container) != saved);
    // Starts as the opposite of the expected result, so the call itself has to set it.
    bool found = false;
    settings::rememberAdvancedDockAppearance(QStringLiteral("mainWindow"), *dock.container, found);
    QVERIFY(found);
    QVERIFY(dock.show());
    QCOMPARE(describe(*dock.container), saved);
    // "1" was hidden when mainWindow was saved and shown again before otherWindow was, so a closed
    // "1" proves the right group was read.
    QVERIFY(!dock.container->isSectionContentVisible(
        sectionNamed(*dock.container, QStringLiteral("1"))));
}

void DockSettingsTest::absentKeyLeavesContainerAlone() {
    DockWindow dock;
    build(*dock.container, arrangement);
    QVERIFY(dock.show());
    const QString before = describe(*dock.container);
    {
        // Another key of the same group is not an arrangement.
        QSettings store = nativeStore();
        store.setValue(QStringLiteral("mainWindow/dockState"), QByteArray("state"));
    }
    bool found = true;
    settings::rememberAdvancedDockAppearance(QStringLiteral("mainWindow"), *dock.container, found);
    QVERIFY(!found);
    QCOMPARE(describe(*dock.container), before);
    // A failed read must not create the key either.
    QVERIFY(!nativeStore().contains(QStringLiteral("mainWindow/advancedDockState")));
}

void DockSettingsTest::unusableValuesAreNotFound_data() {
    // The column name has to equal the variable name given to QFETCH.
    QTest::addColumn<QVariant>("stored");
    QByteArray otherSections;
    {
        // Saved when there was one section more.
        DockWindow saving;
        // A copy, so the shared list keeps its six rows for the other containers.
        QList<Placement> more = arrangement;
        more.append({QStringLiteral("evTrees"), QStringLiteral("boardHitEvaluation"),
                     ui::dock::CenterDropArea});
        build(*saving.container, more);
        // Makes the state differ from a fresh build in more than the extra section, so even a
        // partly applied restore would show in the description.
        rearrange(*saving.container);
        otherSections = saving.container->saveState();
    }
    QTest::newRow("other sections") << QVariant(otherSections);
    QTest::newRow("empty bytes") << QVariant(QByteArray());
    QTest::newRow("garbage bytes") << QVariant(QByteArray::fromHex("deadbeef0001020304"));
    QTest::newRow("text") << QVariant(QStringLiteral("an arrangement"));
    // QVariant can turn 42 into the bytes "42", so this row has content but no valid state.
    QTest::newRow("number") << QVariant(42);
    QTest::newRow("list") << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")});
}

void DockSettingsTest::unusableValuesAreNotFound() {
    QFETCH(QVariant, stored);
    {
        QSettings store = nativeStore();
        store.setValue(QStringLiteral("mainWindow/advancedDockState"), stored);
    }
    DockWindow dock;
    build(*dock.container, arrangement);
    QVERIFY(dock.show());
    const QString before = describe(*dock.container);
    bool found = true;
    settings::rememberAdvancedDockAppearance(QStringLiteral("mainWindow"), *dock.container, found);
    QVERIFY(!found);
    // A change the container had only queued would surface here, before the comparison.
    DockWindow::settle();
    QCOMPARE(describe(*dock.container), before);
}

CORVANE_QTEST_MAIN(DockSettingsTest)
#include "dockSettingsTest.moc"
