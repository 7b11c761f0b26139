#include "script_chain.h"

#include <QPointer>

namespace ordalis {

void runScriptChain(ViewHandle view, QStringList scripts, QObject *context, std::function<void()> done)
{
    if (!view)
        return;
    if (scripts.isEmpty()) {
        if (done)
            done();
        return;
    }
    const QString first = scripts.takeFirst();
    view->runScript(first, [view, rest = std::move(scripts), guard = QPointer<QObject>(context),
                            done = std::move(done)](const ScriptResult &result) mutable {
        if (!guard || !result.ok)
            return;
        runScriptChain(view, std::move(rest), guard.data(), std::move(done));
    });
}

} // namespace ordalis
