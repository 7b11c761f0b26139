#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// The address of the link under the pointer as the line at the bottom of a
// page shows it, so that the user sees where a link goes before the click:
// the host in its ASCII form (a look-alike name shows as what it is), no
// user name or password in front of it (they would pose as the host), and
// characters that reorder or hide text shown by their codes.
class LinkStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // More than a line could ever show: a long data address stops here.
    static constexpr qsizetype kMaxLength = 1000;

    using QObject::QObject;

    static QString textFor(const QUrl &link);
    Q_INVOKABLE QString text(const QUrl &link) const { return textFor(link); }
};

} // namespace ordalis
