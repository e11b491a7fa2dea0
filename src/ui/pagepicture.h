#pragma once

#include "familytree.h"

#include <QObject>
#include <QPointer>

namespace norvel {

class PictureLoader;
class PicturePanel;
struct DecodedPicture;

// The picture box of a view page: shows the first entry of a person's picture list, decoded off
// the window's thread. It keeps no picture number and touches nothing of the card, whose
// counter and buttons keep their own picture.
class PagePicture : public QObject {
    Q_OBJECT
public:
    explicit PagePicture(PicturePanel *panel, QObject *parent = nullptr);

    // Shows entry 1 of person n (none: an empty box); hint goes on the picture.
    void show(const FamilyTree &tree, int32_t n, const QString &hint);
    PicturePanel *panel() const { return panel_; }
    // The caption behind an empty box ("R E S İ M"); a shown picture hides it.
    void setCaption(const QString &c);
    // The stored path of the entry shown (or being decoded), empty when none.
    QString entry() const { return entry_; }
    bool decoding() const { return ticket_ != 0; }
    void waitForDone();

private:
    void decoded(quint64 ticket, const DecodedPicture &picture);
    QPointer<PicturePanel> panel_;
    PictureLoader *loader_;
    quint64 ticket_ = 0;
    QString entry_;
    QString path_;  // the file entry_ names, found from the tree's picture folder
    QString caption_;
};

}  // namespace norvel
