import QtQuick
import QtQuick.Shapes

// A Shape with smooth edges on every renderer. Where there are shaders its
// edges come from a multisampled layer, since the window itself is not
// multisampled. The software renderer antialiases paths by itself, and
// there a layer would be drawn again with every frame of the window.
Shape {
    antialiasing: true
    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
    layer.samples: 4
    layer.smooth: true
}
