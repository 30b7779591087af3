import QtQuick 2.15
import QtQuick.Window 2.15
import "chartAdaptor.js" as Chart

// A Canvas that owns one chart of the charting library and drives it from QML: builds the chart
// when its data or options objects change, animates to new data with a property animation that
// repaints at every step, forwards mouse events (hover tooltips) and follows the item's size.
Canvas {
    id: root

    property var jsChart: undefined
    property string chartType: ""
    property var chartData
    property var chartOptions
    // Chart.js plugins of this chart alone (objects with the library's plugin hooks).
    property var chartPlugins: []
    property double chartAnimationProgress: 0.1
    property var animationEasingType: Easing.InOutExpo
    property double animationDuration: 500
    property var memorizedContext
    property var memorizedData
    property var memorizedOptions
    // Written by the library when it resizes the chart.
    property var style: ({})
    property alias animationRunning: progressAnimation.running
    // Animation frames put back the pixels of the layers below the bars, drawn once per update,
    // where the canvas reads its pixels back one to one.
    property bool layerCacheEnabled: renderTarget === Canvas.Image && Screen.devicePixelRatio === 1

    signal animationFinished()
    // After every paint of the chart.
    signal drawn()

    // The chart, or undefined when its context is gone: the chart is dropped then and built anew
    // on the canvas' next context at the next paint.
    function liveChart() {
        if (jsChart && jsChart.contextLost()) {
            jsChart = undefined;
            memorizedContext = undefined;
            requestPaint();
        }
        return jsChart;
    }

    // Recomputes the chart from the current contents of chartData and chartOptions and animates
    // every element from where it was drawn last to its new place.
    function animateToNewData() {
        chartAnimationProgress = 0.1;
        if (liveChart()) {
            jsChart.update();
        }
        progressAnimation.restart();
    }

    // The same after new points in the datasets only (same datasets, labels and options): the
    // chart may keep its layout.
    function animateToNewPoints() {
        chartAnimationProgress = 0.1;
        if (liveChart()) {
            jsChart.updatePoints();
        }
        progressAnimation.restart();
    }

    onPaint: {
        var context = root.available ? root.getContext("2d") : null;
        if ((context !== null && context !== memorizedContext) || chartData !== memorizedData
                || chartOptions !== memorizedOptions) {
            jsChart = Chart.build(context, {type: chartType, data: chartData, options: chartOptions,
                                             plugins: chartPlugins});
            memorizedContext = context;
            memorizedData = chartData;
            memorizedOptions = chartOptions;
            Chart.bindEvents(jsChart, function(handler) { mouseArea.handler = handler; });
            progressAnimation.start();
        }
        if (liveChart()) {
            jsChart.draw(chartAnimationProgress);
        }
        drawn();
    }

    onChartAnimationProgressChanged: requestPaint()
    // A new data or options object is built at the next paint: ask for one, or a settled chart
    // would keep showing the old objects until something else repaints it.
    onChartDataChanged: requestPaint()
    onChartOptionsChanged: requestPaint()
    onWidthChanged: {
        if (liveChart()) {
            jsChart.resize();
            requestPaint();
        }
    }
    onHeightChanged: {
        if (liveChart()) {
            jsChart.resize();
            requestPaint();
        }
    }

    MouseArea {
        id: mouseArea
        objectName: "chartMouseArea"

        property var handler: undefined
        property var mouseEvent: ({left: 0, top: 0, x: 0, y: 0, clientX: 0, clientY: 0, type: "",
                                   target: root})

        function forward(type, x, y) {
            mouseEvent.type = type;
            mouseEvent.x = x;
            mouseEvent.y = y;
            mouseEvent.clientX = x;
            mouseEvent.clientY = y;
            if (handler) {
                handler(mouseEvent);
            }
            root.requestPaint();
        }

        anchors.fill: parent
        hoverEnabled: true

        onClicked: forward("click", mouse.x, mouse.y)
        onPositionChanged: forward("mousemove", mouse.x, mouse.y)
        onExited: forward("mouseout", 0, 0)
        onEntered: forward("mouseenter", 0, 0)
        onPressed: forward("mousedown", mouse.x, mouse.y)
        onReleased: forward("mouseup", mouse.x, mouse.y)
    }

    PropertyAnimation {
        id: progressAnimation
        objectName: "chartProgressAnimation"

        target: root
        property: "chartAnimationProgress"
        to: 1
        duration: root.animationDuration
        easing.type: root.animationEasingType
        alwaysRunToEnd: true
        onFinished: root.animationFinished()
    }
}
