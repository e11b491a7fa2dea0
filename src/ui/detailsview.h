#pragma once

#include "persondetails.h"

#include <QTextBrowser>

#include <optional>

namespace norvel {

// The card's details section: everything the file holds of the person that the card does not
// show, read from the kept lines, in a read-only view that wraps and scrolls. Each cited source
// record is a link: a click, or Tab to it and Enter, asks for its whole record.
class DetailsView : public QTextBrowser {
    Q_OBJECT
public:
    explicit DetailsView(QWidget *parent = nullptr);

    // Shows person n of the tree in the language of texts.
    void showPerson(const FamilyTree &tree, int32_t n, const LangTextList &texts);
    int32_t shownPerson() const { return shown_; }
    // The kept records of the tree, found by reference; built once and kept until the tree
    // changes (forgetRecords).
    const KeptRecordIndex &records(const FamilyTree &tree);
    void forgetRecords();

signals:
    void sourceRequested(const QString &reference);

private:
    std::optional<KeptRecordIndex> records_;
    const char *indexed_ = nullptr;  // the buffer of kept records the index was built from
    qsizetype indexedSize_ = 0;
    int32_t shown_ = 0;
};

}  // namespace norvel
