#include "mainwindow.h"

#include "desktopfit.h"
#include "windowprinter.h"
#include "mainwindow_p.h"

#include "aboutpage.h"
#include "buttonkeys.h"
#include "datafilecontroller.h"
#include "duplicatescommand.h"
#include "filedialogs.h"
#include "findpage.h"
#include "gallerypage.h"
#include "langtexts.h"
#include "layoutscaler.h"
#include "messageboxmessenger.h"
#include "personcard.h"
#include "printpage.h"
#include "reportpanel.h"
#include "startup.h"
#include "saveas.h"
#include "tablesaver.h"
#include "topbar.h"
#include "pedigreepage.h"
#include "generationtablepage.h"
#include "undoactions.h"
#include "windowcontext.h"
#include "windowkeys.h"
#include "cardpictures.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace norvel {

using detail::TitleBarFont;

TForm_Main::TForm_Main(MainOptions options, QWidget *parent)
    : QMainWindow(parent), options_(std::move(options)), scaler_(std::make_unique<LayoutScaler>(*this))
{
    setObjectName(QStringLiteral("TForm_Main"));
    // The title in the interface language comes with the language (relabel).
    setWindowTitle(QStringLiteral("NORVEL"));
    setWindowIcon(QIcon(AppPicture(64)));
    if (options_.messenger) {
        messenger_ = options_.messenger;
    } else {
        ownMessenger_ = std::make_unique<MessageBoxMessenger>(texts_, this);
        messenger_ = ownMessenger_.get();
    }
    if (options_.dialogs) {
        dialogs_ = options_.dialogs;
    } else {
        ownDialogs_ = std::make_unique<QtFileDialogs>();
        dialogs_ = ownDialogs_.get();
    }
    ctx_ = std::make_unique<WindowContext>(doc_, texts_, *messenger_, *dialogs_, *this, options_.clock);
    if (!options_.exportDialog)
        ownExportDialog_ = std::make_unique<QtExportDialog>();
    tableSaver_ = std::make_unique<TableSaver>(texts_, *messenger_,
                                               options_.exportDialog ? *options_.exportDialog : *ownExportDialog_,
                                               [this] { return files_->fileCodePage(); });
    if (!options_.printDialogs)
        ownPrintDialogs_ = std::make_unique<QtPrintDialogs>();
    printer_ = std::make_unique<WindowPrinter>(texts_, *messenger_,
                                               options_.printDialogs ? *options_.printDialogs : *ownPrintDialogs_);
    buildPages();
    scaler_->setParts(topBar_, about_->Image_App, card_);
    files_ = new DataFileController(*ctx_, *about_, this);
    report_ = new ReportPanel(*ctx_, *about_, [this] { return Action_Duzelt->isEnabled() && !editOpen(); }, this);
    keys_ = new WindowKeys({*this, *PageControl_Main, *card_, *topBar_, *about_});
    scaler_->capture(PageControl_Main);
    wireAboutPage();
    wireFiles();
    wireCard();
    wireViewPages();
    wireFindPage();
    followDocument();
    undo_ = new UndoActions(*ctx_, *Action_Save);
    saveAs_ = new SaveAsCommand(*ctx_, *topBar_, *files_, *PageControl_Main, {about_, TabSheet_Main});
    wirePicturePages();
    InstallDuplicatesPage(*ctx_, *PageControl_Main, *topBar_, card_->SB_PersonDuplicates, [this] { showMainPage(); });
    // The keys of the pages' buttons, each page's own, once every page is built.
    auto *buttons = new ButtonKeys(*this);
    about_->assignKeys(*buttons);
    card_->assignKeys(*buttons);
    treePage_->assignKeys(*buttons);
    tviewPage_->assignKeys(*buttons);
    print_->assignKeys(*buttons);
    images_->assignKeys(*buttons);
    find_->assignKeys(*buttons);
    keys_->setButtons(buttons);
    undo_->watchFields(*this);
    // The window's own texts follow the parts': the title, the top bar's fit, the keys' names.
    connect(ctx_.get(), &WindowContext::languageChanged, this, &TForm_Main::relabel);

    // --- FormCreate ---
    const StartSettings start = ReadStartSettings(options_.systemLanguage);
    about_->ComboBox_Lang->setCurrentIndex(int(start.language));
    if (start.fontName && !start.fontName->isEmpty())
        ApplyScreenFont(*start.fontName);
    files_->start(start, options_.arguments);
    followSaveState();
    PageControl_Main->setCurrentWidget(about_);
    resize(referenceSize());
    setMinimumSize(referenceSize());
    ComboBox_LangChange();
    RescaleLayout();
    FitToDesktop(*ctx_, *card_, *files_);
}

