#include "encodecheck.h"

#include "encodings.h"

#include <QFileInfo>

namespace norvel {

namespace {

bool plainAscii(const QString &s)
{
    for (const QChar ch : s)
        if (ch.unicode() >= 0x80)
            return false;
    return true;
}

}  // namespace

bool TreeFitsEncoding(const FamilyTree &tree, EncodingChoice choice, int ansiCodePage)
{
    if (choice != EncodingChoice::ANSI && choice != EncodingChoice::ASCII)
        return true;
    // Most texts are plain ASCII, which every code page holds: only the others go to the
    // code page's table.
    auto fits = [choice, ansiCodePage](const QString &s) {
        return plainAscii(s) || canEncode(s, choice, ansiCodePage);
    };
    if (!fits(QFileInfo(tree.GedFile).fileName()))
        return false;
    for (const TTreeData &p : tree.IndiList) {
        if (!fits(p.Ad) || !fits(p.Soyad) || !fits(p.DogYer) || !fits(p.Notlar))
            return false;
        for (const QString &path : p.Obje)
            if (!fits(path))
                return false;
    }
    for (const TFamData &f : tree.FamList)
        if (!fits(f.MarPlace) || !fits(f.DivPlace))
            return false;
    return true;
}

}  // namespace norvel
