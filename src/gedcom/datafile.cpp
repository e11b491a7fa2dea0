#include "datafile.h"

#include "gedzip.h"

#include "encodecheck.h"
#include "encodings.h"
#include "messenger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace norvel {

bool RecentFiles::add(const QString &path, int32_t recNo)
{
    // A file gone from a folder that is there is dropped; one whose folder cannot be reached
    // (a medium that is not mounted now) stays, so that it is there again with the medium.
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.isFile() && QFileInfo(info.absolutePath()).isDir()))
        return false;
    for (qsizetype i = 0; i < list_.size(); ++i) {
        if (list_.at(i).path == path) {
            list_.removeAt(i);
            break;
        }
    }
    list_.prepend({path, recNo});
    while (list_.size() > kMax)
        list_.removeLast();
    return true;
}

int32_t RecentFiles::recNoOf(const QString &path) const
{
    for (const RecentEntry &r : list_) {
        if (r.path == path)
            return r.recNo;
    }
    return 0;
}

ProbeResult ProbeDataFile(const QString &path)
{
    // A pipe, a device or a folder is no data file: opening or reading it could wait forever.
    if (SaveTargetKind(path) == TargetKind::NotRegular)
        return ProbeResult::Missing;
    QFile f(path);
    const bool existed = QFileInfo(path).isFile();
    // Opening for reading and writing never truncates; a missing file is created empty.
    const bool ok = f.open(QIODevice::ReadWrite);
    if (ok)
        f.close();
    if (!QFileInfo(path).isFile())
        return ProbeResult::Missing;
    Q_UNUSED(existed);
    return ok ? ProbeResult::Writable : ProbeResult::ReadOnly;
}

OpenOutcome OpenDataFile(FamilyTree &tree, const LoadContext &ctx, Messenger &messenger,
                         DataFileGuard *guard)
{
    OpenOutcome out;
    // The family list goes with the persons: a failed open must not leave old families behind.
    tree.clear();
    tree.Encoding = EncodingChoice::ANSI;
    tree.Gedcom = GedcomVersion::V55;
    tree.FileAccessMode = 2;
    tree.Modified = false;
    tree.forgetMediaFolder();
    if (guard) {
        guard->release();
        guard->forget();
    }

    // An archive is only ever read: it is not probed for writing (which would make an empty
    // file of a missing name), not locked, and its tree can be saved under another name only.
    const bool archive = IsGedzipPath(tree.GedFile);
    const ProbeResult probe = archive ? (QFileInfo(tree.GedFile).isFile() ? ProbeResult::ReadOnly : ProbeResult::Missing)
                                      : ProbeDataFile(tree.GedFile);
    if (probe == ProbeResult::Missing) {
        messenger.ShowPlain(QStringLiteral("InAccessible Area !!!"));
        out.status = OpenStatus::Inaccessible;
        return out;
    }
    if (archive) {
        tree.FileAccessMode = 0;
        out.archive = true;
    } else if (probe == ProbeResult::ReadOnly) {
        tree.FileAccessMode = 0;
        out.fileNotWritable = true;
    }
    // Another window holds the file: its changes and ours would overwrite each other, so this
    // one only reads it, unless the user insists.
    if (guard && !tree.readOnly()) {
        const DataFileLock::Result lock = guard->acquire(tree.GedFile);
        if (lock == DataFileLock::Result::HeldElsewhere) {
            const QString question = tree.GedFile + QStringLiteral("\r\r") +
                                     (ctx.texts ? langText(*ctx.texts, kTextFileInUse) : QString());
            // Yes lets two windows overwrite each other's changes: No is the default.
            if (messenger.MyMessageDialog(question, MsgWarning, BtnsYesNo | BtnDefaultNo) != ResYes)
                tree.FileAccessMode = 0;
        } else if (lock == DataFileLock::Result::Unavailable) {
            // No other window can be warned, and a save (through a new file beside this one)
            // would fail: the file is only read, and saving needs another name.
            out.lockProblem = LockProblemAt(tree.GedFile);
            tree.FileAccessMode = 0;
        }
    }

    // The stamp is taken before the file is read: a change made while it is read counts too.
    if (guard)
        guard->remember(tree.GedFile);

    const QFileInfo info(tree.GedFile);
    QDir::setCurrent(info.absolutePath());

    // A .ged file is always read. A file under another name is read too unless it is empty
    // (a new data file): the reader refuses it when it lacks the GEDCOM frame, so an existing
    // file is never taken for an empty tree and overwritten by the first save.
    if (info.suffix().toLower() == QLatin1String("ged") || info.size() > 0 || archive) {
        out.read = true;
        GedzipProblem problem = GedzipProblem::None;
        out.load = LoadDataFile(tree, ctx, messenger, &problem);
        if (problem != GedzipProblem::None) {
            // The archive itself was refused (no zip, damaged, no gedcom.ged): the user is told
            // why, in the window's language.
            const Language lang = tree.Lang;
            messenger.MyMessageDialog(tree.GedFile + QStringLiteral("\r\r") +
                                          (ctx.texts ? langText(*ctx.texts, LangRow::ArchiveRefused) : QString()) +
                                          GedzipProblemText(problem, lang),
                                      MsgError, BtnsOk);
        }
        if (!out.load.ok) {
            tree.clear();
            if (guard) {
                guard->release();
                guard->forget();
            }
            out.status = OpenStatus::Refused;
            return out;
        }
        tree.Encoding = out.load.encoding;
    }
    // A new tree (an empty file) is UTF-8, which every program reads right; a file that holds
    // a tree keeps the encoding it was read in.
    if (info.size() == 0)
        tree.Encoding = EncodingChoice::UTF8;

    if (tree.readOnly() && tree.personCount() == 0) {
        messenger.ShowPlain(QStringLiteral("No Records find in File and it can not open !!!"));
        if (guard) {
            guard->release();
            guard->forget();
        }
        out.status = OpenStatus::ReadOnlyEmpty;
        return out;
    }
    if (!tree.validPerson(tree.RecNoMain))
        tree.RecNoMain = 1;
    out.status = OpenStatus::Opened;
    return out;
}

