#include "picturecommands.h"

#include "datafile.h"
#include "messenger.h"

#include <QFile>

namespace norvel {

int FindPicture(const TTreeData &p, const QString &stored)
{
    for (qsizetype i = 0; i < p.Obje.size(); ++i)
        if (p.Obje.at(i).compare(stored, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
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
    r.shown = FindPicture(*p, stored);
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
    const QString msg = info + QStringLiteral(" - ") + langText(texts, LangRow::ImageFile) + QStringLiteral("\r\r  ") +
                        path + QStringLiteral("\r\r") + langText(texts, LangRow::AskDeleteImageFile);
    const int answer = messenger.MyMessageDialog(msg, MsgWarning, BtnsYesNoCancel);
    if (answer != ResYes && answer != ResNo)
        return false;
    if (answer == ResYes)
        QFile::remove(StoredPathToLocal(path));
    p->Obje.removeAt(index - 1);
    return true;
}

}  // namespace norvel
