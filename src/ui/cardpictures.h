#pragma once

#include "linkedmedia.h"

#include <QHash>
#include <QSet>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace norvel {

class ImageListDialog;
class PersonCard;
class PictureLoader;
class PicturePanel;
class WindowContext;
struct DecodedPicture;

// The card's pictures: the picture box with its counter and buttons (add, remove, the previous
// and the next one, the list of a person's pictures, the large view), and the decoding of each
// picture off the window's thread. Each picture shown gets a ticket; a picture that comes back
// for a ticket its panel no longer waits for is dropped.
class CardPictures : public QObject {
    Q_OBJECT
public:
    CardPictures(WindowContext &ctx, PersonCard &card);

    // Shows the person's current picture in the card's box, with its counter and buttons.
    void show(int32_t person);
    // The current person's picture again in the card's box (another picture of the same person).
    void showCurrent();
    int current() const { return current_; }
    // The current person's picture at place index (from 0) in the card's box.
    void showPicture(int index);
    QString info() const { return info_; }
    // True while the panel waits for its picture. Out of line: the waiting panels are looked up
    // where the panel's type is complete, the same everywhere.
    bool beingDecoded(PicturePanel *panel) const;
    PictureLoader *loader() const { return loader_; }
    ImageListDialog *listDialog() const { return list_; }
    // The folders the user chose pictures from (the collection's move names the files of others).
    const QStringList &chosenFolders() const { return folders_; }

    void add();
    // Adds a picture file to the current person, as the add button does with the file chosen.
    void addFile(const QString &file);
    void remove();
    void prior();
    void next();
    void showList();
    void imageClicked();

private:
    void decoded(quint64 ticket, const DecodedPicture &picture);
    bool commandsAllowed() const;

    struct Pending {
        quint64 ticket = 0;
        QString stored, path;
        QPointer<PicturePanel> panel;  // a page's panel may go before its picture comes
    };
    WindowContext &ctx_;
    PersonCard &card_;
    PictureLoader *loader_;
    ImageListDialog *list_;
    int current_ = 0;
    QList<CardPicture> shown_;  // the pictures of the person shown, their own and linked ones
    QString info_;
    QString lastFile_;
    QStringList folders_;
    QHash<PicturePanel *, Pending> pending_;
    quint64 infoTicket_ = 0;  // the decoding whose size the picture information tells
    // The person the card shows and the picture files of theirs that could not be decoded
    // while they are shown: each is reported once, not again after every change of the tree.
    int32_t shownPerson_ = 0;
    QSet<QString> reported_;
};

}  // namespace norvel
