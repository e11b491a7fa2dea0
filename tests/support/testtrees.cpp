/*
 * Builds family trees for tests, by hand through chained calls or at random from a seed. Records
 * are numbered from 1 in list order, so number n sits at index n - 1. The generator creates the
 * persons first, then pairs them and writes each family link on both sides.
 */
#include "testtrees.h"

#include <random>

namespace norvel {

// famc and fams are stored as given; matching family() calls are up to the caller.
TreeBuilder &TreeBuilder::person(const QString &ad, QChar sex, int famc,
                                 std::initializer_list<int> fams)
{
    TTreeData p;
    p.ID = tree.personCount() + 1;
    p.Ad = ad;
    p.Cinsiyet = sex;
    p.Famc = famc;
    p.Fams = NumberList(fams);
    tree.IndiList.push_back(p);
    return *this;
}

TreeBuilder &TreeBuilder::family(int anne, int baba, std::initializer_list<int> children)
{
    TFamData f = NewFamily(tree.familyCount() + 1);
    f.Anne = anne;
    f.Baba = baba;
    f.Cocuklari = NumberList(children);
    tree.FamList.push_back(f);
    return *this;
}

FamilyTree GenerateTree(int persons, unsigned seed)
{
    static const QStringList given = {
        QStringLiteral("AHMET"), QStringLiteral("AYŞE"), QStringLiteral("İSMAİL"),
        QStringLiteral("ÇAĞRI"), QStringLiteral("ЖАННА"), QStringLiteral("ДМИТРО"),
        QStringLiteral("JÜRGEN"), QStringLiteral("GRÜßE"), QStringLiteral("ÖMER")};
    static const QStringList surnames = {QStringLiteral("YILMAZ"), QStringLiteral("ÇELİK"),
                                         QStringLiteral("ШЕВЧЕНКО"), QStringLiteral("MÜLLER"),
                                         QStringLiteral("ŞAHİN")};
    static const QStringList places = {QStringLiteral("İSTANBUL"), QStringLiteral("KİEВ"),
                                       QStringLiteral("MÜNCHEN"), QStringLiteral("IĞDIR"),
                                       QString()};
    std::mt19937 rng(seed);
    // mt19937 with plain modulo repeats on any standard library, which std distributions do not
    // promise. n must be above 0, and an added call shifts the draws after it.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };

    FamilyTree t;
    t.IndiList.reserve(size_t(persons));
    for (int i = 0; i < persons; ++i) {
        TTreeData p;
        p.ID = i + 1;
        // Odd numbers get E, even ones K; the pairing below relies on it.
        p.Cinsiyet = (i % 2 == 0) ? u'E' : u'K';
        p.Ad = given.at(pick(int(given.size())));
        p.Soyad = surnames.at(pick(int(surnames.size())));
        p.DogYer = places.at(pick(int(places.size())));
        // Full date, no day, year alone or no date, about a quarter each; 28 is a valid day in any
        // month.
        switch (pick(4)) {
        case 0: p.DogTarih = {uint16_t(1800 + pick(200)), uint8_t(1 + pick(28)), uint8_t(1 + pick(12))}; break;
        case 1: p.DogTarih = {uint16_t(1800 + pick(200)), 0, uint8_t(1 + pick(12))}; break;
        case 2: p.DogTarih = {uint16_t(1800 + pick(200)), 0, 0}; break;
        default: break;
        }
        if (pick(5) == 0)
            p.Notlar = QStringLiteral("Not satırı %1\r\nİkinci satır: ğüşiöç").arg(i);
        t.IndiList.push_back(std::move(p));
    }
    // Pair persons 2k+1 (man) and 2k+2 (woman) into families; children come from later
    // persons that are not yet anybody's child.
    int nextChild = 3;
    for (int man = 1; man + 1 <= persons; man += 2) {
        const int woman = man + 1;
        if (pick(3) == 0)
            continue;
        TFamData f = NewFamily(t.familyCount() + 1);
        f.Baba = man;
        f.Anne = woman;
        if (pick(4) == 0)
            f.MarTarih = {uint16_t(1850 + pick(150)), 0, uint8_t(1 + pick(12))};
        // Children start above both parents, so nobody can descend from himself. If family 1 took
        // 3 to 5, the pair 3 and 4 starts at 6; if it took none, at 5.
        nextChild = std::max(nextChild, woman + 1);
        const int kids = pick(4);
        for (int c = 0; c < kids && nextChild <= persons; ++c, ++nextChild) {
            f.Cocuklari.append(nextChild);
            t.IndiList[size_t(nextChild - 1)].Famc = f.ID;
        }
        t.IndiList[size_t(man - 1)].Fams.append(f.ID);
        t.IndiList[size_t(woman - 1)].Fams.append(f.ID);
        t.FamList.push_back(std::move(f));
    }
    return t;
}

}  // namespace norvel
