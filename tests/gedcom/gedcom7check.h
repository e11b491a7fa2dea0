#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// A check of GEDCOM 7 files built from the standard's own tables: which structure may stand under
// which, how often, and the type of its payload, and the line grammar (levels that step by one,
// cross-reference identifiers, no CONC, pointers that name a record of the right kind or @VOID@).
// Extension structures (tags that begin with _) and everything under them are not looked into.
class Gedcom7Grammar {
public:
    // Reads substructures.tsv, cardinalities.tsv, payloads.tsv, enumerations.tsv and
    // enumerationsets.tsv from folder; empty() when they are missing.
    static Gedcom7Grammar load(const QString &folder);
    bool empty() const { return under_.isEmpty(); }

    // What is wrong with the file, one line each ("line 12: ..."); empty when it is valid.
    QStringList check(const QByteArray &file) const;

private:
    QString structureUnder(const QString &superstructure, const QString &tag) const;
    QString payloadProblem(const QString &uri, const QString &payload, bool present) const;

    QHash<QString, QHash<QString, QString>> under_;     // superstructure ("" for records) -> tag -> structure
    QHash<QString, QHash<QString, QString>> cardinality_;  // superstructure -> structure -> {m:n}
    QHash<QString, QString> payload_;                   // structure -> payload type
    QHash<QString, QSet<QString>> enumTags_;            // structure -> the tags of its enumeration
};
