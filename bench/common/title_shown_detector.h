#pragma once

#include <QString>
#include <QStringView>

namespace ordalis::bench {

// Tells from a pushed page's console lines when its title appears in the
// top bar: a title read once the slide-in has completed shows at once
// ("TITLE gated lista=true valor=<title>"); one read earlier waits and shows
// when the slide-in completes ("TITLE transicion status=completed
// pendiente=<title>"). An empty title shows nothing.
class TitleShownDetector
{
public:
    // Returns true for the line at which a title first shows.
    bool feed(QStringView line);

    bool shown() const { return m_shown; }
    const QString &title() const { return m_title; }

private:
    bool m_shown = false;
    QString m_title;
};

} // namespace ordalis::bench
