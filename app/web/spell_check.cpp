/*
 * Keeps a personal word list per language on disk, has the engine's converter turn it into a
 * dictionary in a child process, and points a web profile at the result. prepare fills the user's
 * folder and sets the environment variable that apply reads back, so it must run first. addWord
 * saves the list and calls rebuild, which starts the converter; its outcome arrives later in
 * rebuilt, which moves m_generation forward and updates the profile. That number is part of the
 * dictionary's file name, so languages, the constructor and the clean-up of old files all depend
 * on it.
 */
#include "spell_check.h"

#include "base/app_locale.h"
#include "base/app_log.h"
#include "base/lang.h"
#include "base/session_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QQuickWebEngineProfile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

constexpr auto kDictionariesVariable = "QTWEBENGINE_DICTIONARIES_PATH";
// The engine's converter from hunspell's format to its own.
constexpr auto kConverter = "/qwebengine_convert_dict"_L1;
// A conversion of a few thousand words takes a moment; one that hangs is
// stopped.
constexpr int kConversionLimitMs = 10000;
// The added words' dictionary, before and after conversion.
constexpr auto kWordsSource = "added-words"_L1;

QString dictionaryFile(const QString &folder, const QString &name)
{
    return folder + u'/' + name + u".bdic"_s;
}

// The added words' dictionaries of any generation: "es-ES-x-user3.bdic".
QRegularExpression addedDictionaryPattern(const QString &tag)
{
    // Anchored at both ends, so the language's own "es-ES.bdic" does not match; group 1 holds the
    // generation number.
    return QRegularExpression(u"^"_s + QRegularExpression::escape(tag) + u"-x-user(\\d+)\\.bdic$"_s);
}

} // namespace

SpellCheck::SpellCheck(const QString &language, QObject *parent) : QObject(parent), m_language(language)
{
    loadWords();
    // The generation a former run left, if its dictionary is still there.
    const QRegularExpression pattern = addedDictionaryPattern(Lang::regionalTag(m_language));
    const QStringList files = QDir(userFolder()).entryList({u"*.bdic"_s}, QDir::Files);
    // The highest number found wins: with user2 and user3 present the generation becomes 3.
    // Without a match it stays 0, which means that no added dictionary exists yet.
    for (const QString &file : files) {
        if (const QRegularExpressionMatch match = pattern.match(file); match.hasMatch())
            m_generation = qMax(m_generation, match.captured(1).toInt());
    }
}

SpellCheck &SpellCheck::instance()
{
    // Created on first use and never destroyed; the language read at that moment stays for the
    // whole run.
    static auto *spellCheck = new SpellCheck(AppLocale::appLanguage());
    return *spellCheck;
}

QString SpellCheck::shippedFolderBeside(const QString &executablePath)
{
    return QFileInfo(executablePath).absolutePath() + u"/../share/ordalis/qtwebengine_dictionaries"_s;
}

QString SpellCheck::userFolder()
{
    return SessionFolders::ofThisApp(SessionFolders::current().dataHome()) + u"/qtwebengine_dictionaries"_s;
}

void SpellCheck::prepare(const QString &shippedFolder)
{
    const QString folder = userFolder();
    if (!QDir().mkpath(folder)) {
        mtLog(u"CORRECTOR: no se pudo crear "_s + folder);
        return;
    }
    // Resolves the ".." in the shipped path, so that a link's target can be compared with source
    // below. The result is empty when the folder does not exist, and every language then counts as
    // missing.
    const QString shipped = QDir(shippedFolder).canonicalPath();
    for (const QString &language : Lang::languages()) {
        const QString tag = Lang::regionalTag(language);
        const QString source = dictionaryFile(shipped, tag);
        const QString link = dictionaryFile(folder, tag);
        if (shipped.isEmpty() || !QFileInfo::exists(source)) {
            mtLog(u"CORRECTOR: falta el diccionario "_s + dictionaryFile(shippedFolder, tag));
            QFile::remove(link);
            continue;
        }
        // A link, so that an update of the app's dictionaries reaches the user.
        if (QFileInfo(link).symLinkTarget() == source)
            continue;
        // Neither link nor copy replaces an existing file, so the old entry has to go first. The
        // copy serves file systems without links; it has no link target, so the next run replaces
        // it again.
        QFile::remove(link);
        if (!QFile::link(source, link) && !QFile::copy(source, link))
            mtLog(u"CORRECTOR: no se pudo poner "_s + source + u" en "_s + folder);
    }
    qputenv(kDictionariesVariable, QFile::encodeName(folder));
}

