#include "launch/self_test.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace ordalis {

int runSelfTest(QQmlEngine &engine)
{
    QTextStream err(stderr);
    int failures = 0;
    int compiled = 0;
    // A binding that throws is as broken as a file that does not compile.
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [&](const QList<QQmlError> &warnings) {
        for (const QQmlError &warning : warnings) {
            ++failures;
            err << "self-test: " << warning.toString() << Qt::endl;
        }
    });
    engine.setOutputWarningsToStandardError(false);
    for (const QString &root : {u":/Ordalis/App"_s, u":/Ordalis/Host"_s}) {
        QDirIterator it(root, {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QQmlComponent component(&engine, QUrl(u"qrc"_s + path));
            ++compiled;
            if (component.isError()) {
                ++failures;
                err << "self-test: " << component.errorString() << Qt::endl;
            }
        }
    }
    QQmlComponent window(&engine, QUrl(u"qrc:/Ordalis/Host/qml/MainWindow.qml"_s));
    std::unique_ptr<QObject> instance(window.create());
    if (!instance) {
        ++failures;
        err << "self-test: MainWindow: " << window.errorString() << Qt::endl;
    }
    // Let the first bindings and queued work run before judging.
    QCoreApplication::processEvents();
    instance.reset();
    QTextStream(stdout) << "self-test: " << compiled << " views compiled, " << failures << " failed" << Qt::endl;
    return failures == 0 && compiled > 0 ? 0 : 1;
}

} // namespace ordalis
