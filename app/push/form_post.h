#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

namespace ordalis {

// Form fields in the order they are sent.
using FormBody = QList<std::pair<QString, QString>>;

// "application/x-www-form-urlencoded" in UTF-8: blanks as '+', everything
// but letters, digits and "-._~" percent-encoded.
QByteArray formUrlEncoded(const FormBody &fields);

struct FormPostResult
{
    std::optional<int> status; // the HTTP status when an answer came
    QString error;             // why there was no answer
};

// POSTs fields to url with an HTTP client of its own, closed afterwards: no
// cookies, no user agent and no headers of the app's own. Redirects are not
// followed, so the form never leaves the address it was meant for.
void postForm(const QUrl &url, const FormBody &fields, std::function<void(const FormPostResult &)> done);

} // namespace ordalis
