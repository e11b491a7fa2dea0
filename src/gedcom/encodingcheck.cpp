#include "encodingcheck.h"

#include "textrules.h"

#include <QStringList>

#include <vector>

namespace norvel {

namespace {

const QString kHeaderEnd = QStringLiteral("\r\n0 @S0@ SUBM\r\n");

// The person whose record holds position pos of the written text, 0 when it is not inside one.
// A person's note record follows the person's own record.
int32_t personAt(const QString &text, qsizetype pos)
{
    const QString recordStart = QStringLiteral("\r\n0 @");
    qsizetype start = text.lastIndexOf(recordStart, pos);
    if (start >= 0 && QStringView(text).mid(start + 5, 2) == QStringLiteral("NI"))
        start = text.lastIndexOf(QStringLiteral("\r\n0 @I"), start);
    if (start < 0 || text.mid(start + 5, 1) != QStringLiteral("I"))
        return 0;
    const qsizetype end = text.indexOf(u'@', start + 6);
    return end < 0 ? 0 : text.mid(start + 6, end - start - 6).toInt();
}

// The person records of the written text, each with the note records that follow it: where it
// starts and ends and whose it is.
struct PersonRange {
    qsizetype start, end;
    int32_t person;
};

std::vector<PersonRange> personRanges(const QString &text)
{
    const QString recordStart = QStringLiteral("\r\n0 @");
    std::vector<PersonRange> out;
    bool inPerson = false;
    for (qsizetype at = text.indexOf(recordStart); at >= 0; at = text.indexOf(recordStart, at + 1)) {
        const QStringView kind = QStringView(text).mid(at + 5, 2);
        if (kind == QStringLiteral("NI") && inPerson)
            continue;  // the person's note belongs to the person's range
        if (inPerson)
            out.back().end = at;
        inPerson = !kind.isEmpty() && kind.at(0) == u'I';
        if (inPerson) {
            const qsizetype close = text.indexOf(u'@', at + 6);
            out.push_back({at, text.size(), close < 0 ? 0 : text.mid(at + 6, close - at - 6).toInt()});
        }
    }
    return out;
}

}  // namespace

EncodingCheck CheckEncoding(const FamilyTree &tree, EncodingChoice choice, const SaveContext &ctx,
                            const EncodingHints &hints)
{
    EncodingCheck r;
    r.readAs = choice;
    if (choice == EncodingChoice::UTF8 || choice == EncodingChoice::Unicode ||
        choice == EncodingChoice::BigEndianUnicode)
        return r;

    // The text as the writer makes it, with the header it writes for the chosen encoding: the
    // header of an empty tree of that encoding takes the place of the tree's own.
    QString text = GedcomText(tree, ctx);
    FamilyTree empty;
    empty.GedFile = tree.GedFile;
    empty.Lang = tree.Lang;
    empty.Encoding = choice;
    const QString header = GedcomText(empty, ctx);
    const qsizetype ownEnd = text.indexOf(kHeaderEnd);
    const qsizetype newEnd = header.indexOf(kHeaderEnd);
    if (ownEnd >= 0 && newEnd >= 0)
        text.replace(0, ownEnd, header.left(newEnd));

    qsizetype unmappable = 0;
    const QByteArray bytes = encodeText(text, choice, ctx.ansiCodePage, &unmappable);
    const DetectedEncoding enc = DetectEncoding(bytes, hints);
    r.readAs = enc.choice;
    // Every character had its byte and the reader takes the bytes for the same code page (any
    // code page reads 7-bit bytes alike): the table maps back one for one, no need to decode.
    if (unmappable == 0 && enc.codec == TextCodec::Ansi &&
        (choice == EncodingChoice::ASCII ||
         (choice == EncodingChoice::ANSI && enc.codePage == ctx.ansiCodePage)))
        return r;
    const QString back = decodeText(bytes.mid(enc.bomLength), enc.codec, enc.codePage);
    if (back == text)
        return r;
    r.readsBack = false;
    r.lostCharacters = unencodableCharacters(text, choice, ctx.ansiCodePage);
    qsizetype diff = 0;
    while (diff < text.size() && diff < back.size() && text.at(diff) == back.at(diff))
        ++diff;
    r.firstPerson = personAt(text, diff);
    // Each person whose own text changes. A code page the reader takes as it was written keeps
    // one character for one byte, so the texts compare place by place; a file read as another
    // encoding is decoded person by person the same way.
    const bool samePlaces = back.size() == text.size();
    for (const PersonRange &p : personRanges(text)) {
        const QStringView own = QStringView(text).mid(p.start, p.end - p.start);
        bool lost;
        if (samePlaces) {
            lost = own != QStringView(back).mid(p.start, p.end - p.start);
        } else {
            const QString piece = own.toString();
            lost = decodeText(encodeText(piece, choice, ctx.ansiCodePage), enc.codec, enc.codePage) != piece;
        }
        if (lost && p.person > 0)
            r.persons.append(p.person);
    }
    return r;
}

QString EncodingLossText(const LangTextList &texts, const FamilyTree &tree, const EncodingCheck &check,
                         EncodingChoice choice, int ansiCodePage, int personsNamed)
{
    QString out = choice == EncodingChoice::ANSI ? QStringLiteral("Windows-%1").arg(ansiCodePage) : encodingName(choice);
    if (!check.lostCharacters.isEmpty()) {
        QStringList letters;
        for (const QChar c : check.lostCharacters)
            letters << QString(c);
        out += QStringLiteral(": ") + letters.join(u' ');
    }
    if (check.persons.isEmpty())
        return out;
    out += u'\r' + langText(texts, LangRow::EncodingLossPersons).arg(check.persons.size());
    for (qsizetype i = 0; i < check.persons.size() && i < personsNamed; ++i) {
        const int32_t n = check.persons.at(i);
        out += QStringLiteral("\r  ") + QString::number(n);
        if (const TTreeData *p = tree.person(n))
            out += QStringLiteral(" - ") + (ShownName(p->Ad, tree.Lang) + u' ' + p->Soyad).trimmed();
    }
    if (check.persons.size() > personsNamed)
        out += QStringLiteral("\r  ...");
    return out;
}

QString PeerMisreadLetters(const FamilyTree &tree, EncodingChoice choice, const SaveContext &ctx)
{
    if (choice == EncodingChoice::UTF8 || choice == EncodingChoice::Unicode ||
        choice == EncodingChoice::BigEndianUnicode)
        return {};
    return westernMisreadCharacters(GedcomText(tree, ctx), choice, ctx.ansiCodePage);
}

bool EncodingChangeMarksFile(const FamilyTree &tree, EncodingChoice atOpening, EncodingChoice now)
{
    return atOpening != now && !tree.GedFile.isEmpty() && !tree.readOnly();
}

}  // namespace norvel
