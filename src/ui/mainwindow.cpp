#include "mainwindow.h"

#include "aboutpage.h"
#include "cardcontent.h"
#include "filedialogs.h"
#include "imagelistdialog.h"
#include "langtexts.h"
#include "messageboxmessenger.h"
#include "personcard.h"
#include "personlabel.h"
#include "picturelogic.h"
#include "picturepanel.h"
#include "relativelist.h"
#include "startup.h"
#include "structurecheck.h"
#include "structurerepair.h"
#include "textrules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace norvel {

namespace {

QString tip(const QString &s)
{
    QString r = s;
    r.replace(u'\r', u'\n');
    return r;
}

// Restores the cursor on every way out of a block.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TForm_Main::TForm_Main(MainOptions options, QWidget *parent)
    : QMainWindow(parent), options_(std::move(options))
{
    setObjectName(QStringLiteral("TForm_Main"));
    setWindowTitle(QStringLiteral("NORVEL - Aile Soyağacı"));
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

    // Pages without tabs; commands switch them.
    PageControl_Main = new QStackedWidget;
    PageControl_Main->setObjectName(QStringLiteral("PageControl_Main"));
    about_ = new AboutPage;
    card_ = new PersonCard;
    TabSheet_About = about_;
    TabSheet_Main = card_;
    PageControl_Main->addWidget(about_);
    PageControl_Main->addWidget(card_);

    auto *central = new QWidget;
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildTopBar());
    v->addWidget(PageControl_Main, 1);
    setCentralWidget(central);

    imageList_ = new ImageListDialog(this);

    // Fonts that the pages set themselves scale with the window like the rest.
    QList<QWidget *> all = PageControl_Main->findChildren<QWidget *>();
    all.prepend(PageControl_Main);
    for (QWidget *w : all) {
        auto *tb = qobject_cast<QToolButton *>(w);
        baseLooks_.append({w, w->font(), w->minimumSize(), w->maximumSize(),
                           tb ? tb->iconSize() : QSize()});
    }

    // --- wiring ---
    connect(about_->BitBtn_Devam, &QPushButton::clicked, this, &TForm_Main::Button_DevamClick);
    connect(about_->BitBtn_Dosya, &QPushButton::clicked, this, &TForm_Main::BitBtn_DosyaClick);
    connect(about_->YeniDosya, &QAction::triggered, this, &TForm_Main::YeniDosyaClick);
    connect(about_->ComboBox_Lang, &QComboBox::activated, this, [this] { ComboBox_LangChange(); });
    connect(about_->SB_ErrorClose, &QToolButton::clicked, this, &TForm_Main::SB_ErrorCloseClick);
    connect(about_->SB_FixErrors, &QToolButton::clicked, this, &TForm_Main::SB_FixErrorsClick);
    for (PersonLabel *l : {about_->Lb_www, about_->Lb_Mail})
        connect(l, &PersonLabel::clicked, this,
                [l] { QDesktopServices::openUrl(QUrl(l->text())); });

    connect(card_, &PersonCard::infoClicked, this, &TForm_Main::ErrorCheckClick);
    connect(card_->Lb_Anne, &PersonLabel::doubleClicked, this,
            [this] { SB_GosterFromLabel(card_->Lb_Anne->personNumber()); });
    connect(card_->Lb_Baba, &PersonLabel::doubleClicked, this,
            [this] { SB_GosterFromLabel(card_->Lb_Baba->personNumber()); });
    for (RelativeList *l : {card_->ListBox_Esi, card_->ListBox_Cocuklari, card_->ListBox_Kardesleri})
        connect(l, &RelativeList::navigateRequested, this, [this, l] { SB_GosterFromList(l); });
    connect(card_->ListBox_Esi, &RelativeList::rowClicked, this, &TForm_Main::ListBox_EsiClick);
    connect(card_->ListBox_Cocuklari, &RelativeList::rowClicked, this,
            &TForm_Main::ListBox_CocuklariClick);
    card_->setBulletRule([this](int32_t child, int32_t spouse) { return IsChildOf(tree_, child, spouse); });

