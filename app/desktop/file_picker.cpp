/*
 * Holds the state of a file dialog (folder, filters, picks, typed name) and works out the answer
 * it adds up to. start() prepares an opening from the mode and filters already set; pick(),
 * activate(), goUp() and the setters then change the state, and accept() or reject() ends with a
 * signal. selectedFiles() computes the answer at each call: from the picks when opening, from
 * folder, name and suffix when saving. A change of folder drops the picks, and a change of folder
 * or name withdraws the question about replacing a file.
 */
#include "file_picker.h"

#include "base/app_locale.h"
#include "base/lang.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ordalis {

FilePicker::FilePicker(QObject *parent)
    : QObject(parent), m_folder(QDir::homePath()), m_language(AppLocale::appLanguage())
{
    // Whether the dialog can answer follows what it holds.
    for (const auto changed : {&FilePicker::fileModeChanged, &FilePicker::folderChanged, &FilePicker::fileNameChanged,
                               &FilePicker::selectionChanged, &FilePicker::defaultSuffixChanged})
        connect(this, changed, this, &FilePicker::canAcceptChanged);
}

// An unknown mode counts as OpenFile. A real change drops the picks, so several made under
// OpenFiles do not linger in a mode that takes one.
void FilePicker::setFileMode(int mode)
{
    if (mode != OpenFile && mode != OpenFiles && mode != SaveFile)
        mode = OpenFile;
    if (m_fileMode == mode)
        return;
    m_fileMode = mode;
    emit fileModeChanged();
    setSelected({});
}

void FilePicker::setNameFilters(const QStringList &filters)
{
    if (m_nameFilters == filters)
        return;
    m_nameFilters = filters;
    emit nameFiltersChanged();
    // The index returns to 0 and filterChanged() goes out even if it was 0 already, because the
    // patterns behind it are new.
    m_filterIndex = 0;
    emit filterChanged();
}

void FilePicker::setFilterIndex(int index)
{
    if (index < 0 || index >= m_nameFilters.size() || index == m_filterIndex)
        return;
    m_filterIndex = index;
    emit filterChanged();
    // What the filter hides is not picked any more.
    const QStringList patterns = filterPatterns();
    QStringList kept;
    for (const QString &path : std::as_const(m_selected)) {
        if (QDir::match(patterns, QFileInfo(path).fileName()))
            kept.append(path);
    }
    setSelected(kept);
}

QStringList FilePicker::filterPatterns() const
{
    // Without any filters index 0 is out of range too, and everything matches.
    if (m_filterIndex < 0 || m_filterIndex >= m_nameFilters.size())
        return {u"*"_s};
    return patternsOf(m_nameFilters.at(m_filterIndex));
}

QStringList FilePicker::patternsOf(const QString &filter)
{
    // Takes the last bracket pair, at the end of the text: "Text (old) (*.txt *.md)" gives "*.txt"
    // and "*.md". No brackets, or empty ones, give "*".
    static const QRegularExpression patterns(u"\\(([^()]*)\\)\\s*$"_s);
    const QRegularExpressionMatch match = patterns.match(filter);
    const QStringList found = match.hasMatch() ? match.captured(1).split(u' ', Qt::SkipEmptyParts) : QStringList();
    return found.isEmpty() ? QStringList{u"*"_s} : found;
}

void FilePicker::setDefaultSuffix(const QString &suffix)
{
    QString bare = suffix;
    // saveTarget() adds the dot itself, so ".txt" is kept as "txt".
    while (bare.startsWith(u'.'))
        bare.remove(0, 1);
    if (m_defaultSuffix == bare)
        return;
    m_defaultSuffix = bare;
    emit defaultSuffixChanged();
}

void FilePicker::setFolder(const QUrl &folder)
{
    if (!folder.isLocalFile())
        return;
    const QFileInfo info(folder.toLocalFile());
    if (info.isDir())
        enterFolder(info.absoluteFilePath());
}

void FilePicker::enterFolder(const QString &path)
{
    // Cleaned before comparing, so that "/a/b/../c" counts as "/a/c"; entering the folder already
    // on show keeps picks and question.
    const QString clean = QDir::cleanPath(path);
    if (clean == m_folder)
        return;
    m_folder = clean;
    emit folderChanged();
    // Picks belong to the folder they were made in.
    setSelected({});
    setReplaceQuestion({});
}

bool FilePicker::canGoUp() const
{
    return !QDir(m_folder).isRoot();
}

void FilePicker::setFileName(const QString &name)
{
    if (m_fileName == name)
        return;
    m_fileName = name;
    emit fileNameChanged();
    // The question was about the old name's file.
    setReplaceQuestion({});
}

QString FilePicker::selectionSummary() const
{
    if (m_selected.isEmpty())
        return {};
    if (m_selected.size() == 1)
        return Lang::t(u"file_picker_one_chosen"_s, m_language);
    return Lang::t(u"file_picker_many_chosen"_s, m_language).arg(m_selected.size());
}

QList<QUrl> FilePicker::selectedFiles() const
{
    QList<QUrl> files;
    if (m_fileMode == SaveFile) {
        const QString target = saveTarget(m_folder, m_fileName, m_defaultSuffix);
        if (!target.isEmpty())
            files.append(QUrl::fromLocalFile(target));
        return files;
    }
    for (const QString &path : m_selected) {
        // A file may have gone since it was picked. If none is left the list is empty, and
        // accept() refuses.
        if (QFileInfo(path).isFile())
            files.append(QUrl::fromLocalFile(path));
    }
    return files;
}

