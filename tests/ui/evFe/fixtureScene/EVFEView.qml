// A stand-in for the EV/FE scene with the same root interface: the controller's tests drive its
// signals and read what the controller set. Node positions are a fixed function of the row.
import QtQuick 2.12

Rectangle {
    id: root
    width: 800
    height: 600

    property bool evaluationRunning: false
    property int errorBoxesShown: 0
    property int rowsAtLoad: myModel ? myModel.rowCount() : -1

    signal addClicked(int nodeIdx, string action)
    signal removeClicked(int nodeIdx)
    signal rangeButtonClicked(int nodeIdx)
    signal showPopup(int nodeIdx, double nodeMiddleX, double nodeY)
    signal hidePopup()
    signal raiseSizeChanged(int nodeIdx, double raiseSizeTo)
    signal boardCardsChanged(int nodeIdx, var selectedCards)
    signal newTreeClicked(double smallBlind, double bigBlind, int numberOfPlayers,
                          double initialPotSize, var stackSizes, string currencySymbol)
    signal toggleEvaluationClicked()
    signal importClicked()
    signal activationOfQuickViewRequested()

    // The view's requests (context property "viewRequests", absent where the scene is shown
    // alone).
    Connections {
        target: typeof viewRequests !== "undefined" ? viewRequests : null
        function onErrorOrWarningRequested() {
            root.showErrorOrWarning()
        }
        function onNodePositionRequested(row) {
            viewRequests.answerNodePosition(root.getNodePosition(row))
        }
    }

    function getNodePosition(modelIdx) {
        return Qt.point(17 - 300 * modelIdx, 23 - 100 * modelIdx)
    }
    function showErrorOrWarning() {
        errorBoxesShown += 1
    }
    // Emit with JavaScript values, as the real scene's pop-ups do.
    function sendBoardCards(row, entries) {
        boardCardsChanged(row, JSON.parse(JSON.stringify(entries)))
    }
    function sendNewTree(smallBlind, bigBlind, players, pot, stacks, currency) {
        newTreeClicked(smallBlind, bigBlind, players, pot, JSON.parse(JSON.stringify(stacks)),
                       currency)
    }

    Item {
        id: canvas
        objectName: "canvas"
        width: root.width
        height: root.height
        enabled: !root.evaluationRunning
    }
}