    connect(card_->SB_ResimEkle, &QToolButton::clicked, this, &TForm_Main::SB_ResimEkleClick);
    connect(card_->SB_ResimSil, &QToolButton::clicked, this, &TForm_Main::SB_ResimSilClick);
    connect(card_->SB_ResimPrior, &QToolButton::clicked, this, &TForm_Main::SB_ResimPriorClick);
    connect(card_->SB_ResimNext, &QToolButton::clicked, this, &TForm_Main::SB_ResimNextClick);
    connect(card_->SB_ResimNo, &QToolButton::clicked, this, &TForm_Main::SB_ResimNoClick);
    connect(card_->Panel_Resim, &PicturePanel::imageClicked, this, &TForm_Main::Image_ResimClick);
    connect(card_->SB_BigNote, &QToolButton::clicked, this, [this] {
        // The notes viewer: a larger view of the notes; writing back belongs to the edit.
        QDialog dlg(this);
        dlg.setObjectName(QStringLiteral("Form_BigNote"));
        dlg.setWindowTitle(card_->Lb_Info->text() + QStringLiteral(" - ") + langText(texts_, 59));
        auto *memo = new QPlainTextEdit(&dlg);
        memo->setFont(QFont(QStringLiteral("Courier")));
        memo->setPlainText(card_->Memo_Notlar->toPlainText());
        memo->setReadOnly(tree_.readOnly() || !fileOpen_);
        auto *lay = new QVBoxLayout(&dlg);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(memo);
        dlg.resize(500, 400);
        dlg.exec();
        // The text goes back into the notes field, where a change starts an edit like typing.
        if (!memo->isReadOnly() && memo->toPlainText() != card_->Memo_Notlar->toPlainText())
            card_->Memo_Notlar->setPlainText(memo->toPlainText());
    });

    connect(SB_Save, &QToolButton::clicked, this, &TForm_Main::SB_SaveClick);
    connect(SB_About, &QToolButton::clicked, this, &TForm_Main::showAboutPage);
    connect(SB_Exit, &QToolButton::clicked, this, &QWidget::close);

    // --- FormCreate ---
    const StartSettings start = ReadStartSettings(options_.systemLanguage);
    ansiCodePage_ = start.ansiCodePage;
    for (const SettingsFile &f : start.recentInAddOrder)
        recent_.add(f.path, f.recNo);
    setModified(false);
    about_->ComboBox_Lang->setCurrentIndex(int(start.language));
    if (start.fontName && !start.fontName->isEmpty())
        ApplyScreenFont(*start.fontName);
    if (recent_.isEmpty()) {
        QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (docs.isEmpty())
            docs = QDir::homePath();
        QDir().mkpath(docs);
        tree_.GedFile = QDir(docs).absolutePath() + u'/';
        tree_.RecNoMain = 1;
    } else {
        tree_.GedFile = recent_.top().path;
        tree_.RecNoMain = recent_.top().recNo;
    }
    const CommandLine cmd = ParseCommandLine(options_.arguments);
    if (cmd.given) {
        tree_.GedFile = cmd.gedFile;
        tree_.RecNoMain = cmd.recNo;
        recent_.add(cmd.gedFile, cmd.recNo);
    }
    QDir::setCurrent(QFileInfo(tree_.GedFile).absolutePath());
    rebuildRecentMenu();

    PageControl_Main->setCurrentWidget(about_);
    // Before a file is open nothing on the card can be used.
    for (QToolButton *b : {SB_Duzelt, SB_Sil})
        b->setEnabled(false);
    resize(reference_);
    lastScaledWidth_ = reference_.width();
    setMinimumSize(reference_);
    ComboBox_LangChange();
    RescaleLayout();
}

TForm_Main::~TForm_Main() = default;

