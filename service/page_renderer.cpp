#include "page_renderer.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPageRenderer, "ordalis.service.pages")

PageRenderer::PageRenderer(AssetSource assets) : m_assets(std::move(assets))
{}

std::optional<QString> PageRenderer::loadTemplate(const QString &name) const
{
    const std::optional<QByteArray> bytes = m_assets.read(u"templates/"_s + name);
    if (!bytes) {
        qCWarning(lcPageRenderer, "missing template %s", qUtf8Printable(name));
        return std::nullopt;
    }
    return QString::fromUtf8(*bytes);
}

QString PageRenderer::substitute(QStringView templateText, const TemplateValues &values)
{
    static const QLatin1StringView open("{{");
    static const QLatin1StringView close("}}");

    QString out;
    out.reserve(templateText.size() * 5 / 4);
    qsizetype pos = 0;
    while (pos < templateText.size()) {
        const qsizetype start = templateText.indexOf(open, pos);
        if (start < 0)
            break;
        const qsizetype end = templateText.indexOf(close, start + open.size());
        if (end < 0)
            break;
        out += templateText.mid(pos, start - pos);
        const QStringView name = templateText.mid(start + open.size(), end - start - open.size());
        if (const std::optional<QString> html = values.htmlFor(name.trimmed()))
            out += *html;
        else
            qCWarning(lcPageRenderer, "no value for {{%s}}", qUtf8Printable(name.toString()));
        pos = end + close.size();
    }
    out += templateText.mid(pos);
    return out;
}

std::optional<QString> PageRenderer::renderFragment(const QString &templateName, const TemplateValues &values) const
{
    const std::optional<QString> text = loadTemplate(templateName);
    if (!text)
        return std::nullopt;
    return substitute(*text, values);
}

std::optional<QByteArray> PageRenderer::renderPage(const PageContent &page) const
{
    const std::optional<QString> body = renderFragment(page.bodyTemplate, page.values);
    if (!body)
        return std::nullopt;

    QString metas;
    for (const auto &[name, content] : page.metas) {
        metas += u"<meta name=\""_s + htmlEscaped(name) + u"\" content=\""_s + htmlEscaped(content) + u"\">\n"_s;
    }
    QString data;
    for (const auto &[name, value] : page.data)
        data += u" data-"_s + htmlEscaped(name) + u"=\""_s + htmlEscaped(value) + u'"';

    TemplateValues layout;
    layout.set(u"title"_s, page.documentTitle)
        .set(u"page"_s, page.pageId)
        .setHtml(u"metas"_s, metas)
        .setHtml(u"data"_s, data)
        .setHtml(u"body"_s, *body);
    const std::optional<QString> document = renderFragment(u"layout.html"_s, layout);
    if (!document)
        return std::nullopt;
    return document->toUtf8();
}
