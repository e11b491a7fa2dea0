#pragma once

#include "langtext.h"
#include "recoverykeeper.h"

#include <QLocale>
#include <QObject>

namespace norvel {

class DataFileController;
class Messenger;
class TreeDocument;

// The window's side of the recovery journal: keeps the open file's journal, and once a file
// is open offers the unsaved changes a killed window left for it: recover them (replayed on the
// file as read, unsaved, undoable step by step; into a copy when the file changed on disk
// since), show the file as saved (the journal stays for the next open), or discard them.
class RecoveryOffer : public QObject {
    Q_OBJECT
public:
    RecoveryOffer(DataFileController &files, TreeDocument &doc, Messenger &messenger, const LangTextList &texts,
                  QObject *parent);

    RecoveryKeeper &keeper() { return keeper_; }
    // Asks about every journal left for the open file; called after each open.
    void offer();

private:
    void offerOne(const QString &journal);

    DataFileController &files_;
    TreeDocument &doc_;
    Messenger &messenger_;
    const LangTextList &texts_;
    RecoveryKeeper keeper_;
};

// The locale of the language a text table speaks, for dates and times shown with its texts.
QLocale TextsLocale(const LangTextList &texts);

// A free name beside the data file for recovered changes: "<name>-recovered.ged", numbered
// when taken.
QString RecoveryCopyName(const QString &dataFile);

}  // namespace norvel
