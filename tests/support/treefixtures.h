#pragma once

// Helpers for tests on links between persons and families: a one-line text form of a tree
// (Describe / ParseTree), a random damager, and in namespace literal the removal rules carried
// out literally, one step after the other, with a scan of every person or family wherever a
// rule speaks of "every" reference. Slow on purpose; the library's versions visit only the
// records concerned and must give the same trees.

#include "familytree.h"
#include "numberlists.h"
#include "records.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <random>

namespace norvel {

// One line per record, for readable comparisons: persons "AD@n sex c<Famc> s[<Fams>]", then
// families "n m<Anne> f<Baba> k[<children>]" followed by the marriage place when there is one.
inline QString Describe(const FamilyTree &t)
{
    auto list = [](const NumberList &l) {
        QStringList s;
        for (const int32_t v : l)
            s << QString::number(v);
        return s.join(u',');
    };
    QStringList parts;
    for (const TTreeData &p : t.IndiList)
        parts << QStringLiteral("%1@%2 %3 c%4 s[%5]")
                     .arg(p.Ad)
                     .arg(p.ID)
                     .arg(p.Cinsiyet)
                     .arg(p.Famc)
                     .arg(list(p.Fams));
    QStringList fams;
    for (const TFamData &f : t.FamList) {
        QString line = QStringLiteral("%1 m%2 f%3 k[%4]")
                           .arg(f.ID)
                           .arg(f.Anne)
                           .arg(f.Baba)
                           .arg(list(f.Cocuklari));
        if (!f.MarPlace.isEmpty())
            line += u' ' + f.MarPlace;
        fams << line;
    }
    return parts.join(QStringLiteral("; ")) + QStringLiteral(" | ") + fams.join(QStringLiteral("; "));
}

// The inverse of Describe, for writing fixtures in the same form.
inline FamilyTree ParseTree(const QString &text)
{
    auto numbers = [](const QString &inner) {
        NumberList l;
        for (const QString &v : inner.split(u',', Qt::SkipEmptyParts))
            l << v.toInt();
        return l;
    };
    FamilyTree t;
    const QStringList halves = text.split(u'|');
    static const QRegularExpression personRx(
        QStringLiteral(R"(^\s*(\S*)@(-?\d+) (\S) c(-?\d+) s\[([-\d,]*)\]\s*$)"));
    static const QRegularExpression familyRx(
        QStringLiteral(R"(^\s*(-?\d+) m(-?\d+) f(-?\d+) k\[([-\d,]*)\]\s*(\S*)\s*$)"));
    for (const QString &item : halves.value(0).split(u';', Qt::SkipEmptyParts)) {
        if (item.trimmed().isEmpty())
            continue;
        const auto m = personRx.match(item);
        if (!m.hasMatch())
            qFatal("ParseTree: bad person \"%s\"", qPrintable(item));
        TTreeData p;
        p.Ad = m.captured(1);
        p.ID = m.captured(2).toInt();
        p.Cinsiyet = m.captured(3).at(0);
        p.Famc = m.captured(4).toInt();
        p.Fams = numbers(m.captured(5));
        t.IndiList.push_back(p);
    }
    for (const QString &item : halves.value(1).split(u';', Qt::SkipEmptyParts)) {
        if (item.trimmed().isEmpty())
            continue;
        const auto m = familyRx.match(item);
        if (!m.hasMatch())
            qFatal("ParseTree: bad family \"%s\"", qPrintable(item));
        TFamData f = NewFamily(m.captured(1).toInt());
        f.Anne = m.captured(2).toInt();
        f.Baba = m.captured(3).toInt();
        f.Cocuklari = numbers(m.captured(4));
        f.MarPlace = m.captured(5);
        t.FamList.push_back(f);
    }
    return t;
}

inline bool SameData(const FamilyTree &a, const FamilyTree &b)
{
    return a.IndiList == b.IndiList && a.FamList == b.FamList;
}

}  // namespace norvel

