/*
 * Describes a custom URL scheme to Qt WebEngine and registers it.
 */
#include "page_scheme.h"

#include <QWebEngineUrlScheme>

namespace ordalis {

void registerPageScheme(const QByteArray &name)
{
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::ContentSecurityPolicyIgnored
                    | QWebEngineUrlScheme::CorsEnabled);
    // Last, because registration takes the syntax and flags as they stand.
    QWebEngineUrlScheme::registerScheme(scheme);
}

} // namespace ordalis