void SpellCheck::apply(QQuickWebEngineProfile *profile)
{
    // Kept without ownership: rebuilt uses it later, so the profile must stay alive until apply is
    // given another one or null.
    m_profile = profile;
    if (!profile)
        return;
    const QString dictionaries = QString::fromLocal8Bit(qgetenv(kDictionariesVariable));
    const QString tag = Lang::regionalTag(m_language);
    // Also gates rebuild: without the language's own dictionary, added words are saved but not
    // converted.
    m_available = !dictionaries.isEmpty() && QFileInfo::exists(dictionaryFile(dictionaries, tag));
    if (!m_available) {
        mtLog(u"CORRECTOR: sin diccionario para "_s + tag);
        profile->setSpellCheckEnabled(false);
        return;
    }
    profile->setSpellCheckLanguages(languages());
    profile->setSpellCheckEnabled(true);
    // Words added in a former run whose dictionary is gone.
    if (!m_words.isEmpty() && !QFileInfo::exists(dictionaryFile(userFolder(), addedName(m_generation))))
        rebuild();
}

QStringList SpellCheck::languages() const
{
    QStringList names{Lang::regionalTag(m_language)};
    // Names the added dictionary only once its file exists: generation 3 gives "es-ES" and
    // "es-ES-x-user3", generation 0 just "es-ES".
    if (m_generation > 0 && QFileInfo::exists(dictionaryFile(userFolder(), addedName(m_generation))))
        names.append(addedName(m_generation));
    return names;
}

QString SpellCheck::addedName(int generation) const
{
    return Lang::regionalTag(m_language) + u"-x-user"_s + QString::number(generation);
}

bool SpellCheck::acceptableWord(const QString &word)
{
    // The length counts UTF-16 units, so a character outside the basic plane takes two.
    if (word.isEmpty() || word.size() > kMaxWordLength)
        return false;
    for (const QChar c : word) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || c == u'/')
            return false;
    }
    // A lone surrogate has no UTF-8 form, so such a word would come back changed from the file.
    return word.isValidUtf16();
}

QByteArray SpellCheck::dictionaryText(const QStringList &words)
{
    // The engine's converter cannot write a dictionary of one word: the
    // app's own name, as written in either case, is always in it.
    QStringList all{u"Ordalis"_s, u"ordalis"_s};
    for (const QString &word : words) {
        if (!all.contains(word))
            all.append(word);
    }
    // The count includes the two built-in names but no repeats: for "casa" and "Ordalis" the text
    // is 3, Ordalis, ordalis, casa, one per line.
    QByteArray text = QByteArray::number(all.size()) + '\n';
    for (const QString &word : all)
        text += word.toUtf8() + '\n';
    return text;
}

bool SpellCheck::addWord(const QString &word)
{
    if (!acceptableWord(word)) {
        mtLog(u"CORRECTOR: palabra no valida, no se añade"_s);
        return false;
    }
    // Tested before the limit, so a known word succeeds even when the list is full, with no save
    // or rebuild.
    if (m_words.contains(word))
        return true;
    if (m_words.size() >= kMaxWords) {
        mtLog(u"CORRECTOR: el diccionario personal esta lleno (%1 palabras)"_s.arg(kMaxWords));
        return false;
    }
    // saveWords writes m_words, so the word goes in first and comes out again if saving fails;
    // memory and file then still agree.
    m_words.append(word);
    if (!saveWords()) {
        m_words.removeLast();
        return false;
    }
    mtLog(u"CORRECTOR: palabra añadida: "_s + word);
    rebuild();
    return true;
}

QString SpellCheck::wordsFile() const
{
    return SessionFolders::ofThisApp(SessionFolders::current().dataHome()) + u"/diccionario-"_s + m_language
           + u".txt"_s;
}