TForm_Main::~TForm_Main()
{
    // The pages are children, destroyed only after the document and the other members: hidden
    // by the base class's close, a table view would lay out its rows once more and read a tree
    // that is already gone. Hidden here, while the tree is alive, nothing is laid out later.
    hide();
    NoteWindowPlace(std::nullopt);
}

void TForm_Main::buildPages()
{
    // Pages without tabs; commands switch them.
    PageControl_Main = new QStackedWidget;
    PageControl_Main->setObjectName(QStringLiteral("PageControl_Main"));
    about_ = new AboutPage(*ctx_);
    card_ = new PersonCard;
    TabSheet_About = about_;
    TabSheet_Main = card_;
    PageControl_Main->addWidget(about_);
    PageControl_Main->addWidget(card_);
    tviewPage_ = new TabSheet_TView(*ctx_);
    treePage_ = new TabSheet_Tree(*ctx_);
    PageControl_Main->addWidget(tviewPage_);
    PageControl_Main->addWidget(treePage_);
    print_ = new PrintPage(*ctx_, *tableSaver_);
    print_->setPrinter(printer_.get());
    treePage_->setPrinter(printer_.get());
    tviewPage_->setTableSaver(tableSaver_.get());
    TabSheet_Print = print_;
    PageControl_Main->addWidget(print_);
    find_ = new FindPage(*ctx_);
    PageControl_Main->addWidget(find_);

    topBar_ = new TopBar(*ctx_);
    SB_Duzelt = topBar_->SB_Duzelt;
    SB_Tamam = topBar_->SB_Tamam;
    SB_Iptal = topBar_->SB_Iptal;
    SB_Sil = topBar_->SB_Sil;
    SB_Liste = topBar_->SB_Liste;
    SB_Yaz = topBar_->SB_Yaz;
    SB_Save = topBar_->SB_Save;
    SB_Options = topBar_->SB_Options;
    SB_Tree = topBar_->SB_Tree;
    SB_TView = topBar_->SB_TView;
    SB_About = topBar_->SB_About;
    SB_Exit = topBar_->SB_Exit;
    Action_Duzelt = topBar_->Action_Duzelt;
    Action_Tamam = topBar_->Action_Tamam;
    Action_Iptal = topBar_->Action_Iptal;
    Action_Sil = topBar_->Action_Sil;
    Action_Liste = topBar_->Action_Liste;
    Action_Yaz = topBar_->Action_Yaz;
    Action_Save = topBar_->Action_Save;
    Action_Options = topBar_->Action_Options;
    Action_Tree = topBar_->Action_Tree;
    Action_TView = topBar_->Action_TView;
    Action_About = topBar_->Action_About;
    Action_Exit = topBar_->Action_Exit;

    auto *central = new QWidget;
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(topBar_);
    v->addWidget(PageControl_Main, 1);
    setCentralWidget(central);
}

void TForm_Main::wireAboutPage()
{
    connect(about_->ComboBox_Lang, &QComboBox::activated, this, [this] { ComboBox_LangChange(); });
    connect(report_, &ReportPanel::aboutPageWanted, this, &TForm_Main::showAboutPage);
    connect(report_, &ReportPanel::cardPageWanted, this, &TForm_Main::showMainPage);
    connect(Action_Save, &QAction::triggered, files_, [this] { files_->Save(); });
    connect(Action_About, &QAction::triggered, this, &TForm_Main::showAboutPage);
    connect(Action_Exit, &QAction::triggered, this, &QWidget::close);
    connect(Action_Yaz, &QAction::triggered, this, [this] {
        PageControl_Main->setCurrentWidget(print_);
        print_->enter();
    });
    connect(print_, &PrintPage::cardRequested, this, &TForm_Main::showMainPage);
}

