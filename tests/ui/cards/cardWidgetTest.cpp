/*
 * Drives the board card panel with synthetic mouse, key and focus events and compares what the
 * model, the text line and the table cells then hold. init() builds a fresh model, window and
 * panel before each test function or data row, and cleanup() takes them down again. The helpers
 * translate a card text such as "Ah" into a point in the table's viewport, so the tests name cards
 * and not coordinates. Two signals called cardsChanged are counted apart: the model's, which comes
 * with each mouse event of a drag, and the panel's, which comes once when an edit is finished.
 */
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <memory>

#include "support/qtTestMain.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/cards/cardSelectionTableView.h"
#include "ui/view/cards/cardTableItemDelegate.h"
#include "ui/view/cards/cardTextLine.h"
#include "ui/view/cards/cardWidgetViewController.h"
#include "ui/view/styledWidgets/iconButton.h"

using ui::CardSelectionTableModel;
using ui::CardWidgetViewController;

// The board panel in a window beside a second line edit that can take the focus.
class CardWidgetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CardSelectionTableModel> model_;
    // Owns the panel and the other line edit through Qt's parent-child tree. It is declared after
    // the model, so even plain member destruction deletes the panel before the model it was built
    // on.
    std::unique_ptr<QWidget> window_;
    CardWidgetViewController* panel_ = nullptr;
    QLineEdit* otherLine_ = nullptr;

    // Item views take their mouse events on the viewport, and visualRect() answers in viewport
    // coordinates, so the events must go here and not to the view itself.
    QWidget* viewport() const { return panel_->TableView()->viewport(); }

    // Searches the cells for an exact, case-sensitive match, so "Ah" is found and "ah" is not.
    QPoint centreOf(const QString& card) const {
        for (int row = 0; row < model_->rowCount(); ++row) {
            for (int column = 0; column < model_->columnCount(); ++column) {
                const QModelIndex index = model_->index(row, column);
                if (model_->GetCardTableItemInfo(index)->cardText == card)
                    return panel_->TableView()->visualRect(index).center();
            }
        }
        // An unknown card gives a point outside the viewport. A null QPoint would not do: QTest
        // replaces it with the widget's centre, and the event would hit some other card.
        return QPoint(-1, -1);
    }

    // Press and release are separate so that a test can put moves between them and look at the
    // state in the middle of a drag.
    void press(const QString& card, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mousePress(viewport(), button, modifiers, centreOf(card));
    }
    void release(const QString& card, Qt::MouseButton button,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseRelease(viewport(), button, modifiers, centreOf(card));
    }
    // A move with the buttons held, delivered as the window system would.
    void moveTo(const QString& card, Qt::MouseButtons buttons) {
        // The same spot is passed in local and global coordinates. A move has no button that
        // caused it, hence Qt::NoButton, while the held ones travel in buttons.
        const QPoint at = centreOf(card);
        QMouseEvent move(QEvent::MouseMove, at, viewport()->mapToGlobal(at), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&move);
        // sendEvent() delivers at once, so the handlers have run when this returns and the caller
        // can compare straight away.
        QApplication::sendEvent(viewport(), &move);
    }

    // Rebuilds the board text from the cells' own flags and positions, independent of
    // GetBoardCards(), so that comparing the two shows whether they agree. Unused positions add
    // nothing: Ah at 0 and 2c at 1 give "Ah2c".
    QString positions() const {
        QString byPosition[5];
        for (int row = 0; row < model_->rowCount(); ++row)
            for (int column = 0; column < model_->columnCount(); ++column) {
                const auto* cell = model_->GetCardTableItemInfo(model_->index(row, column));
                // Positions must lie in 0 to 4. If two cells claimed the same one, the later would
                // overwrite the earlier and the text would come out a card short.
                if (cell->isBoardCard) byPosition[cell->boardPosition] = cell->cardText;
            }
        return byPosition[0] + byPosition[1] + byPosition[2] + byPosition[3] + byPosition[4];
    }

