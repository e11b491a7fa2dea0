/*
 * Builds a plain-text card of one person and prints it. RunShow checks the number and hands it to
 * ShowText, which appends to one string in the order of the output: card fields, relatives, notes,
 * pictures, then the indented details. Empty fields and lists leave no line or heading.
 */
#include "clishow.h"

#include "cardcontent.h"
#include "linkedmedia.h"
#include "messenger.h"
#include "persondetails.h"

namespace norvel {

namespace {

// A heading of the language tables in the case of a label ("MOTHER" -> "Mother").
QString labelCase(const QString &s)
{
    // The empty check protects at(0). Only the first letter of the whole text stays large: "TWO
    // WORDS" becomes "Two words".
    return s.isEmpty() ? s : s.at(0).toUpper() + s.mid(1).toLower();
}

}  // namespace

QString ShowText(const FamilyTree &tree, int32_t n, const LangTextList &texts)
{
    // Used instead of main's StderrMessenger, which would write plain messages to stderr.
    SilentMessenger quiet;
    const CardContent c = BuildCard(tree, n, texts, quiet);
    QString out;
    auto field = [&](const QString &label, const QString &value) {
        if (!value.isEmpty())
            out += label + QStringLiteral(": ") + value + u'\n';
    };
    out += c.info + u'\n';
    field(langText(texts, LangRow::Name), c.ad);
    field(langText(texts, LangRow::Surname), c.soyad);
    // When dogTarih is empty, the text in dogTarihAsRead is shown instead; the death date follows
    // the same rule.
    field(langText(texts, LangRow::BirthDate), c.dogTarih.isEmpty() ? c.dogTarihAsRead : c.dogTarih);
    field(langText(texts, LangRow::BirthPlace), c.dogYer);
    field(langText(texts, LangRow::DeathDate), c.olTarih.isEmpty() ? c.olTarihAsRead : c.olTarih);
    field(labelCase(langText(texts, LangRow::Father)), c.baba.caption);
    field(labelCase(langText(texts, LangRow::Mother)), c.anne.caption);
    auto rows = [&](LangRow heading, const QList<CardRow> &list) {
        if (list.isEmpty())
            return;
        out += labelCase(langText(texts, heading)) + u'\n';
        for (const CardRow &r : list)
            out += QStringLiteral("  ") + r.text + u'\n';
    };
    rows(LangRow::Spouses, c.spouses);
    rows(LangRow::Children, c.children);
    rows(LangRow::Siblings, c.siblings);
    if (!c.notes.isEmpty()) {
        out += langText(texts, LangRow::Notes) + u'\n';
        QString notes = c.notes;
        // Without this each line would keep a carriage return at its end. Blank lines survive the
        // split: "a\r\n\r\nb" gives three indented lines.
        notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (const QString &l : notes.split(u'\n'))
            out += QStringLiteral("  ") + l + u'\n';
    }
    // The pictures the card steps through: the person's own, then those of linked media records.
    const QList<CardPicture> pictures = CardPictureList(tree, n);
    if (!pictures.isEmpty()) {
        out += langText(texts, LangRow::Images) + u'\n';
        for (const CardPicture &p : pictures)
            out += QStringLiteral("  ") + p.stored +
                   (p.linked < 0 ? QString() : QStringLiteral(" (") + p.reference + u')') + u'\n';
    }
    const KeptRecordIndex records(tree.Kept);
    out += u'\n' + DetailsTitle(texts) + u'\n';
    QString details = PersonDetailsText(BuildPersonDetails(tree, records, n, texts), texts);
    // Unlike in the notes, blank lines are dropped here.
    for (const QString &l : details.split(u'\n', Qt::SkipEmptyParts))
        out += QStringLiteral("  ") + l + u'\n';
    return out;
}

int RunShow(const CliOptions &o, const FamilyTree &tree, const LangTextList &texts, QTextStream &out,
            QTextStream &err)
{
    // A missing --person becomes 0, outside the range the message names.
    const int32_t n = o.person.value_or(0);
    if (!tree.person(n)) {
        err << "No person " << n << " in the file (1 to " << tree.personCount() << ")." << Qt::endl;
        return 1;
    }
    out << ShowText(tree, n, texts);
    out.flush();
    return 0;
}

}  // namespace norvel
