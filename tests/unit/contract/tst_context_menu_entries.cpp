// The pages' context menu: which entries a right click gets on a field, on
// selected text, on a link, on an image and on the bare page (the app's own).
#include "base/lang.h"
#include "desktop/context_menu_entries.h"

#include <QTest>

using namespace ordalis;
using namespace Qt::StringLiterals;

using A = ContextMenuAction;
using Edit = QWebEngineContextMenuRequest::EditFlag;
using Flags = QWebEngineContextMenuRequest::EditFlags;
using Entries = QList<ContextMenuEntry>;

Q_DECLARE_METATYPE(ContextMenuTarget)

namespace QTest {
template <>
char *toString(const Entries &entries)
{
    QStringList names;
    for (const ContextMenuEntry &entry : entries)
        names.append((entry.word.isEmpty() ? contextMenuLabelKey(entry.action)
                                           : contextMenuLabelKey(entry.action) + u":"_s + entry.word)
                     + (entry.enabled ? u""_s : u" (off)"_s));
    return qstrdup(qPrintable(u"["_s + names.join(u", "_s) + u"]"_s));
}
} // namespace QTest

class ContextMenuEntriesTest : public QObject
{
    Q_OBJECT

private slots:
    void entries_data()
    {
        QTest::addColumn<ContextMenuTarget>("target");
        QTest::addColumn<Entries>("expected");

        const Flags editFlags{Edit::CanCut, Edit::CanCopy, Edit::CanPaste, Edit::CanSelectAll};
        const QUrl link(u"https://turnos.example/negocio/12"_s);
        const QUrl image(u"https://turnos.example/static/logo.png"_s);
        const auto imageType = QWebEngineContextMenuRequest::MediaTypeImage;

        ContextMenuTarget field;
        field.editable = true;
        field.editFlags = editFlags;
        QTest::newRow("field with a selection") << field << Entries{{A::Cut}, {A::Copy}, {A::Paste}, {A::SelectAll}};

        ContextMenuTarget emptyField;
        emptyField.editable = true;
        emptyField.editFlags = Flags{Edit::CanPaste, Edit::CanSelectAll};
        QTest::newRow("field, nothing selected: cut and copy off")
            << emptyField << Entries{{A::Cut, false}, {A::Copy, false}, {A::Paste}, {A::SelectAll}};

        ContextMenuTarget readOnlyClipboard;
        readOnlyClipboard.editable = true;
        QTest::newRow("field the engine allows nothing in")
            << readOnlyClipboard
            << Entries{{A::Cut, false}, {A::Copy, false}, {A::Paste, false}, {A::SelectAll, false}};

        ContextMenuTarget fieldInLink = field;
        fieldInLink.linkUrl = link;
        fieldInLink.selectedText = u"hola"_s;
        QTest::newRow("editable text in a link is text being written")
            << fieldInLink << Entries{{A::Cut}, {A::Copy}, {A::Paste}, {A::SelectAll}};

        // A word the spell-checker marked: its proposals (five at most) and
        // "add to the dictionary" before the editing.
        ContextMenuTarget misspelt = field;
        misspelt.misspelledWord = u"tambien"_s;
        misspelt.suggestions = {u"también"_s, u"cambien"_s};
        QTest::newRow("marked word") << misspelt
                                     << Entries{{A::ReplaceWord, true, u"también"_s},
                                                {A::ReplaceWord, true, u"cambien"_s},
                                                {A::AddToDictionary, true, u"tambien"_s},
                                                {A::Cut},
                                                {A::Copy},
                                                {A::Paste},
                                                {A::SelectAll}};

        ContextMenuTarget manyProposals = misspelt;
        manyProposals.suggestions = {u"a"_s, u"b"_s, u""_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s};
        QTest::newRow("five proposals at most, none empty") << manyProposals
                                                            << Entries{{A::ReplaceWord, true, u"a"_s},
                                                                       {A::ReplaceWord, true, u"b"_s},
                                                                       {A::ReplaceWord, true, u"c"_s},
                                                                       {A::ReplaceWord, true, u"d"_s},
                                                                       {A::AddToDictionary, true, u"tambien"_s},
                                                                       {A::Cut},
                                                                       {A::Copy},
                                                                       {A::Paste},
                                                                       {A::SelectAll}};

        ContextMenuTarget noProposal = misspelt;
        noProposal.suggestions.clear();
        QTest::newRow("marked word without proposals")
            << noProposal << Entries{{A::NoSuggestions, false},
                                     {A::AddToDictionary, true, u"tambien"_s},
                                     {A::Cut},
                                     {A::Copy},
                                     {A::Paste},
                                     {A::SelectAll}};

        ContextMenuTarget unusual = misspelt;
        unusual.misspelledWord = u"ruta/AB"_s;
        QTest::newRow("a word the dictionary cannot take is not offered")
            << unusual
            << Entries{{A::ReplaceWord, true, u"también"_s},
                       {A::ReplaceWord, true, u"cambien"_s},
                       {A::Cut},
                       {A::Copy},
                       {A::Paste},
                       {A::SelectAll}};

        ContextMenuTarget markedOutsideAField = misspelt;
        markedOutsideAField.editable = false;
        markedOutsideAField.selectedText.clear();
        QTest::newRow("no proposals outside a field") << markedOutsideAField << Entries{{A::Permissions}};

        ContextMenuTarget selection;
        selection.selectedText = u"Barbería Sur"_s;
        selection.editFlags = Flags{Edit::CanCopy, Edit::CanSelectAll};
        QTest::newRow("selected text") << selection << Entries{{A::Copy}};

        ContextMenuTarget blankSelection;
        blankSelection.selectedText = u" \n\t"_s;
        QTest::newRow("a selection of blanks is nothing to copy") << blankSelection << Entries{{A::Permissions}};

        ContextMenuTarget onLink;
        onLink.linkUrl = link;
        QTest::newRow("link") << onLink << Entries{{A::CopyLink}, {A::OpenLinkInBrowser}};

        ContextMenuTarget selectedLink = onLink;
        selectedLink.selectedText = u"Reservar"_s;
        QTest::newRow("selected text in a link")
            << selectedLink << Entries{{A::Copy}, {A::CopyLink}, {A::OpenLinkInBrowser}};

        for (const char *address : {"tel:+34600000000", "mailto:hola@example.com", "javascript:alert(1)",
                                    "file:///etc/passwd", "ftp://example.com/x"}) {
            ContextMenuTarget other;
            other.linkUrl = QUrl(QString::fromLatin1(address));
            QTest::addRow("%s: only its address, no browser", address) << other << Entries{{A::CopyLink}};
        }
        ContextMenuTarget httpLink;
        httpLink.linkUrl = QUrl(u"HTTP://example.com/"_s);
        QTest::newRow("http in capitals") << httpLink << Entries{{A::CopyLink}, {A::OpenLinkInBrowser}};

        ContextMenuTarget onImage;
        onImage.mediaType = imageType;
        onImage.mediaUrl = image;
        QTest::newRow("image") << onImage << Entries{{A::CopyImage}, {A::SaveImage}};

        ContextMenuTarget linkedImage = onImage;
        linkedImage.linkUrl = link;
        QTest::newRow("image in a link") << linkedImage
                                         << Entries{
                                                {A::CopyLink}, {A::OpenLinkInBrowser}, {A::CopyImage}, {A::SaveImage}};

        ContextMenuTarget imageWithoutSource;
        imageWithoutSource.mediaType = imageType;
        QTest::newRow("image without a source") << imageWithoutSource << Entries{{A::Permissions}};

        ContextMenuTarget video;
        video.mediaType = QWebEngineContextMenuRequest::MediaTypeVideo;
        video.mediaUrl = QUrl(u"https://turnos.example/v.mp4"_s);
        QTest::newRow("video: nothing of its own") << video << Entries{{A::Permissions}};

        ContextMenuTarget page;
        page.editFlags = Edit::CanSelectAll;
        QTest::newRow("bare page: the app's own settings") << page << Entries{{A::Permissions}};
    }

