#include "clioptions.h"

#include "encodings.h"

namespace norvel {

QString cliUsage()
{
    return QStringLiteral(
        "Usage:\n"
        "  norvel-cli info FILE [--lang L] [--ansi-codepage N]\n"
        "  norvel-cli convert FILE -o OUT [--encoding NAME] [--substitute] [--lang L]\n"
        "                     [--ansi-codepage N]\n"
        "  norvel-cli check FILE [--lang L] [--ansi-codepage N]\n"
        "  norvel-cli repair FILE -o OUT [--lang L] [--ansi-codepage N]\n"
        "\n"
        "OUT is a new or regular file, or - for standard output; no backup copy is made.\n"
        "L is one of Turkish, English, Russian, Ukrainian, German.\n"
        "NAME is one of UTF8, UTF7, Unicode, ANSI, BigEndianUnicode, ASCII.\n"
        "N is a Windows code page number such as 1254, 1251 or 1252.\n"
        "convert refuses to write ANSI or ASCII when the data holds characters that encoding\n"
        "cannot hold, unless --substitute is given (then each is written as '?').\n");
}

CliOptions parseCliOptions(const QStringList &args)
{
    CliOptions o;
    const QStringList commands = {"info", "convert", "check", "repair"};
    if (args.isEmpty() || !commands.contains(args.first())) {
        o.error = args.isEmpty() ? QStringLiteral("No command given.")
                                 : QStringLiteral("Unknown command: %1").arg(args.first());
        return o;
    }
    o.command = args.first();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args.at(++i);
        };
        if (a == "-o" || a == "--encoding" || a == "--lang" || a == "--ansi-codepage") {
            const auto v = value();
            if (!v) {
                o.error = QStringLiteral("Option %1 needs a value.").arg(a);
                return o;
            }
            if (a == "-o") {
                o.output = *v;
            } else if (a == "--encoding") {
                o.encoding = encodingFromName(*v);
                if (!o.encoding) {
                    o.error = QStringLiteral("Unknown encoding: %1").arg(*v);
                    return o;
                }
            } else if (a == "--lang") {
                o.lang = languageFromName(*v);
                if (!o.lang) {
                    o.error = QStringLiteral("Unknown language: %1").arg(*v);
                    return o;
                }
            } else {
                bool ok = false;
                const int cp = v->toInt(&ok);
                if (!ok || !isKnownCodePage(cp)) {
                    o.error = QStringLiteral("Not a code page number: %1").arg(*v);
                    return o;
                }
                o.ansiCodePage = cp;
            }
        } else if (a == "--substitute") {
            o.substitute = true;
        } else if (a.startsWith(u'-') && a.size() > 1) {
            o.error = QStringLiteral("Unknown option: %1").arg(a);
            return o;
        } else if (o.file.isEmpty()) {
            o.file = a;
        } else {
            o.error = QStringLiteral("Only one input file may be given.");
            return o;
        }
    }
    if (o.file.isEmpty())
        o.error = QStringLiteral("No input file given.");
    else if ((o.command == "convert" || o.command == "repair") && o.output.isEmpty())
        o.error = QStringLiteral("The %1 command needs -o OUT.").arg(o.command);
    else if (o.encoding && o.command != "convert")
        o.error = QStringLiteral("--encoding is only for convert.");
    else if (o.substitute && o.command != "convert")
        o.error = QStringLiteral("--substitute is only for convert.");
    return o;
}

}  // namespace norvel
