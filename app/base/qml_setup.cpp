#include "qml_setup.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace ordalis {

void configureQmlEngine(QQmlEngine &engine)
{
    // The modules' qmldir files are compiled in under the resource root.
    engine.addImportPath(u"qrc:/"_s);
}

} // namespace ordalis