QWidget *TForm_Main::buildTopBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("Panel_Top"));
    bar->setAutoFillBackground(true);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(6, 3, 6, 3);
    h->setSpacing(2);
    auto make = [&](const char *name, QStyle::StandardPixmap icon, bool caption) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(16, 16));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(caption ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        h->addWidget(b);
        return b;
    };
    auto separator = [&] {
        auto *line = new QFrame(bar);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        h->addSpacing(3);
        h->addWidget(line);
        h->addSpacing(3);
    };
    SB_Duzelt = make("SB_Duzelt", QStyle::SP_FileDialogContentsView, true);
    SB_Tamam = make("SB_Tamam", QStyle::SP_DialogApplyButton, true);
    SB_Iptal = make("SB_Iptal", QStyle::SP_DialogCancelButton, true);
    SB_Sil = make("SB_Sil", QStyle::SP_TrashIcon, true);
    SB_Liste = make("SB_Liste", QStyle::SP_FileDialogListView, true);
    SB_Yaz = make("SB_Yaz", QStyle::SP_FileDialogDetailedView, true);
    separator();
    SB_Save = make("SB_Save", QStyle::SP_DialogSaveButton, false);
    SB_Tree = make("SB_Tree", QStyle::SP_DirLinkIcon, false);
    SB_TView = make("SB_TView", QStyle::SP_FileDialogInfoView, false);
    SB_Options = make("SB_Options", QStyle::SP_ComputerIcon, false);
    h->addStretch();
    SB_About = make("SB_About", QStyle::SP_MessageBoxInformation, false);
    SB_Exit = make("SB_Exit", QStyle::SP_DialogCloseButton, false);
    // Browsing: commit and cancel are off; the pages of later commands are not built yet.
    for (QToolButton *b : {SB_Tamam, SB_Iptal, SB_Liste, SB_Yaz, SB_Tree, SB_TView, SB_Options})
        b->setEnabled(false);
    return bar;
}

bool TForm_Main::editOpen() const
{
    return !EditState.isEmpty() || (!SB_Duzelt->isEnabled() && SB_Tamam->isEnabled());
}

// ---------------------------------------------------------------- start-up and geometry

void TForm_Main::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    if (e->type() == QEvent::WindowStateChange)
        RescaleLayout();
}

void TForm_Main::FormActivate()
{
    // The texts are loaded again only when the language differs from the loaded one: showing
    // the card again at every activation would repeat its "Database Error" messages, and each
    // message box that closes activates the window once more.
    if (about_->ComboBox_Lang->currentText() != loadedLanguage_)
        ComboBox_LangChange();
    const ActivateSettings a = ReadActivateSettings();
    backup_ = a.backup;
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
    const QSize size = ChooseClientSize(QSize(a.clientWidth, a.clientHeight), reference_, screenSize);
    resize(size);
    if (size.width() != reference_.width())
        RescaleLayout();
}

void TForm_Main::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    RescaleLayout();
}

void TForm_Main::scaleFonts(double factor)
{
    auto scaled = [factor](int v) { return v >= QWIDGETSIZE_MAX ? v : int(v * factor); };
    for (const BaseLook &b : baseLooks_) {
        QFont f = b.font;
        if (b.font.pixelSize() > 0)
            f.setPixelSize(qMax(1, int(b.font.pixelSize() * factor)));
        else
            f.setPointSizeF(b.font.pointSizeF() * factor);
        b.widget->setFont(f);
        // Controls of a fixed size (buttons, date fields) grow with the rest.
        if (b.minimum.width() == b.maximum.width() && b.minimum.width() > 0) {
            b.widget->setMinimumWidth(scaled(b.minimum.width()));
            b.widget->setMaximumWidth(scaled(b.maximum.width()));
        }
        if (b.minimum.height() == b.maximum.height() && b.minimum.height() > 0) {
            b.widget->setMinimumHeight(scaled(b.minimum.height()));
            b.widget->setMaximumHeight(scaled(b.maximum.height()));
        } else if (b.minimum.height() > 0) {
            b.widget->setMinimumHeight(scaled(b.minimum.height()));
        }
        if (b.icon.isValid())
            static_cast<QToolButton *>(b.widget)->setIconSize(b.icon * factor);
    }
    card_->setSexGlyph(card_->sexGlyph());
}

