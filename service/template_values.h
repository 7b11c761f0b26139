#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

// Escapes text for HTML element content and quoted attribute values.
QString htmlEscaped(QStringView text);

// Values for the {{name}} placeholders of a page template. Plain text is
// escaped when it is set; only markup the service builds itself (from
// escaped parts) goes in through setHtml.
class TemplateValues
{
public:
    TemplateValues &set(const QString &name, QStringView text);
    TemplateValues &set(const QString &name, int number);
    TemplateValues &setHtml(const QString &name, QString html);

    std::optional<QString> htmlFor(QStringView name) const;

private:
    QHash<QString, QString> m_html;
};
