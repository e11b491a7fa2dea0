#pragma once

#include "cardcontent.h"
#include "langtext.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QStackedWidget;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace norvel {

class ButtonKeys;
class CardEditor;
class CardPictures;
class DetailsView;
class PersonLabel;
class PicturePanel;
class RelativeList;
class TopBar;
class WindowContext;

// The Main page: one person with own data, parents, spouses, children, siblings, notes and
// picture. The card follows the document and the language itself: it shows the current person
// as BuildCard computes it, moves to a relative on a double click, and owns the editing cycle
// (CardEditor, with its CardCommands) and the picture box (CardPictures). The card's own
// layout is personcardlayout.cpp; what it does is personcardrole.cpp.
class PersonCard : public QWidget {
    Q_OBJECT
public:
    explicit PersonCard(QWidget *parent = nullptr);
    ~PersonCard() override;

    // Takes up the card's role in the window: follows ctx's document and language and drives
    // the top bar's edit commands.
    void attach(WindowContext &ctx, TopBar &bar);
    CardEditor *editor() const { return editor_; }
    CardPictures *pictures() const { return pictures_; }
    // Shows person n, the current person's parent links repaired first when out of range.
    void showPerson(int32_t n);
    // Empties the card for the first person of an empty file; the editing cycle takes over.
    void prepareFirstPerson();
    // The keys of the card's buttons.
    void assignKeys(ButtonKeys &keys);

    // Fills every control from content (the lists fit their rows to their width).
    void showContent(const CardContent &content);
    // Empties the card for a new person (the first person of an empty file).
    void clearForNewPerson(const LangTextList &texts);
    // The spouse and child rows of a new person being typed (they stay when the lists refit).
    void showNewPersonRows(const QList<CardRow> &spouses, const QList<CardRow> &children);
    void relabel(const LangTextList &texts);
    // Read-only files: the change buttons disabled, the picture add/remove hidden, the fields
    // read-only.
    void applyAccess(bool writable);
    // The glyph of the sex button: 0 undetermined, 1 male, 2 female, 3/4 grey male/female.
    void setSexGlyph(int index);
    int sexState() const { return sexState_; }
    int sexGlyph() const { return glyph_; }
    void setSexState(int state);
    // List row height (scaled with the window).
    void setRowHeight(int h);
    // Which children carry a bullet: those whose family of origin has the selected spouse.
    void setBulletRule(std::function<bool(int32_t child, int32_t spouse)> rule);
    // Fits the rows again to the lists' widths.
    void refit();
    // Keeps the field labels as wide as their texts in the current font, and the notes at a
    // readable width.
    void fitLabels();
    // The details section in the notes' place (on) or the notes (off), as SB_Details shows.
    void showDetails(bool on);
    bool detailsShown() const;

    // The characters of a line the notes keep room for.
    static constexpr int kNotesColumns = 24;

    // Controls, public so the window (and tests) reach them by name and member alike.
    QLabel *Lb_Info, *Lb_Age, *Lb_RecNoMain, *Lb_RecAdet;
    QLabel *Lb_Ad, *Lb_Soyad, *Lb_DogYer, *Lb_DogTarih, *Lb_OlTarih;
    QLineEdit *Edit_Ad, *Edit_Soyad, *Edit_DogYer, *Edit_DogTarih, *Edit_OlTarih;
    QPlainTextEdit *Memo_Notlar;
    // The notes and, in their place while SB_Details is down, the details section.
    QStackedWidget *Stack_Notes;
    DetailsView *Browser_Details;
    QToolButton *SB_Sex, *SB_BigNote, *SB_Details;
    // The possible duplicates of the current person (the duplicates page, filtered to them).
    QToolButton *SB_PersonDuplicates;
    QLabel *Lb_AnneX, *Lb_BabaX, *Lb_Esi, *Lb_Cocuklari, *Lb_Kardesleri;
    PersonLabel *Lb_Anne, *Lb_Baba;
    RelativeList *ListBox_Esi, *ListBox_Cocuklari, *ListBox_Kardesleri;
    QToolButton *SB_AnneEkle, *SB_AnneSil, *SB_BabaEkle, *SB_BabaSil;
    QToolButton *SB_EsiEkle, *SB_EsiSil, *SB_Marr, *SB_CocuklariEkle;
    QToolButton *SB_Esi_Up, *SB_Esi_Down, *SB_Cocuklari_Up, *SB_Cocuklari_Down;
    QComboBox *ComboBox_Parent;
    PicturePanel *Panel_Resim;
    QToolButton *SB_ResimPrior, *SB_ResimNo, *SB_ResimNext, *SB_ResimEkle, *SB_ResimSil,
        *SB_ResimList;

    // True while the card fills its fields itself; their change notification is then detached.
    bool filling() const { return filling_; }

signals:
    void infoClicked();  // the title line: the structure check
    void cardPageWanted();
    void aboutPageWanted();
    // The user changed one of the five edit fields or the notes (never the card's own
    // filling): the editing cycle opens an edit from here.
    void fieldEdited(QWidget *field);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // What follows the document and the language (personcardrole.cpp).
    void followDocument();
    void followCurrent();
    void relabelAll();
    void goToRelative(int32_t person);
    void goToListed(RelativeList *list);
    void spouseRowClicked();
    void childRowClicked();
    // The controls and their places (personcardlayout.cpp).
    void createOwnData();
    void createRelatives();
    void createPictureBox();
    void layOut();
    void setTabOrderOfCard();
    void fillList(RelativeList *list, const QList<CardRow> &rows);
    int sexState_ = 0;
    int glyph_ = 0;
    bool filling_ = false;
    QList<CardRow> spouseRows_, childRows_, siblingRows_;
    bool writable_ = true;
    std::function<bool(int32_t, int32_t)> bulletRule_;
    WindowContext *ctx_ = nullptr;
    TopBar *bar_ = nullptr;
    CardEditor *editor_ = nullptr;
    CardPictures *pictures_ = nullptr;
};

}  // namespace norvel