void TForm_Main::ApplyScreenFont(const QString &family)
{
    QFont f = font();
    f.setFamily(family);
    setFont(f);
    for (BaseLook &b : baseLooks_)
        b.font.setFamily(family);
    scaleFonts(double(lastScaledWidth_) / reference_.width());
}

void TForm_Main::RescaleLayout()
{
    const QSize inner(qMax(width(), reference_.width()), qMax(height(), reference_.height()));
    const int w = EffectiveWidth(reference_, inner);
    if (w != lastScaledWidth_) {
        scaleFonts(double(w) / reference_.width());
        lastScaledWidth_ = w;
    }
    if (pos().y() < 0 || pos().x() < 0)
        move(qMax(0, pos().x()), qMax(0, pos().y()));
    // Rows stay tall enough for the list's font at any scale.
    const int row = qMax(w * 14 / reference_.width(), card_->ListBox_Esi->fontMetrics().height() + 2);
    card_->setRowHeight(row);
    const double factor = double(w) / reference_.width();
    card_->Panel_Resim->setPanelSize(QSize(int(kPicturePanelWidth * factor), int(kPicturePanelHeight * factor)));
    if (tree_.validPerson(tree_.RecNoMain) && fileOpen_ && !editOpen())
        ResimGoster(tree_.RecNoMain);
    card_->refit();
}

void TForm_Main::closeEvent(QCloseEvent *e)
{
    if (editOpen()) {
        messenger_->MyMessageDialog(langText(texts_, 94), MsgInformation, BtnsOk);
        e->ignore();
        return;
    }
    if (tree_.Modified) {
        const int answer = messenger_->MyMessageDialog(langText(texts_, 95), MsgWarning, BtnsYesNoCancel);
        if (answer != ResYes && answer != ResNo) {
            e->ignore();
            return;
        }
        if (answer == ResYes) {
            SB_SaveClick();
            // A save that failed keeps the window open, so the changes are not lost.
            if (tree_.Modified) {
                e->ignore();
                return;
            }
        }
    }
    CloseSettings s;
    s.current = {tree_.GedFile, tree_.RecNoMain};
    for (const RecentEntry &r : recent_.entries())
        s.recent.append({r.path, r.recNo});
    s.lang = about_->ComboBox_Lang->currentText();
    s.backup = backup_;
    const QRect g = geometry();
    s.clientWidth = g.width();
    s.clientHeight = g.height();
    s.top = g.top();
    s.left = g.left();
    WriteCloseSettings(s);
    e->accept();
}

// ---------------------------------------------------------------- language

void TForm_Main::selectLanguage(const QString &chooserText)
{
    const int at = about_->ComboBox_Lang->findText(chooserText);
    if (at >= 0)
        about_->ComboBox_Lang->setCurrentIndex(at);
    ComboBox_LangChange();
}

void TForm_Main::ComboBox_LangChange()
{
    const QString name = about_->ComboBox_Lang->currentText();
    LangTextList loaded = LoadLangTexts(name);
    if (loaded.isEmpty())
        return;
    texts_ = std::move(loaded);
    loadedLanguage_ = name;
    if (const auto lang = languageFromName(name))
        tree_.Lang = *lang;
    relabel();
    if (tree_.personCount() > 0 && fileOpen_ && !editOpen())
        ShowPerson(tree_.RecNoMain);
}

