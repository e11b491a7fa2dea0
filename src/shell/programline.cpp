/*
 * Turns the command line into an action, a text to print and the positional arguments, without
 * printing or exiting itself, so the caller decides what to do with them. A parse error comes
 * before help, help before version, and the count of positional arguments is checked last.
 */
#include "programline.h"

#include <QCommandLineParser>

namespace norvel {

ProgramLine ParseProgramLine(const QStringList &arguments, const QString &version)
{
    ProgramLine r;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Norvel, an editor for family trees in GEDCOM files."));
    // With this mode -style is read as the long option "style"; by default Qt would take it as the
    // short options s, t, y, l and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and exit."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Print the version and exit."));
    parser.addOption(help);
    parser.addOption(versionOption);
    // The brackets of the two syntax texts belong together: the usage line reads "[file
    // [person]]", as a person can only follow a file.
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("The data file to open (.ged, .gedcom, or a .gdz archive)."), QStringLiteral("[file"));
    parser.addPositionalArgument(QStringLiteral("person"),
                                 QStringLiteral("The number of the person to show first."),
                                 QStringLiteral("[person]]"));
    // Qt's own options (the window system's, -style …) are taken and left to Qt.
    for (const char *withValue : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                  "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "display", "style",
                                  "stylesheet", "session", "qmljsdebugger", "widgetcount"}) {
        // The value has to be declared, or its word would pass for the data file. In "norvel
        // -platform offscreen a.ged" only a.ged remains positional.
        QCommandLineOption o(QLatin1String(withValue), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const char *flag : {"reverse", "nograb", "dograb", "sync"}) {
        QCommandLineOption o{QString::fromLatin1(flag)};
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    const QString name = QStringLiteral("norvel");
    QStringList args = arguments;
    // The parser takes the first argument as the program's name, and args.first() below needs one
    // too.
    if (args.isEmpty())
        args << name;
    // parse() only reports an error, whereas process() would print it and end the program.
    if (!parser.parse(args)) {
        r.action = ProgramLine::Action::Error;
        r.text = parser.errorText() + u'\n' + QStringLiteral("Try 'norvel --help'.\n");
        return r;
    }
    if (parser.isSet(help)) {
        r.action = ProgramLine::Action::Help;
        // The help names the program as the user calls it, not by the path it was started from.
        r.text = parser.helpText();
        r.text.replace(QStringLiteral("<executable_name>"), name).replace(args.first(), name);
        return r;
    }
    if (parser.isSet(versionOption)) {
        r.action = ProgramLine::Action::Version;
        r.text = name + u' ' + version + u'\n';
        return r;
    }
    r.positional = parser.positionalArguments();
    // Only the count is checked here, not whether the second argument is a number.
    if (r.positional.size() > 2) {
        r.action = ProgramLine::Action::Error;
        r.text = QStringLiteral("Only a data file and a person number may be given.\nTry 'norvel --help'.\n");
    }
    return r;
}

}  // namespace norvel