QUrl FilePicker::selectedFile() const
{
    const QList<QUrl> files = selectedFiles();
    return files.isEmpty() ? QUrl() : files.first();
}

QString FilePicker::saveTarget(const QString &folder, const QString &name, const QString &suffix)
{
    const QString bare = name.trimmed();
    // Refuses names that would lead out of the folder or name no file in it; an empty result means
    // there is nothing to save to.
    if (bare.isEmpty() || bare == "."_L1 || bare == ".."_L1 || bare.contains(u'/') || bare.contains(QChar(0)))
        return {};
    // Whatever follows the last dot counts as a suffix: with "txt" as default, "notes" becomes
    // "notes.txt", while "notes.md" and "v1.2" stay as they are.
    const QString file = QFileInfo(bare).suffix().isEmpty() && !suffix.isEmpty() ? bare + u'.' + suffix : bare;
    return QDir(folder).filePath(file);
}

// Expects the mode to be set already, since only SaveFile takes over the suggested name. The given
// folder comes first, then the selected file's folder, then home.
void FilePicker::start(const QUrl &folder, const QUrl &selectedFile)
{
    QString where = folder.isLocalFile() ? folder.toLocalFile() : QString();
    if (where.isEmpty() && selectedFile.isLocalFile())
        where = QFileInfo(selectedFile.toLocalFile()).absolutePath();
    // Also catches an empty path, left when neither address is local.
    if (!QFileInfo(where).isDir())
        where = QDir::homePath();
    enterFolder(where);
    // Needed besides enterFolder(), which returns early when the folder is the same as last time
    // and would leave old picks in place.
    setSelected({});
    setFileName(m_fileMode == SaveFile && selectedFile.isLocalFile() ? selectedFile.fileName() : QString());
    setReplaceQuestion({});
    if (m_filterIndex != 0 && !m_nameFilters.isEmpty()) {
        m_filterIndex = 0;
        emit filterChanged();
    }
}

void FilePicker::pick(const QString &path, bool isFolder)
{
    if (isFolder) {
        enterFolder(path);
        return;
    }
    const QFileInfo file(path);
    if (!file.isFile())
        return;
    switch (m_fileMode) {
    case SaveFile:
        setFileName(file.fileName());
        break;
    case OpenFiles: {
        QStringList picked = m_selected;
        // Picking toggles: removeOne() returns false when the path was not picked yet, and then it
        // is added. The work is done on a copy because setSelected() compares with m_selected to
        // decide whether to signal.
        if (!picked.removeOne(file.absoluteFilePath()))
            picked.append(file.absoluteFilePath());
        setSelected(picked);
        break;
    }
    default:
        setSelected({file.absoluteFilePath()});
    }
}

void FilePicker::activate(const QString &path, bool isFolder)
{
    if (isFolder || !QFileInfo(path).isFile()) {
        pick(path, isFolder);
        return;
    }
    // Under OpenFiles a pick toggles and could remove the very file activated, so picks already
    // made are accepted as they stand.
    if (m_fileMode != OpenFiles || m_selected.isEmpty())
        pick(path, false);
    accept();
}

void FilePicker::goUp()
{
    QDir up(m_folder);
    // At the root cdUp() fails and the folder stays.
    if (up.cdUp())
        enterFolder(up.absolutePath());
}

// False means the dialog stays open: no usable answer, a folder entered instead, or a replacement
// still to be confirmed.
bool FilePicker::accept()
{
    const QList<QUrl> files = selectedFiles();
    if (files.isEmpty())
        return false;
    if (m_fileMode == SaveFile) {
        const QString target = files.first().toLocalFile();
        const QFileInfo existing(target);
        if (existing.isDir()) {
            // A folder's name typed: the user goes there.
            enterFolder(target);
            setFileName({});
            return false;
        }
        // Saving over a file takes a second word from the user.
        if (existing.exists() && m_replaceTarget != target) {
            setReplaceQuestion(Lang::t(u"file_picker_replace_question"_s, m_language).arg(existing.fileName()));
            m_replaceTarget = target;
            return false;
        }
    }
    emit accepted();
    return true;
}

void FilePicker::reject()
{
    emit rejected();
}

// The size has one decimal and counts in thousands: 1500 bytes reads "1.5 kB" where the decimal
// sign is a point.
QString FilePicker::details(qint64 size, const QDateTime &modified, bool isFolder) const
{
    if (isFolder)
        return Lang::t(u"file_picker_folder"_s, m_language);
    const QLocale locale(Lang::regionalTag(m_language));
    return locale.formattedDataSize(size, 1, QLocale::DataSizeSIFormat) + u" · "_s
           + locale.toString(modified, QLocale::ShortFormat);
}

// An equal list sends no signal, so callers can clear the picks without checking first.
void FilePicker::setSelected(const QStringList &paths)
{
    if (m_selected == paths)
        return;
    m_selected = paths;
    emit selectionChanged();
}

void FilePicker::setReplaceQuestion(const QString &question)
{
    // Done before the comparison, so that withdrawing the question forgets the target even if the
    // text was empty already.
    if (question.isEmpty())
        m_replaceTarget.clear();
    if (m_replaceQuestion == question)
        return;
    m_replaceQuestion = question;
    emit replaceQuestionChanged();
}

} // namespace ordalis
