#include "mainwindow.h"

#include "desktopfit.h"
#include "windowprinter.h"
#include "mainwindow_p.h"

#include "aboutpage.h"
#include "cardcontent.h"
#include "datafilecontroller.h"
#include "filedialogs.h"
#include "imagelistdialog.h"
#include "langtexts.h"
#include "layoutscaler.h"
#include "messageboxmessenger.h"
#include "personcard.h"
#include "personlabel.h"
#include "picturedecode.h"
#include "picturepanel.h"
#include "printpage.h"
#include "relativelist.h"
#include "startup.h"
#include "structurecheck.h"
#include "structurerepair.h"
#include "saveas.h"
#include "tablesaver.h"
#include "topbar.h"
#include "treepage.h"
#include "tviewpage.h"
#include "undoactions.h"
#include "windowkeys.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace norvel {

using detail::TitleBarFont;

namespace {

// Widens each dialog that opens so its title bar shows the whole title. Message boxes size
// themselves for their titles; the file dialog has its own size.
class DialogTitleRoom : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Show)
            return false;
        auto *d = qobject_cast<QDialog *>(o);
        if (!d || !d->isWindow() || qobject_cast<QMessageBox *>(d) || qobject_cast<QFileDialog *>(d))
            return false;
        const int need = QFontMetrics(TitleBarFont()).horizontalAdvance(d->windowTitle()) + detail::kDialogTitleButtons;
        if (d->width() >= need)
            return false;
        d->setMaximumWidth(qMax(d->maximumWidth(), need));
        d->setMinimumWidth(need);
        d->resize(need, d->height());
        return false;
    }
};

}  // namespace

TForm_Main::TForm_Main(MainOptions options, QWidget *parent)
    : QMainWindow(parent), options_(std::move(options)), scaler_(std::make_unique<LayoutScaler>(*this))
{
    setObjectName(QStringLiteral("TForm_Main"));
    setWindowTitle(QStringLiteral("NORVEL - Aile Soyağacı"));
    setWindowIcon(QIcon(AppPicture(64)));
    qApp->installEventFilter(new DialogTitleRoom(this));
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
    imageList_ = new ImageListDialog(this);
    pictureLoader_ = new PictureLoader(this);
    connect(pictureLoader_, &PictureLoader::decoded, this, &TForm_Main::pictureDecoded);
    keys_ = new WindowKeys(*this);
    files_ = new DataFileController(*this, doc_, *messenger_, *dialogs_);
    scaler_->capture(PageControl_Main);
    wireAboutPage();
    wireCard();
    wireViewPages();
    followDocument();
    undo_ = new UndoActions(*this, doc_, *Action_Save);
    saveAs_ = new SaveAsCommand(*this, *topBar_, doc_, *files_, *PageControl_Main, {about_, TabSheet_Main});
    wirePicturePages();
    keys_->keyButtons();

    // --- FormCreate ---
    const StartSettings start = ReadStartSettings(options_.systemLanguage);
    about_->ComboBox_Lang->setCurrentIndex(int(start.language));
    if (start.fontName && !start.fontName->isEmpty())
        ApplyScreenFont(*start.fontName);
    files_->start(start, options_.arguments);
    followSaveState();
    PageControl_Main->setCurrentWidget(about_);
    // Before a file is open nothing on the card can be used.
    for (QAction *a : {Action_Duzelt, Action_Sil})
        a->setEnabled(false);
    resize(referenceSize());
    setMinimumSize(referenceSize());
    ComboBox_LangChange();
    RescaleLayout();
    FitToDesktop(*this);
}

TForm_Main::~TForm_Main()
{
    // The pages are children, destroyed only after the document and the other members: hidden
    // by the base class's close, a table view would lay out its rows once more and read a tree
    // that is already gone. Hidden here, while the tree is alive, nothing is laid out later.
    hide();
}

