/*
 * Brings pictures that lie outside the data folder into it and makes the tree's entries name the
 * copies. RunCollection plans without touching a file, copies, hands the resulting changes to the
 * apply hook and, for a move, saves before it deletes a source. The plan is the state these steps
 * share: each step reads and updates the status of its entries. Entries refer to each other by
 * index through copyOf, so their order must not change between the steps. SurveyOutside and
 * FilesToMove use the same scan to report in advance what a run would meet.
 */
#include "collection.h"

#include "datafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

namespace norvel {

QList<PictureChange> ApplyPictureChanges(FamilyTree &tree, const QList<PictureChange> &changes)
{
    QList<PictureChange> applied;
    for (const PictureChange &c : changes) {
        TTreeData *p = tree.person(c.person);
        // A change applies only while the entry still holds the text it was planned from, so an
        // edit made since then is not overwritten. Skipped changes are missing from the returned
        // list, which DeleteMovedSources relies on.
        if (!p || c.index < 0 || c.index >= p->Obje.size() || p->Obje.at(c.index) != c.from)
            continue;
        p->Obje[c.index] = c.to;
        applied << c;
    }
    return applied;
}

CollectionRefusal CheckCollection(const FamilyTree &tree)
{
    if (tree.readOnly())
        return CollectionRefusal::ReadOnly;
    if (tree.GedFile.isEmpty() || !FolderIdentity(QFileInfo(tree.GedFile).absolutePath()))
        return CollectionRefusal::NoDataFile;
    return CollectionRefusal::None;
}

int CollectionPlan::count(CollectStatus s) const
{
    return int(std::count_if(entries.begin(), entries.end(),
                             [s](const CollectEntry &e) { return e.status == s; }));
}

int CollectionPlan::collected() const
{
    return int(std::count_if(entries.begin(), entries.end(),
                             [](const CollectEntry &e) { return e.collected(); }));
}

int CollectionPlan::notCollected() const
{
    return int(entries.size()) - collected();
}

QList<PictureChange> CollectionPlan::changes() const
{
    QList<PictureChange> out;
    for (const CollectEntry &e : entries) {
        // The stored text goes along so that ApplyPictureChanges can recognise the entry; the new
        // value is a bare file name within the data folder.
        if (e.collected())
            out << PictureChange{e.person, e.index, e.stored, e.target};
    }
    return out;
}

namespace {

// Calls fn(person, index, stored, file) for every entry that does not lie directly in the
// data folder; a missing file is outside unless its name places it in the data folder.
template <typename Fn>
void forEachOutside(const FamilyTree &tree, const QString &dataFolder, Fn fn)
{
    // If the folder cannot be identified, no entry is visited: a survey then counts zero and a
    // plan stays empty.
    const std::optional<FolderId> folder = FolderIdentity(dataFolder);
    if (!folder)
        return;
    for (const TTreeData &p : tree.IndiList) {
        for (qsizetype k = 0; k < p.Obje.size(); ++k) {
            const QString &stored = p.Obje.at(k);
            if (stored.isEmpty())
                continue;
            const PictureFile f = StatStoredPicture(stored, dataFolder);
            // Existing files are judged by the identity of their folder, missing ones only by
            // path. With data folder /d, a missing /d/a.jpg is skipped, while a missing
            // /d/sub/a.jpg is passed on.
            if (f.exists ? LiesDirectlyIn(f, *folder)
                         : QFileInfo(f.path).absolutePath() == QDir::cleanPath(dataFolder))
                continue;
            fn(p.ID, int(k), stored, f);
        }
    }
}

bool anythingAt(const QString &path)
{
    // lstat does not follow links, so a link whose target is gone still occupies its name.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

int nameLimit(const QString &folder)
{
    const long n = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    // pathconf gives -1 on failure or when there is no fixed limit; 255 bytes is used then.
    return n > 0 ? int(n) : 255;
}

}  // namespace

OutsideSurvey SurveyOutside(const FamilyTree &tree, const QString &dataFolder)
{
    OutsideSurvey s;
    // This counts entries, not files: a picture named by two persons counts twice.
    forEachOutside(tree, dataFolder, [&](int32_t, int, const QString &, const PictureFile &f) {
        ++(f.exists ? s.outside : s.missing);
    });
    return s;
}

CollectionPlan PlanCollection(const FamilyTree &tree, const QString &dataFolder, bool move)
{
    CollectionPlan plan;
    plan.dataFolder = QDir::cleanPath(dataFolder);
    plan.move = move;
    const QDir folder(plan.dataFolder);
    const int maxNameBytes = nameLimit(plan.dataFolder);
    // Names claimed by this run (without regard to case, so a folder on a file system that
    // ignores case never gets two of them), and the entry that first planned each source.
    QHash<QString, int> taken;
    // The key is device and inode, so different paths to one file, hard links included, share a
    // single copy.
    QHash<QPair<uint64_t, uint64_t>, int> bySource;

    forEachOutside(tree, plan.dataFolder,
                   [&](int32_t person, int index, const QString &stored, const PictureFile &f) {
        CollectEntry e;
        e.person = person;
        e.index = index;
        e.stored = stored;
        e.source = f;
        const int self = int(plan.entries.size());
        if (!f.exists) {
            e.status = CollectStatus::Missing;
            plan.entries.push_back(std::move(e));
            return;
        }
        const auto id = qMakePair(f.device, f.inode);
        if (const auto it = bySource.constFind(id); it != bySource.constEnd()) {
            const CollectEntry &first = plan.entries[size_t(*it)];
            e.target = first.target;
            // copyOf names the first entry directly and never forms a chain, because only first
            // entries are put into bySource. The index stays valid since each path through this
            // function adds its entry to the plan.
            e.copyOf = *it;
            e.status = first.status == CollectStatus::Copy ? CollectStatus::SharedCopy : first.status;
            if (e.status != CollectStatus::SharedCopy && e.status != CollectStatus::AlreadyThere)
                e.target.clear();
            plan.entries.push_back(std::move(e));
            return;
        }
        bySource.insert(id, self);

        QString name = QFileInfo(f.path).fileName();
        // Each round tries a longer name: a.jpg, Xa.jpg, XXa.jpg. The loop ends at the latest when
        // the name no longer fits.
        for (;;) {
            // The entry will be written as "2 FILE <name>"; a longer line would make the file
            // unreadable, and a longer name cannot be created.
            if (!CollectedNameFits(name, maxNameBytes)) {
                e.status = CollectStatus::NameTooLong;
                break;
            }
            const QString key = name.toCaseFolded();
            // A name claimed by this run is passed over without comparing contents, as its file
            // may not have been written yet. A.JPG and a.jpg count as the same name.
            if (!taken.contains(key)) {
                const QString at = folder.filePath(name);
                if (!anythingAt(at)) {
                    e.status = CollectStatus::Copy;
                    break;
                }
                const PictureFile there = StatPicture(at);
                // A file already in the folder is reused if it is the same file or has equal
                // contents; otherwise the next name is tried.
                if (there.exists && (there.sameFile(f) || SameContents(at, f.path))) {
                    e.status = CollectStatus::AlreadyThere;
                    break;
                }
            }
            name.prepend(u'X');
        }
        if (e.status == CollectStatus::Copy || e.status == CollectStatus::AlreadyThere) {
            e.target = name;
            taken.insert(name.toCaseFolded(), self);
        }
        plan.entries.push_back(std::move(e));
    });
    return plan;
}

bool CollectedNameFits(const QString &name, int maxNameBytes)
{
    // The limit counts bytes, not characters: in UTF-8 a name with accented letters is longer than
    // it looks.
    return PicturePathFits(name) && QFile::encodeName(name).size() <= maxNameBytes;
}

bool CopyPictureFile(const QString &from, const QString &to, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    QFile out(to);
    // NewOnly: the copy never replaces a file that appeared since the plan was made.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(out.errorString());
    QByteArray piece;
    for (;;) {
        // An empty piece means either the end or a read error; in.error() tells them apart after
        // the loop.
        piece = in.read(1 << 20);
        if (piece.isEmpty())
            break;
        if (out.write(piece) != piece.size())
            break;
    }
    // flush() hands Qt's buffer to the system and fsync() forces it to disk. A move may delete the
    // source later, so the copy has to be stored for good first.
    bool ok = in.error() == QFileDevice::NoError && out.error() == QFileDevice::NoError &&
              out.flush() && ::fsync(out.handle()) == 0;
    QString why = in.error() != QFileDevice::NoError ? in.errorString() : out.errorString();
    if (ok)
        out.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
    out.close();
    if (ok && out.error() != QFileDevice::NoError) {
        ok = false;
        why = out.errorString();
    }
    if (!ok) {
        // Only reached once this call has created the file; a failed open returns earlier and
        // leaves an existing file alone.
        QFile::remove(to);
        return fail(why);
    }
    QFile::setPermissions(to, QFile::permissions(from));
    return true;
}

void CopyPlannedPictures(CollectionPlan &plan, const PictureCopier &copier)
{
    const QDir folder(plan.dataFolder);
    for (CollectEntry &e : plan.entries) {
        if (e.status != CollectStatus::Copy)
            continue;
        const QString to = folder.filePath(e.target);
        QString why;
        const bool wrote = copier(e.source.path, to, &why);
        // Both files are examined again after the copier returns. Their sizes must equal the
        // planned one, which catches a short copy and a source that changed size meanwhile, and
        // they must be two different files, not one reached by two paths.
        const PictureFile source = StatPicture(e.source.path);
        const PictureFile copy = StatPicture(to);
        if (wrote && copy.exists && source.exists && copy.size == e.source.size &&
            source.size == e.source.size && !copy.sameFile(source)) {
            e.status = CollectStatus::Copied;
            continue;
        }
        e.status = CollectStatus::CopyFailed;
        e.error = wrote ? QStringLiteral("The copy did not arrive whole.") : why;
        // Only a copy this run created is removed; the name was free when it was chosen and
        // the copier creates the file new.
        if (wrote)
            QFile::remove(to);
    }
    // Entries sharing a copy follow it.
    for (CollectEntry &e : plan.entries) {
        if (e.status != CollectStatus::SharedCopy || e.copyOf < 0)
            continue;
        const CollectEntry &first = plan.entries[size_t(e.copyOf)];
        // First entries always come before those sharing them and were settled in the loop above,
        // so their status is final here.
        if (first.status != CollectStatus::Copied) {
            e.status = CollectStatus::CopyFailed;
            e.error = first.error;
            e.target.clear();
        }
    }
    for (CollectEntry &e : plan.entries) {
        if (e.status == CollectStatus::CopyFailed)
            e.target.clear();
    }
}

void DeleteMovedSources(CollectionPlan &plan, bool saved, const QList<PictureChange> &applied)
{
    // Until the save has succeeded, the data file on disk still names the sources, so they have to
    // stay.
    if (!plan.move || !saved)
        return;
    // A source is only removed when every entry that named it now names its copy.
    QSet<QPair<int32_t, int>> pointed;
    for (const PictureChange &c : applied)
        pointed.insert(qMakePair(c.person, c.index));
    std::vector<char> allPointed(plan.entries.size(), 1);
    for (size_t i = 0; i < plan.entries.size(); ++i) {
        const CollectEntry &e = plan.entries[i];
        // A shared entry votes on the entry that made the copy. If entry 3 has copyOf 0 and its
        // change was not applied, allPointed[0] becomes 0 and the source stays.
        const size_t owner = e.copyOf >= 0 ? size_t(e.copyOf) : i;
        if (!pointed.contains(qMakePair(e.person, e.index)))
            allPointed[owner] = 0;
    }
    const QDir folder(plan.dataFolder);
    for (size_t i = 0; i < plan.entries.size(); ++i) {
        CollectEntry &e = plan.entries[i];
        // Sources found already there are never deleted, and shared entries are skipped because
        // their first entry handles the file.
        if (e.status != CollectStatus::Copied)
            continue;
        if (!allPointed[i]) {
            e.error = QStringLiteral("An entry naming the source was not changed; the source is kept.");
            continue;
        }
        const QString copyPath = folder.filePath(e.target);
        const PictureFile source = StatPicture(e.source.path);
        const PictureFile copy = StatPicture(copyPath);
        // Time has passed since the copying, so the source must still be the planned file and the
        // contents are compared in full, not just the sizes.
        if (!source.sameFile(e.source) || !copy.exists || copy.sameFile(source) ||
            copy.size != source.size || !SameContents(copyPath, source.path)) {
            e.error = QStringLiteral("The copy no longer matches the source; the source is kept.");
            continue;
        }
        QFile file(source.path);
        if (file.remove())
            e.deleted = true;
        else
            e.error = file.errorString();
    }
}

int CollectionResult::deleted() const
{
    return int(std::count_if(plan.entries.begin(), plan.entries.end(),
                             [](const CollectEntry &e) { return e.deleted; }));
}

int CollectionResult::deleteFailed() const
{
    // In a run that only copies, keeping the source is intended and no failure. In a move, copies
    // whose source stayed because the save failed are counted too.
    if (!plan.move)
        return 0;
    return int(std::count_if(plan.entries.begin(), plan.entries.end(), [](const CollectEntry &e) {
        return e.status == CollectStatus::Copied && !e.deleted;
    }));
}

QList<FileToMove> FilesToMove(const FamilyTree &tree, const QString &dataFolder, const QStringList &chosenFolders)
{
    QStringList chosen;
    for (const QString &f : chosenFolders) {
        const QString real = QFileInfo(f).canonicalFilePath();
        if (!real.isEmpty())
            chosen << real;
    }
    auto inChosen = [&chosen](const QString &file) {
        const QString folder = QFileInfo(QFileInfo(file).canonicalFilePath()).absolutePath();
        for (const QString &c : chosen) {
            // The added slash stops /pics from matching /pics2, while the root folder already ends
            // in one. Both sides are canonical paths, so links do not hide a match.
            if (folder == c || folder.startsWith(c.endsWith(u'/') ? c : c + u'/'))
                return true;
        }
        return false;
    };
    QList<FileToMove> out;
    const CollectionPlan plan = PlanCollection(tree, dataFolder, true);
    for (const CollectEntry &e : plan.entries) {
        // Only a source this run would copy is removed after the save; entries sharing it
        // follow the first.
        if (e.status == CollectStatus::Copy)
            out << FileToMove{e.source.path, !inChosen(e.source.path)};
    }
    // FilesToMoveText starts a heading whenever the folder changes, so files of one folder must
    // stand together.
    std::stable_sort(out.begin(), out.end(), [](const FileToMove &a, const FileToMove &b) {
        const QFileInfo fa(a.path), fb(b.path);
        return fa.absolutePath() != fb.absolutePath() ? fa.absolutePath() < fb.absolutePath()
                                                      : fa.fileName() < fb.fileName();
    });
    return out;
}

QString FilesToMoveText(const QList<FileToMove> &files, const QString &outsideMark)
{
    QString text;
    QString folder;
    for (const FileToMove &f : files) {
        const QFileInfo info(f.path);
        if (info.absolutePath() != folder) {
            folder = info.absolutePath();
            text += folder + u'\r';
        }
        text += QStringLiteral("    ") + info.fileName();
        if (f.outsideChosen)
            text += u' ' + outsideMark;
        text += u'\r';
    }
    return text;
}

CollectionResult RunCollection(const FamilyTree &tree, bool move, const CollectionHooks &hooks)
{
    CollectionResult r;
    r.refusal = CheckCollection(tree);
    if (r.refusal != CollectionRefusal::None)
        return r;
    r.plan = PlanCollection(tree, QFileInfo(tree.GedFile).absolutePath(), move);
    CopyPlannedPictures(r.plan, hooks.copier ? hooks.copier : PictureCopier(CopyPictureFile));
    const QList<PictureChange> changes = r.plan.changes();
    // The tree is const here and changes only through the apply hook. Without that hook nothing is
    // applied, so nothing is saved or deleted either.
    if (!changes.isEmpty() && hooks.apply)
        r.applied = hooks.apply(changes);
    // A run that only copies never saves; that is left to the caller. A missing save hook counts
    // as a failed save.
    if (move && !r.applied.isEmpty()) {
        r.saveAttempted = true;
        r.saved = hooks.save && hooks.save();
    }
    DeleteMovedSources(r.plan, r.saved, r.applied);
    return r;
}

}  // namespace norvel
