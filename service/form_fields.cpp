#include "form_fields.h"

#include <QUrl>

FormFields FormFields::parse(const QByteArray &body)
{
    FormFields form;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const QByteArray rawName = eq < 0 ? pair : pair.left(eq);
        const QByteArray rawValue = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // Form encoding writes blanks as '+'; a literal '+' arrives as %2B.
        const auto decode = [](QByteArray raw) { return QUrl::fromPercentEncoding(raw.replace('+', ' ')); };
        form.m_fields.append({decode(rawName), decode(rawValue)});
    }
    return form;
}

QString FormFields::value(QStringView name) const
{
    for (const Field &field : m_fields) {
        if (field.first == name)
            return field.second;
    }
    return {};
}