void TForm_Main::relabel()
{
    const LangTextList &t = texts_;
    setWindowTitle(fileOpen_ ? DataFileTitle(t, tree_) : langText(t, 1));
    about_->relabel(t, AboutText(t));
    card_->relabel(t);
    const QList<QPair<QToolButton *, int>> captions = {
        {SB_Duzelt, 18}, {SB_Tamam, 19}, {SB_Iptal, 20}, {SB_Sil, 21}, {SB_Liste, 22}, {SB_Yaz, 23}};
    for (const auto &[b, n] : captions)
        b->setText(langText(t, n));
    SB_Duzelt->setToolTip(tip(langText(t, 24)));
    SB_Tamam->setToolTip(tip(langText(t, 25)));
    SB_Iptal->setToolTip(tip(langText(t, 26)));
    SB_Sil->setToolTip(tip(langText(t, 27)));
    SB_Liste->setToolTip(tip(langText(t, 28)) + QStringLiteral(" <F6>"));
    SB_Yaz->setToolTip(tip(langText(t, 29)));
    SB_Save->setToolTip(tip(langText(t, 30)));
    SB_Options->setToolTip(tip(langText(t, 172)) + QStringLiteral(" <F9>"));
    SB_Tree->setToolTip(tip(langText(t, 31)));
    SB_TView->setToolTip(tip(langText(t, 32)));
    SB_About->setToolTip(tip(langText(t, 33)));
    SB_Exit->setToolTip(tip(langText(t, 34)));
    if (card_->Panel_Resim->hasPicture())
        card_->Panel_Resim->setCaption(QString());
    else
        card_->Panel_Resim->setCaption(langText(t, 42));
}

// ---------------------------------------------------------------- data file handling

void TForm_Main::setModified(bool on)
{
    tree_.Modified = on;
    SB_Save->setEnabled(on);
}

bool TForm_Main::ChooseDataFile()
{
    const QString chosen = dialogs_->chooseDataFile(this, langText(texts_, 3), QDir::currentPath());
    if (chosen.isEmpty())
        return false;
    tree_.GedFile = QFileInfo(chosen).absoluteFilePath();
    return true;
}

