#include "mainwindow.h"
#include "mainwindow_p.h"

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
#include "windowkeys.h"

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
#include <QAbstractButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace norvel {

using detail::BusyCursor;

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
    topBar_ = buildTopBar();
    v->addWidget(topBar_);
    v->addWidget(PageControl_Main, 1);
    setCentralWidget(central);

    imageList_ = new ImageListDialog(this);
    keys_ = new WindowKeys(*this);

    // Fonts that the pages set themselves scale with the window like the rest.
    QList<QWidget *> all = PageControl_Main->findChildren<QWidget *>();
    all.prepend(PageControl_Main);
    for (QWidget *w : all) {
        auto *button = qobject_cast<QAbstractButton *>(w);
        baseLooks_.append({w, w->font(), w->minimumSize(), w->maximumSize(),
                           button ? button->iconSize() : QSize()});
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
    card_->setBulletRule([this](int32_t child, int32_t spouse) { return IsChildOf(tree(), child, spouse); });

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
        memo->setReadOnly(tree().readOnly() || !doc_.isOpen());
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

    // --- what follows the document ---
    connect(&doc_, &TreeDocument::fileChanged, this, &TForm_Main::followFile);
    connect(&doc_, &TreeDocument::modifiedChanged, this, &TForm_Main::followSaveState);
    connect(&doc_, &TreeDocument::fileChanged, this, &TForm_Main::followSaveState);
    connect(&doc_, &TreeDocument::modeChanged, this, &TForm_Main::followSaveState);
    connect(&doc_, &TreeDocument::treeChanged, this, &TForm_Main::followCard);
    connect(&doc_, &TreeDocument::currentPersonChanged, this, &TForm_Main::followCard);
    connect(&doc_, &TreeDocument::picturesChanged, this, [this] {
        galleryDirty_ = true;
        followCard();
    });
    // The end of an edit shows the current person as the data now have it.
    connect(&doc_, &TreeDocument::modeChanged, this, [this](EditMode m) {
        if (m == EditMode::Browsing)
            followCard();
    });
    connect(SB_About, &QToolButton::clicked, this, &TForm_Main::showAboutPage);
    connect(SB_Exit, &QToolButton::clicked, this, &QWidget::close);

    // --- FormCreate ---
    const StartSettings start = ReadStartSettings(options_.systemLanguage);
    ansiCodePage_ = start.ansiCodePage;
    for (const SettingsFile &f : start.recentInAddOrder)
        recent_.add(f.path, f.recNo);
    followSaveState();
    about_->ComboBox_Lang->setCurrentIndex(int(start.language));
    if (start.fontName && !start.fontName->isEmpty())
        ApplyScreenFont(*start.fontName);
    if (recent_.isEmpty()) {
        QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (docs.isEmpty())
            docs = QDir::homePath();
        QDir().mkpath(docs);
        doc_.setFile(QDir(docs).absolutePath() + u'/', 1);
    } else {
        doc_.setFile(recent_.top().path, recent_.top().recNo);
    }
    const CommandLine cmd = ParseCommandLine(options_.arguments);
    if (cmd.given) {
        doc_.setFile(cmd.gedFile, cmd.recNo);
        recent_.add(cmd.gedFile, cmd.recNo);
    }
    QDir::setCurrent(QFileInfo(tree().GedFile).absolutePath());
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
    fitTopBar();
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
            static_cast<QAbstractButton *>(b.widget)->setIconSize(b.icon * factor);
    }
    about_->Image_App->setPixmap(AppPicture(int(64 * factor)));
    card_->setSexGlyph(card_->sexGlyph());
    card_->fitLabels();
}

void TForm_Main::fitTopBar()
{
    // The captioned buttons drop their icons when the captions of a language need the room.
    const QList<QToolButton *> captioned = {SB_Duzelt, SB_Tamam, SB_Iptal, SB_Sil, SB_Liste, SB_Yaz};
    for (QToolButton *b : captioned)
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    topBar_->layout()->invalidate();
    if (topBar_->sizeHint().width() <= width())
        return;
    for (QToolButton *b : captioned)
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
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
    // The panel fits its picture again itself; nothing is decoded while the window resizes.
    card_->Panel_Resim->setPanelSize(QSize(int(kPicturePanelWidth * factor), int(kPicturePanelHeight * factor)));
    card_->refit();
}

void TForm_Main::closeEvent(QCloseEvent *e)
{
    // The window repaints while a file loads; it does not close under the reader.
    if (loading_) {
        e->ignore();
        return;
    }
    if (!AskToLeave(langText(texts_, 95))) {
        e->ignore();
        return;
    }
    CloseSettings s;
    s.current = {tree().GedFile, tree().RecNoMain};
    for (const RecentEntry &r : recent_.entries())
        s.recent.append({r.path, r.recNo});
    s.lang = about_->ComboBox_Lang->currentText();
    s.backup = backup_;
    // Inner size, and the position of the frame, which is what a move at the next start takes.
    s.clientWidth = width();
    s.clientHeight = height();
    s.top = pos().y();
    s.left = pos().x();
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
        doc_.setLanguage(*lang);
    relabel();
    if (tree().personCount() > 0 && doc_.isOpen() && !editOpen())
        ShowPerson(tree().RecNoMain);
}

void TForm_Main::relabel()
{
    const LangTextList &t = texts_;
    setWindowTitle(doc_.isOpen() ? DataFileTitle(t, tree()) : langText(t, 1));
    about_->relabel(t, AboutText(t));
    card_->relabel(t);
    const QList<QPair<QToolButton *, int>> captions = {
        {SB_Duzelt, 18}, {SB_Tamam, 19}, {SB_Iptal, 20}, {SB_Sil, 21}, {SB_Liste, 22}, {SB_Yaz, 23}};
    for (const auto &[b, n] : captions)
        b->setText(langText(t, n));
    SB_Duzelt->setToolTip(HintText(langText(t, 24)));
    SB_Tamam->setToolTip(HintText(langText(t, 25)));
    SB_Iptal->setToolTip(HintText(langText(t, 26)));
    SB_Sil->setToolTip(HintText(langText(t, 27)));
    SB_Liste->setToolTip(HintText(langText(t, 28)) + QStringLiteral(" <F6>"));
    SB_Yaz->setToolTip(HintText(langText(t, 29)));
    SB_Save->setToolTip(HintText(langText(t, 30)));
    SB_Options->setToolTip(HintText(langText(t, 172)) + QStringLiteral(" <F9>"));
    SB_Tree->setToolTip(HintText(langText(t, 31)));
    SB_TView->setToolTip(HintText(langText(t, 32)));
    SB_About->setToolTip(HintText(langText(t, 33)));
    SB_Exit->setToolTip(HintText(langText(t, 34)));
    fitTopBar();
    if (card_->Panel_Resim->hasPicture())
        card_->Panel_Resim->setCaption(QString());
    else
        card_->Panel_Resim->setCaption(langText(t, 42));
}

}  // namespace norvel
