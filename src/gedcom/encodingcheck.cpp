#include "encodingcheck.h"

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
    return r;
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