void TForm_Main::OpenDataFile()
{
    const QString previousTitle = windowTitle();
    fileOpen_ = false;
    EditState.clear();
    LoadContext ctx;
    ctx.texts = &texts_;
    ctx.ansiCodePage = ansiCodePage_;
    int lastStep = -1;
    ctx.progress = [this, &lastStep](qsizetype done, qsizetype total) {
        const int step = total > 0 ? int(done * 200 / total) : 0;
        if (step == lastStep)
            return;
        lastStep = step;
        about_->setProgress(done, total);
        // Repaint only: a click now could start a second load or close the window.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };

    OpenOutcome out;
    {
        BusyCursor busy;
        showAboutPage();
        about_->setBusy(true);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        out = OpenDataFile_(ctx);
        about_->setBusy(false);
    }
    setModified(false);
    galleryDirty_ = true;
    loadReportShown_ = out.read && out.load.showReport();
    panel_.loaded();
    if (loadReportShown_)
        about_->showReport(out.load.report, palette().color(QPalette::Base));
    else
        about_->hideReport();

    if (out.status != OpenStatus::Opened) {
        setWindowTitle(previousTitle);
        showAboutPage();
        return;
    }
    fileOpen_ = true;
    setWindowTitle(DataFileTitle(texts_, tree_));
    applyAccess();
    if (!loadReportShown_)
        showMainPage();
    AddRecentFile(tree_.GedFile, tree_.RecNoMain);
    if (tree_.personCount() > 0)
        ShowPerson(tree_.RecNoMain);
    else
        prepareFirstPerson();
}

void TForm_Main::adoptTree(FamilyTree tree)
{
    tree_ = std::move(tree);
    if (const auto lang = languageFromName(about_->ComboBox_Lang->currentText()))
        tree_.Lang = *lang;
    if (!tree_.validPerson(tree_.RecNoMain))
        tree_.RecNoMain = 1;
    EditState.clear();
    fileOpen_ = true;
    setModified(tree_.Modified);
    setWindowTitle(DataFileTitle(texts_, tree_));
    applyAccess();
    showMainPage();
    if (tree_.personCount() > 0)
        ShowPerson(tree_.RecNoMain);
    else
        prepareFirstPerson();
}

OpenOutcome TForm_Main::OpenDataFile_(const LoadContext &ctx)
{
    return norvel::OpenDataFile(tree_, ctx, *messenger_);
}

void TForm_Main::prepareFirstPerson()
{
    // The first person of an empty file: the editing cycle takes over from here.
    EditState = QStringLiteral("ilkEklenmektedir");
    card_->clearForNewPerson(texts_);
    card_->Lb_Info->setText(langText(texts_, 109));
    card_->Lb_RecAdet->setText(langText(texts_, 135) + QStringLiteral("0"));
    card_->Lb_RecNoMain->setText(langText(texts_, 134) + QStringLiteral("1 (") + langText(texts_, 136) + u')');
    card_->Panel_Resim->setCaption(langText(texts_, 42));
    if (onPrepareFirstPerson)
        onPrepareFirstPerson();
}

void TForm_Main::applyAccess()
{
    const bool writable = !tree_.readOnly();
    SB_Duzelt->setEnabled(writable && fileOpen_);
    SB_Sil->setEnabled(writable && fileOpen_);
    card_->applyAccess(writable);
}

void TForm_Main::AddRecentFile(const QString &path, int32_t recNo)
{
    if (recent_.add(path, recNo))
        rebuildRecentMenu();
}

void TForm_Main::rebuildRecentMenu()
{
    QMenu *menu = about_->LastFiles;
    menu->clear();
    for (const RecentEntry &r : recent_.entries()) {
        // The caption is the path as it stands: no accelerator letters.
        QString caption = r.path;
        caption.replace(u'&', QStringLiteral("&&"));
        QAction *a = menu->addAction(caption);
        const QString path = r.path;
        const int32_t recNo = r.recNo;
        connect(a, &QAction::triggered, this, [this, path, recNo] { LastFilesClick(path, recNo); });
    }
    menu->setEnabled(!recent_.isEmpty());
}

bool TForm_Main::AskToSave()
{
    return norvel::AskToSave(tree_, langText(texts_, 95), *messenger_, [this] { SB_SaveClick(); });
}

void TForm_Main::BitBtn_DosyaClick()
{
    if (recent_.isEmpty()) {
        YeniDosyaClick();
        return;
    }
    about_->PMenu_Files->popup(QCursor::pos());
}

void TForm_Main::YeniDosyaClick()
{
    const QString question = tree_.GedFile + QStringLiteral("\r\r") + langText(texts_, 79);
    if (norvel::AskToSave(tree_, question, *messenger_, [this] { SB_SaveClick(); }))
        return;
    if (ChooseDataFile())
        OpenDataFile();
}

void TForm_Main::LastFilesClick(const QString &path, int32_t recNo)
{
    if (AskToSave())
        return;
    tree_.GedFile = path;
    tree_.RecNoMain = recNo;
    AddRecentFile(path, recNo);
    OpenDataFile();
}

void TForm_Main::Button_DevamClick()
{
    if (fileOpen_ && tree_.personCount() > 0) {
        showMainPage();
        return;
    }
    const QFileInfo info(tree_.GedFile);
    if (tree_.GedFile.endsWith(u'/') || info.isDir()) {
        tree_.GedFile = QDir(tree_.GedFile).filePath(QStringLiteral("Norvel.ged"));
        OpenDataFile();
        return;
    }
    if (info.isFile()) {
        OpenDataFile();
        return;
    }
    if (ChooseDataFile())
        OpenDataFile();
}

void TForm_Main::SB_SaveClick()
{
    if (!fileOpen_)
        return;
    SaveContext ctx;
    ctx.ansiCodePage = ansiCodePage_;
    BusyCursor busy;
    norvel::SaveDataFile(tree_, backup_, texts_, *messenger_, ctx);
    setModified(tree_.Modified);
}

// ---------------------------------------------------------------- pages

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
    loadReportShown_ = false;
    if (fileOpen_)
        showMainPage();
    // Leaving the load report of a writable file: the reader may have renumbered or cleaned
    // the data, so it counts as changed and is checked at once.
    if (fileOpen_ && panel_.closeStartsCheck(!tree_.readOnly())) {
        setModified(true);
        ErrorCheckClick();
    }
}

