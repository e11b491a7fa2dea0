// norvel-cli: the command-line companion for batch work on data files without a window.
#include "clicheck.h"
#include "cliexport.h"
#include "cliprint.h"
#include "clioptions.h"
#include "clidupes.h"
#include "clifind.h"
#include "clishow.h"
#include "encodingcheck.h"
#include "filesafety.h"
#include "gedzip.h"
#include "gedzipexport.h"
#include "langtexts.h"
#include "messenger.h"
#include "openfile.h"
#include "reader.h"
#include "settings.h"
#include "writer.h"


#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include <csignal>
#include <memory>
#include <string_view>
#include <cstdio>

using namespace norvel;

namespace {

enum Exit { ExitOk = 0, ExitRefused = 1, ExitUsage = 2, ExitCheckFound = 3 };

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// Plain messages and questions of the reader go to stderr; no question can be answered here,
// so each gets the cancel button of its set.
class StderrMessenger : public SilentMessenger {
public:
    void ShowPlain(const QString &text) override { err() << text << Qt::endl; }
};

struct Session {
    FamilyTree tree;
    LangTextList texts;
    // The open file's state as the window keeps it: the AnsiCodePage setting and the code page
    // its saves as ANSI write in (--ansi-codepage, else the one it was read in). Nothing is
    // locked here and no backup is made.
    OpenFileState file;
    LoadResult load;
};

// Loads the file the way the window would: language from the option, else the stored
// setting, else the system's; code page likewise.
int openFile(const CliOptions &o, Session &s, StderrMessenger &messenger)
{
    const auto settings = openSettings();
    s.tree.Lang = o.lang.value_or(initialLanguage(*settings, QLocale::system().language()));
    s.file.ansiCodePageSetting = readAnsiCodePage(*settings);
    s.texts = LoadLangTexts(s.tree.Lang);
    s.tree.GedFile = QFileInfo(o.file).absoluteFilePath();
    if (const QString why = InputProblem(s.tree.GedFile); !why.isEmpty()) {
        err() << "Cannot read " << o.file << ": " << why << Qt::endl;
        return ExitUsage;
    }
    LoadContext ctx;
    ctx.texts = &s.texts;
    ctx.ansiCodePage = o.ansiCodePage ? o.ansiCodePage : s.file.ansiCodePageSetting;
    ctx.keepReferences = o.command == "duplicates";
    // An archive (.gdz) is read through its gedcom.ged, its pictures unpacked for the commands
    // that look at them.
    GedzipProblem archiveProblem = GedzipProblem::None;
    s.load = LoadDataFile(s.tree, ctx, messenger, &archiveProblem);
    if (s.load.ioError) {
        err() << "Cannot read " << o.file << ": " << s.load.ioErrorText << Qt::endl;
        // A damaged archive or one without gedcom.ged is refused, like a file that is no GEDCOM.
        const bool refused = archiveProblem != GedzipProblem::None && archiveProblem != GedzipProblem::Unreadable &&
                             archiveProblem != GedzipProblem::Unpack;
        return refused ? ExitRefused : ExitUsage;
    }
    s.file.fileRead(s.load.ok ? std::optional<int>(s.load.codePage) : std::nullopt, o.ansiCodePage);
    return s.load.ok ? ExitOk : ExitRefused;
}

// The code page a save as ANSI writes in, by the rule the window keeps too.
int saveCodePage(const CliOptions &, const Session &s)
{
    return s.file.saveCodePage;
}

// Writes the result to path, or to standard output for "-". Only a regular file (or a link to
// one) is replaced; no backup copy is made here.
int writeFile(const Session &s, const QString &path, int codePage,
              std::optional<GedcomVersion> gedcom = std::nullopt)
{
    SaveContext ctx;
    ctx.ansiCodePage = codePage;
    ctx.gedcom = gedcom;
    if (path == QLatin1String("-")) {
        QFile stdOut;
        if (!stdOut.open(stdout, QIODevice::WriteOnly) || !SaveGedcom(s.tree, stdOut, ctx) ||
            !stdOut.flush()) {
            err() << "Cannot write to standard output: " << stdOut.errorString() << Qt::endl;
            return ExitUsage;
        }
        return ExitOk;
    }
    if (!WriterMayReplace(path)) {
        err() << "Cannot write " << path << ": " << NotRegularFileText()
              << " (use -o - to write to standard output)" << Qt::endl;
        return ExitUsage;
    }
    if (IsGedzipPath(path)) {
        // The archive read is never written over: its pictures are the ones being packed.
        if (IsGedzipPath(s.tree.GedFile) && RealFilePath(QFileInfo(path).absoluteFilePath()) == RealFilePath(s.tree.GedFile)) {
            err() << "Cannot write " << path << ": it is the archive being read; name another file" << Qt::endl;
            return ExitUsage;
        }
        QString why;
        GedzipWritten written;
        if (!WriteGedzipArchive(s.tree, path, ctx, &why, &written)) {
            err() << "Cannot write " << path << ": " << why << Qt::endl;
            return ExitUsage;
        }
        for (const QString &missing : written.missing)
            err() << "Picture not found, not in the archive: " << missing << Qt::endl;
        return ExitOk;
    }
    QString why;
    ctx.fileName = path;  // the header names the written file, not the one read
    if (!SaveGedcomFile(s.tree, path, ctx, QString(), &why)) {
        err() << "Cannot write " << path << ": " << why << Qt::endl;
        return ExitUsage;
    }
    // A tree read from an archive takes its pictures along, beside the file written, under the
    // names its picture lines give (files already there stay as they are).
    if (!s.tree.MediaFolder.isEmpty()) {
        QStringList clashes;
        const int copied = CopyMediaFolder(s.tree.MediaFolder, QFileInfo(path).absolutePath(), &clashes);
        if (copied > 0)
            err() << "Files of the archive put beside " << path << ": " << copied << Qt::endl;
        for (const QString &name : clashes)
            err() << "Not copied, another file of that name is there: " << name << Qt::endl;
    }
    return ExitOk;
}

// The convert command. An encoding that cannot hold every character of the data is refused,
// naming those characters, unless substitutes were asked for.
int runConvert(const CliOptions &o, Session &s)
{
    const GedcomVersion target = o.gedcom.value_or(s.tree.Gedcom);
    if (isGedcom7(target)) {
        if (o.encoding && *o.encoding != EncodingChoice::UTF8) {
            err() << "Cannot write " << o.output << " in " << encodingName(*o.encoding)
                  << ": GEDCOM 7 files are UTF-8. Give --gedcom 5.5 to write another encoding."
                  << Qt::endl;
            return ExitRefused;
        }
        // The lines of another program's GEDCOM 5.5 file are kept as read; written into a
        // GEDCOM 7 file they would make a mix of both.
        if (!CanWriteGedcom7(s.tree)) {
            err() << "Cannot write " << o.output << " as GEDCOM " << gedcomVersionText(target)
                  << ": the file holds lines of GEDCOM 5.5 the program does not show, which it "
                     "keeps as read." << Qt::endl;
            return ExitRefused;
        }
        s.tree.Encoding = EncodingChoice::UTF8;
    }
    if (o.encoding)
        s.tree.Encoding = *o.encoding;
    const int codePage = saveCodePage(o, s);
    const bool narrow =
        s.tree.Encoding == EncodingChoice::ANSI || s.tree.Encoding == EncodingChoice::ASCII;
    if (narrow && !o.substitute) {
        SaveContext ctx;
        ctx.ansiCodePage = codePage;
        ctx.gedcom = o.gedcom;
        // The text as it will be written: its header names the new file.
        if (o.output != QLatin1String("-"))
            ctx.fileName = o.output;
        const QString missing =
            unencodableCharacters(GedcomText(s.tree, ctx), s.tree.Encoding, codePage);
        if (!missing.isEmpty()) {
            QStringList shown;
            for (qsizetype i = 0; i < missing.size(); ++i) {
                const bool pair = missing.at(i).isHighSurrogate() && i + 1 < missing.size();
                shown += missing.mid(i, pair ? 2 : 1);
                i += pair;
            }
            err() << "Cannot write " << o.output << " in "
                  << encodingDisplayName(s.tree.Encoding, codePage)
                  << ": the data holds characters it cannot hold: " << shown.join(u' ') << '\n'
                  << "Choose another encoding, or give --substitute to write '?' for each."
                  << Qt::endl;
            return ExitRefused;
        }
    }
    // Written as asked, but the user is told which letters other programs would show wrong.
    if (o.encoding) {
        SaveContext ctx;
        ctx.ansiCodePage = codePage;
        ctx.gedcom = o.gedcom;
        const QString misread = PeerMisreadLetters(s.tree, s.tree.Encoding, ctx);
        if (!misread.isEmpty())
            err() << "Warning: other programs read " << encodingDisplayName(s.tree.Encoding, codePage)
                  << " as Western European (Windows-1252) and would show these letters wrong: "
                  << misread << '\n'
                  << "UTF-8 is read right by every program." << Qt::endl;
    }
    return writeFile(s, o.output, codePage, o.gedcom);
}

int runInfo(const Session &s)
{
    for (const QString &line : s.load.report)
        out() << line << '\n';
    out() << "persons: " << s.tree.personCount() << '\n'
          << "families: " << s.tree.familyCount() << '\n'
          << "gedcom: " << gedcomVersionText(s.tree.Gedcom) << '\n'
          << "encoding: " << encodingDisplayName(s.tree.Encoding, s.load.codePage) << '\n';
    out().flush();
    return ExitOk;
}

}  // namespace

