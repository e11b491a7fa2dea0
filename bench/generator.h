#pragma once

#include "encodingchoice.h"

#include <QString>

#include <cstdint>

namespace norvel::bench {

struct GeneratorOptions {
    int persons = 10000;
    uint64_t seed = 1;
    EncodingChoice encoding = EncodingChoice::UTF8;
    int ansiCodePage = kDefaultAnsiCodePage;
    // Also write what other programs keep beside the shown data: baptisms, residences,
    // occupations, source citations under events, change stamps, programs' own tags, and
    // source and repository records; about half of the file's lines.
    bool rich = false;
};

struct GeneratedFile {
    qint64 bytes = 0;
    int persons = 0;
    int families = 0;
    int notes = 0;
    int generations = 0;
};

// Writes a synthetic data file of options.persons persons as another genealogy program would:
// families over many generations, spouses marrying in, some second marriages and divorces,
// dates in every form the reader accepts (full, partial, approximate), notes in note records
// with CONC and CONT lines, names and places with Turkish, Cyrillic and German letters, CR LF
// line ends, UTF-8 with a byte-order mark unless another encoding is asked for. The same
// options always give the same file. False with errorText on a write failure.
bool generateGedcom(const GeneratorOptions &options, const QString &path, GeneratedFile *info,
                    QString *errorText = nullptr);

}  // namespace norvel::bench