void TForm_Main::buildPages()
{
    // Pages without tabs; commands switch them.
    PageControl_Main = new QStackedWidget;
    PageControl_Main->setObjectName(QStringLiteral("PageControl_Main"));
    about_ = new AboutPage;
    card_ = new PersonCard;
    TabSheet_About = about_;
    TabSheet_Main = card_;
    PageControl_Main->addWidget(about_);
    PageControl_Main->addWidget(card_);
    tviewPage_ = new TabSheet_TView(doc_, texts_, *messenger_);
    treePage_ = new TabSheet_Tree(doc_, texts_, *messenger_);
    PageControl_Main->addWidget(tviewPage_);
    PageControl_Main->addWidget(treePage_);
    print_ = new PrintPage(doc_, texts_, *tableSaver_);
    print_->setPrinter(printer_.get());
    treePage_->setPrinter(printer_.get());
    tviewPage_->setTableSaver(tableSaver_.get());
    TabSheet_Print = print_;
    PageControl_Main->addWidget(print_);

    topBar_ = new TopBar;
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
    connect(about_->SB_ErrorClose, &QToolButton::clicked, this, &TForm_Main::SB_ErrorCloseClick);
    connect(about_->SB_FixErrors, &QToolButton::clicked, this, &TForm_Main::SB_FixErrorsClick);
    for (PersonLabel *l : {about_->Lb_www, about_->Lb_Mail})
        connect(l, &PersonLabel::clicked, this, [l] { QDesktopServices::openUrl(QUrl(l->text())); });
    connect(Action_Save, &QAction::triggered, files_, [this] { files_->Save(); });
    connect(Action_About, &QAction::triggered, this, &TForm_Main::showAboutPage);
    connect(Action_Exit, &QAction::triggered, this, &QWidget::close);
    connect(Action_Yaz, &QAction::triggered, this, [this] {
        PageControl_Main->setCurrentWidget(print_);
        print_->enter();
    });
    connect(print_, &PrintPage::cardRequested, this, &TForm_Main::showMainPage);
    // The first person of an empty file makes a list to print.
    connect(&doc_, &TreeDocument::modeChanged, this, [this](EditMode m) {
        if (m == EditMode::Browsing)
            Action_Yaz->setEnabled(doc_.isOpen() && tree().personCount() > 0);
    });
}

void TForm_Main::wireCard()
{
    connect(card_, &PersonCard::infoClicked, this, &TForm_Main::ErrorCheckClick);
    connect(card_->Lb_Anne, &PersonLabel::doubleClicked, this,
            [this] { SB_GosterFromLabel(card_->Lb_Anne->personNumber()); });
    connect(card_->Lb_Baba, &PersonLabel::doubleClicked, this,
            [this] { SB_GosterFromLabel(card_->Lb_Baba->personNumber()); });
    for (RelativeList *l : {card_->ListBox_Esi, card_->ListBox_Cocuklari, card_->ListBox_Kardesleri})
        connect(l, &RelativeList::navigateRequested, this, [this, l] { SB_GosterFromList(l); });
    connect(card_->ListBox_Esi, &RelativeList::rowClicked, this, &TForm_Main::ListBox_EsiClick);
    connect(card_->ListBox_Cocuklari, &RelativeList::rowClicked, this, &TForm_Main::ListBox_CocuklariClick);
    card_->setBulletRule([this](int32_t child, int32_t spouse) { return IsChildOf(tree(), child, spouse); });
    connect(card_->SB_ResimEkle, &QToolButton::clicked, this, &TForm_Main::SB_ResimEkleClick);
    connect(card_->SB_ResimSil, &QToolButton::clicked, this, &TForm_Main::SB_ResimSilClick);
    connect(card_->SB_ResimPrior, &QToolButton::clicked, this, &TForm_Main::SB_ResimPriorClick);
    connect(card_->SB_ResimNext, &QToolButton::clicked, this, &TForm_Main::SB_ResimNextClick);
    connect(card_->SB_ResimNo, &QToolButton::clicked, this, &TForm_Main::SB_ResimNoClick);
    connect(card_->Panel_Resim, &PicturePanel::imageClicked, this, &TForm_Main::Image_ResimClick);
}

void TForm_Main::followDocument()
{
    connect(&doc_, &TreeDocument::fileChanged, this, &TForm_Main::followFile);
    connect(&doc_, &TreeDocument::modifiedChanged, this, &TForm_Main::followSaveState);
    connect(&doc_, &TreeDocument::fileChanged, this, &TForm_Main::followSaveState);
    connect(&doc_, &TreeDocument::modeChanged, this, &TForm_Main::followSaveState);
    connect(&doc_, &TreeDocument::treeChanged, this, &TForm_Main::followCard);
    connect(&doc_, &TreeDocument::currentPersonChanged, this, &TForm_Main::followCard);
    connect(&doc_, &TreeDocument::picturesChanged, this, &TForm_Main::followCard);
    // The end of an edit shows the current person as the data now have it.
    connect(&doc_, &TreeDocument::modeChanged, this, [this](EditMode m) {
        if (m == EditMode::Browsing)
            followCard();
    });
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
    if (a.top || a.left)
        move(pos);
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
    // The last file that really opened is stored: after a refused open that is the top of
    // the recent list, not the refused path.
    s.current = {tree().GedFile, tree().RecNoMain};
    if (!doc_.isOpen() && !recentFiles().isEmpty())
        s.current = {recentFiles().top().path, recentFiles().top().recNo};
    for (const RecentEntry &r : recentFiles().entries())
        s.recent.append({r.path, r.recNo});
    s.lang = about_->ComboBox_Lang->currentText();
    s.backup = backupOption();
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
    texts_ = std::move(loaded);
    loadedLanguage_ = name;
    if (const auto lang = languageFromName(name)) {
        doc_.setLanguage(*lang);
        InstallQtTranslation(qtTexts_, *lang);
    }
    // Everything is shown again in the new language, the card included.
    relabel();
    followCard();
}

