#include "recoveryoffer.h"

#include "language.h"

#include "datafilecontroller.h"
#include "messenger.h"
#include "treedocument.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace norvel {

QLocale TextsLocale(const LangTextList &texts)
{
    // A table names its language in its first row.
    switch (languageFromName(langText(texts, LangRow::TableName)).value_or(Language::English)) {
    case Language::Turkish: return QLocale(QLocale::Turkish, QLocale::Turkey);
    case Language::Russian: return QLocale(QLocale::Russian, QLocale::Russia);
    case Language::Ukrainian: return QLocale(QLocale::Ukrainian, QLocale::Ukraine);
    case Language::German: return QLocale(QLocale::German, QLocale::Germany);
    case Language::English: break;
    }
    return QLocale(QLocale::English, QLocale::UnitedKingdom);
}

RecoveryOffer::RecoveryOffer(DataFileController &files, TreeDocument &doc, Messenger &messenger,
                             const LangTextList &texts, QObject *parent)
    : QObject(parent), files_(files), doc_(doc), messenger_(messenger), texts_(texts), keeper_(doc, JournalFolder())
{
}

void RecoveryOffer::offer()
{
    if (!doc_.isOpen() || doc_.readOnly() || doc_.modified())
        return;
    // Newest first: one recovered, the older ones wait for the next open.
    QStringList left = keeper_.leftJournals();
    std::reverse(left.begin(), left.end());
    for (const QString &journal : left) {
        if (doc_.modified() || !doc_.isOpen())
            break;
        offerOne(journal);
    }
}

void RecoveryOffer::offerOne(const QString &journal)
{
    const QString file = QFileInfo(doc_.fileName()).absoluteFilePath();
    const JournalContents c = ReadJournal(journal);
    if (c.status == JournalReadStatus::Read && c.header.dataFile != file)
        return;  // another file's journal under the same short name: not this file's business
    if (c.status != JournalReadStatus::Read) {
        // Kept for whoever can read it, but never offered again.
        const QString aside = journal + QStringLiteral(".unreadable");
        QFile::remove(aside);
        QFile::rename(journal, aside);
        messenger_.MyMessageDialog(langText(texts_, LangRow::RecoveryUnreadable).arg(aside), MsgWarning, BtnsOk);
        return;
    }
    if (c.entries.empty()) {
        QFile::remove(journal);
        return;
    }
    const bool changed = !(c.header.stamp == JournalStampOf(file));
    const QString when = TextsLocale(texts_).toString(c.header.started, QLocale::ShortFormat);
    const QString question = langText(texts_, LangRow::RecoveryFound).arg(file, when).arg(c.entries.size()) +
                             QStringLiteral("\r\r") +
                             langText(texts_, changed ? LangRow::RecoveryFileChanged : LangRow::RecoveryChoices);
    const int answer = messenger_.MyMessageDialog(question, MsgConfirmation, BtnsYesNoCancel);
    if (answer == ResNo)
        return;
    if (answer == ResCancel) {
        // Escape lands here too: the changes go only when the user says so twice.
        if (messenger_.MyMessageDialog(langText(texts_, LangRow::RecoveryDiscardSure), MsgWarning,
                                       BtnsYesNo | BtnDefaultNo) == ResYes)
            QFile::remove(journal);
        return;
    }
    const ReplayOutcome out = doc_.recover(c.entries);
    if (out.applied == 0) {
        messenger_.MyMessageDialog(langText(texts_, LangRow::RecoveryRefused), MsgWarning, BtnsOk);
        return;
    }
    if (!out.complete)
        messenger_.MyMessageDialog(langText(texts_, LangRow::RecoveryPartial).arg(out.applied).arg(c.entries.size()),
                                   MsgWarning, BtnsOk);
    // This window's journal holds the recovered steps from now on.
    keeper_.adoptRecovered(journal, std::vector<JournalEntry>(c.entries.begin(), c.entries.begin() + out.applied));
    // The file holds another program's change: the recovered tree goes under a name of its own.
    if (changed)
        files_.SaveAs(RecoveryCopyName(file));
}

QString RecoveryCopyName(const QString &dataFile)
{
    const QFileInfo fi(dataFile);
    const QString stem = fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral("-recovered");
    const QString ext = fi.suffix().isEmpty() ? QStringLiteral("ged") : fi.suffix();
    QString name = stem + u'.' + ext;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QString::number(n) + u'.' + ext;
    return name;
}

}  // namespace norvel
