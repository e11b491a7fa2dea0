/*
 * Fills a CardContent with what the person card shows for one person, reading the tree and writing
 * nothing to it. BuildCard copies the person's own fields first, then takes the relatives from
 * CardRelativesOf and turns their numbers into captions or rows through the helpers above it. The
 * headings count the finished rows, so they have to be built after the lists. Broken spouse and
 * child numbers reach the messenger through a separate walk over the person's families, because
 * the relatives arrive with them already left out.
 */
#include "cardcontent.h"

#include "cardrelatives.h"
#include "cardtext.h"
#include "dates.h"
#include "messenger.h"
#include "personlines.h"
#include "textrules.h"

namespace norvel {

namespace {

bool hasRow(const QList<CardRow> &rows, int32_t n)
{
    for (const CardRow &r : rows)
        if (r.person == n)
            return true;
    return false;
}

// Appends at most one row per person, with p.ID as the identity. Someone reached through two
// families keeps the place and the text of the first visit.
void addPerson(const FamilyTree &tree, const TTreeData &p, QList<CardRow> &rows, bool spouseRow,
               int32_t current)
{
    if (hasRow(rows, p.ID))
        return;
    QString text = ListDataText(p, tree.Lang);
    // The current person is passed along because the marriage is looked up from the spouse's side,
    // in p's own Fams.
    if (spouseRow)
        text += MarriageSuffix(tree, p, current);
    rows.append({p.ID, p.Cinsiyet, text, FillHint(tree, p)});
}

CardParent parentOf(const FamilyTree &tree, int32_t n)
{
    CardParent cp;
    const TTreeData *p = tree.person(n);
    // A number that names nobody gives the default CardParent, whose person 0 the card reads as an
    // empty place.
    if (!p)
        return cp;
    cp.person = n;
    cp.sex = p->Cinsiyet;
    cp.caption = NameLine(*p, tree.Lang);
    cp.hint = FillHint(tree, *p);
    return cp;
}

}  // namespace

CardContent BuildCard(const FamilyTree &tree, int32_t n, const LangTextList &texts, Messenger &messenger,
                      const Clock &today)
{
    CardContent c;
    const TTreeData *pp = tree.person(n);
    // Without such a person the default card goes back: person 0, empty texts, and both parent add
    // flags still true.
    if (!pp)
        return c;
    const TTreeData &p = *pp;
    c.person = n;
    c.ad = p.Ad;
    c.soyad = p.Soyad;
    c.dogYer = p.DogYer;
    c.dogTarih = SpDateDolu(p.DogTarih) ? SpDateToText(p.DogTarih, true) : QString();
    c.olTarih = SpDateDolu(p.OlTarih) ? SpDateToText(p.OlTarih, true) : QString();
    // Looks for the date as written only when the parsed date is empty and the person has a kept
    // identity. The first seven bytes of the line are cut off, so a line of seven bytes or fewer
    // gives an empty text. The hint follows the outcome: the date format for an empty text,
    // otherwise the note that the date is kept as written.
    auto asRead = [&](TSpDate d, KeptAnchor event, QString *text, QString *hint) {
        const QByteArrayView line = SpDateDolu(d) || p.KeptId == 0
                                        ? QByteArrayView()
                                        : KeptDateLine(tree.Kept, p.KeptId, true, event);
        *text = line.size() > 7 ? QString::fromUtf8(line.sliced(7)).trimmed() : QString();
        *hint = HintText(langText(texts, text->isEmpty() ? LangRow::DateFormat : LangRow::DateKeptAsWritten));
    };
    asRead(p.DogTarih, KeptAnchor::Birth, &c.dogTarihAsRead, &c.dogTarihHint);
    asRead(p.OlTarih, KeptAnchor::Death, &c.olTarihAsRead, &c.olTarihHint);
    c.ageLine = AgeLine(p, langText(texts, LangRow::Age), today);
    c.sex = p.Cinsiyet;
    c.sexState = p.isMale() ? 1 : (p.isFemale() ? 2 : 0);

    // The relatives are those every other part of the program walks to (the picker, the
    // deletion, the pedigree and the print list): numbers outside the person list are left out.
    const CardRelatives r = CardRelativesOf(tree, n);
    if (r.anne)
        c.anne = parentOf(tree, r.anne);
    if (r.baba)
        c.baba = parentOf(tree, r.baba);
    // The add and remove buttons of the parents count a number outside the list as nobody, so
    // a broken number never leaves the card without either button.
    c.anneEkle = r.anne == 0;
    c.anneSil = r.anne > 0;
    c.babaEkle = r.baba == 0;
    c.babaSil = r.baba > 0;
    // Both flags depend on the person having a family at all, so they are on even when that family
    // names no spouse.
    c.esiSil = c.marr = !p.Fams.isEmpty();

    // A broken spouse or child number of the own families is told, family by family, before
    // the card leaves it out.
    for (int32_t g : p.Fams) {
        const TFamData *f = tree.family(g);
        if (!f)
            continue;
        // For a person of undetermined sex neither place can be called the spouse's, so 0 is used
        // and nothing is reported.
        const int32_t spouse = p.isMale() ? f->Anne : (p.isFemale() ? f->Baba : 0);
        // 0 means no spouse and passes silently. With 5 persons in the tree, 6 and -1 are
        // reported, while 0 to 5 are not.
        if (spouse < 0 || spouse > tree.personCount())
            messenger.ShowPlain(QStringLiteral("Database Error\nID: ") + QString::number(spouse));
        // Unlike the spouse, a child entry has no number that is exempt: each one tree.person
        // cannot resolve gives its own message, so a broken number entered twice is told twice.
        for (int32_t child : f->Cocuklari)
            if (!tree.person(child))
                messenger.ShowPlain(QStringLiteral("Database Error\nID: ") + QString::number(child));
    }
    // The results of tree.person are dereferenced unchecked in these three loops. That relies on
    // CardRelativesOf leaving out numbers outside the person list.
    for (int32_t s : r.spouses)
        addPerson(tree, *tree.person(s), c.spouses, true, n);
    for (int32_t child : r.children)
        addPerson(tree, *tree.person(child), c.children, false, n);
    for (int32_t sibling : r.siblings)
        addPerson(tree, *tree.person(sibling), c.siblings, false, n);

    c.notes = p.Notlar;
    QStringList fams;
    for (int32_t g : p.Fams)
        fams << QString::number(g);
    // A person with Famc 3 and the families 4 and 7 gets "Famc: 3 - Fams: 2 -> 4, 7".
    c.infoHint = QStringLiteral("Famc: %1 - Fams: %2 -> %3")
                     .arg(p.Famc)
                     .arg(p.Fams.size())
                     .arg(fams.join(QStringLiteral(", ")));
    // The minimum is 2 here and 1 for the other lists, so a single spouse shows the plain heading
    // while a single child already shows " - 1".
    c.headingEsi = HeadingText(langText(texts, LangRow::Spouses), int(c.spouses.size()), 2);
    c.headingCocuklari = HeadingText(langText(texts, LangRow::Children), int(c.children.size()), 1);
    c.headingKardesleri = HeadingText(langText(texts, LangRow::Siblings), int(c.siblings.size()), 1);
    c.info = NameLine(p, tree.Lang);
    c.recAdet = langText(texts, LangRow::TotalRecords) + QString::number(tree.personCount());
    // This is the tree's current record, not n, so the two differ when the card is built for
    // somebody else.
    c.recNoMain = langText(texts, LangRow::RecNo) + QString::number(tree.RecNoMain);
    return c;
}

bool IsChildOf(const FamilyTree &tree, int32_t child, int32_t spouse)
{
    const TTreeData *c = tree.person(child);
    // A missing parent is stored as 0, so without the test on spouse a call with 0 would match any
    // family lacking a mother or father.
    if (!c || spouse <= 0)
        return false;
    const TFamData *f = tree.family(c->Famc);
    return f && (f->Anne == spouse || f->Baba == spouse);
}

}  // namespace norvel
