#pragma once

#include "form_fields.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Keeps the form posts that the shell sends to the push endpoints so that
// tests can check their bodies (GET /__test/posts).
class PostRecorder
{
public:
    void record(const QString &path, const FormFields &form);
    void clear();

    // [{"path": "/sesion-turnos.php",
    //   "fields": {"mt2_action": "...", "token": "...", ...},
    //   "items": [["mt2_action", "..."], ["token", "..."], ...]}, ...]
    // "fields" is written in the order sent (JavaScript keeps that order);
    // "items" keeps it for parsers that sort object keys, like QJsonObject.
    QByteArray toJson() const;

private:
    struct Post
    {
        QString path;
        FormFields form;
    };
    QList<Post> m_posts;
};
