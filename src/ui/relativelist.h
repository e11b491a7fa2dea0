#pragma once

#include <QListWidget>

#include <functional>

namespace norvel {

// One of the card's relative lists: every row carries the number of the person it shows and
// is drawn in the person's sex colour, the row under the mouse is underlined, and the child
// list can mark rows with a bullet.
class RelativeList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int PersonRole = Qt::UserRole;
    static constexpr int SexRole = Qt::UserRole + 1;
    // The row's whole text; the row shows it fitted to the list's width.
    static constexpr int FullTextRole = Qt::UserRole + 2;

    explicit RelativeList(const QString &name, QWidget *parent = nullptr);

    // Adds a row showing text fitted to the list's present width (FitNameToWidth in the
    // list's font); the row is fitted again whenever the list's width or font changes.
    void addRow(int32_t person, QChar sex, const QString &text, const QString &hint);
    // The width a row's text is fitted into: the viewport less the text's indent.
    int textWidth() const;
    // Fits every row's whole text to the present width again.
    void refitRows();
    int32_t personAt(int row) const;
    int32_t selectedPerson() const;

    // The hover marker: the row under the mouse plus one, 0 when none.
    int hoverMarker() const { return hover_; }
    void setRowHeight(int h);
    int rowHeight() const { return rowHeight_; }
    // Text indent from the row's left edge (8 in the child list, 2 elsewhere).
    void setTextIndent(int px)
    {
        indent_ = px;
        refitRows();
    }
    int textIndent() const { return indent_; }
    // Bullets: rows for which this answers true carry a "•" at the left edge.
    void setBulletRule(std::function<bool(int32_t person)> rule) { bullet_ = std::move(rule); }
    bool hasBullet(int32_t person) const { return bullet_ && bullet_(person); }
    void setNavigationEnabled(bool on) { navigation_ = on; }
    // No row selected any more (Escape on a selected row); tells rowClicked.
    void dropSelection();

signals:
    // A double click that asks to go to a relative (the window decides what happens).
    void navigateRequested();
    // A click or a cleared selection; the move buttons follow it.
    void rowClicked();

protected:
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    // Enter goes to the current row's person, as a double click does.
    void keyPressEvent(QKeyEvent *e) override;
    // A focused list wears a frame of the highlight colour, its current row a focus frame.
    bool event(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void setHover(int marker);
    int hover_ = 0;
    int rowHeight_ = 14;
    int indent_ = 2;
    bool navigation_ = true;
    std::function<bool(int32_t)> bullet_;
};

}  // namespace norvel
