// Range input widgets bound to the weight-group model, and the manipulation buttons.

#include <QAbstractItemModelTester>
#include <QLayout>
#include <QSignalSpy>
#include <QtTest>

#include "backend/range/handRange.h"
#include "support/qtTestMain.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"
#include "ui/view/rangeInput/handRangeButtons.h"
#include "ui/view/rangeInput/handRangeWeightGroupWidgets.h"
#include "ui/view/styledWidgets/iconButton.h"

using ui::HandRangeWeightGroupModel;

// The model and the slider hold a weight in whole thousandths, the spin box in percent, so 333 in
// one is 33.3 in the other.
class RangeInputWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void buttonsForwardTheirClicks() {
        ui::HandRangeButtons buttons;
        QSignalSpy clear(&buttons, &ui::HandRangeButtons::clearClicked);
        QSignalSpy inverse(&buttons, &ui::HandRangeButtons::inverseClicked);
        QSignalSpy remainder(&buttons, &ui::HandRangeButtons::addRemainderClicked);
        // The buttons are looked up by object name. They show no text, so the tool tip carries
        // their wording and is checked with them.
        const struct {
            const char* name;
            QSignalSpy* spy;
            const char* toolTip;
        } rows[] = {{"clearButton", &clear, "Clear range"},
                    {"inverseButton", &inverse, "Inverse range"},
                    {"addRemainderButton", &remainder, "Add remainder to range"}};
        for (const auto& row : rows) {
            auto* button = buttons.findChild<ui::StyledIconButton*>(row.name);
            QVERIFY(button != nullptr);
            QCOMPARE(button->toolTip(), QString(row.toolTip));
            QVERIFY(button->text().isEmpty());
            button->click();
        }
        // The sum rules out stray signals: 3 - 1 - 1 leaves exactly one for the remainder button
        // too.
        QCOMPARE(clear.count() + inverse.count() + remainder.count(), 3);
        QCOMPARE(clear.count(), 1);
        QCOMPARE(inverse.count(), 1);
        const auto margins = buttons.layout()->contentsMargins();
        QCOMPARE(margins, QMargins(0, 0, 8, 0));
    }

    void weightSpinBoxAndSlider_data() {
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("weight");
        QTest::newRow("33.3") << 33.3 << 333;
        QTest::newRow("0.1") << 0.1 << 1;
        // 0 % is raised to the smallest weight, one thousandth.
        QTest::newRow("below the minimum") << 0.0 << 1;
        QTest::newRow("62.5 shown with one decimal") << 62.5 << 625;
    }

    void weightSpinBoxAndSlider() {
        QFETCH(double, percent);
        QFETCH(int, weight);
        backend::range::HandRange range;
        // 0x08CE sets bits 1, 2, 3, 6, 7 and 11, the six pairs of different suits. They share one
        // weight, so the model starts with a group at 1000.
        range.AddSuits(168, 0x08CE, 1000);
        HandRangeWeightGroupModel model(&range);
        // Stays attached during the edits below and turns inconsistent model behaviour into a test
        // failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        ui::HandRangeWeightGroupSpinBox spin;
        ui::HandRangeWeightGroupSlider slider;
        // The widgets are bound to the model and not to each other, so a slider that follows the
        // spin box shows that the change went through the model.
        spin.setModel(&model);
        slider.setModel(&model);
        QCOMPARE(spin.value(), 100.0);
        QCOMPARE(slider.value(), 1000);
        spin.setValue(percent);
        QCOMPARE(model.GetCurrentWeightGroup()->weight, weight);
        QCOMPARE(slider.value(), weight);
        QVERIFY(std::abs(spin.value() - weight / 10.0) < 1e-9);
        // Hands found under the new weight show that the edit reached the range itself, not just
        // the model.
        QVERIFY(range.GetHands(weight) != nullptr);
        slider.setValue(0);  // the slider cannot reach 0
        QCOMPARE(slider.value(), 1);
        QCOMPARE(model.GetCurrentWeightGroup()->weight, 1);
        QCOMPARE(spin.value(), 0.1);
    }

    void rebindingDropsTheOldModel() {
        backend::range::HandRange first, second;
        first.AddSuits(168, 0x08CE, 1000);
        second.AddSuits(155, 0x08CE, 1000);
        HandRangeWeightGroupModel firstModel(&first), secondModel(&second);
        ui::HandRangeWeightGroupSlider slider;
        slider.setModel(&firstModel);
        // Were the slider still tied to the first model, the value set next would be written there
        // too and its weight would leave 1000.
        slider.setModel(&secondModel);
        slider.setValue(400);
        QCOMPARE(secondModel.GetCurrentWeightGroup()->weight, 400);
        QCOMPARE(firstModel.GetCurrentWeightGroup()->weight, 1000);
    }

    void listViewSelectsTheCurrentGroup() {
        backend::range::HandRange range;
        range.AddSuits(168, 0x08CE, 1000);
        range.AddSuits(155, 0x08CE, 500);
        HandRangeWeightGroupModel model(&range);
        ui::HandRangeWeightGroupListView view;
        view.setModel(&model);
        // If nothing is selected, value(0) gives an invalid index with row -1, so the comparison
        // fails instead of reading past the list's end.
        QCOMPARE(view.selectionModel()->selectedRows().value(0).row(), model.GetCurrentRow());
        QCOMPARE(view.focusPolicy(), Qt::NoFocus);
        // Emitting the signal directly spares the test a shown window and mouse positions.
        emit view.clicked(model.index(1, 0));
        QCOMPARE(model.GetCurrentRow(), 1);
        QCOMPARE(view.selectionModel()->selectedRows().value(0).row(), 1);
        // The trailing row makes a new group.
        const int rows = model.rowCount();
        // The row count was taken before this click, because the click itself adds a group.
        emit view.clicked(model.index(rows - 1, 0));
        QCOMPARE(model.GetCurrentWeightGroup()->weight, 1);
        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
        // Compared with the model's own current row, so the test does not fix where the new group
        // is placed.
        QCOMPARE(view.selectionModel()->selectedRows().value(0).row(), model.GetCurrentRow());
    }
};

CORVANE_QTEST_MAIN(RangeInputWidgetsTest)
#include "rangeInputWidgetsTest.moc"
