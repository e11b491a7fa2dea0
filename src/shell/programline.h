#pragma once

#include <QString>
#include <QStringList>

namespace norvel {

// The program's id on the desktop: its desktop entry is "<id>.desktop" and its windows carry
// the id, so the desktop matches a window to its menu entry.
inline constexpr const char *kAppId = "org.example.Norvel";

// The window program's command line, read before any window exists: --help and --version
// print and end the program; otherwise an optional data file and person number follow.
struct ProgramLine {
    enum class Action { Run,
                        Help,
                        Version,
                        Error };
    Action action = Action::Run;
    QString text;            // what to print for Help, Version and Error
    QStringList positional;  // the data file and the person number, as given
};
// arguments with the program's name first, as main() receives them.
ProgramLine ParseProgramLine(const QStringList &arguments, const QString &version);

}  // namespace norvel