void SpellCheck::loadWords()
{
    QFile file(wordsFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!file.atEnd() && m_words.size() < kMaxWords) {
        // At most 258 bytes per read. A word of 64 UTF-16 units needs no more than 192 bytes in
        // UTF-8, so any acceptable word fits with its line end.
        const QString word = QString::fromUtf8(file.readLine(4 * kMaxWordLength + 2)).trimmed();
        if (acceptableWord(word) && !m_words.contains(word))
            m_words.append(word);
    }
}

bool SpellCheck::saveWords() const
{
    // Writes to a temporary file that replaces the list only on commit; a failure before that
    // leaves the former list in place.
    QSaveFile file(wordsFile());
    if (!QDir().mkpath(QFileInfo(wordsFile()).absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        mtLog(u"CORRECTOR: no se pudo guardar "_s + wordsFile() + u": "_s + file.errorString());
        return false;
    }
    for (const QString &word : m_words)
        file.write(word.toUtf8() + '\n');
    if (!file.commit()) {
        mtLog(u"CORRECTOR: no se pudo guardar "_s + wordsFile() + u": "_s + file.errorString());
        return false;
    }
    return true;
}

void SpellCheck::rebuild()
{
    if (!m_available || m_words.isEmpty())
        return;
    // One flag is enough for any number of words added during a conversion, because the next run
    // converts the whole list.
    if (m_converter) {
        m_rebuildAgain = true;
        return;
    }
    const QString folder = userFolder();
    const QString source = folder + u'/' + kWordsSource;
    QSaveFile dic(source + u".dic"_s);
    QSaveFile aff(source + u".aff"_s);
    const bool written = dic.open(QIODevice::WriteOnly) && dic.write(dictionaryText(m_words)) >= 0 && dic.commit()
                         && aff.open(QIODevice::WriteOnly) && aff.write("SET UTF-8\n") >= 0 && aff.commit();
    if (!written) {
        mtLog(u"CORRECTOR: no se pudo escribir "_s + source);
        return;
    }
    // m_generation itself moves only in rebuilt after success, so a failed attempt's number is
    // used again.
    const int generation = m_generation + 1;
    m_converter = new QProcess(this);
    m_converter->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_converter, &QProcess::finished, this, [this, generation](int exitCode, QProcess::ExitStatus status) {
        rebuilt(generation, status == QProcess::NormalExit && exitCode == 0);
    });
    // A process that fails to start never emits finished. Other errors are left out here, because
    // a crash emits finished too and rebuilt would run twice.
    connect(m_converter, &QProcess::errorOccurred, this, [this, generation](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            rebuilt(generation, false);
    });
    // Bound to the process object, so the timer lapses once that is deleted. A kill ends in
    // finished with a crash status, which rebuilt receives as a failure.
    QTimer::singleShot(kConversionLimitMs, m_converter, [converter = m_converter] { converter->kill(); });
    m_converter->start(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + kConverter,
                       {source + u".dic"_s, dictionaryFile(folder, addedName(generation))});
}

void SpellCheck::rebuilt(int generation, bool ok)
{
    // The process object goes once its own signal has returned.
    QString output;
    // Cleared before anything else, since the rebuild at the end would otherwise take the finished
    // process for a running one.
    if (QProcess *converter = std::exchange(m_converter, nullptr)) {
        output = QString::fromLocal8Bit(converter->readAll()).simplified().left(200);
        converter->deleteLater();
    }
    const QString folder = userFolder();
    // A clean exit alone is not enough, the file must be there too. On failure the previous
    // generation stays in use.
    if (!ok || !QFileInfo::exists(dictionaryFile(folder, addedName(generation)))) {
        mtLog(u"CORRECTOR: no se pudo preparar el diccionario personal: "_s + output);
    } else {
        // The order matters: languages reads the new number, and the old file is removed only
        // after the profile has stopped naming it.
        const int previous = std::exchange(m_generation, generation);
        if (m_profile)
            m_profile->setSpellCheckLanguages(languages());
        if (previous > 0)
            QFile::remove(dictionaryFile(folder, addedName(previous)));
        emit wordsApplied();
    }
    // Runs after a failure as well, so words added meanwhile still get their conversion.
    if (std::exchange(m_rebuildAgain, false))
        rebuild();
}

} // namespace ordalis
