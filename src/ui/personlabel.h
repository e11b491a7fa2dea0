#pragma once

#include <QLabel>

namespace norvel {

// A label that shows one person (the card's mother and father) or a link: it carries a person
// number, lights up under the mouse and reports double clicks.
class PersonLabel : public QLabel {
    Q_OBJECT
public:
    explicit PersonLabel(const QString &name, QWidget *parent = nullptr);

    int32_t personNumber() const { return person_; }
    // Shows a person: caption, hint and the colour of the person's sex (left as is otherwise).
    void setPerson(int32_t n, const QString &caption, const QString &hint, QChar sex);
    void clearPerson();
    void setBaseColor(const QColor &c);
    // A fitted label shows its person's caption shortened (FitNameToWidth) to the part of it
    // that is inside its parent, and fits it again when its size or font changes.
    void setFitsCaption(bool on)
    {
        fits_ = on;
        refit();
    }
    // The caption of the person shown, whole.
    QString caption() const { return caption_; }
    void refit();
    bool isHovered() const { return hovered_; }
    // A stop of the Tab order while it shows a person, with a visible focus; Enter then does
    // what a double click does.
    void setKeyboardReachable(bool on);

signals:
    void clicked();
    void doubleClicked();

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void followReach();
    bool reachable_ = false;
    void setLook(const QColor &background, bool underline);
    int32_t person_ = 0;
    bool hovered_ = false;
    bool fits_ = false;
    QString caption_;
    QColor base_;
};

}  // namespace norvel
