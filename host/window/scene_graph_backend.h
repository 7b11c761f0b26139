#pragma once

#include <QByteArrayView>

namespace ordalis {

// Whether an OpenGL renderer string names a rasterizer that runs on the CPU
// (Mesa's llvmpipe, softpipe, swrast): no GPU behind it.
bool isSoftwareOpenGL(QByteArrayView renderer);

// Picks Qt Quick's renderer before the first window exists. Without a GPU,
// OpenGL redraws the whole window for every change, web views included; the
// raster scene graph repaints only what changed, so a small animation costs
// a small region. With a GPU the default stays. An explicit QT_QUICK_BACKEND
// is left alone. Needs the application object.
void chooseSceneGraphBackend();

} // namespace ordalis
