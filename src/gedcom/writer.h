#pragma once

#include "encodings.h"
#include "familytree.h"

#include <QDate>
#include <QIODevice>

namespace norvel {

struct SaveContext {
    int ansiCodePage = kDefaultAnsiCodePage;
    QDate today = QDate::currentDate();  // the header's DATE line
};

// The whole file as text, lines ending in CR LF.
QString GedcomText(const FamilyTree &tree, const SaveContext &ctx);
// Writes the tree to out in tree.Encoding; false when writing failed. Large trees are written
// in pieces from a helper thread while the next piece is formatted, so out must not be used
// elsewhere until the call returns.
bool SaveGedcom(const FamilyTree &tree, QIODevice &out, const SaveContext &ctx);
// Writes the tree to path. The new content goes completely into a temporary file in the same
// folder first; only then does the old file become backupPath (when not empty, replacing an
// older backup) and the temporary file take the name. On any failure the data file and the
// backup stay as they were, the result is false and errorText tells why.
bool SaveGedcomFile(const FamilyTree &tree, const QString &path, const SaveContext &ctx,
                    const QString &backupPath = QString(), QString *errorText = nullptr);

}  // namespace norvel
