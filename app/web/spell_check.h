#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

class QQuickWebEngineProfile;

namespace ordalis {

// Spell-check as the user types in the pages' fields, in the app's language:
// the engine's own checker, with the dictionaries shipped beside the app
// (made from the system's hunspell ones at build time) and the words the
// user added ("Añadir al diccionario").
//
// The engine reads every dictionary from one folder, named before it starts:
// the user's own (in the app's data folder), where the shipped ones are
// linked in and the added words become a small dictionary of their own,
// checked beside the language's: a word is right when either knows it. A
// new word makes a new generation of that dictionary, and the profile's
// list of languages names it, so the engine reloads it while it runs.
class SpellCheck : public QObject
{
    Q_OBJECT

public:
    // Bounds of what the user can add: a word is one token, and the list
    // stays small enough to rebuild in a moment.
    static constexpr qsizetype kMaxWordLength = 64;
    static constexpr qsizetype kMaxWords = 5000;

    // The app's, in the app's language.
    static SpellCheck &instance();
    // In language, with the words added in former runs (tests make their own).
    explicit SpellCheck(const QString &language, QObject *parent = nullptr);

    // Before the web engine's first profile, once the application is named:
    // sets up the user's folder from shippedFolder and points the engine at
    // it. Logs what is missing; never fails.
    static void prepare(const QString &shippedFolder);
    // The shipped dictionaries of an installed or built executable:
    // <its folder>/../share/ordalis/qtwebengine_dictionaries.
    static QString shippedFolderBeside(const QString &executablePath);
    // The user's folder that the engine reads.
    static QString userFolder();

    // Turns spell-check on in profile, in the app's language, when its
    // dictionary is there.
    void apply(QQuickWebEngineProfile *profile);
    // The dictionaries the profile checks with: the language's, then the
    // added words' when there are any.
    QStringList languages() const;

    // A word a user may add: one token of letters (no blanks, no control
    // characters, no "/", which the dictionary format reserves), at most
    // kMaxWordLength long.
    static bool acceptableWord(const QString &word);
    // Adds word for good; the engine knows it a moment later. False (with a
    // log line) for a word that is not acceptable or when the list is full.
    bool addWord(const QString &word);
    QStringList addedWords() const { return m_words; }
    // Where the added words are kept, one a line.
    QString wordsFile() const;

    // The hunspell word list for words (count first, one per line), the
    // app's name included.
    static QByteArray dictionaryText(const QStringList &words);

signals:
    // The engine checks with the added words' new generation.
    void wordsApplied();

private:
    void loadWords();
    bool saveWords() const;
    // Makes the added words' dictionary of the next generation, then names
    // it in the profile. One conversion at a time; a word added meanwhile
    // makes another when it ends.
    void rebuild();
    void rebuilt(int generation, bool ok);
    QString addedName(int generation) const;

    QString m_language;
    QStringList m_words;
    QQuickWebEngineProfile *m_profile = nullptr;
    int m_generation = 0;
    bool m_available = false;
    bool m_rebuildAgain = false;
    QPointer<QProcess> m_converter;
};

} // namespace ordalis