void TForm_Main::wireFiles()
{
    // While a file loads the About page shows its progress; the old file's commands are drawn
    // disabled, their own enabled states untouched, and show again afterwards.
    connect(files_, &DataFileController::loadStarted, this, [this] {
        for (QWidget *w : {static_cast<QWidget *>(topBar_), static_cast<QWidget *>(card_)})
            w->setEnabled(false);
        showAboutPage();
    });
    connect(files_, &DataFileController::loadEnded, this, [this] {
        for (QWidget *w : {static_cast<QWidget *>(topBar_), static_cast<QWidget *>(card_)})
            w->setEnabled(true);
    });
    connect(files_, &DataFileController::fileRead, report_, &ReportPanel::fileRead);
    connect(files_, &DataFileController::cardPageWanted, this, &TForm_Main::showMainPage);
    connect(files_, &DataFileController::emptyFileOpened, this, &TForm_Main::prepareFirstPerson);
}

void TForm_Main::wireCard()
{
    connect(card_, &PersonCard::infoClicked, report_, &ReportPanel::check);
    connect(card_, &PersonCard::cardPageWanted, this, &TForm_Main::showMainPage);
    connect(card_, &PersonCard::aboutPageWanted, this, &TForm_Main::showAboutPage);
    card_->attach(*ctx_, *topBar_);
}

void TForm_Main::followDocument()
{
    connect(&doc_, &TreeDocument::fileChanged, this, &TForm_Main::followFile);
    connect(&doc_, &TreeDocument::modifiedChanged, this, &TForm_Main::followSaveState);
    connect(&doc_, &TreeDocument::fileChanged, this, &TForm_Main::followSaveState);
    connect(&doc_, &TreeDocument::modeChanged, this, &TForm_Main::followSaveState);
}

// ---------------------------------------------------------------- the parts' state

const RecentFiles &TForm_Main::recentFiles() const { return files_->recentFiles(); }
bool TForm_Main::backupOption() const { return files_->backupOption(); }
void TForm_Main::setBackupOption(bool on) { files_->setBackupOption(on); }
QSize TForm_Main::referenceSize() const { return scaler_->referenceSize(); }

// ---------------------------------------------------------------- start-up and geometry

void TForm_Main::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    if (e->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent *>(e)->oldState();
        const Qt::WindowStates big = Qt::WindowMaximized | Qt::WindowFullScreen;
        // The place and size the user had before maximising; the frame passes through odd
        // positions on the way back, and the rescale keeps the window on the screen.
        if ((windowState() & big) && !(before & big))
            normalPlace_ = normalGeometry();
        RescaleLayout();
        // Back from maximised: the window manager gives the size back (resizeEvent puts the
        // place back with it).
        restoring_ = (before & big) && !(windowState() & (big | Qt::WindowMinimized)) && normalPlace_.isValid();
    }
}

void TForm_Main::FormActivate()
{
    // The texts are loaded again only when the language differs from the loaded one: showing
    // the card again at every activation would repeat its "Database Error" messages, and each
    // message box that closes activates the window once more.
    if (about_->ComboBox_Lang->currentText() != loadedLanguage_)
        ComboBox_LangChange();
    const ActivateSettings a = ReadActivateSettings();
    files_->setBackupOption(a.backup);
    // Back in this window: a change another program made to the open file is told once.
    files_->tellOutsideChange();
    // The stored placement is applied when the window first becomes active; applying it at
    // every activation would undo the user's own resizing each time a dialog closes.
    if (!firstActivation_)
        return;
    firstActivation_ = false;
    if (isMaximized() || isFullScreen())
        return;
    QPoint pos = this->pos();
    if (a.top)
        pos.setY(*a.top);
    if (a.left)
        pos.setX(*a.left);
    // Another window of the program at that place: this one opens below and right of it.
    QList<QPoint> taken;
    for (QWidget *other : QApplication::topLevelWidgets()) {
        if (other != this && qobject_cast<TForm_Main *>(other) && other->isVisible())
            taken << other->pos();
    }
    taken << OtherProcessWindowPlaces();
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1920, 1080);
    const QPoint free = FreeWindowPlace(pos, taken, area);
    if (a.top || a.left || free != pos)
        move(free);
    NoteWindowPlace(free);
    const QSize screenSize = screen() ? screen()->availableGeometry().size() : QSize(1920, 1080);
    const QSize size = ChooseClientSize(QSize(a.clientWidth, a.clientHeight), referenceSize(), screenSize);
    resize(size);
    if (size.width() != referenceSize().width())
        RescaleLayout();
}

void TForm_Main::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    RescaleLayout();
    if (doc_.isOpen())
        updateTitle();
    // The frame passes through a place at the screen's corner on its way back from maximised
    // (and the rescale keeps it on the screen): once the size is back, so is the place.
    if (restoring_ && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
        size() == normalPlace_.size()) {
        restoring_ = false;
        const QRect place = normalPlace_;
        QTimer::singleShot(0, this, [this, place] {
            if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) &&
                size() == place.size())
                setGeometry(place);
        });
    }
    topBar_->fitInto(width());
}

