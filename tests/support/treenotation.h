#pragma once

// A compact notation for small trees in editing tests.
//
// Persons are their sex codes in number order ("EKE-"); families follow after '|', separated
// by blanks, each "mother,father:child,child" ("2,1:3,4" is family of mother 2 and father 1
// with children 3 and 4; "2,1:" a childless couple). Building links every family into its
// parents' Fams (in family order) and its children's Famc, so the tree starts consistent.
//
// describe() writes a tree back with every person's own links, so a comparison shows each
// Famc and Fams entry: "E0/1 K0/1 E1/ | 2,1:3" (sex, Famc, '/', Fams).

#include "familytree.h"

#include <QStringList>

namespace norvel::notation {

inline FamilyTree build(const QString &text)
{
    FamilyTree t;
    const QStringList halves = text.split(u'|');
    const QString sexes = halves.at(0).trimmed();
    for (QChar s : sexes) {
        TTreeData p;
        p.ID = t.personCount() + 1;
        p.Cinsiyet = s;
        p.Ad = QStringLiteral("P%1").arg(p.ID);
        p.Soyad = QStringLiteral("S%1").arg(p.ID);
        t.IndiList.push_back(p);
    }
    if (halves.size() < 2)
        return t;
    const QStringList fams = halves.at(1).split(u' ', Qt::SkipEmptyParts);
    for (const QString &f : fams) {
        TFamData fam = NewFamily(t.familyCount() + 1);
        const QStringList parts = f.split(u':');
        const QStringList parents = parts.at(0).split(u',');
        fam.Anne = parents.at(0).toInt();
        fam.Baba = parents.at(1).toInt();
        if (parts.size() > 1) {
            for (const QString &c : parts.at(1).split(u',', Qt::SkipEmptyParts))
                fam.Cocuklari.append(c.toInt());
        }
        for (int32_t parent : {fam.Anne, fam.Baba}) {
            if (TTreeData *p = t.person(parent))
                p->Fams.append(fam.ID);
        }
        for (int32_t c : fam.Cocuklari) {
            if (TTreeData *p = t.person(c))
                p->Famc = fam.ID;
        }
        t.FamList.push_back(fam);
    }
    return t;
}

inline QString joined(const NumberList &l)
{
    QStringList out;
    for (int32_t n : l)
        out << QString::number(n);
    return out.join(u',');
}

inline QString describe(const FamilyTree &t)
{
    QStringList persons;
    for (const TTreeData &p : t.IndiList)
        persons << QString(p.Cinsiyet) + QString::number(p.Famc) + u'/' + joined(p.Fams);
    QStringList fams;
    for (const TFamData &f : t.FamList)
        fams << QStringLiteral("%1,%2:").arg(f.Anne).arg(f.Baba) + joined(f.Cocuklari);
    return persons.join(u' ') + QStringLiteral(" | ") + fams.join(u' ');
}

// A language table whose entry N reads "T<N>", so tests see which text was used.
inline QStringList fakeTexts()
{
    QStringList texts;
    for (int n = 0; n < 200; ++n)
        texts << QStringLiteral("T%1").arg(n);
    return texts;
}

// Every stored number is in range and every link is mirrored: the consistency that the
// editing operations keep on a consistent tree. Returns the first fault found, empty if none.
inline QString linkFault(const FamilyTree &t)
{
    if (!NumberingHolds(t))
        return QStringLiteral("numbering");
    for (const TTreeData &p : t.IndiList) {
        if (p.Famc != 0) {
            const TFamData *f = t.family(p.Famc);
            if (!f)
                return QStringLiteral("person %1: Famc %2 out of range").arg(p.ID).arg(p.Famc);
            if (!f->Cocuklari.contains(p.ID))
                return QStringLiteral("person %1: not a child of its Famc %2").arg(p.ID).arg(p.Famc);
        }
        for (int32_t fn : p.Fams) {
            const TFamData *f = t.family(fn);
            if (!f)
                return QStringLiteral("person %1: Fams %2 out of range").arg(p.ID).arg(fn);
            if (f->Anne != p.ID && f->Baba != p.ID)
                return QStringLiteral("person %1: not a parent of Fams %2").arg(p.ID).arg(fn);
        }
    }
    for (const TFamData &f : t.FamList) {
        for (int32_t parent : {f.Anne, f.Baba}) {
            if (parent == 0)
                continue;
            const TTreeData *p = t.person(parent);
            if (!p)
                return QStringLiteral("family %1: parent %2 out of range").arg(f.ID).arg(parent);
            if (!p->Fams.contains(f.ID))
                return QStringLiteral("family %1: parent %2 lacks it").arg(f.ID).arg(parent);
        }
        for (int32_t c : f.Cocuklari) {
            const TTreeData *p = t.person(c);
            if (!p)
                return QStringLiteral("family %1: child %2 out of range").arg(f.ID).arg(c);
            if (p->Famc != f.ID)
                return QStringLiteral("family %1: child %2 has Famc %3").arg(f.ID).arg(c).arg(p->Famc);
        }
    }
    return QString();
}

}  // namespace norvel::notation
