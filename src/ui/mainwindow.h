#pragma once

#include "dates.h"
#include "datafile.h"
#include "familytree.h"
#include "langtext.h"
#include "treedocument.h"

#include <QMainWindow>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QTranslator>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QStackedWidget;
class QToolButton;

namespace norvel {

class AboutPage;
class DataFileController;
class ExportDialog;
class FindPage;
class OptionsController;
class PrintPage;
class ReportPanel;
class SaveAsCommand;
class WindowContext;
class PrintDialogs;
class WindowPrinter;
class UndoActions;
class TableSaver;
class FileDialogs;
class LayoutScaler;
class TopBar;
class ImageListDialog;
class Messenger;
class PersonCard;
class PictureLoader;
class TabSheet_Images;
class TOptions_Form;
class PicturePanel;
struct DecodedPicture;
class TabSheet_Tree;
class TabSheet_TView;
class WindowKeys;

// What the window is started with; tests put fakes in.
struct MainOptions {
    Messenger *messenger = nullptr;  // none: message boxes
    FileDialogs *dialogs = nullptr;  // none: the platform's file dialogs
    ExportDialog *exportDialog = nullptr;  // none: the platform's save dialog of the tables
    PrintDialogs *printDialogs = nullptr;  // none: the platform's print and preview dialogs
    QStringList arguments;           // the command line without the program's name
    Clock clock = systemClock();
    QLocale::Language systemLanguage = QLocale::system().language();
};

// TForm_Main: the main window, the stack of its pages and the top bar above them. It owns the
// document of the open tree and the window context its parts share, builds the parts; it
// switches the pages, keeps the title, and the window's geometry and closing. The card is the
// PersonCard's (with the editing cycle and the pictures), the report panel the ReportPanel's,
// the data file commands the DataFileController's, when a command can be used the TopBar's,
// the scaling the LayoutScaler's and the keys WindowKeys' and each page's.
class TForm_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm_Main(MainOptions options = {}, QWidget *parent = nullptr);
    ~TForm_Main() override;

    // --- state ---
    // The open tree; every change goes through the document, which the window follows.
    TreeDocument &document() { return doc_; }
    const FamilyTree &tree() const { return doc_.tree(); }
    const LangTextList &texts() const { return texts_; }
    WindowContext &context() const { return *ctx_; }
    const RecentFiles &recentFiles() const;
    Messenger &messenger() { return *messenger_; }
    bool backupOption() const;
    void setBackupOption(bool on);
    DataFileController &files() const { return *files_; }
    bool editOpen() const { return doc_.editOpen(); }

    // --- the start-up, activation and close of the window ---
    void FormActivate();
    void RescaleLayout();
    // The screen font of the window and of every control; sizes and styles stay.
    void ApplyScreenFont(const QString &family);
    QSize referenceSize() const;

    // --- data file handling: files() ---
    // Shows a tree that is already in memory as the open file (a tree built or repaired
    // elsewhere): access, title and card follow it.
    void adoptTree(FamilyTree tree);

    // --- the card's pictures ---
    // The gallery page's rebuild flag: set whenever the tree changes or a file is read; the
    // gallery clears it when it builds.
    bool galleryNeedsRebuild() const;
    void clearGalleryFlag();
    int currentPicture() const;
    QString pictureInfo() const;
    // Pictures are decoded off the window's thread; true while the panel waits for one.
    bool pictureBeingDecoded(PicturePanel *panel) const;
    PictureLoader *pictureLoader() const;

    // --- pages ---
    void showMainPage();
    void showAboutPage();
    // The card emptied for the first person of an empty file; the editing cycle takes over.
    void prepareFirstPerson();
    ReportPanel &reportPanel() const { return *report_; }

    PersonCard *card() const { return card_; }
    TabSheet_TView *tviewPage() const { return tviewPage_; }
    TabSheet_Tree *treePage() const { return treePage_; }
    // The generation table and the pedigree page of the current person.
    void SB_TViewClick();
    void SB_TreeClick();
    AboutPage *about() const { return about_; }
    ImageListDialog *imageList() const;
    WindowKeys *keys() const { return keys_; }
    TabSheet_Images *images() const { return images_; }
    TOptions_Form *optionsForm() const;
    PrintPage *printPage() const { return print_; }
    FindPage *findPage() const { return find_; }
    // Saves a page's visible table (the save buttons of the print list and the generation table).
    TableSaver &tableSaver() const { return *tableSaver_; }

    QStackedWidget *PageControl_Main;
    QWidget *TabSheet_About, *TabSheet_Main, *TabSheet_Print;
    QToolButton *SB_Duzelt, *SB_Tamam, *SB_Iptal, *SB_Sil, *SB_Liste, *SB_Yaz, *SB_Save,
        *SB_Options, *SB_Tree, *SB_TView, *SB_About, *SB_Exit;
    // The top bar's commands; the buttons above show them and follow their enabled state.
    QAction *Action_Duzelt, *Action_Tamam, *Action_Iptal, *Action_Sil, *Action_Liste, *Action_Yaz,
        *Action_Save, *Action_Options, *Action_Tree, *Action_TView, *Action_About, *Action_Exit;
    TopBar *topBar() const { return topBar_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // The language chooser: the texts of the chosen language, everything shown again in it.
    void ComboBox_LangChange();

    void buildPages();
    // The gallery, the picture report, the collection and the options dialog.
    void wirePicturePages();
    void SB_ResimListClick();
    void wireAboutPage();
    void wireFiles();
    void wireCard();
    void wireViewPages();
    // The find page: its command, the cards it opens and the way back to it.
    void wireFindPage();
    void openCardOf(int32_t person);
    // A person button or a page's picture: the card of the person its hint names.
    void SB_T_NewClick(const QString &hint);
    void followDocument();
    void relabel();
    // The title of the open file (the program's title when none is open), its path shortened
    // in the middle when the title bar is too narrow for it.
    void updateTitle();
    // What follows the document: the title (fileChanged) and its unsaved-changes mark.
    void followFile();
    void followSaveState();

    MainOptions options_;
    std::unique_ptr<Messenger> ownMessenger_;
    std::unique_ptr<FileDialogs> ownDialogs_;
    Messenger *messenger_;
    FileDialogs *dialogs_;

    TreeDocument doc_;
    LangTextList texts_;  // kept for the context, which alone changes them
    std::unique_ptr<WindowContext> ctx_;
    QString loadedLanguage_;  // the chooser text the texts were loaded for
    QTranslator qtTexts_;     // Qt's own texts (file dialog, field menus) in that language
    bool firstActivation_ = true;
    QRect normalPlace_;  // the window's geometry before it was last maximised
    bool restoring_ = false;  // coming back from maximised, the size not yet given back

    TopBar *topBar_;
    UndoActions *undo_ = nullptr;
    SaveAsCommand *saveAs_ = nullptr;
    std::unique_ptr<LayoutScaler> scaler_;
    DataFileController *files_;
    PersonCard *card_;
    TabSheet_TView *tviewPage_;
    TabSheet_Tree *treePage_;
    AboutPage *about_;
    ReportPanel *report_ = nullptr;
    WindowKeys *keys_;
    TabSheet_Images *images_ = nullptr;
    OptionsController *optionsCtl_ = nullptr;
    std::unique_ptr<ExportDialog> ownExportDialog_;
    std::unique_ptr<TableSaver> tableSaver_;
    std::unique_ptr<PrintDialogs> ownPrintDialogs_;
    std::unique_ptr<WindowPrinter> printer_;
    PrintPage *print_;
    FindPage *find_;
};

}  // namespace norvel
