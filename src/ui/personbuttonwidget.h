#pragma once

#include "familytree.h"

#include <QToolButton>

namespace norvel {

// A flat button that shows one person: the name fitted and padded to the button's width, the
// person's hint, and the colour of the person's sex. A click asks the window to open the card
// of the person the hint names (the window checks the number against the list first).
class PersonButton : public QToolButton {
    Q_OBJECT
public:
    explicit PersonButton(const QString &name, QWidget *parent = nullptr);

    // Shows person n of tree; a number that names nobody leaves the button empty.
    void setPerson(const FamilyTree &tree, int32_t n);
    void clearPerson();
    int32_t person() const { return person_; }
    QString hint() const { return hint_; }

signals:
    // The button was clicked; hint is the one it shows.
    void jumpRequested(const QString &hint);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void refit();
    const FamilyTree *tree_ = nullptr;
    int32_t person_ = 0;
    QString hint_;
};

}  // namespace norvel
