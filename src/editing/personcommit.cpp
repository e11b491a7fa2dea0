#include "personcommit.h"

#include "dates.h"
#include "messenger.h"
#include "textrules.h"

#include <utility>

namespace norvel {

QString newPersonNotesPlaceholder(const LangTextList &texts)
{
    return langText(texts, LangRow::ShortNotes) + QStringLiteral(" :");
}

namespace {

CommitResult refuse(CardField field, bool selectAll)
{
    CommitResult r;
    r.focus = field;
    r.selectAll = selectAll;
    return r;
}

bool unreadableDate(const QString &text)
{
    return !text.isEmpty() && !SpDateDolu(TextToSpDate(text));
}

// The notes as the card's text box shows them: CR LF, CR and the paragraph and line separators
// as LF, a no-break space as a blank.
QString shownNotes(const QString &notes)
{
    QString s = notes;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : s) {
        if (c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
        else if (c == QChar::Nbsp)
            c = u' ';
    }
    return s;
}

bool sameShownNotes(const QString &typed, const QString &stored)
{
    return shownNotes(typed) == shownNotes(stored);
}

void storeFields(TTreeData &p, const PersonFields &fields)
{
    p.Ad = fields.ad;
    p.Soyad = fields.soyad;
    p.DogYer = fields.dogYer;
    p.DogTarih = TextToSpDate(fields.dogTarih);
    p.OlTarih = TextToSpDate(fields.olTarih);
    p.Cinsiyet = sexCode(fields.sexState);
    p.Notlar = fields.notlar;
}

}  // namespace

CommitResult CommitEdit(FamilyTree &tree, EditMode mode, PersonFields &fields,
                        const NewRelativeCard *card, const LangTextList &texts,
                        Messenger &messenger)
{
    if (!isEditOpen(mode) || tree.readOnly())
        return {};
    // What the user typed is stored trimmed and in capitals; a field still showing the stored
    // text (a name read from a file as "McDonald") or the surname the card prefilled keeps it
    // as it is, so an edit of the birth date alone leaves the names as the file wrote them.
    const TTreeData *own = mode == EditMode::Editing ? tree.person(tree.RecNoMain) : nullptr;
    auto clean = [&](QString &typed, const QString *stored) {
        if (!stored || typed != *stored)
            typed = UpCaseTr(TrimBlanks(typed), tree.Lang);
    };
    const bool prefilled = !own && card && card->mode == mode && !card->soyad.isEmpty();
    clean(fields.ad, own ? &own->Ad : nullptr);
    clean(fields.soyad, own ? &own->Soyad : prefilled ? &card->soyad : nullptr);
    clean(fields.dogYer, own ? &own->DogYer : nullptr);
    // The notes box gives its lines joined by LF and its no-break spaces as blanks; notes that
    // read so as the stored ones are the stored ones (their CR LF breaks, as a file wrote them).
    if (own && fields.notlar != own->Notlar && sameShownNotes(fields.notlar, own->Notlar))
        fields.notlar = own->Notlar;

    if (fields.ad.isEmpty()) {
        messenger.MyMessageDialog(langText(texts, LangRow::NameRequired), MsgError, BtnsOk);
        return refuse(CardField::Ad, false);
    }
    for (const auto &[text, field] : {std::pair(&fields.dogTarih, CardField::DogTarih),
                                      std::pair(&fields.olTarih, CardField::OlTarih)}) {
        if (unreadableDate(*text)) {
            messenger.Beep();
            CommitResult r = refuse(field, true);
            r.dateRefused = true;
            return r;
        }
    }
    const TSpDate birth = TextToSpDate(fields.dogTarih);
    const TSpDate death = TextToSpDate(fields.olTarih);
    // A death surely before the birth, or 150 years or more after it, is refused. Dates known
    // only in part are compared only as far as both are known (a death in the birth year is
    // fine when the month is missing). A pair the person already holds (read from a file) is
    // left to the check, so it does not block every later edit of the person.
    const bool storedPair = own && own->DogTarih == birth && own->OlTarih == death;
    const bool tooLong = birth.Year != 0 && death.Year > birth.Year && AgeInYears(birth, death, QString()).age < 0;
    if (!storedPair && SpDateDolu(birth) && SpDateDolu(death) && (SurelyBefore(death, birth) || tooLong)) {
        messenger.Beep();
        CommitResult r = refuse(CardField::DogTarih, true);
        r.dateRefused = true;
        return r;
    }

    PersonFields stored = fields;
    if (stored.notlar == newPersonNotesPlaceholder(texts))
        stored.notlar.clear();

    CommitResult result;
    if (isAdding(mode)) {
        for (const TTreeData &p : tree.IndiList) {
            if (!SameCaseless(p.Ad, stored.ad, tree.Lang) || !SameCaseless(p.Soyad, stored.soyad, tree.Lang))
                continue;
            if (messenger.MyMessageDialog(langText(texts, LangRow::SameNameExists), MsgConfirmation, BtnsYesNo) == ResNo)
                return refuse(CardField::None, false);
            break;
        }
        TTreeData p;
        p.ID = tree.personCount() + 1;
        storeFields(p, stored);
        tree.addPerson(std::move(p));
        result.newPerson = tree.personCount();
        if (mode == EditMode::AddingFirst) {
            // The first person of the file is the one the card shows afterwards.
            if (!tree.validPerson(tree.RecNoMain) || tree.personCount() == 1)
                tree.RecNoMain = result.newPerson;
        } else if (card && card->mode == mode) {
            LinkNewPerson(tree, *card, result.newPerson, messenger);
        }
    } else {
        TTreeData *p = tree.person(tree.RecNoMain);
        if (!p)
            return refuse(CardField::None, false);
        storeFields(*p, stored);
    }
    result.stored = true;
    return result;
}

}  // namespace norvel
