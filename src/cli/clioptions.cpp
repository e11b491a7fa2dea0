/*
 * Turns the words of the command line into a CliOptions without opening any file. The command
 * comes first and fixes which options may follow; each further word is then sorted into input
 * file, flag or option with a value, and the combinations a command needs are tested once all
 * words are read. The first problem is put into error and ends the parse, leaving the other fields
 * half filled, so a caller must look at error before using them. Whether a person number or an
 * output path is usable is left to the commands.
 */
#include "clioptions.h"

#include "encodings.h"

namespace norvel {

// Plain text with no link to the parser: a change to optionsOf, to the accepted values or to a
// limit such as 1 to 99 has to be repeated here by hand.
QString cliUsage()
{
    return QStringLiteral(
        "Usage:\n"
        "  norvel-cli info FILE [--lang L] [--ansi-codepage N]\n"
        "  norvel-cli convert FILE -o OUT [--encoding NAME] [--substitute] [--gedcom V]\n"
        "                     [--lang L] [--ansi-codepage N]\n"
        "  norvel-cli check FILE [--lang L] [--ansi-codepage N]\n"
        "  norvel-cli repair FILE -o OUT [--lang L] [--ansi-codepage N]\n"
        "  norvel-cli export FILE --table generations --person N [--limit L] --format F -o OUT\n"
        "  norvel-cli export FILE --table list --scope all|family|surname|sex [--person N]\n"
        "                    --format F -o OUT\n"
        "             [--utf8] [--substitute] [--separator C] [--lang L] [--ansi-codepage N]\n"
        "  norvel-cli print-list FILE --scope all|family|surname|sex [--person N] -o OUT.pdf\n"
        "                        [--pages A-B] [--landscape] [--lang L]\n"
        "  norvel-cli print-pedigree FILE --person N -o OUT.pdf [--lang L]\n"
        "  norvel-cli find FILE [--name T] [--given T] [--surname T] [--sounds-like] [--born A-B]\n"
        "                  [--died A-B] [--place T] [--sex M|F|U] [--text T] [--no-parents]\n"
        "                  [--no-spouse] [--has-pictures] [--has-notes] [--has-kept]\n"
        "                  [--format tsv|csv] [--lang L]\n"
        "  norvel-cli duplicates FILE [--format csv|tsv] [--min-score S] [--lang L]\n"
        "  norvel-cli show FILE --person N [--lang L] [--ansi-codepage N]\n"
        "  norvel-cli --help | --version\n"
        "\n"
        "Every command also takes --lang and --ansi-codepage; no command takes an option it does\n"
        "not name. --opt=value is the same as --opt value.\n"
        "Exit status: 0 done, 1 refused (the reason on stderr), 2 usage or I/O error, 3 the check\n"
        "found faults.\n"
        "OUT is a new or regular file, or - for standard output; no backup copy is made.\n"
        "FILE may be a GEDZIP archive (.gdz): its gedcom.ged is read. convert and repair write one\n"
        "when OUT ends in .gdz: gedcom.ged in UTF-8 and each picture it names once.\n"
        "L is one of Turkish, English, Russian, Ukrainian, German.\n"
        "NAME is one of UTF8, UTF7, Unicode, ANSI, BigEndianUnicode, ASCII.\n"
        "N is a Windows code page number such as 1254, 1251 or 1252.\n"
        "convert refuses to write ANSI or ASCII when the data holds characters that encoding\n"
        "cannot hold, unless --substitute is given (then each is written as '?').\n"
        "V is the GEDCOM version convert writes: 5.5, 7.0 or 7.1; without it, the version the file\n"
        "was read in. GEDCOM 7 is always UTF-8. A GEDCOM 7 file written as 5.5 keeps what 5.5 has\n"
        "no place for under extension tags; a 5.5 file is written as GEDCOM 7 only when it holds\n"
        "nothing but what the program shows (a file of this program).\n"
        "export writes the generation table of person N with every branch open (limit L, 1 to 99,\n"
        "15 when not given) or the persons the scope marks in the print list, in record order;\n"
        "F is html, utf16, rtf, csv or txt. csv and txt are in the ANSI code page: when a person's\n"
        "texts hold letters it cannot hold, export refuses unless --utf8 (UTF-8 with a byte-order\n"
        "mark) or --substitute is given. The CSV separator is the locale's list separator.\n"
        "print-list writes the printed list of the persons the scope marks, in record order, as an\n"
        "A4 PDF (portrait unless --landscape), pages A to B only when --pages is given.\n"
        "print-pedigree writes the one-page family chart of person N as an A4 landscape PDF.\n"
        "find prints the persons that match every option given, in record order, with a header\n"
        "line: number, given names, surname, birth, death, birth place, father, mother (tab-\n"
        "separated, or comma-separated with --format csv); exit 1 when no one matches. Each word\n"
        "of T must be part of the field, without regard to case or accents (--name: of the given\n"
        "names or the surname; --text: of the notes or the lines the card does not show); with\n"
        "--sounds-like the words of the names must sound alike instead. A-B is a year range (1880,\n"
        "1875-1885, 1875-, -1885); a date about a year counts 5 years either side, before or\n"
        "after a year 10 years to its side.\n"
        "duplicates prints the pairs of persons that may be one person, highest score first: the\n"
        "two references as the file writes them, the score and the reasons (comma-separated, or\n"
        "tab-separated with --format tsv), the pairs scoring S or more (50 when not given); exit 1\n"
        "when there is none.\n"
        "show prints the card of person N (names, dates, parents, spouses, children, siblings,\n"
        "notes, pictures with those of linked media records) and everything else the file holds\n"
        "of the person: other events and attributes in date order, sources and citations, notes\n"
        "of other programs, further names, identifiers, other lines and the events and sources of\n"
        "the person's families.\n");
}

namespace {

// The options each command takes; any other is refused with the usage.
QStringList optionsOf(const QString &command)
{
    // Shared by every command, because each of them reads a file, and the language and code page
    // affect how that is done.
    const QStringList reading = {"--lang", "--ansi-codepage"};
    if (command == "info" || command == "check")
        return reading;
    if (command == "convert")
        return reading + QStringList{"-o", "--encoding", "--substitute", "--gedcom"};
    if (command == "repair")
        return reading + QStringList{"-o"};
    if (command == "export")
        return reading + QStringList{"-o", "--table", "--person", "--limit", "--format", "--scope", "--utf8",
                                     "--substitute", "--separator"};
    if (command == "print-list")
        return reading + QStringList{"-o", "--scope", "--person", "--pages", "--landscape"};
    if (command == "print-pedigree")
        return reading + QStringList{"-o", "--person"};
    if (command == "show")
        return reading + QStringList{"--person"};
    if (command == "find")
        return reading + QStringList{"--format", "--name", "--given", "--surname", "--born", "--died", "--place",
                                     "--sex", "--text", "--sounds-like", "--no-parents", "--no-spouse",
                                     "--has-pictures", "--has-notes", "--has-kept"};
    if (command == "duplicates")
        return reading + QStringList{"--format", "--min-score"};
    // Not reached for a command parseCliOptions accepts, as each has a branch above. A command
    // added to its list but not here would have all its options refused.
    return {};
}

// Serves only to choose the message: a name missing here is "Unknown option", while one that is
// listed but not taken by the command is reported as such. An option added to optionsOf must be
// added here too, or it is refused as unknown.
bool isKnownOption(const QString &name)
{
    static const QStringList all = {"-o", "--encoding", "--gedcom", "--lang", "--ansi-codepage", "--substitute",
                                    "--table", "--person", "--limit", "--format", "--scope",
                                    "--utf8", "--separator", "--pages", "--landscape",
                                    "--name", "--given", "--surname", "--born", "--died", "--place", "--sex",
                                    "--text", "--sounds-like", "--no-parents", "--no-spouse", "--has-pictures",
                                    "--has-notes", "--has-kept", "--min-score"};
    return all.contains(name);
}

// These flags set a field of the find query rather than one of CliOptions itself; a new one also
// needs a place in the conditional chain in parseCliOptions.
bool isFindFlag(const QString &name)
{
    static const QStringList flags = {"--sounds-like", "--no-parents", "--no-spouse", "--has-pictures",
                                      "--has-notes", "--has-kept"};
    return flags.contains(name);
}

// An option missing here is taken to need a value and would swallow the next word, so every option
// without a value has to be listed, here or in isFindFlag.
bool isFlag(const QString &name)
{
    return name == "--substitute" || name == "--utf8" || name == "--landscape" || isFindFlag(name);
}

}  // namespace

// Expects the words after the program name. When an option is repeated the later value replaces
// the earlier one, but a second input file is an error.
CliOptions parseCliOptions(const QStringList &args)
{
    CliOptions o;
    // --help and --version are not commands and would be reported as unknown, so they have to be
    // answered before this function is called.
    const QStringList commands = {"info", "convert", "check", "repair", "export", "print-list", "print-pedigree",
                                  "find", "duplicates", "show"};
    if (args.isEmpty() || !commands.contains(args.first())) {
        o.error = args.isEmpty() ? QStringLiteral("No command given.")
                                 : QStringLiteral("Unknown command: %1").arg(args.first());
        return o;
    }
    o.command = args.first();
    const QStringList taken = optionsOf(o.command);
    bool endOfOptions = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // A lone "-" counts as a file name, not as an option. After "--" everything does, which is
        // how a file whose name starts with a dash can be given.
        if (endOfOptions || arg == "-" || !arg.startsWith(u'-')) {
            if (!o.file.isEmpty()) {
                o.error = QStringLiteral("Only one input file may be given.");
                return o;
            }
            o.file = arg;
            continue;
        }
        if (arg == "--") {
            endOfOptions = true;
            continue;
        }
        // "--opt=value" and "--opt value" mean the same; "-o" takes its value in the next word.
        QString a = arg;
        // An optional, so that "--name=" (a value that is empty) differs from "--name" (the value
        // is the next word).
        std::optional<QString> inlineValue;
        // Only names with two dashes are split: "-o=x" stays whole and is refused as an unknown
        // option.
        if (arg.startsWith(QStringLiteral("--")) && arg.contains(u'=')) {
            // Cuts at the first '=' only, so "--name=a=b" gives the option --name and the value
            // "a=b".
            a = arg.section(u'=', 0, 0);
            inlineValue = arg.section(u'=', 1);
        }
        if (!isKnownOption(a)) {
            o.error = QStringLiteral("Unknown option: %1").arg(a);
            return o;
        }
        if (!taken.contains(a)) {
            o.error = QStringLiteral("The %1 command does not take %2.").arg(o.command, a);
            return o;
        }
        // Flags are finished here and never reach the value code. In both chains the last branch
        // has no test of its own: it stands for --has-kept and --landscape, so a new flag needs
        // its own test before it.
        if (isFlag(a)) {
            if (inlineValue) {
                o.error = QStringLiteral("Option %1 takes no value.").arg(a);
                return o;
            }
            if (isFindFlag(a)) {
                FindQuery &q = o.find;
                (a == "--sounds-like"    ? q.soundsLike
                 : a == "--no-parents"   ? q.noParents
                 : a == "--no-spouse"    ? q.noSpouse
                 : a == "--has-pictures" ? q.hasPictures
                 : a == "--has-notes"    ? q.hasNotes
                                         : q.hasKeptLines) = true;
            } else if (a == "--substitute")
                o.substitute = true;
            else if (a == "--utf8")
                o.utf8 = true;
            else
                o.landscape = true;
            continue;
        }
        QString v;
        if (inlineValue) {
            v = *inlineValue;
        } else if (i + 1 < args.size()) {
            // The next word is taken whatever it looks like, and the loop skips it. That lets
            // "--died -1885" and "-o -" work although their values start with a dash.
            v = args.at(++i);
        } else {
            o.error = QStringLiteral("Option %1 needs a value.").arg(a);
            return o;
        }
        // Branches that only clear ok share the general message after the chain; those with a
        // message of their own return at once.
        bool ok = true;
        if (a == "--table") {
            o.table = v;
            ok = o.table == "generations" || o.table == "list";
        } else if (a == "--person") {
            // Text that is no number stores 0 but is refused below. Any whole number passes here;
            // RunExport tests it against the loaded tree.
            o.person = v.toInt(&ok);
        } else if (a == "--limit") {
            // The range is tested only after a successful conversion: 1 and 99 pass, 0 and 100 do
            // not.
            o.limit = v.toInt(&ok);
            ok = ok && o.limit >= 1 && o.limit <= 99;
        } else if (a == "--format") {
            // The accepted names depend on the command, so "tsv" is fine for find but not for
            // export. formatNamed relies on this test, as it reads any name it does not know as
            // txt.
            o.format = v;
            ok = o.command == "find" || o.command == "duplicates" ? QStringList{"tsv", "csv"}.contains(o.format)
                                     : QStringList{"html", "utf16", "rtf", "csv", "txt"}.contains(o.format);
        } else if (a == "--name" || a == "--given" || a == "--surname" || a == "--place" || a == "--text") {
            (a == "--name" ? o.find.name : a == "--given" ? o.find.given : a == "--surname" ? o.find.surname
             : a == "--place" ? o.find.place : o.find.text) = v;
        } else if (a == "--sex") {
            // Lower case is accepted too. A wrong letter briefly sets Unknown, which does no harm
            // because the parse then ends with an error.
            const QString sex = v.toUpper();
            ok = sex == "M" || sex == "F" || sex == "U";
            o.find.sex = sex == "M" ? SexFilter::Male : sex == "F" ? SexFilter::Female : SexFilter::Unknown;
        } else if (a == "--born" || a == "--died") {
            // A range that parses but is not active would restrict nothing, so it is refused
            // instead of being silently ignored.
            const std::optional<YearRange> r = YearRange::parse(v);
            ok = r && r->active();
            if (ok)
                (a == "--born" ? o.find.born : o.find.died) = *r;
        } else if (a == "--min-score") {
            o.minScore = v.toInt(&ok);
        } else if (a == "--scope") {
            o.scope = v;
            ok = QStringList{"all", "family", "surname", "sex"}.contains(o.scope);
        } else if (a == "--separator") {
            // The size counts UTF-16 units, so an empty value, two characters, or one character
            // outside the basic plane (stored as two units) is refused.
            ok = v.size() == 1;
            if (ok)
                o.separator = v.at(0);
        } else if (a == "--pages") {
            // "2-5" gives 2 and 5. For "4" the second part is missing, and value() then returns an
            // empty string that fails to convert; "-3" fails on its empty first part, and "1-2-3"
            // on the count of parts.
            const QStringList ends = v.split(u'-');
            bool okFrom = false, okTo = false;
            const int from = ends.value(0).toInt(&okFrom);
            const int to = ends.value(1).toInt(&okTo);
            if (ends.size() != 2 || !okFrom || !okTo || from < 1 || to < from) {
                o.error = QStringLiteral("--pages needs a range A-B of page numbers, 1 <= A <= B.");
                return o;
            }
            o.pages = std::pair{from, to};
        } else if (a == "-o") {
            o.output = v;
        } else if (a == "--encoding") {
            o.encoding = encodingFromName(v);
            if (!o.encoding) {
                o.error = QStringLiteral("Unknown encoding: %1").arg(v);
                return o;
            }
        } else if (a == "--gedcom") {
            // "5.5.1" is taken as 5.5 and "7" as 7.0. When the option is not given, the field
            // stays unset.
            if (v == "5.5" || v == "5.5.1")
                o.gedcom = GedcomVersion::V55;
            else if (v == "7" || v == "7.0")
                o.gedcom = GedcomVersion::V70;
            else if (v == "7.1")
                o.gedcom = GedcomVersion::V71;
            else {
                o.error = QStringLiteral("Unknown GEDCOM version: %1 (5.5, 7.0 or 7.1)").arg(v);
                return o;
            }
        } else if (a == "--lang") {
            o.lang = languageFromName(v);
            if (!o.lang) {
                o.error = QStringLiteral("Unknown language: %1").arg(v);
                return o;
            }
        } else {
            // Only --ansi-codepage is left at this point. A new option with a value needs its own
            // branch above, or its value would be read as a code page number.
            const int cp = v.toInt(&ok);
            if (!ok || !isKnownCodePage(cp)) {
                o.error = QStringLiteral("Not a code page number: %1").arg(v);
                return o;
            }
            o.ansiCodePage = cp;
        }
        if (!ok) {
            o.error = QStringLiteral("Not a usable value for %1: %2").arg(a, v);
            return o;
        }
    }
    // Tested only now because options may come in any order, before or after the file. The first
    // gap found is the one reported: "export FILE" alone complains about -o, and about --table and
    // --format only once -o is there. The commands exempt from -o print to standard output. The
    // list scopes do not insist on --person, since RunExport falls back to the main person.
    if (o.file.isEmpty())
        o.error = QStringLiteral("No input file given.");
    else if (o.command != "info" && o.command != "check" && o.command != "find" &&
             o.command != "duplicates" && o.command != "show" && o.output.isEmpty())
        o.error = QStringLiteral("The %1 command needs -o OUT.").arg(o.command);
    else if (o.command == "export" && (o.table.isEmpty() || o.format.isEmpty()))
        o.error = QStringLiteral("The export command needs --table and --format.");
    else if (o.command == "export" && o.table == "generations" && !o.person)
        o.error = QStringLiteral("The generation table needs --person N.");
    else if (o.command == "export" && o.table == "list" && o.scope.isEmpty())
        o.error = QStringLiteral("The print list needs --scope.");
    else if (o.command == "print-list" && o.scope.isEmpty())
        o.error = QStringLiteral("The print-list command needs --scope.");
    else if (o.command == "print-pedigree" && !o.person)
        o.error = QStringLiteral("The print-pedigree command needs --person N.");
    else if (o.command == "show" && !o.person)
        o.error = QStringLiteral("The show command needs --person N.");
    else if (o.command == "find" && o.find.isEmpty())
        o.error = QStringLiteral("The find command needs at least one thing to look for.");
    // An empty error is the sign that the options can be used.
    return o;
}

}  // namespace norvel
