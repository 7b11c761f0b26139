/*
 * Builds the line shown for a link from its scheme, host, port and remainder, cuts it to length
 * and then spells out the characters that would hide or reorder text.
 */
#include "link_status.h"

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// Control characters, and the format ones that turn text around or hide
// it (bidirectional overrides, zero-width characters).
bool isHiding(char32_t c)
{
    const auto category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

QString withHidingCharactersShown(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    // Walking whole code points keeps surrogate pairs together. The override U+202E, for instance,
    // comes out as %E2%80%AE.
    for (const char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        shown += isHiding(c) ? QString::fromLatin1(character.toUtf8().toPercentEncoding()) : character;
    }
    return shown;
}

} // namespace

QString LinkStatus::textFor(const QUrl &link)
{
    if (link.isEmpty() || !link.isValid())
        return {};
    QString text;
    if (link.host().isEmpty()) {
        text = link.toDisplayString(QUrl::RemoveUserInfo);
    } else {
        // port() gives -1 when the address names none, and then no colon is added.
        const int port = link.port();
        text = link.scheme() + u"://"_s + link.host(QUrl::EncodeUnicode)
               + (port >= 0 ? u":"_s + QString::number(port) : QString())
               + link.toDisplayString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    }
    // The cut comes first so that no percent code is split; the result can therefore be longer
    // than kMaxLength.
    return withHidingCharactersShown(text.left(kMaxLength));
}

} // namespace ordalis