void TForm_Main::ErrorCheckClick()
{
    if (!SB_Duzelt->isEnabled() || editOpen())
        return;
    const QStringList lines = ReportLines(CheckStructure(tree_));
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
    if (!SB_Duzelt->isEnabled() || editOpen())
        return;
    bool changed = false;
    const int n = RepairStructure(tree_, &changed);
    messenger_->ShowPlain(RepairDoneText(n));
    SB_ErrorCloseClick();
    if (n > 0 || changed) {
        setModified(true);
        ShowPerson(tree_.RecNoMain);
    }
}

// ---------------------------------------------------------------- person card

void TForm_Main::ShowPerson(int32_t n)
{
    if (!tree_.validPerson(n))
        return;
    const CardContent c = BuildCard(tree_, n, texts_, *messenger_, options_.clock);
    card_->showContent(c);
    ResimGoster(tree_.RecNoMain);
}

void TForm_Main::SB_GosterFromLabel(int32_t person)
{
    if (editOpen() || person <= 0)
        return;
    tree_.RecNoMain = person;
    ShowPerson(tree_.RecNoMain);
}

void TForm_Main::SB_GosterFromList(RelativeList *list)
{
    if (editOpen() || list->count() == 0)
        return;
    if (list->selectedItems().isEmpty()) {
        list->setCurrentRow(0);
        return;
    }
    tree_.RecNoMain = list->selectedPerson();
    ShowPerson(tree_.RecNoMain);
}

void TForm_Main::ListBox_EsiClick()
{
    RelativeList *esi = card_->ListBox_Esi;
    if (esi->count() == 0)
        return;
    card_->ListBox_Cocuklari->viewport()->update();
    if (tree_.readOnly())
        return;
    const bool selected = !esi->selectedItems().isEmpty();
    const int row = selected ? esi->currentRow() : -1;
    card_->SB_Esi_Up->setEnabled(selected && row > 0);
    card_->SB_Esi_Down->setEnabled(selected && row < esi->count() - 1);
}

void TForm_Main::ListBox_CocuklariClick()
{
    RelativeList *coc = card_->ListBox_Cocuklari;
    if (tree_.readOnly() || !SB_Duzelt->isEnabled())
        return;
    const bool selected = !coc->selectedItems().isEmpty();
    const int row = selected ? coc->currentRow() : -1;
    card_->SB_Cocuklari_Up->setEnabled(selected && row > 0);
    card_->SB_Cocuklari_Down->setEnabled(selected && row < coc->count() - 1);
}

// ---------------------------------------------------------------- pictures

