#pragma once

#include "web/view_handle.h"

#include <QRgb>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace ordalis {

// Dot and text colours of the state row under a pushed page's title.
struct EstadoColors
{
    QRgb dot;
    QRgb text;

    friend bool operator==(const EstadoColors &, const EstadoColors &) = default;
};

// The state row as the top bar draws it.
struct EstadoRow
{
    QString text;
    EstadoColors colors;
};

// Colour class of the dot's inline background as the page wrote it,
// recognised by substring: red, else amber, else green (also for "").
EstadoColors estadoColorsFor(const QString &dotBackground);

// The element's text as shown: double quotes removed, white space runs
// collapsed to one blank, trimmed. None when nothing is left.
std::optional<QString> estadoTextFrom(const QString &innerText);

// `usuarioTopBarEstado`: reads the state row of the view's document (the
// element "mtEstadoWrap") with three scripts in turn and yields the row, or
// none when the element is absent, its text is empty or a read fails.
// Nothing is yielded once context is gone.
void usuarioTopBarEstado(ViewHandle view, QObject *context, std::function<void(std::optional<EstadoRow>)> done);

} // namespace ordalis
