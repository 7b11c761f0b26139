#include "top_bar_estado.h"

#include "web/page_contract.h"

#include <QObject>
#include <QPointer>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

constexpr EstadoColors kRed{0xFFE53935, 0xFFE2252A};
constexpr EstadoColors kAmber{0xFFB45309, 0xFFB45309};
constexpr EstadoColors kGreen{0xFF2ECC71, 0xFF1A7F37};

using Done = std::function<void(std::optional<EstadoRow>)>;

// Runs one read; a failed read or a vanished context ends the whole operation.
void readStep(const ViewHandle &view, const QPointer<QObject> &context, const QString &script, Done done,
              std::function<void(const QString &, Done)> next)
{
    if (!view || !context)
        return;
    view->runScript(script,
                    [context, done = std::move(done), next = std::move(next)](const ScriptResult &result) mutable {
                        if (!context)
                            return;
                        if (!result.ok) {
                            done(std::nullopt);
                            return;
                        }
                        next(markupText(result), std::move(done));
                    });
}

} // namespace

EstadoColors estadoColorsFor(const QString &dotBackground)
{
    if (dotBackground.contains("229, 57, 53"_L1) || dotBackground.contains("#e53935"_L1))
        return kRed;
    if (dotBackground.contains("180, 83, 9"_L1) || dotBackground.contains("#b45309"_L1))
        return kAmber;
    return kGreen;
}

std::optional<QString> estadoTextFrom(const QString &innerText)
{
    // Unicode white space too: pages write no-break spaces.
    static const QRegularExpression whiteSpaceRun(u"\\s+"_s, QRegularExpression::UseUnicodePropertiesOption);
    QString text = innerText;
    text.remove(u'"');
    text.replace(whiteSpaceRun, u" "_s);
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

void usuarioTopBarEstado(ViewHandle view, QObject *context, Done done)
{
    const QPointer<QObject> guard(context);
    readStep(view, guard, scripts::estadoPresenceRead(), std::move(done),
             [view, guard](const QString &presence, Done done) {
                 if (!presenceTrue(presence)) {
                     done(std::nullopt);
                     return;
                 }
                 readStep(view, guard, scripts::estadoTextRead(), std::move(done),
                          [view, guard](const QString &innerText, Done done) {
                              const std::optional<QString> text = estadoTextFrom(innerText);
                              if (!text) {
                                  done(std::nullopt);
                                  return;
                              }
                              readStep(view, guard, scripts::estadoDotColorRead(), std::move(done),
                                       [text = *text](const QString &background, Done done) {
                                           done(EstadoRow{text, estadoColorsFor(background)});
                                       });
                          });
             });
}

} // namespace ordalis
