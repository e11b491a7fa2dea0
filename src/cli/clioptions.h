#pragma once

#include "encodingchoice.h"
#include "findindex.h"
#include "gedcomversion.h"
#include "language.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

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
    std::optional<GedcomVersion> gedcom;   // --gedcom: the version convert writes
    // export
    QString table;                         // --table generations|list
    std::optional<int> person;             // --person
    int limit = 15;                        // --limit
    QString format;                        // --format html|txt|rtf|csv|utf16
    QString scope;                         // --scope all|family|surname|sex
    bool utf8 = false;                     // --utf8: CSV and TXT in UTF-8 with a byte-order mark
    std::optional<QChar> separator;        // --separator: CSV separator instead of the locale's
    // print-list
    std::optional<std::pair<int, int>> pages;  // --pages A-B
    bool landscape = false;                // --landscape
    // find
    FindQuery find;                        // --name, --given, --surname, --sounds-like, ...
    // duplicates
    int minScore = 50;                     // --min-score
    QString error;                         // set when the command line is not usable
};

CliOptions parseCliOptions(const QStringList &args);
QString cliUsage();

}  // namespace norvel