void TForm_Main::relabel()
{
    const LangTextList &t = texts_;
    if (doc_.isOpen())
        updateTitle();
    else
        setWindowTitle(langText(t, LangRow::AppTitle));
    about_->relabel(t, AboutText(t));
    card_->relabel(t);
    tviewPage_->relabel(t);
    treePage_->relabel(t);
    print_->relabel(t);
    topBar_->relabel(t);
    if (undo_)
        undo_->relabel(t);
    if (saveAs_)
        saveAs_->relabel(t);
    topBar_->fitInto(width());
    keys_->relabel(t);
    card_->SB_ResimList->setToolTip(HintText(langText(t, LangRow::Images)));
    if (card_->Panel_Resim->hasPicture())
        card_->Panel_Resim->setCaption(QString());
    else
        card_->Panel_Resim->setCaption(langText(t, LangRow::ImageCaption));
}

// ---------------------------------------------------------------- following the document

void TForm_Main::followSaveState()
{
    Action_Save->setEnabled(doc_.canSave());
    // The title's [*] shows the platform's unsaved-changes mark.
    setWindowModified(doc_.isOpen() && doc_.modified());
}

void TForm_Main::followFile()
{
    // A failed read leaves the previous title standing.
    if (doc_.isOpen())
        updateTitle();
    // The commands an open edit switched off stay off until it ends.
    if (!editOpen())
        applyAccess();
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

void TForm_Main::applyAccess()
{
    const bool writable = !tree().readOnly();
    Action_Duzelt->setEnabled(writable && doc_.isOpen());
    Action_Sil->setEnabled(writable && doc_.isOpen());
    // The picker jumps to any person, also in a read-only file.
    Action_Liste->setEnabled(doc_.isOpen() && tree().personCount() > 0);
    Action_Yaz->setEnabled(doc_.isOpen() && tree().personCount() > 0);
    card_->applyAccess(writable);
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
    // The first person of an empty file: the editing cycle takes over from here.
    doc_.setMode(EditMode::AddingFirst);
    card_->clearForNewPerson(texts_);
    card_->Lb_Info->setText(langText(texts_, LangRow::FirstRecordAdding));
    card_->Lb_RecAdet->setText(langText(texts_, LangRow::TotalRecords) + QStringLiteral("0"));
    card_->Lb_RecNoMain->setText(langText(texts_, LangRow::RecNo) + QStringLiteral("1 (") + langText(texts_, LangRow::New) + u')');
    card_->Panel_Resim->setCaption(langText(texts_, LangRow::ImageCaption));
    if (onPrepareFirstPerson)
        onPrepareFirstPerson();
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

void TForm_Main::SB_ErrorCloseClick()
{
    about_->hideReport();
    files_->setLoadReportShown(false);
    if (doc_.isOpen())
        showMainPage();
    // Leaving the load report of a writable file checks it at once. Looking at the report
    // changes nothing: only an edit or a repair that changed something marks the file.
    if (doc_.isOpen() && panel_.closeStartsCheck(!tree().readOnly()))
        ErrorCheckClick();
}

void TForm_Main::ErrorCheckClick()
{
    if (!Action_Duzelt->isEnabled() || editOpen())
        return;
    const QStringList lines = ReportLines(CheckStructure(tree()));
    const CheckPanelLogic::CheckOutcome o = panel_.afterCheck(!lines.isEmpty());
    if (o.showPanel) {
        showAboutPage();
        about_->showReport(lines, QColor(0xff, 0xff, 0xe1));
        about_->SB_FixErrors->show();
    }
    if (o.sayNoErrors)
        messenger_->ShowPlain(kNoErrorsText);
}

void TForm_Main::SB_FixErrorsClick()
{
    if (!Action_Duzelt->isEnabled() || editOpen())
        return;
    int n = 0;
    doc_.edit([&n](FamilyTree &t) {
        bool changed = false;
        n = RepairStructure(t, &changed);
        return n > 0 || changed;
    }, TreeDocument::Kind::Records, langText(texts_, LangRow::Errors));
    messenger_->ShowPlain(RepairDoneText(n));
    SB_ErrorCloseClick();
}

}  // namespace norvel
