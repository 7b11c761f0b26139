#include "window/scene_graph_backend.h"

#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcSceneGraph, "ordalis.scenegraph")

namespace ordalis {

bool isSoftwareOpenGL(QByteArrayView renderer)
{
    const QByteArray name = renderer.toByteArray().toLower();
    if (name.isEmpty())
        return true;
    for (const char *software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (name.contains(software))
            return true;
    }
    return false;
}

namespace {

// The renderer of a throw-away context; empty when OpenGL is not there.
QByteArray openGLRenderer()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        return {};
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    QByteArray renderer(name ? name : "");
    context.doneCurrent();
    return renderer;
}

} // namespace

void chooseSceneGraphBackend()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        return;
    const QByteArray renderer = openGLRenderer();
    if (!isSoftwareOpenGL(renderer))
        return;
    qCInfo(lcSceneGraph) << "no GPU (" << renderer << "): raster scene graph";
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace ordalis
