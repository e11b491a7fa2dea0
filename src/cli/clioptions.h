#pragma once

#include "encodingchoice.h"
#include "language.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace norvel {

// The command line of norvel-cli: a command, one input file and the common options.
struct CliOptions {
    QString command;
    QString file;
    QString output;                        // -o
    std::optional<EncodingChoice> encoding;  // --encoding
    std::optional<Language> lang;          // --lang
    std::optional<int> ansiCodePage;       // --ansi-codepage
    bool substitute = false;               // --substitute: '?' for what the encoding cannot hold
    QString error;                         // set when the command line is not usable
};

CliOptions parseCliOptions(const QStringList &args);
QString cliUsage();

}  // namespace norvel