private slots:
    void init() {
        // rightButton() stores a setting, which would otherwise carry over into the tests that run
        // after it.
        testSupport::clearSettings();
        model_ = std::make_unique<CardSelectionTableModel>();
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        panel_ = new CardWidgetViewController(*model_);
        otherLine_ = new QLineEdit;
        // addWidget() on an installed layout makes the window the parent of both widgets, so the
        // raw pointers are valid only until window_ is reset.
        layout->addWidget(otherLine_);
        layout->addWidget(panel_);
        window_->resize(600, 360);
        window_->show();
        // Cell rectangles are reliable only once the window is shown and laid out, and centreOf()
        // depends on them.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QApplication::setActiveWindow(window_.get());
        // hasFocus() is true only inside the active window, so the focus tests cannot work before
        // this has succeeded.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    void cleanup() {
        // The panel refers to the model, so the window that owns the panel has to go first.
        window_.reset();
        model_.reset();
    }

    void layoutAndSelfSizing() {
        auto* view = panel_->TableView();
        int width = 0;
        int height = 0;
        for (int column = 0; column < 13; ++column) width += view->columnWidth(column);
        for (int row = 0; row < 4; ++row) height += view->rowHeight(row);
        // Without this, collapsed columns of width 0 would still satisfy the size comparison that
        // follows.
        QVERIFY(width > 13 * 10);
        QCOMPARE(view->size(), QSize(width + 2, height + 2));
        // Cells at the card's proportions, all alike.
        const QSize cell(view->columnWidth(0), view->rowHeight(0));
        // The tolerance covers rounding to whole pixels: a 55 pixel high cell asks for 55 * 283 /
        // 390 = 39.9, so a width of 40 passes.
        QVERIFY(qAbs(cell.height() * 283.0 / 390.0 - cell.width()) <= 2.0);
        for (int column = 1; column < 13; ++column)
            QCOMPARE(view->columnWidth(column), cell.width());
        QCOMPARE(panel_->TextLine()->text(), QString());
        QVERIFY(panel_->DiceButton()->text().isEmpty());
        QVERIFY(!panel_->DiceButton()->icon().isNull());
    }

    // In the short, wide dock of a small screen the height limits the cards: the table takes
    // the panel's height below the text line but for a few pixels, and no margin eats it.
    void tableTakesTheRoomOfAShortDock_data() {
        QTest::addColumn<QSize>("panelSize");
        QTest::newRow("1280 x 800, one player") << QSize(300, 110);
        QTest::newRow("1280 x 800, two players") << QSize(200, 115);
        QTest::newRow("1600 x 1000") << QSize(330, 150);
    }
    void tableTakesTheRoomOfAShortDock() {
        QFETCH(QSize, panelSize);
        // A second panel on the same model, in its own window. The dock is local, so it is
        // destroyed before cleanup() resets the model.
        QWidget dock;
        auto* layout = new QVBoxLayout(&dock);
        // With no margins here the panel starts at the dock's origin, so lineBottom, measured in
        // the dock, can be subtracted from the panel's height.
        layout->setContentsMargins(0, 0, 0, 0);
        auto* panel = new CardWidgetViewController(*model_);
        layout->addWidget(panel);
        dock.resize(panelSize);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        auto* view = panel->TableView();
        const int lineBottom =
            panel->TextLine()->mapTo(&dock, QPoint(0, 0)).y() + panel->TextLine()->height();
        const int roomHeight = panel->height() - lineBottom;
        const int roomWidth = panel->width();
        // One cell of rounding on either side, and a few pixels of frame.
        const int cellHeight = view->rowHeight(0);
        const int cellWidth = view->columnWidth(0);
        // Filling one direction is enough, because the fixed card proportions leave space in the
        // other. With cells 28 pixels high, up to 10 + 7 = 17 pixels of height may stay unused.
        QVERIFY2(view->height() >= roomHeight - 10 - cellHeight / 4 ||
                     view->width() >= roomWidth - 10 - cellWidth,
                 qPrintable(QStringLiteral("table %1 x %2 in a room of %3 x %4")
                                .arg(view->width())
                                .arg(view->height())
                                .arg(roomWidth)
                                .arg(roomHeight)));
        // QRect::bottom() is top + height - 1, the last pixel row inside, so a table that ends
        // flush with the panel still passes.
        QVERIFY(view->geometry().bottom() < panel->height());
    }

    // A table view given 520 x 300 lays out 40 x 55 cells and shrinks to them plus 2 pixels.
    void tableViewAt520x300() {
        ui::CardSelectionTableView view;
        ui::CardTableItemDelegate delegate(ui::CardTableItemDelegate::SuitsInRows);
        view.setModel(model_.get());
        // setItemDelegate() does not take ownership, so the delegate can live on the stack beside
        // the view.
        view.setItemDelegate(&delegate);
        QSignalSpy resized(&view, &ui::CardSelectionTableView::resized);
        view.resize(520, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // 520 / 13 is 40, and 40 * 390 / 283 is about 55.1, hence 55. Four such rows need 220 of
        // the 300 pixels, so the width is the limit here and the final size is 522 x 222.
        QCOMPARE(view.columnWidth(0), 40);
        QCOMPARE(view.rowHeight(0), 55);
        QCOMPARE(view.size(), QSize(13 * 40 + 2, 4 * 55 + 2));
        QVERIFY(resized.count() >= 1);
    }

    void clickAddsAndReleaseFinishesTheEdit() {
        QSignalSpy finished(panel_, &CardWidgetViewController::cardsChanged);
        QSignalSpy modelChanged(model_.get(), &CardSelectionTableModel::cardsChanged);
        // mouseClick() is a press and a release: the model changes on one of them only, and the
        // panel reports one finished edit.
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, centreOf("Ah"));
        QCOMPARE(model_->GetBoardCards(), QStringLiteral("Ah"));
        QCOMPARE(panel_->TextLine()->text(), QStringLiteral("Ah"));
        QCOMPARE(modelChanged.count(), 1);
        QCOMPARE(finished.count(), 1);
        // A second click on it takes it off again.
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, centreOf("Ah"));
        QCOMPARE(model_->GetBoardCards(), QString());
        QCOMPARE(finished.count(), 2);
    }

    void dragAddsUpToFive() {
        QSignalSpy finished(panel_, &CardWidgetViewController::cardsChanged);
        QSignalSpy modelChanged(model_.get(), &CardSelectionTableModel::cardsChanged);
        press("Ad", Qt::LeftButton);
        // Kd comes twice because a drag sends several moves inside one cell; the second must not
        // take the card off again. 9d and 8d arrive when the board already holds five cards.
        const QStringList crossed = {"Kd", "Kd", "Qd", "Jd", "Td", "9d", "8d"};
        for (const QString& card : crossed) moveTo(card, Qt::LeftButton);
        QCOMPARE(finished.count(), 0);
        release("8d", Qt::LeftButton);
        QCOMPARE(model_->GetBoardCards(), QStringLiteral("AdKdQdJdTd"));
        QCOMPARE(positions(), QStringLiteral("AdKdQdJdTd"));
        // The press and the seven moves make 8 signals, although only five of these events add a
        // card.
        QCOMPARE(modelChanged.count(), 1 + crossed.size());  // one per event
        QCOMPARE(finished.count(), 1);
        // A move without a button does nothing.
        moveTo("2c", Qt::NoButton);
        QCOMPARE(modelChanged.count(), 1 + crossed.size());
    }

    void dragFromABoardCardRemoves() {
        // The press on Kh, a board card, makes this a removing drag: Kh, 7h and 3c leave the
        // board, Qh loses its dead mark, and Jh, which was free, is not added.
        model_->SetBoardCards(QStringLiteral("AhKh7h2c3c"));
        model_->SetDeadcards(QStringLiteral("Qh"));
        press("Kh", Qt::LeftButton);
        // Free cards crossed on the way stay free; board and dead cards are cleared.
        for (const char* card : {"Qh", "Jh", "7h", "3c"}) moveTo(card, Qt::LeftButton);
        release("3c", Qt::LeftButton);
        QCOMPARE(model_->GetBoardCards(), QStringLiteral("Ah2c"));
        QCOMPARE(positions(), QStringLiteral("Ah2c"));
        QCOMPARE(model_->GetDeadcards(), QString());
    }

    // A press beside the cells chooses no mode; the first cell the drag reaches does, and the
    // rest of the drag keeps it.
    void dragStartingBesideTheCells() {
        model_->SetBoardCards(QStringLiteral("AhKh7h"));
        // The last pixel column of the viewport. It misses the cells only as long as the viewport
        // is wider than its 13 columns.
        const QPoint beside(panel_->TableView()->viewport()->width() - 1, 0);
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, beside);
        QCOMPARE(model_->GetBoardCards(), QStringLiteral("AhKh7h"));
        // Ah is on the board, so it sets the drag to removing. Qh is free and stays so, Kh goes,
        // and 7h is never crossed.
        for (const char* card : {"Ah", "Qh", "Kh"}) moveTo(card, Qt::LeftButton);
        release("Kh", Qt::LeftButton);
        QCOMPARE(model_->GetBoardCards(), QStringLiteral("7h"));
        // And a drag from a free card after it adds again.
        press("2c", Qt::LeftButton);
        // 7h is on the board, but the drag began on a free card and is adding, so the card stays.
        moveTo("7h", Qt::LeftButton);
        moveTo("3c", Qt::LeftButton);
        release("3c", Qt::LeftButton);
        // 3c stands before 2c although it was added later: the board text does not simply follow
        // the order of the clicks.
        QCOMPARE(model_->GetBoardCards(), QStringLiteral("7h3c2c"));
    }

    void controlClickMakesDead() {
        // A full board of five, so the test also shows the remaining four cards keeping their
        // order when Kd leaves the middle.
        model_->SetBoardCards(QStringLiteral("AhKd7c2s3h"));
        QSignalSpy finished(panel_, &CardWidgetViewController::cardsChanged);
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf("Kd"));
        QCOMPARE(model_->GetBoardCards(), QStringLiteral("Ah7c2s3h"));
        QCOMPARE(positions(), QStringLiteral("Ah7c2s3h"));
        QCOMPARE(model_->GetDeadcards(), QStringLiteral("Kd"));
        QCOMPARE(finished.count(), 1);
        // Without Control, a click on the dead card frees it.
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, centreOf("Kd"));
        QCOMPARE(model_->GetDeadcards(), QString());
    }

    void rightButton_data() {
        QTest::addColumn<bool>("setting");
        QTest::addColumn<QString>("afterRightOnBoardCard");
        QTest::addColumn<QString>("afterRightOnFreeCard");
        QTest::addColumn<QString>("afterLeftOnBoardCard");
        QTest::newRow("setting off: right does nothing") << false << "AhKd7c"
                                                         << "AhKd7c"
                                                         << "Kd7c";
        QTest::newRow("setting on: right removes, left adds") << true << "Kd7c"
                                                              << "Kd7c"
                                                              << "Kd7c";
    }
    void rightButton() {
        QFETCH(bool, setting);
        QFETCH(QString, afterRightOnBoardCard);
        QFETCH(QString, afterRightOnFreeCard);
        QFETCH(QString, afterLeftOnBoardCard);
        model_->SetBoardCards(QStringLiteral("AhKd7c"));
        // Read at each event: changed after the panel exists.
        ui::settingsHelper::memorizeUnselectItemsWithRightMouseButton(setting);

        QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, centreOf("Ah"));
        QCOMPARE(model_->GetBoardCards(), afterRightOnBoardCard);
        // A right click on a free card adds nothing in either mode, so each row expects the same
        // text as after the click before.
        QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, centreOf("Qs"));
        QCOMPARE(model_->GetBoardCards(), afterRightOnFreeCard);
        // Left on a board card: deselects with the setting off, leaves it with the setting on.
        model_->SetBoardCards(QStringLiteral("AhKd7c"));
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, centreOf("Ah"));
        QCOMPARE(model_->GetBoardCards(),
                 setting ? QStringLiteral("AhKd7c") : afterLeftOnBoardCard);
        // Left on a free card adds in both modes.
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, centreOf("2s"));
        // 2s comes last in both modes: "Kd7c2s" with the setting off, where Ah has just been
        // removed, and "AhKd7c2s" with it on.
        QVERIFY(model_->GetBoardCards().endsWith(QStringLiteral("2s")));
        // With the setting on, a right drag removes whatever it crosses.
        if (setting) {
            model_->SetBoardCards(QStringLiteral("AhKd7c"));
            // Qs is free, yet the drag still removes. Unlike a left drag with the setting off, a
            // right drag does not take its mode from the first card.
            press("Qs", Qt::RightButton);
            moveTo("Kd", Qt::RightButton);
            moveTo("7c", Qt::RightButton);
            release("7c", Qt::RightButton);
            QCOMPARE(model_->GetBoardCards(), QStringLiteral("Ah"));
        }
    }

    void typedTextAndReturn() {
        QSignalSpy finished(panel_, &CardWidgetViewController::cardsChanged);
        auto* line = panel_->TextLine();
        line->setFocus();
        QTest::keyClicks(line, QStringLiteral("ahkd7c"));
        QCOMPARE(model_->GetBoardCards(), QString());  // nothing before Return
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(model_->GetBoardCards(), QStringLiteral("AhKd7c"));
        QCOMPARE(line->text(), QStringLiteral("AhKd7c"));
        QCOMPARE(finished.count(), 1);

        // Return on the unchanged text is silent and keeps the selection.
        line->setSelection(2, 2);
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(finished.count(), 1);
        // setText() on a line edit drops the selection, so a selection that survives shows that
        // the text was not written again.
        QCOMPARE(line->selectedText(), QStringLiteral("Kd"));

        // The shorthand comes back normalised; a bad text clears the board.
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("AK7r"));
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(line->text(), QStringLiteral("AdKh7c"));
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("hello"));
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(line->text(), QString());
        QCOMPARE(model_->GetBoardCards(), QString());
        // The three edits are the first text, the shorthand and the bad text. Clearing the board
        // through an unreadable text counts as an edit too.
        QCOMPARE(finished.count(), 3);
    }

    // A board text that cannot be read clears the board as before, but the line says so (a red
    // frame and the reader's message) until a text is read.
    void unreadableBoardTextIsShown_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a card twice") << "AhAhKd";
        QTest::newRow("six cards") << "AhKd7c2s3s4s";
        // Too few only for a typed board. The model itself can hold two cards, as after the
        // removals in dragFromABoardCardRemoves().
        QTest::newRow("two cards") << "AhKd";
        QTest::newRow("no cards") << "hello";
    }
    void unreadableBoardTextIsShown() {
        QFETCH(QString, typed);
        auto* line = panel_->TextLine();
        line->setFocus();
        const auto typeAndReturn = [line](const QString& text) {
            // Selecting everything first makes the typed text replace the old one instead of being
            // appended to it.
            line->selectAll();
            QTest::keyClicks(line, text);
            QTest::keyClick(line, Qt::Key_Return);
        };
        // A readable text first puts cards on the board, so that the clearing afterwards can be
        // seen.
        typeAndReturn(QStringLiteral("AhKd7c"));
        // property() returns an invalid QVariant for a name that was never set, and toBool() turns
        // that into false, so this holds even before any failure.
        QVERIFY(!line->property("unreadText").toBool());
        QCOMPARE(line->toolTip(), QString());
        typeAndReturn(typed);
        QCOMPARE(model_->GetBoardCards(), QString());
        QVERIFY(line->property("unreadText").toBool());
        // The line is emptied when a text such as "hello" is rejected, so the tool tip is where
        // the user can still see what was typed.
        QVERIFY2(line->toolTip().contains(typed), qPrintable(line->toolTip()));
        typeAndReturn(QStringLiteral("ak7r"));
        QCOMPARE(model_->GetBoardCards(), QStringLiteral("AdKh7c"));
        QVERIFY(!line->property("unreadText").toBool());
        QCOMPARE(line->toolTip(), QString());
    }

    void focusLossSubmits() {
        QSignalSpy finished(panel_, &CardWidgetViewController::cardsChanged);
        auto* line = panel_->TextLine();
        line->setFocus();
        // Focus may arrive only after events are processed, so this polls instead of checking
        // once.
        QTRY_VERIFY(line->hasFocus());
        QTest::keyClicks(line, QStringLiteral("QJTs"));
        otherLine_->setFocus();
        QTRY_VERIFY(otherLine_->hasFocus());
        // No Return was sent: moving the focus to the other line is what submitted the text, and
        // the shorthand became three spades.
        QCOMPARE(model_->GetBoardCards(), QStringLiteral("QsJsTs"));
        QCOMPARE(line->text(), QStringLiteral("QsJsTs"));
        QCOMPARE(finished.count(), 1);
        // Leaving again without an edit submits nothing.
        line->setFocus();
        QTRY_VERIFY(line->hasFocus());
        otherLine_->setFocus();
        QTRY_VERIFY(otherLine_->hasFocus());
        QCOMPARE(finished.count(), 1);
    }

    void resizeLeavesTheModelAlone() {
        auto* line = panel_->TextLine();
        // Typed but not submitted, so line and model differ on purpose while the window is
        // resized.
        QTest::keyClicks(line, QStringLiteral("AK7r"));
        QSignalSpy modelData(model_.get(), &QAbstractItemModel::dataChanged);
        const int oldWidth = panel_->width();
        window_->resize(700, 420);
        // Waits until the layout has really widened the panel; otherwise the checks below could
        // run before the resize had any effect.
        QTRY_VERIFY(panel_->width() > oldWidth);
        QCOMPARE(modelData.count(), 0);
        QCOMPARE(model_->GetBoardCards(), QString());
        // A refresh from the model would have replaced the pending text with that of the empty
        // board.
        QCOMPARE(line->text(), QStringLiteral("AK7r"));
    }

    // A change made elsewhere (history, import) shows in the line but is no edit of the panel.
    void programmaticChangeIsNoEdit() {
        QSignalSpy finished(panel_, &CardWidgetViewController::cardsChanged);
        model_->SetBoardCards(QStringLiteral("9c8c7c"));
        QCOMPARE(panel_->TextLine()->text(), QStringLiteral("9c8c7c"));
        QCOMPARE(finished.count(), 0);
    }

    void diceDealsAndFinishesTheEdit() {
        model_->SetDeadcards(QStringLiteral("AhKh"));
        QSignalSpy finished(panel_, &CardWidgetViewController::cardsChanged);
        QTest::mouseClick(panel_->DiceButton(), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        const QString board = model_->GetBoardCards();
        // Five cards of two characters each. The deal is random, so the test checks its properties
        // and not particular cards.
        QCOMPARE(board.size(), 10);
        // Ranks are upper case and suits lower case, so "Ah" can match only a whole card and never
        // the end of one with the start of the next.
        QVERIFY(!board.contains(QStringLiteral("Ah")) && !board.contains(QStringLiteral("Kh")));
        QCOMPARE(positions(), board);
        QCOMPARE(panel_->TextLine()->text(), board);
    }
};

// The class has Q_OBJECT in a source file, so moc's output must be included after its definition.
CORVANE_QTEST_MAIN(CardWidgetTest)
#include "cardWidgetTest.moc"
