#include "post_recorder.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QByteArray jsonString(const QString &text)
{
    // Let QJsonDocument do the escaping, then drop the surrounding [ ].
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

void PostRecorder::record(const QString &path, const FormFields &form)
{
    m_posts.append({path, form});
}

void PostRecorder::clear()
{
    m_posts.clear();
}

QByteArray PostRecorder::toJson() const
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < m_posts.size(); ++i) {
        const Post &post = m_posts.at(i);
        QByteArray fields;
        QByteArray items;
        for (const auto &[name, value] : post.form.fields()) {
            const QByteArray separator = fields.isEmpty() ? "" : ",";
            fields += separator + jsonString(name) + ':' + jsonString(value);
            items += separator + '[' + jsonString(name) + ',' + jsonString(value) + ']';
        }
        out += (i ? ",\n" : "\n");
        out += "{\"path\":" + jsonString(post.path) + ",\"fields\":{" + fields + "},\"items\":[" + items + "]}";
    }
    out += "\n]\n";
    return out;
}
