#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

// The fields of an application/x-www-form-urlencoded body, in the order sent.
class FormFields
{
public:
    using Field = std::pair<QString, QString>;

    static FormFields parse(const QByteArray &body);

    // The first value of `name`, or empty text.
    QString value(QStringView name) const;
    const QList<Field> &fields() const { return m_fields; }

private:
    QList<Field> m_fields;
};