bool AnotherNameHelps(WriteProblem problem)
{
    switch (problem) {
    case WriteProblem::NoPermission:
    case WriteProblem::ReadOnlyFileSystem:
    case WriteProblem::NoSuchFolder:
    case WriteProblem::NotRegularFile:
        return true;
    default:
        return false;
    }
}

QString DataFileTitle(const LangTextList &texts, const FamilyTree &tree)
{
    QString title = langText(texts, LangRow::AppTitle) + QStringLiteral(" - ") + tree.GedFile;
    if (tree.readOnly())
        title += QStringLiteral(" - Read Only !!!!!");
    return title;
}

QString BackupPathFor(const QString &gedFile)
{
    const QFileInfo info(gedFile);
    const QString suffix = info.suffix();
    const bool ged = suffix.compare(QLatin1String("ged"), Qt::CaseInsensitive) == 0;
    const QString base = suffix.isEmpty() || !ged
                             ? info.fileName()
                             : info.fileName().left(info.fileName().size() - suffix.size() - 1);
    return info.dir().filePath(base + QStringLiteral(".bak"));
}

QString SaveFailureReason(const LangTextList &texts, WriteProblem problem, const QString &systemText)
{
    // A table names its language in its first row.
    const std::optional<Language> lang = languageFromName(langText(texts, LangRow::TableName));
    const QString words = lang ? WriteProblemText(problem, *lang) : QString();
    return words.isEmpty() ? systemText : words;
}

