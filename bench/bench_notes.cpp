// Save against load of files whose size is in their notes: the note split of the writer must be
// linear, so each of these files saves within twice the time it takes to load.
//
//   bench_notes [--dir DIR] [--keep]
//
// Two files are written as another program would (UTF-8 with BOM, CR LF):
//   long note   one person with a note of 8 MB: a single line of words without a line break,
//               held in the file as 1 CONC lines of 248 characters;
//   shared note 100 000 persons that each refer to the same 200-character note record
//               (the saved file holds the note once for every person: about 20 MB of notes);
//   many notes  a 20 MB file of 50 000 persons, each with a note of its own: a paragraph of
//               about 400 bytes in CONC pieces and a second line under CONT.
// Each file is loaded with LoadGedcom and saved with SaveGedcomFile (UTF-8); the saved file is
// loaded again and compared. Printed: file size, load seconds, save seconds, save÷load.

#include "benchutil.h"
#include "langtexts.h"
#include "messenger.h"
#include "reader.h"
#include "writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

using namespace norvel;
using namespace norvel::bench;

namespace {

const char kHeader[] = "\xEF\xBB\xBF" "0 HEAD\r\n1 SOUR Bench\r\n1 CHAR UTF-8\r\n";

// Words with Turkish and Cyrillic letters, as notes hold them.
QByteArray words(qsizetype bytes)
{
    static const char *const w[] = {"doğdu", "köyünde", "родился", "в", "деревне", "and", "moved",
                                    "to", "İstanbul", "in", "1950", "with", "his", "family"};
    QByteArray out;
    out.reserve(bytes + 32);
    for (int k = 0; out.size() < bytes; ++k) {
        out += w[k % 14];
        out += ' ';
    }
    out.truncate(bytes);
    return out;
}

// One person with a note of the given size on one line, written in CONC pieces of 248 bytes
// cut inside words (as other programs cut them).
bool writeLongNote(const QString &path, qsizetype noteBytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out(kHeader);
    out += "0 @I1@ INDI\r\n1 NAME Ali /Uzun/\r\n1 NOTE @NI1@\r\n0 @NI1@ NOTE\r\n";
    const QByteArray note = words(noteBytes);
    for (qsizetype at = 0; at < note.size(); at += 248) {
        out += "1 CONC ";
        out += note.mid(at, 248);
        out += "\r\n";
    }
    out += "0 TRLR\r\n";
    return f.write(out) == out.size();
}

// persons persons that all refer to one note record of noteChars characters.
bool writeSharedNote(const QString &path, int persons, qsizetype noteChars)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out(kHeader);
    for (int i = 1; i <= persons; ++i)
        out += "0 @I" + QByteArray::number(i) + "@ INDI\r\n1 NAME Kişi /Aile/\r\n1 NOTE @NI1@\r\n";
    out += "0 @NI1@ NOTE\r\n1 CONC " + QString::fromUtf8(words(noteChars * 2)).left(noteChars).trimmed().toUtf8() + "\r\n";
    out += "0 TRLR\r\n";
    return f.write(out) == out.size();
}

// persons persons, each with a note of its own of about noteBytes bytes in two lines.
bool writeManyNotes(const QString &path, int persons, qsizetype noteBytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out(kHeader);
    const QByteArray text = words(noteBytes * 2);
    for (int i = 1; i <= persons; ++i) {
        const QByteArray n = QByteArray::number(i);
        out += "0 @I" + n + "@ INDI\r\n1 NAME Kişi" + n + " /Aile/\r\n1 NOTE @NI" + n + "@\r\n";
        out += "0 @NI" + n + "@ NOTE\r\n";
        const QByteArray note = text.mid(i % 97, noteBytes - 40);
        for (qsizetype at = 0; at < note.size(); at += 200)
            out += "1 CONC " + note.mid(at, 200) + "\r\n";
        out += "1 CONT second line of note " + n + "\r\n";
    }
    out += "0 TRLR\r\n";
    return f.write(out) == out.size();
}

bool run(const char *name, const QString &in, const QString &out)
{
    const LangTextList texts = LoadLangTexts(Language::English);
    LoadContext ctx;
    ctx.texts = &texts;
    SilentMessenger messenger;

    FamilyTree tree;
    tree.GedFile = in;
    Stopwatch loadClock;
    const LoadResult r = LoadGedcom(tree, ctx, messenger);
    const double load = loadClock.seconds();
    if (!r.ok) {
        std::fprintf(stderr, "load of %s failed\n", qPrintable(in));
        return false;
    }
    tree.Encoding = EncodingChoice::UTF8;
    Stopwatch saveClock;
    QString error;
    if (!SaveGedcomFile(tree, out, SaveContext(), QString(), &error)) {
        std::fprintf(stderr, "save of %s failed: %s\n", qPrintable(out), qPrintable(error));
        return false;
    }
    const double save = saveClock.seconds();

    FamilyTree again;
    again.GedFile = out;
    const bool same = LoadGedcom(again, ctx, messenger).ok && again.IndiList == tree.IndiList;
    qint64 noteChars = 0;
    for (const TTreeData &p : tree.IndiList)
        noteChars += p.Notlar.size();
    const double ratio = load > 0 ? save / load : 0;
    std::printf("| %-11s | %9d | %10.1f | %12.1f | %6.3f | %10.1f | %6.3f | %9.2f | %-4s | %s |\n", name,
                tree.personCount(), megabytes(QFileInfo(in).size()), noteChars / 1e6, load,
                megabytes(QFileInfo(out).size()), save, ratio, ratio <= 2.0 ? "met" : "MISSED",
                same ? "same" : "DIFFERENT");
    std::fflush(stdout);
    return same;
}

}  // namespace

int main(int argc, char **argv)
{
    QString dir = QDir::tempPath() + QStringLiteral("/norvel-bench-notes");
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--dir") && i + 1 < argc) {
            dir = QFile::decodeName(argv[++i]);
        } else if (!std::strcmp(argv[i], "--keep")) {
            keep = true;
        } else {
            std::fprintf(stderr, "usage: bench_notes [--dir DIR] [--keep]\n");
            return 2;
        }
    }
    QDir().mkpath(dir);
    const QString longIn = dir + QStringLiteral("/long-note.ged");
    const QString sharedIn = dir + QStringLiteral("/shared-note.ged");
    const QString manyIn = dir + QStringLiteral("/many-notes.ged");
    if (!writeLongNote(longIn, 8 << 20) || !writeSharedNote(sharedIn, 100000, 200) ||
        !writeManyNotes(manyIn, 50000, 400)) {
        std::fprintf(stderr, "cannot write the files in %s\n", qPrintable(dir));
        return 1;
    }
    std::printf("| file | persons | file MB | note M chars | load s | saved MB | save s | save÷load | ≤ 2 | round trip |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---|---|\n");
    bool ok = run("long note", longIn, dir + QStringLiteral("/long-note-saved.ged"));
    ok = run("shared note", sharedIn, dir + QStringLiteral("/shared-note-saved.ged")) && ok;
    ok = run("many notes", manyIn, dir + QStringLiteral("/many-notes-saved.ged")) && ok;
    if (!keep)
        QDir(dir).removeRecursively();
    return ok ? 0 : 1;
}