namespace norvel::literal {

inline void RemoveFamily(FamilyTree &t, int32_t a)
{
    const int32_t last = t.familyCount();
    const TFamData f = t.FamList[size_t(a - 1)];
    if (TTreeData *m = t.person(f.Anne))
        RemoveNumber(a, m->Fams);
    if (TTreeData *b = t.person(f.Baba))
        RemoveNumber(a, b->Fams);
    for (const int32_t c : f.Cocuklari) {
        if (TTreeData *p = t.person(c); p && p->Famc == a)
            p->Famc = 0;
    }
    for (TTreeData &p : t.IndiList) {
        if (p.Famc == a)
            p.Famc = 0;
        p.Fams.removeAll(a);
    }
    if (a != last) {
        TFamData moved = t.FamList[size_t(last - 1)];
        moved.ID = a;
        t.FamList[size_t(a - 1)] = moved;
        for (TTreeData &p : t.IndiList) {
            if (p.Famc == last)
                p.Famc = a;
            for (int32_t &s : p.Fams) {
                if (s == last)
                    s = a;
            }
        }
    }
    t.FamList.pop_back();
}

inline void DeletePerson(FamilyTree &t, int32_t x)
{
    // Only families that named x may go: one left without parents unless it still joins two
    // children or holds marriage or divorce data, one left with one parent and no child.
    for (int32_t j = 1; j <= t.familyCount();) {
        TFamData &f = t.FamList[size_t(j - 1)];
        const bool named = f.Anne == x || f.Baba == x || f.Cocuklari.contains(x);
        if (f.Anne == x)
            f.Anne = 0;
        if (f.Baba == x)
            f.Baba = 0;
        while (RemoveNumber(x, f.Cocuklari)) {
        }
        const bool data = f.Cocuklari.size() >= 2 || !f.MarPlace.isEmpty() || !f.DivPlace.isEmpty() ||
                          f.MarTarih != TSpDate() || f.DivTarih != TSpDate();
        const bool goes = (f.Anne == 0 && f.Baba == 0) ? !data
                                                       : f.Cocuklari.isEmpty() && (f.Anne == 0 || f.Baba == 0);
        if (named && goes) {
            literal::RemoveFamily(t, j);
            continue;
        }
        ++j;
    }
    const int32_t m = t.personCount();
    if (x != m) {
        for (TFamData &f : t.FamList) {
            if (f.Anne == m)
                f.Anne = x;
            if (f.Baba == m)
                f.Baba = x;
            for (int32_t &c : f.Cocuklari) {
                if (c == m)
                    c = x;
            }
        }
        t.IndiList[size_t(x - 1)] = t.IndiList[size_t(m - 1)];
        t.IndiList[size_t(x - 1)].ID = x;
    }
    t.IndiList.pop_back();
}

}  // namespace norvel::literal

namespace norvel {

// Damages a tree the way foreign or interrupted files do: wrong sexes, numbers that point to a
// record which does not point back, children listed in two families, families with one parent
// and no child or no parent at all, numbers out of range, doubled entries, one person as both
// parents, persons of undetermined sex holding foreign families. Person numbers stay equal to
// positions (the reader guarantees that much).
inline void Damage(FamilyTree &t, int count, unsigned seed)
{
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); };
    auto anyPerson = [&]() { return 1 + pick(t.personCount()); };
    auto anyFamily = [&]() { return 1 + pick(t.familyCount()); };
    const QChar sexes[] = {u'E', u'K', u'-', u'X'};
    for (int i = 0; i < count && t.personCount() > 0; ++i) {
        TTreeData &p = t.IndiList[size_t(anyPerson() - 1)];
        const bool haveFamilies = t.familyCount() > 0;
        TFamData *f = haveFamilies ? &t.FamList[size_t(anyFamily() - 1)] : nullptr;
        switch (pick(15)) {
        case 0: p.Cinsiyet = sexes[pick(4)]; break;
        case 1:
            if (f)
                p.Famc = f->ID;
            break;
        case 2:
            if (f)
                p.Fams.append(f->ID);
            break;
        case 3:
            if (f)
                (pick(2) ? f->Anne : f->Baba) = anyPerson();
            break;
        case 4:
            if (f)
                f->Cocuklari.append(anyPerson());
            break;
        case 5: {
            TFamData lone = NewFamily(t.familyCount() + 1);
            (p.isFemale() ? lone.Anne : lone.Baba) = p.ID;
            if (pick(2))
                p.Fams.append(lone.ID);
            t.FamList.push_back(lone);
            break;
        }
        case 6: {
            TFamData orphans = NewFamily(t.familyCount() + 1);
            for (int k = pick(3); k >= 0; --k) {
                const int c = anyPerson();
                orphans.Cocuklari.append(c);
                if (pick(2))
                    t.IndiList[size_t(c - 1)].Famc = orphans.ID;
            }
            t.FamList.push_back(orphans);
            break;
        }
        case 7: p.Famc = pick(2) ? -1 - pick(3) : t.familyCount() + 1 + pick(3); break;
        case 8: p.Fams.append(pick(2) ? -pick(2) : t.familyCount() + 1 + pick(3)); break;
        case 9:
            if (f) {
                const int bad = pick(2) ? -1 - pick(3) : t.personCount() + 1 + pick(3);
                switch (pick(3)) {
                case 0: f->Anne = bad; break;
                case 1: f->Baba = bad; break;
                default: f->Cocuklari.insert(pick(int(f->Cocuklari.size()) + 1), pick(2) ? 0 : bad); break;
                }
            }
            break;
        case 10:
            if (!p.Fams.isEmpty())
                p.Fams.append(p.Fams.at(pick(int(p.Fams.size()))));
            else if (f && !f->Cocuklari.isEmpty())
                f->Cocuklari.append(f->Cocuklari.at(pick(int(f->Cocuklari.size()))));
            break;
        case 11:
            if (f)
                (pick(2) ? f->Anne : f->Baba) = pick(2) ? f->Baba : f->Anne;
            break;
        case 12:
            if (f && !f->Cocuklari.isEmpty())
                f->Cocuklari.removeAt(pick(int(f->Cocuklari.size())));
            break;
        case 13:
            // A person of undetermined sex holding a family it is no parent of: no check rule
            // reports it and the repair keeps it, so removals must still keep it in step.
            if (f) {
                p.Cinsiyet = u'-';
                p.Fams.append(f->ID);
            }
            break;
        default:
            if (!p.Fams.isEmpty())
                p.Fams.removeAt(pick(int(p.Fams.size())));
            break;
        }
    }
}

}  // namespace norvel