SaveStatus SaveDataFile(FamilyTree &tree, bool backup, const LangTextList &texts,
                        Messenger &messenger, const SaveContext &ctx, DataFileGuard *guard,
                        bool *lettersReplaced)
{
    if (lettersReplaced)
        *lettersReplaced = false;
    // An archive is never written by the GEDCOM writer: its tree is saved under a .ged name.
    if (tree.readOnly() || IsGedzipPath(tree.GedFile))
        return SaveStatus::NotWritable;

    if (guard && guard->changedOnDisk(tree.GedFile)) {
        const int answer = messenger.MyMessageDialog(tree.GedFile + QStringLiteral("\r\r") +
                                                         langText(texts, kTextChangedOnDisk),
                                                     MsgWarning, BtnsYesNoCancel | BtnDefaultNo);
        if (answer == ResNo)
            return SaveStatus::SaveAsWanted;
        if (answer != ResYes)
            return SaveStatus::Cancelled;
    }

    bool substituted = false;
    // GEDCOM 7 is written in UTF-8, which holds every letter.
    if (!isGedcom7(SavedGedcomVersion(tree, ctx)) && !TreeFitsEncoding(tree, tree.Encoding, ctx.ansiCodePage)) {
        const int answer = messenger.MyMessageDialog(langText(texts, kTextSaveAsUtf8), MsgWarning,
                                                     BtnsYesNoCancel);
        if (answer == ResYes)
            tree.Encoding = EncodingChoice::UTF8;
        else if (answer != ResNo)
            return SaveStatus::Cancelled;
        substituted = answer == ResNo;
    }

    QString why;
    SaveFailure failure = SaveFailure::None;
    WriteProblem problem = WriteProblem::Other;
    const QString backupPath = backup ? BackupPathFor(tree.GedFile) : QString();
    bool saved = SaveGedcomFile(tree, tree.GedFile, ctx, backupPath, &why, &failure, &problem);
    if (!saved && failure == SaveFailure::Backup) {
        // The previous content could not be kept: nothing is written unless the user agrees, and
        // Enter keeps the old file as it is.
        const int answer = messenger.MyMessageDialog(
            langText(texts, kTextSaveWithoutBackup) + SaveFailureReason(texts, problem, why), MsgWarning,
            BtnsYesNo | BtnDefaultNo);
        if (answer != ResYes)
            return SaveStatus::Cancelled;
        saved = SaveGedcomFile(tree, tree.GedFile, ctx, QString(), &why, &failure, &problem);
    }
    if (!saved) {
        const QString msg = langText(texts, kTextSaveFailed) + SaveFailureReason(texts, problem, why);
        if (ctx.offerSaveAs && AnotherNameHelps(problem == WriteProblem::Other ? WriteProblemAt(tree.GedFile) : problem)) {
            if (messenger.MyMessageDialog(msg + QStringLiteral("\r\r") + langText(texts, LangRow::SaveAsOffer), MsgError,
                                          BtnsYesNo) == ResYes)
                return SaveStatus::SaveAsWanted;
            return SaveStatus::Failed;
        }
        messenger.MyMessageDialog(msg, MsgError, BtnsOk);
        return SaveStatus::Failed;
    }
    tree.Modified = false;
    if (guard)
        guard->remember(tree.GedFile);
    if (lettersReplaced)
        *lettersReplaced = substituted;
    return SaveStatus::Saved;
}

SaveStatus SaveDataFileAs(FamilyTree &tree, const QString &path, bool backup, const LangTextList &texts,
                          Messenger &messenger, const SaveContext &ctx, DataFileGuard *guard,
                          bool *lettersReplaced)
{
    if (lettersReplaced)
        *lettersReplaced = false;
    if (path.isEmpty())
        return SaveStatus::Cancelled;
    // The new name's lock is taken while the old one is still held, so that neither file is
    // left without its window's mark at any moment.
    DataFileLock newLock;
    if (guard && newLock.lock(path) == DataFileLock::Result::HeldElsewhere) {
        const int answer = messenger.MyMessageDialog(path + QStringLiteral("\r\r") +
                                                         langText(texts, kTextSaveOverFileInUse),
                                                     MsgWarning, BtnsYesNo | BtnDefaultNo);
        if (answer != ResYes)
            return SaveStatus::Cancelled;
    }
    const QString old = tree.GedFile;
    const int oldAccess = tree.FileAccessMode;
    tree.GedFile = path;
    tree.FileAccessMode = 2;  // a file opened read-only may be saved under a name that can be written
    // The guard knows nothing of the new name yet: no outside change is asked about.
    const SaveStatus saved = SaveDataFile(tree, backup, texts, messenger, ctx, nullptr, lettersReplaced);
    if (saved != SaveStatus::Saved) {
        tree.GedFile = old;
        tree.FileAccessMode = oldAccess;
        return saved;
    }
    if (guard) {
        guard->adopt(newLock);  // the old file's lock goes only now
        guard->remember(path);
    }
    // A tree read from an archive takes its pictures along: they are copied beside the new file
    // under the relative names its picture lines give, so the file finds them when read again.
    // A different file already under such a name is kept, and the user is told which ones.
    if (!tree.MediaFolder.isEmpty()) {
        QStringList clashes;
        CopyMediaFolder(tree.MediaFolder, QFileInfo(path).absolutePath(), &clashes);
        tree.forgetMediaFolder();
        if (!clashes.isEmpty())
            messenger.MyMessageDialog(path + QStringLiteral("\r\r") + langText(texts, LangRow::ArchiveMediaClash) +
                                          u'\r' + clashes.mid(0, 10).join(u'\r') +
                                          (clashes.size() > 10 ? QStringLiteral("\r...") : QString()),
                                      MsgWarning, BtnsOk);
    }
    return saved;
}

std::optional<LangRow> ReadOnlyReason(const OpenOutcome &out)
{
    if (out.status != OpenStatus::Opened)
        return std::nullopt;
    if (out.lockProblem == LockProblem::FolderNotWritable)
        return LangRow::FolderNotWritable;
    if (out.fileNotWritable)
        return LangRow::FileNotWritable;
    if (out.archive)
        return LangRow::ArchiveReadOnly;
    return std::nullopt;
}