    void entries()
    {
        QFETCH(ContextMenuTarget, target);
        QFETCH(Entries, expected);
        QCOMPARE(contextMenuEntries(target), expected);
    }

    // Every entry has its words in both languages.
    void labels_data()
    {
        QTest::addColumn<ContextMenuAction>("action");
        QTest::addColumn<QString>("es");
        QTest::addColumn<QString>("en");
        QTest::newRow("cut") << A::Cut << u"Cortar"_s << u"Cut"_s;
        QTest::newRow("copy") << A::Copy << u"Copiar"_s << u"Copy"_s;
        QTest::newRow("paste") << A::Paste << u"Pegar"_s << u"Paste"_s;
        QTest::newRow("select all") << A::SelectAll << u"Seleccionar todo"_s << u"Select all"_s;
        QTest::newRow("copy link") << A::CopyLink << u"Copiar enlace"_s << u"Copy link"_s;
        QTest::newRow("open in browser") << A::OpenLinkInBrowser << u"Abrir en el navegador"_s << u"Open in browser"_s;
        QTest::newRow("copy image") << A::CopyImage << u"Copiar imagen"_s << u"Copy image"_s;
        QTest::newRow("save image") << A::SaveImage << u"Guardar imagen"_s << u"Save image"_s;
    }

    void labels()
    {
        QFETCH(ContextMenuAction, action);
        QFETCH(QString, es);
        QFETCH(QString, en);
        QCOMPARE(Lang::t(contextMenuLabelKey(action), u"es"_s), es);
        QCOMPARE(Lang::t(contextMenuLabelKey(action), u"en"_s), en);
    }
};

QTEST_GUILESS_MAIN(ContextMenuEntriesTest)
#include "tst_context_menu_entries.moc"
