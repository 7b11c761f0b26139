import QtQuick
import QtQuick.Controls
import Ordalis.App

// A page pushed above the tabs. Whoever pushes it gives it its controller
// (MtWebViewPush or PerfilPush). One web view serves both layouts: below
// the top bar, or filling the page under a floating back button when the
// page asks for no bar.
Item {
    id: page
    objectName: "pushedPage"

    property url url
    property int token
    property PushedPage controller
    readonly property WebViewAdapter webAdapter: web.adapter
    readonly property ShellWebView webViewOnShow: web
    // No tab's start page: the window shows the page's own title.
    readonly property url startUrlOnShow: ""
    // Where the page's own area starts, below the top bar when there is one.
    readonly property real pageTop: body.y
    readonly property bool hideTopBar: controller ? controller.hideTopBar : false
    readonly property bool loading: controller ? controller.loading : true
    readonly property bool isTopPage: StackView.status === StackView.Active
    // On top of the stack, also while the page above still slides away.
    readonly property bool isCurrent: StackView.view !== null && StackView.view.currentItem === page

    // The page's route on the root navigator, for the controller's title
    // gate and route notifications.
    Binding {
        target: page.controller
        property: "route"
        value: page.StackView.view ? page : null
        when: page.controller !== null
    }
    Binding {
        target: page.controller
        property: "routeStatus"
        value: page.StackView.status
        when: page.controller !== null
    }

    // popPage is the app navigator's own function (MyApp.qml); qmllint only
    // sees the attached view as a plain StackView.
    Connections {
        target: page.controller
        function onPopRequested() {
            if (page.StackView.view)
                page.StackView.view.popPage(page) // qmllint disable type
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#FFFFFF"
    }

    // Shadow cast on the page below while this one slides.
    Rectangle {
        anchors { right: parent.left; top: parent.top; bottom: parent.bottom }
        width: 12
        visible: page.x > 0
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: "#22000000" }
        }
    }

    TopBar {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        visible: !page.hideTopBar
        controller: page.controller
        onBackTapped: page.controller.backControl()
    }

    Item {
        id: body
        anchors {
            left: parent.left
            right: parent.right
            bottom: parent.bottom
            top: page.hideTopBar ? parent.top : bar.bottom
        }
    }

    ShellWebView {
        id: web
        objectName: "pushedWebView"
        anchors.fill: body
        // Under the page's message it is out of reach: no keys, no clicks,
        // nothing for a screen reader.
        enabled: !page.failed
        Accessible.ignored: !visible || page.failed
        opacity: page.hideTopBar || !page.loading ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    ActivitySpinner {
        objectName: "pushedSpinner"
        anchors.centerIn: body
        visible: page.loading
    }

    // A page that could not be shown says so, as a tab does, with a retry;
    // the back controls stay above it.
    readonly property bool failed: controller ? controller.failed : false
    Loader {
        id: failedMessage
        anchors.fill: body
        active: page.failed
        // The handlers read this file's ids from inside the component,
        // where the Qt 6.4 qmllint cannot follow them.
        sourceComponent: NoInternetView {
            reason: page.controller.failReason // qmllint disable unqualified
            host: page.controller.failHost // qmllint disable unqualified
            onRetryRequested: page.controller.retryTap() // qmllint disable unqualified
        }
    }

    FloatingBackButton {
        x: 4
        y: 0
        visible: page.hideTopBar
        white: page.controller ? page.controller.topBarWhite : false
        onTapped: page.controller.backControl()
    }

    // Swipe back: drag the page to the right from its left edge.
    Item {
        id: swipeEdge
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: 24
        enabled: page.isTopPage

        DragHandler {
            id: swipe
            target: null
            yAxis.enabled: false
            grabPermissions: PointerHandler.CanTakeOverFromAnything

            property real offset: 0
            property real velocity: 0

            onCentroidChanged: {
                if (!active)
                    return
                offset = Math.max(0, centroid.scenePosition.x - centroid.scenePressPosition.x)
                velocity = centroid.velocity.x
                page.slideTo(offset)
            }
            onActiveChanged: {
                if (active)
                    return
                if (SwipeBack.shouldPop(offset, page.width, velocity))
                    page.StackView.view.popPage(page) // qmllint disable type
                else
                    springBack.start()
                offset = 0
                velocity = 0
            }
        }
    }

    // Once the page has slid in and is named (or has finished loading
    // without a name), and again when the page above it has gone, its web
    // view takes the keyboard: a screen reader announces the page by its
    // name and keys reach it without a Tab first. Until then the keyboard
    // stays where the user was. The engine puts the focus back on the
    // element of the page that had it.
    readonly property bool readyForKeys: controller !== null && (controller.title !== "" || !controller.loading)
    function takeKeysWhenReady() {
        if (!page.isTopPage || !page.readyForKeys)
            return
        // A page that could not be shown has its message take them.
        if (page.failed)
            failedMessage.forceActiveFocus()
        else
            web.forceActiveFocus()
    }
    StackView.onActivated: takeKeysWhenReady()
    onReadyForKeysChanged: takeKeysWhenReady()

    // Keys go to the top page already while the page above it slides away,
    // so quick presses walk back through several pages. Escape in a field of
    // the page is the page's first (PageKeyFilter); Ctrl+W closes the page
    // as it closes a browser's tab.
    Shortcut {
        sequences: ["Escape", "Alt+Left", "Ctrl+W"]
        enabled: page.isCurrent
        onActivated: page.controller.backControl()
    }

    MouseBackButton {
        window: page.Window.window
        enabled: page.isCurrent
        onPressed: page.controller.backControl()
    }

    Shortcut {
        sequences: ["Ctrl+R", "F5"]
        enabled: page.isCurrent
        onActivated: page.controller.userReload()
    }

    // The page below follows the swipe at a third of its pace, as it does
    // in the push transition.
    function pageBelow() {
        const view = page.StackView.view
        return view && page.StackView.index > 0 ? view.get(page.StackView.index - 1) : null
    }

    function slideTo(offset) {
        springBack.stop()
        page.x = offset
        const below = pageBelow()
        if (below) {
            below.visible = true
            below.x = -page.width * 0.3 + offset * 0.3
        }
    }

    ParallelAnimation {
        id: springBack
        NumberAnimation { target: page; property: "x"; to: 0; duration: 250; easing.type: Easing.OutCubic }
        NumberAnimation {
            target: page.pageBelow()
            property: "x"
            to: -page.width * 0.3
            duration: 250
            easing.type: Easing.OutCubic
        }
        onFinished: {
            const below = page.pageBelow()
            if (below && page.isTopPage)
                below.visible = false
        }
    }

    // An activity indicator in the manner of a native one: twelve fading
    // spokes of radius 12.
    component ActivitySpinner: Item {
        id: spinner
        width: 24
        height: 24

        // The spokes read the spinner's id from inside the delegate,
        // where the Qt 6.4 qmllint cannot follow it.
        // qmllint disable unqualified
        Repeater {
            model: 12
            Rectangle {
                id: spoke
                required property int index
                x: spinner.width / 2 - width / 2
                y: 0
                width: 2.5
                height: 7
                radius: 1.25
                color: "#8E8E93"
                opacity: 1 - index / 12 * 0.85
                transform: Rotation {
                    origin.x: 1.25
                    origin.y: spinner.height / 2
                    angle: -spoke.index * 30
                }
            }
        }
        // qmllint enable unqualified

        RotationAnimator on rotation {
            running: spinner.visible
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
        }
    }
}