void TForm_Main::ApplyScreenFont(const QString &family)
{
    scaler_->applyScreenFont(family);
}

void TForm_Main::RescaleLayout()
{
    scaler_->rescale();
}

void TForm_Main::closeEvent(QCloseEvent *e)
{
    // The window repaints while a file loads; it does not close under the reader.
    if (files_->loading() || !files_->AskToLeave(langText(texts_, LangRow::AskSaveBeforeExit))) {
        e->ignore();
        return;
    }
    CloseSettings s;
    files_->storeInto(s);
    s.lang = about_->ComboBox_Lang->currentText();
    // Inner size, and the position of the frame, which is what a move at the next start takes.
    // A maximised window stores the place it goes back to, so the next start opens there.
    const bool big = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    const QRect inner = big && normalPlace_.isValid() ? normalPlace_ : geometry();
    const QPoint frameOffset = pos() - geometry().topLeft();
    s.clientWidth = inner.width();
    s.clientHeight = inner.height();
    s.top = inner.top() + frameOffset.y();
    s.left = inner.left() + frameOffset.x();
    WriteCloseSettings(s);
    e->accept();
}

// ---------------------------------------------------------------- language

void TForm_Main::ComboBox_LangChange()
{
    const QString name = about_->ComboBox_Lang->currentText();
    LangTextList loaded = LoadLangTexts(name);
    if (loaded.isEmpty())
        return;
    loadedLanguage_ = name;
    if (const auto lang = languageFromName(name)) {
        doc_.setLanguage(*lang);
        InstallQtTranslation(qtTexts_, *lang);
        QLocale::setDefault(InterfaceLocale(*lang));
    }
    // Everything is shown again in the new language: each part follows the context's signal.
    ctx_->setTexts(std::move(loaded));
}

void TForm_Main::relabel()
{
    const LangTextList &t = texts_;
    if (doc_.isOpen())
        updateTitle();
    else
        setWindowTitle(langText(t, LangRow::AppTitle));
    topBar_->fitInto(width());
    keys_->relabel();
}

// ---------------------------------------------------------------- following the document

void TForm_Main::followSaveState()
{
    // The title's [*] shows the platform's unsaved-changes mark.
    setWindowModified(doc_.isOpen() && doc_.modified());
}

void TForm_Main::followFile()
{
    // A failed read leaves the previous title standing.
    if (doc_.isOpen())
        updateTitle();
}

void TForm_Main::updateTitle()
{
    const QString full = DataFileTitle(texts_, tree());
    const QString head = langText(texts_, LangRow::AppTitle) + QStringLiteral(" - ");
    const QString path = tree().GedFile;
    const QString tail = full.mid(head.size() + path.size());
    const QFontMetrics fm(TitleBarFont());
    const int room = frameGeometry().width() - detail::kMainTitleButtons;
    QString title = FitWindowTitle(head, path, tail, room, [&fm](const QString &s) { return fm.horizontalAdvance(s); });
    // The place of the platform's unsaved-changes mark.
    setWindowTitle(title + QStringLiteral("[*]"));
}

void TForm_Main::adoptTree(FamilyTree tree)
{
    showMainPage();
    doc_.adopt(std::move(tree));
    if (this->tree().personCount() == 0)
        prepareFirstPerson();
}

void TForm_Main::prepareFirstPerson()
{
    card_->prepareFirstPerson();
}

// ---------------------------------------------------------------- pages and the check panel

void TForm_Main::showMainPage()
{
    PageControl_Main->setCurrentWidget(card_);
}

void TForm_Main::showAboutPage()
{
    PageControl_Main->setCurrentWidget(about_);
}

// ---------------------------------------------------------------- the card's pictures

int TForm_Main::currentPicture() const { return card_->pictures()->current(); }
QString TForm_Main::pictureInfo() const { return card_->pictures()->info(); }
bool TForm_Main::pictureBeingDecoded(PicturePanel *panel) const { return card_->pictures()->beingDecoded(panel); }
PictureLoader *TForm_Main::pictureLoader() const { return card_->pictures()->loader(); }
ImageListDialog *TForm_Main::imageList() const { return card_->pictures()->listDialog(); }

}  // namespace norvel