bool AskToReloadChangedFile(const FamilyTree &tree, const LangTextList &texts, Messenger &messenger,
                            DataFileGuard &guard, const QString &keepAs)
{
    if (!guard.takeNewOutsideChange(tree.GedFile))
        return false;
    QString question = tree.GedFile + QStringLiteral("\r\r") + langText(texts, kTextChangedOutside) + QStringLiteral("\r\r");
    if (!keepAs.isEmpty())
        question += langText(texts, LangRow::ReloadKeepsChanges).arg(keepAs) + QStringLiteral("\r\r");
    question += langText(texts, LangRow::ReloadChangedFile);
    // No keeps what the window shows; nothing is read over it by a quick Enter.
    return messenger.MyMessageDialog(question, MsgWarning, BtnsYesNo | BtnDefaultNo) == ResYes;
}

bool DataFileReadsAsTree(const QString &path, const LoadContext &ctx)
{
    if (SaveTargetKind(path) == TargetKind::NotRegular || !QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        return false;
    FamilyTree scratch;
    scratch.GedFile = path;
    LoadContext quietCtx = ctx;
    quietCtx.progress = nullptr;
    SilentMessenger quiet;
    return LoadDataFile(scratch, quietCtx, quiet).ok && scratch.personCount() > 0;
}

bool TellOutsideChange(const FamilyTree &tree, const LangTextList &texts, Messenger &messenger,
                       DataFileGuard &guard)
{
    if (!guard.takeNewOutsideChange(tree.GedFile))
        return false;
    messenger.MyMessageDialog(tree.GedFile + QStringLiteral("\r\r") + langText(texts, kTextChangedOutside),
                              MsgWarning, BtnsOk);
    return true;
}

bool AskToSave(const FamilyTree &tree, const QString &question, Messenger &messenger,
               const std::function<bool()> &save)
{
    if (!tree.Modified)
        return false;
    const int answer = messenger.MyMessageDialog(question, MsgWarning, BtnsYesNoCancel);
    if (answer == ResYes)
        return !(save && save());
    return answer != ResNo;
}

namespace {

// The device of path, or of its nearest existing folder.
bool deviceOf(const QString &path, dev_t *dev)
{
    QString p = QFileInfo(path).absoluteFilePath();
    for (;;) {
        struct stat st;
        if (::stat(QFile::encodeName(p).constData(), &st) == 0) {
            *dev = st.st_dev;
            return true;
        }
        const QString parent = QFileInfo(p).absolutePath();
        if (parent == p || parent.isEmpty())
            return false;
        p = parent;
    }
}

QStringList folderParts(const QString &folder)
{
    return QDir::cleanPath(folder).split(u'/', Qt::SkipEmptyParts);
}

}  // namespace

bool SameFileSystem(const QString &a, const QString &b)
{
    dev_t da = 0, db = 0;
    return deviceOf(a, &da) && deviceOf(b, &db) && da == db;
}

QString RelativePicturePath(const QString &picture, const QString &gedFile)
{
    const QString base = QFileInfo(gedFile).absolutePath();
    return RelativePicturePath(picture, gedFile, SameFileSystem(QFileInfo(picture).absolutePath(), base));
}

QString RelativePicturePath(const QString &picture, const QString &gedFile, bool sameFileSystem)
{
    const QString full = QDir::cleanPath(QFileInfo(picture).absoluteFilePath());
    if (!sameFileSystem)
        return full;
    const QStringList baseParts = folderParts(QFileInfo(gedFile).absolutePath());
    const QFileInfo pic(full);
    const QStringList picParts = folderParts(pic.absolutePath());

    // Folder names are compared as the file system does here: with case.
    qsizetype common = 0;
    while (common < baseParts.size() && common < picParts.size() &&
           baseParts.at(common) == picParts.at(common))
        ++common;

    QString out;
    for (qsizetype i = common; i < baseParts.size(); ++i)
        out += QStringLiteral("../");
    for (qsizetype i = common; i < picParts.size(); ++i)
        out += picParts.at(i) + u'/';
    return out + pic.fileName();
}

QString StoredPathToLocal(const QString &stored)
{
    QString p = stored;
    p.replace(u'\\', u'/');
    return p;
}

bool PicturePathFits(const QString &stored)
{
    return QStringLiteral("2 FILE ").size() + stored.size() <= kMaxGedcomLine;
}

}  // namespace norvel
