#pragma once

#include "asset_source.h"
#include "template_values.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// One HTML document: the shared layout (head, stylesheet, script) around a
// body template from www/templates/.
struct PageContent
{
    QString documentTitle;
    QList<std::pair<QString, QString>> metas; // <meta name=... content=...>
    QString pageId;                           // <body data-page>: selects the page script
    QList<std::pair<QString, QString>> data;  // further data-* attributes read by the script
    QString bodyTemplate;                     // file name under templates/
    TemplateValues values;
};

class PageRenderer
{
public:
    explicit PageRenderer(AssetSource assets);

    // Nothing when a template is missing from the www root.
    std::optional<QByteArray> renderPage(const PageContent &page) const;
    std::optional<QString> renderFragment(const QString &templateName, const TemplateValues &values) const;

    // Replaces every {{name}} in one pass, so an inserted value is never
    // scanned for placeholders again. Unknown names become empty text.
    static QString substitute(QStringView templateText, const TemplateValues &values);

private:
    std::optional<QString> loadTemplate(const QString &name) const;

    AssetSource m_assets;
};