void TForm_Main::ResimGoster(int32_t siraNo)
{
    if (tree_.personCount() == 0)
        return;
    pictureInfo_ = PictureInvitation();
    PicturePanel *panel = card_->Panel_Resim;
    panel->clearPicture();
    const TTreeData *p = tree_.person(siraNo);
    if (!p)
        return;
    const PictureButtons b = PictureState(int(p->Obje.size()), currentPicture_);
    currentPicture_ = b.current;
    card_->SB_ResimNo->setText(b.counter);
    card_->SB_ResimNo->setEnabled(b.counterEnabled);
    card_->SB_ResimEkle->setEnabled(b.add);
    card_->SB_ResimSil->setEnabled(b.remove);
    card_->SB_ResimNext->setEnabled(b.next);
    card_->SB_ResimPrior->setEnabled(b.prior);
    if (b.current == 0) {
        panel->setCaption(langText(texts_, 42));
        panel->image()->setToolTip(pictureInfo_);
        return;
    }
    panel->setCaption(QString());
    const QString path = StoredPathToLocal(p->Obje.at(b.current - 1));
    if (!QFileInfo::exists(path)) {
        panel->image()->setToolTip(pictureInfo_);
        return;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage img = reader.read();
    if (img.isNull()) {
        messenger_->ShowPlain(reader.errorString() + QStringLiteral("\n") + path);
        return;
    }
    pictureInfo_ = PictureInfoText(p->Obje.at(b.current - 1), img.size(), FileSizeOf(path));
    panel->showPicture(QPixmap::fromImage(img), FitPicture(img.size(), panel->size()));
    panel->image()->setToolTip(tip(pictureInfo_));
}

bool TForm_Main::pictureCommandsAllowed() const
{
    return fileOpen_ && !tree_.readOnly() && !editOpen() && tree_.validPerson(tree_.RecNoMain);
}

void TForm_Main::SB_ResimEkleClick()
{
    if (!pictureCommandsAllowed())
        return;
    const QString folder = lastPictureFile_.isEmpty() ? QDir::currentPath()
                                                      : QFileInfo(lastPictureFile_).absolutePath();
    lastPictureFile_ = dialogs_->choosePicture(this, langText(texts_, 2), folder);
    if (lastPictureFile_.isEmpty())
        return;
    const QString stored = RelativePicturePath(lastPictureFile_, tree_.GedFile);
    if (!PicturePathFits(stored)) {
        messenger_->MyMessageDialog(langText(texts_, kTextPicturePathTooLong) + QStringLiteral("\r\r") + stored,
                                    MsgError, BtnsOk);
        return;
    }
    TTreeData *p = tree_.person(tree_.RecNoMain);
    qsizetype at = -1;
    for (qsizetype i = 0; i < p->Obje.size(); ++i)
        if (p->Obje.at(i).compare(stored, Qt::CaseInsensitive) == 0) {
            at = i;
            break;
        }
    if (at < 0) {
        p->Obje.append(stored);
        at = p->Obje.size() - 1;
        setModified(true);
    }
    currentPicture_ = int(at) + 1;
    galleryDirty_ = true;
    ShowPerson(tree_.RecNoMain);
}

void TForm_Main::SB_ResimSilClick()
{
    if (!pictureCommandsAllowed())
        return;
    TTreeData *p = tree_.person(tree_.RecNoMain);
    if (currentPicture_ < 1 || currentPicture_ > p->Obje.size())
        return;
    const QString path = p->Obje.at(currentPicture_ - 1);
    const QString msg = card_->Lb_Info->text() + QStringLiteral(" - ") + langText(texts_, 100) +
                        QStringLiteral("\r\r  ") + path + QStringLiteral("\r\r") + langText(texts_, 101);
    const int answer = messenger_->MyMessageDialog(msg, MsgWarning, BtnsYesNoCancel);
    if (answer != ResYes && answer != ResNo)
        return;
    if (answer == ResYes)
        QFile::remove(StoredPathToLocal(path));
    p->Obje.removeAt(currentPicture_ - 1);
    setModified(true);
    galleryDirty_ = true;
    ShowPerson(tree_.RecNoMain);
}

void TForm_Main::SB_ResimPriorClick()
{
    --currentPicture_;
    if (currentPicture_ < 1)
        currentPicture_ = 1;
    ShowPerson(tree_.RecNoMain);
}

void TForm_Main::SB_ResimNextClick()
{
    ++currentPicture_;
    ShowPerson(tree_.RecNoMain);
}

void TForm_Main::SB_ResimNoClick()
{
    const TTreeData *p = tree_.person(tree_.RecNoMain);
    if (!p || p->Obje.isEmpty())
        return;
    imageList_->fill(p->Obje, currentPicture_, pictureInfo_, texts_, [this](int row) {
        currentPicture_ = row + 1;
        ShowPerson(tree_.RecNoMain);
        return pictureInfo_;
    });
    imageList_->exec();
}

void TForm_Main::Image_ResimClick()
{
    if (!card_->Panel_Resim->hasPicture()) {
        SB_ResimEkleClick();
        return;
    }
    auto *w = new PictureWindow(card_->Panel_Resim->picture(), this);
    w->setModal(true);
    w->show();
}

}  // namespace norvel
