#pragma once

#include "familytree.h"
#include "langtext.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <vector>

namespace norvel {

// The top-level records the file holds beside persons and families (sources, notes,
// repositories, media), found by their reference. Built once from the kept lines of a loaded
// tree and valid while they stay as they are (until the next load); it holds views of them,
// no copy.
class KeptRecordIndex {
public:
    explicit KeptRecordIndex(const KeptLines &kept);
    // The lines of the record "0 @ref@ ...", its first line among them; empty when none.
    struct Lines {
        const KeptLine *begin = nullptr, *end = nullptr;
        bool empty() const { return begin == end; }
    };
    Lines record(QByteArrayView ref) const;
    size_t size() const { return starts_.size(); }

private:
    std::vector<KeptLine> lines_;
    QHash<QByteArray, std::pair<uint32_t, uint32_t>> starts_;  // reference: lines [first, end)
};

// A line the details show by its tag and value (an unknown tag, a sub-line of no known role).
struct DetailLine {
    QString tag, value;
    int depth = 0;  // levels below the line it belongs to
    friend bool operator==(const DetailLine &, const DetailLine &) = default;
};

// A source cited: the source record's texts (or an inline source's text) and the citation's.
struct DetailCitation {
    QString reference;  // "@S1@", empty for an inline source
    QString title, author, publication, repository;
    QString page, quality, data;
    QStringList notes;
    QList<DetailLine> other;  // further lines of the citation and the source record
};

// An event or attribute, with what it holds.
struct DetailEvent {
    QString tag;    // BAPM, EVEN, _MILT, ...
    QString name;   // as a language text; the tag for an unknown one
    QString value;  // the line's own value (an occupation, a title)
    QString type, date, place, age, cause, address;
    QStringList notes;
    QList<DetailCitation> sources;
    QList<DetailLine> other;
    int sortKey = 0;  // yyyymmdd of the date, 0 for an undated event
};

struct DetailName {
    QString name, type;
    QStringList notes;
    QList<DetailCitation> sources;
    QList<DetailLine> other;
};

struct FamilyDetails {
    int32_t family = 0;
    QString spouse;  // the spouse's name line, empty when the family has none
    QList<DetailEvent> events;
    QList<DetailCitation> sources;
    QStringList notes;
    QList<DetailLine> other;
};

// Everything the file holds of a person that the card does not show.
struct PersonDetails {
    int32_t person = 0;
    QList<DetailEvent> events;  // in date order, undated last
    QList<DetailCitation> sources;
    QStringList notes;          // inline and linked, whole
    QList<DetailName> names;    // names beyond the one the card shows, and that one's own lines
    QStringList aliases;
    QList<DetailLine> identifiers;  // REFN, RIN, _UID, EXID, AFN, UID
    QString changed;                // the change date (and time) as written
    QList<DetailLine> other;        // unknown tags and lines of no known role
    QList<FamilyDetails> families;
    bool empty() const;
};

// Reads the person's kept lines (and those of their own families), without changing the tree.
PersonDetails BuildPersonDetails(const FamilyTree &tree, const KeptRecordIndex &records, int32_t n,
                                 const LangTextList &texts);

// The name of an event or attribute tag in the active language, the tag itself when unknown.
QString DetailEventName(const LangTextList &texts, QByteArrayView tag);

// The details as plain text, one item a line, sub-items indented.
QString PersonDetailsText(const PersonDetails &d, const LangTextList &texts);
// The same lines as rich text for a text view: each line a paragraph indented by its depth,
// and each source record cited a link "source:@S1@" (its reference percent-encoded).
QString PersonDetailsHtml(const PersonDetails &d, const LangTextList &texts);
// The reference a link of PersonDetailsHtml names, empty for another link.
QString DetailsLinkSource(const QString &link);

// The whole record of a source: its title, author, publication, repository and notes, and
// every other line with its sub-lines; the repository record's own lines (an address) too.
struct SourceRecordDetails {
    bool found = false;
    DetailCitation source;           // reference, title, author, publication, repository, notes, other
    QList<DetailLine> repositoryLines;  // the lines of a linked repository record after its name
};
SourceRecordDetails BuildSourceRecord(const FamilyTree &tree, const KeptRecordIndex &records,
                                      QByteArrayView reference, const LangTextList &texts);
// The record as plain text, one line each, sub-lines indented.
QString SourceRecordText(const SourceRecordDetails &s, const LangTextList &texts);
// The title of the source window: "Source: title" (the reference when it has none).
QString SourceRecordTitle(const SourceRecordDetails &s, const LangTextList &texts);
// The title of the details: "Details" in the active language.
QString DetailsTitle(const LangTextList &texts);

}  // namespace norvel
