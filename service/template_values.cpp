#include "template_values.h"

QString htmlEscaped(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1StringView("&amp;");
            break;
        case u'<':
            out += QLatin1StringView("&lt;");
            break;
        case u'>':
            out += QLatin1StringView("&gt;");
            break;
        case u'"':
            out += QLatin1StringView("&quot;");
            break;
        case u'\'':
            out += QLatin1StringView("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

TemplateValues &TemplateValues::set(const QString &name, QStringView text)
{
    m_html.insert(name, htmlEscaped(text));
    return *this;
}

TemplateValues &TemplateValues::set(const QString &name, int number)
{
    m_html.insert(name, QString::number(number));
    return *this;
}

TemplateValues &TemplateValues::setHtml(const QString &name, QString html)
{
    m_html.insert(name, std::move(html));
    return *this;
}

std::optional<QString> TemplateValues::htmlFor(QStringView name) const
{
    const auto it = m_html.constFind(name.toString());
    if (it == m_html.constEnd())
        return std::nullopt;
    return *it;
}
