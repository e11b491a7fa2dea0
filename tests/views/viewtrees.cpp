/*
 * Builds the family trees that the view tests run on: a small one with three generations, one
 * whose ancestor lines double with each generation, and one full of characters that are awkward to
 * export. Two go through TreeBuilder, the third fills the lists directly. In all of them the
 * record number is the position in the list plus one, and each link is entered twice, at the
 * person and at the family, so both sides have to be changed together.
 */
#include "viewtrees.h"

#include "testtrees.h"

namespace norvel {

// A person is given as name, sex, parents' family and own families, a family as mother, father and
// children, with 0 for nobody. So AHMET's 1 and {2, 8} must match families 1, 2 and 8 below.
FamilyTree SmallTree()
{
    TreeBuilder b;
    b.person("AHMET", u'E', 1, {2, 8})      // 1
        .person("AYŞE", u'K', 0, {2})       // 2
        .person("MEHMET", u'E', 3, {1})     // 3
        .person("FATMA", u'K', 4, {1})      // 4
        .person("ALİ", u'E', 2, {5})        // 5
        .person("ZEYNEP", u'K', 2)          // 6
        .person("HASAN", u'E', 6, {3})      // 7
        .person("HATİCE", u'K', 0, {3})     // 8
        .person("OSMAN", u'E', 0, {4})      // 9
        .person("EMİNE", u'K', 0, {4})      // 10
        .person("CAN", u'E', 5)             // 11
        .person("ELİF", u'K', 0, {5})       // 12
        .person("VELİ", u'E', 7, {6})       // 13
        .person("KEMAL", u'E', 0, {7})      // 14
        .person("DENİZ", u'-', 8);          // 15
    b.family(4, 3, {1})     // 1
        .family(2, 1, {5, 6})  // 2
        .family(8, 7, {3})     // 3
        .family(10, 9, {4})    // 4
        .family(12, 5, {11})   // 5
        .family(0, 13, {7})    // 6
        .family(0, 14, {13})   // 7
        .family(0, 1, {15});   // 8
    // A reference into the builder, so the return below makes a copy that outlives it.
    FamilyTree &t = b.tree;
    for (TTreeData &p : t.IndiList)
        p.Soyad = QStringLiteral("YILMAZ");
    t.IndiList[1].Soyad = QStringLiteral("KAYA");
    t.IndiList[0].DogYer = QStringLiteral("İSTANBUL");
    t.IndiList[0].DogTarih = {1950, 5, 3};
    // Only the year is known; the other two parts are zero.
    t.IndiList[2].OlTarih = {1990, 0, 0};
    t.RecNoMain = 1;
    return t;
}

// For 3 generations this gives 7 persons and 3 families: person 1, then the couples 2 and 3, 4 and
// 5, 6 and 7. It needs at least 1, as person 1 refers to family 1 in any case.
FamilyTree CollapseTree(int generations)
{
    // Persons: 1 the bottom person; for k = 0 .. generations-1 the couple 2k+2 (man), 2k+3
    // (woman), both children of couple k+1 (family k+2). Family 1 holds person 1.
    FamilyTree t;
    const int couples = generations;
    t.IndiList.push_back(TTreeData{});
    t.IndiList[0].ID = 1;
    t.IndiList[0].Ad = QStringLiteral("KÖK");
    t.IndiList[0].Cinsiyet = u'E';
    t.IndiList[0].Famc = 1;
    for (int k = 0; k < couples; ++k) {
        for (int s = 0; s < 2; ++s) {
            TTreeData p;
            p.ID = int32_t(t.IndiList.size()) + 1;
            p.Ad = QStringLiteral("ATA%1").arg(k);
            p.Cinsiyet = s == 0 ? u'E' : u'K';
            // The topmost couple has no parents: with 3 couples the values are 2, 3 and 0.
            p.Famc = k + 1 < couples ? k + 2 : 0;
            p.Fams = {k + 1};
            t.IndiList.push_back(p);
        }
    }
    for (int k = 0; k < couples; ++k) {
        TFamData f = NewFamily(k + 1);
        f.Baba = 2 * k + 2;
        f.Anne = 2 * k + 3;
        // The lowest family has the single child 1; the formula below would give 0 and 1 for it.
        if (k == 0)
            f.Cocuklari = {1};
        else
            f.Cocuklari = {2 * (k - 1) + 2, 2 * (k - 1) + 3};
        t.FamList.push_back(f);
    }
    return t;
}

// Turkish letters in every name, a birth place holding the CSV separator, a name with "<", "&"
// and a quote, a place with RTF's own characters, and a Cyrillic name no Turkish code page holds.
FamilyTree ExportTree()
{
    TreeBuilder b;
    b.person("ÇAĞRI", u'E', 1, {2})          // 1
        .person("GÜL & <NUR>", u'K', 0, {2})  // 2
        .person("İSMAİL", u'E', 0, {1})       // 3
        .person("ÜMMÜHAN", u'K', 0, {1})      // 4
        .person("ILGIN", u'K', 2)             // 5
        .person("ДМИТРО", u'E', 2);           // 6
    b.family(4, 3, {1}).family(2, 1, {5, 6});
    FamilyTree &t = b.tree;
    for (TTreeData &p : t.IndiList)
        p.Soyad = QStringLiteral("ŞAHİN");
    // These changes have to follow the loop, which would overwrite them with the common surname.
    t.IndiList[1].Soyad = QStringLiteral("ÖZ\"TÜRK");
    t.IndiList[5].Soyad.clear();  // no blank after his name in any export
    t.IndiList[0].DogYer = QStringLiteral("IĞDIR, DOĞU");
    t.IndiList[1].DogYer = QStringLiteral("KÖY {ESKİ} \\ YENİ");
    t.IndiList[0].DogTarih = {1950, 5, 3};
    t.IndiList[2].DogTarih = {1920, 0, 0};
    t.IndiList[4].OlTarih = {2001, 2, 1};
    t.RecNoMain = 1;
    return t;
}

}  // namespace norvel
