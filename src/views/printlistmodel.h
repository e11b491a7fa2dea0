#pragma once

#include "printlist.h"

#include <QAbstractTableModel>

#include <memory>

namespace norvel {

// The print list as a flat item model with a check box in column 0. A tick through setData is
// the user's and runs the user rule (PrintList::userSetChecked) and userTicked; the program's
// own changes (scopes, hiding, showing) come through the methods below and only announce the
// changed data, so they never reach the user's handler.
class PrintListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PrintListModel(QObject *parent = nullptr);

    // Every person of tree in record order, nothing marked.
    void reset(const FamilyTree &tree);
    void setCurrentPerson(int32_t recNoMain);
    void setTitles(const QStringList &titles);

    const PrintList *list() const { return list_.get(); }
    void applyScope(PrintScope scope, const PrintScopeContext &context);
    void setShowMode(PrintShowMode mode);
    void setCollator(const QCollator &collator) { collator_ = collator; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The user ticked or unticked the row of person.
    void userTicked(int32_t person, bool checked);
    // The checked count, the visible count, the scope or the show mode may have changed.
    void marksChanged();

private:
    void announceChecks();

    std::unique_ptr<PrintList> list_;
    int32_t current_ = 0;
    QStringList titles_;
    QCollator collator_;
};

}  // namespace norvel
