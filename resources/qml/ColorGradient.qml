import QtQuick 2.7

// The vertical gradient of a percentage bar: a pale tint at the top, the saturated colour below,
// running from red at 0 % over yellow-orange at 50 % to green at 100 %.
Rectangle {
    id: root
    property real percentage: 0
    readonly property real t: percentage / 100
    // The same gradient, readable with change notification.
    readonly property var barGradient: theGradient

    gradient: Gradient {
        id: theGradient
        GradientStop { position: 0.0; color: top.getColorAt(root.t) }
        GradientStop { position: 0.3; color: upper.getColorAt(root.t) }
        GradientStop { position: 0.4; color: lower.getColorAt(root.t) }
        GradientStop { position: 1.0; color: bottom.getColorAt(root.t) }
    }

    ColorInterpolator {
        id: top
        objectName: "interpolator0"
        stops: [
            ColorInterpolationStop { position: 0.0; r: 1.0; g: 0.9; b: 0.8 },
            ColorInterpolationStop { position: 0.5; r: 1.0; g: 0.9333; b: 0.8 },
            ColorInterpolationStop { position: 1.0; r: 0.8; g: 1.0; b: 0.8 }
        ]
    }
    ColorInterpolator {
        id: upper
        objectName: "interpolator1"
        stops: [
            ColorInterpolationStop { position: 0.0; r: 1.0; g: 0.95; b: 0.9 },
            ColorInterpolationStop { position: 0.5; r: 1.0; g: 1.0; b: 0.8667 },
            ColorInterpolationStop { position: 1.0; r: 0.9; g: 1.0; b: 0.9 }
        ]
    }
    ColorInterpolator {
        id: lower
        objectName: "interpolator2"
        stops: [
            ColorInterpolationStop { position: 0.0; r: 1.0; g: 0.3; b: 0.2 },
            ColorInterpolationStop { position: 0.5; r: 1.0; g: 0.8667; b: 0.0 },
            ColorInterpolationStop { position: 1.0; r: 0.1; g: 0.9; b: 0.2 }
        ]
    }
    ColorInterpolator {
        id: bottom
        objectName: "interpolator3"
        stops: [
            ColorInterpolationStop { position: 0.0; r: 0.9; g: 0.2; b: 0.1 },
            ColorInterpolationStop { position: 0.5; r: 1.0; g: 0.7333; b: 0.0 },
            ColorInterpolationStop { position: 1.0; r: 0.0; g: 0.8; b: 0.1 }
        ]
    }
}