int main(int argc, char **argv)
{
    // A file larger than the process may write must fail with its reason, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Printing draws text, which needs the fonts of a GUI application; no display is needed.
    const bool printing = argc > 1 && (std::string_view(argv[1]) == "print-list" ||
                                       std::string_view(argv[1]) == "print-pedigree");
    if (printing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> appHolder = printing ? std::make_unique<QGuiApplication>(argc, argv)
                                                           : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *appHolder;
    QCoreApplication::setOrganizationName(QStringLiteral("QDV"));
    QCoreApplication::setApplicationName(QStringLiteral("Norvel"));

    QStringList args = app.arguments();
    args.removeFirst();
    if (args.size() == 1 && (args.first() == "--help" || args.first() == "-h")) {
        out() << cliUsage();
        return ExitOk;
    }
    if (args.size() == 1 && args.first() == "--version") {
        out() << "norvel-cli " << NORVEL_VERSION << Qt::endl;
        return ExitOk;
    }
    const CliOptions o = parseCliOptions(args);
    if (!o.error.isEmpty()) {
        err() << o.error << "\n\n" << cliUsage();
        return ExitUsage;
    }

    StderrMessenger messenger;
    Session s;
    if (const int rc = openFile(o, s, messenger); rc != ExitOk)
        return rc;

    if (o.command == "info")
        return runInfo(s);
    if (o.command == "convert")
        return runConvert(o, s);
    if (o.command == "check")
        return runCheck(s.tree, s.texts, out()) ? ExitOk : ExitCheckFound;
    if (o.command == "export")
        return RunExport(o, s.tree, s.texts, saveCodePage(o, s), err());
    if (o.command == "print-list")
        return RunPrintList(o, s.tree, s.texts, err());
    if (o.command == "print-pedigree")
        return RunPrintPedigree(o, s.tree, s.texts, err());
    if (o.command == "duplicates")
        return RunDuplicates(o, s.tree, s.load.personReferences, s.texts, out());
    if (o.command == "find")
        return RunFind(o, s.tree, out());
    if (o.command == "show")
        return RunShow(o, s.tree, s.texts, out(), err());
    if (o.command == "repair") {
        runRepair(s.tree, s.texts, out());
        return writeFile(s, o.output, saveCodePage(o, s));
    }
    return ExitUsage;
}
