#include "picturecommands.h"

#include "linkedmedia.h"

#include "datafile.h"
#include "messenger.h"
#include "picturefile.h"
#include "picturepaths.h"
#include "personlines.h"
#include "stephint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace norvel {

QString PictureFolderOf(const FamilyTree &tree)
{
    return tree.GedFile.isEmpty() ? QDir::currentPath() : tree.pictureFolder();
}

namespace {

// A stored path with the file it reaches, looked at once.
struct ResolvedPicture {
    QString path;
    PictureFile file;
    ResolvedPicture(const QString &stored, const QString &dataFolder)
        : path(resolvePicturePath(stored, dataFolder)), file(StatPicture(path))
    {
    }
    bool same(const ResolvedPicture &o) const
    {
        if (file.exists || o.file.exists)
            return file.sameFile(o.file);
        return path == o.path;
    }
};

}  // namespace

bool SamePictureFile(const QString &a, const QString &b, const QString &dataFolder)
{
    return ResolvedPicture(a, dataFolder).same(ResolvedPicture(b, dataFolder));
}

int FindPicture(const TTreeData &p, const QString &stored, const QString &dataFolder)
{
    const ResolvedPicture wanted(stored, dataFolder);
    for (qsizetype i = 0; i < p.Obje.size(); ++i)
        if (wanted.same(ResolvedPicture(p.Obje.at(i), dataFolder)))
            return int(i) + 1;
    return 0;
}

NumberList OtherPictureHolders(const FamilyTree &tree, int32_t person, const QString &stored)
{
    const QString folder = PictureFolderOf(tree);
    // A media record another program wrote may name the same file: the persons linking it
    // (the person too) show it, so it is not deleted under them.
    const std::optional<KeptRecordIndex> records =
        tree.Kept.records.isEmpty() ? std::nullopt : std::optional<KeptRecordIndex>(tree.Kept);
    const ResolvedPicture wanted(stored, folder);
    NumberList holders;
    for (const TTreeData &q : tree.IndiList) {
        bool holds = q.ID != person && FindPicture(q, stored, folder) > 0;
        if (!holds && records)
            for (const LinkedPicture &l : LinkedPictures(tree, q.ID, &*records))
                holds = holds || wanted.same(ResolvedPicture(l.file, folder));
        if (holds)
            holders.append(q.ID);
    }
    return holders;
}

AddPictureResult AddPictureCommand(FamilyTree &tree, int32_t person, const QString &stored,
                                   const LangTextList &texts, Messenger &messenger)
{
    AddPictureResult r;
    TTreeData *p = tree.person(person);
    if (!p)
        return r;
    if (!PicturePathFits(stored)) {
        messenger.MyMessageDialog(langText(texts, kTextPicturePathTooLong) + QStringLiteral("\r\r") + stored,
                                  MsgError, BtnsOk);
        return r;
    }
    r.ok = true;
    r.shown = FindPicture(*p, stored, PictureFolderOf(tree));
    if (r.shown > 0)
        return r;
    p->Obje.append(stored);
    r.added = true;
    r.shown = int(p->Obje.size());
    return r;
}

bool RemovePictureCommand(FamilyTree &tree, int32_t person, int index, const QString &info,
                          const LangTextList &texts, Messenger &messenger)
{
    TTreeData *p = tree.person(person);
    if (!p || index < 1 || index > p->Obje.size())
        return false;
    const QString path = p->Obje.at(index - 1);
    const QString head = info + QStringLiteral(" - ") + langText(texts, LangRow::ImageFile) + QStringLiteral("\r\r  ") +
                         path + QStringLiteral("\r\r");
    // A file that other persons show too is never deleted: the question lists them and only
    // offers to take the picture off this person's list (OK) or to leave it (Cancel).
    const NumberList others = OtherPictureHolders(tree, person, path);
    if (!others.isEmpty()) {
        QString msg = head;
        for (const int32_t n : others)
            msg += QStringLiteral("  = ") + ListDataText(*tree.person(n), tree.Lang) + QStringLiteral("\r");
        const QString ask = langText(texts, LangRow::AskDeleteImageFile);
        const qsizetype stop = ask.indexOf(u'.');
        msg += u'\r' + (stop >= 0 ? ask.left(stop + 1) : ask);
        if (messenger.MyMessageDialog(msg, MsgWarning, BtnsOkCancel) != ResOk)
            return false;
        p->Obje.removeAt(index - 1);
        return true;
    }
    // No is the default: Enter must never delete a photo from the disk. Undo gives back the
    // entry, never a deleted file: the question says so.
    const QString msg = head + langText(texts, LangRow::AskDeleteImageFile) + u'\r' + PictureFileNotUndone(texts);
    const int answer = messenger.MyMessageDialog(msg, MsgWarning, BtnsYesNoCancel | BtnDefaultNo);
    if (answer != ResYes && answer != ResNo)
        return false;
    if (answer == ResYes)
        QFile::remove(resolvePicturePath(path, PictureFolderOf(tree)));
    p->Obje.removeAt(index - 1);
    return true;
}

}  // namespace norvel
