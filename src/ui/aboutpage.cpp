/*
 * Builds the start page: title block, About text, links, language chooser and file buttons, with a
 * report panel that shares the About text's place. Construction makes the widgets first and lays
 * them out last; the translated texts arrive through relabel(), which the context's
 * languageChanged signal drives. A load is shown with setBusy(true), setProgress() and
 * setBusy(false), after which showReport() or hideReport() settles what the panel shows. Button
 * states also decide whether the window-wide shortcuts act, so disabling or hiding a button
 * affects the keyboard as well.
 */
#include "aboutpage.h"

#include "buttonkeys.h"
#include "langtexts.h"
#include "windowcontext.h"

#include "personlabel.h"
#include "reader.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "language.h"

namespace norvel {

// Coordinates are on a 64 by 64 grid and u scales them, pen widths included: at size 128, u is 2
// and a crown's radius is 16 pixels.
QPixmap AppPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = size / 64.0;
    // trunk and branches
    p.setPen(QPen(QColor(0x6d, 0x4c, 0x2f), 3 * u, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32 * u, 60 * u), QPointF(32 * u, 34 * u));
    p.drawLine(QPointF(32 * u, 40 * u), QPointF(18 * u, 26 * u));
    p.drawLine(QPointF(32 * u, 40 * u), QPointF(46 * u, 26 * u));
    p.drawLine(QPointF(32 * u, 34 * u), QPointF(32 * u, 16 * u));
    // crowns carrying the persons: blue, red, and green for the common root
    auto node = [&](qreal x, qreal y, const QColor &c) {
        p.setPen(QPen(c.darker(140), 1.5 * u));
        p.setBrush(c);
        p.drawEllipse(QPointF(x * u, y * u), 8 * u, 8 * u);
    };
    // Drawn after the branches so that the circles cover their ends.
    node(18, 22, QColor(0x3a, 0x6e, 0xe0));
    node(46, 22, QColor(0xe0, 0x3a, 0x3a));
    node(32, 12, QColor(0x3c, 0xa0, 0x4a));
    p.setPen(QPen(QColor(0x3c, 0x8a, 0x3c), 2 * u));
    p.drawLine(QPointF(14 * u, 60 * u), QPointF(50 * u, 60 * u));
    return pm;
}

// Needs no context, so a page built with this constructor alone has no shortcuts, link handling or
// language updates. layOut() comes last because it places the widgets that the three create steps
// make.
AboutPage::AboutPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet_About"));
    createTitles();
    createReportPanel();
    createCommands();
    layOut();
}

void AboutPage::createTitles()
{
    Image_App = new QLabel(this);
    Image_App->setObjectName(QStringLiteral("Image_App"));
    Image_App->setPixmap(AppPicture(64));

    Lb_Title = new QLabel(this);
    Lb_Title->setObjectName(QStringLiteral("Lb_Title"));
    {
        QFont f = Lb_Title->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.7);
        Lb_Title->setFont(f);
        QPalette pal = Lb_Title->palette();
        pal.setColor(QPalette::WindowText, QColor(0x1f, 0x3f, 0x8f));
        Lb_Title->setPalette(pal);
    }
    // The one version text, the one the data files' header carries.
    // The word comes with the language (relabel).
    Lb_Version = new QLabel(versionText(), this);
    Lb_Version->setObjectName(QStringLiteral("Lb_Version"));

    RichEdit_About = new QTextEdit(this);
    RichEdit_About->setObjectName(QStringLiteral("RichEdit_About"));
    RichEdit_About->setReadOnly(true);
    // Read-only text that never shows a caret.
    RichEdit_About->setTextInteractionFlags(Qt::NoTextInteraction);
    RichEdit_About->setFocusPolicy(Qt::NoFocus);
}

// The bar, text and buttons are children of Panel_Report, so hiding the panel hides them too,
// while each keeps its own hidden flag. The panel, the bar, SB_FixErrors and SB_CodePage start
// hidden.
void AboutPage::createReportPanel()
{
    Panel_Report = new QWidget(this);
    Panel_Report->setObjectName(QStringLiteral("Panel_Report"));
    ProgressBar_Load = new QProgressBar(Panel_Report);
    ProgressBar_Load->setObjectName(QStringLiteral("ProgressBar_Load"));
    ProgressBar_Load->setFixedHeight(12);
    ProgressBar_Load->setTextVisible(false);
    ProgressBar_Load->hide();
    Memo_Errors = new QPlainTextEdit(Panel_Report);
    Memo_Errors->setObjectName(QStringLiteral("Memo_Errors"));
    Memo_Errors->setReadOnly(true);
    Memo_Errors->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo_Errors->setAutoFillBackground(true);
    SB_ErrorClose = new QToolButton(Panel_Report);
    SB_ErrorClose->setObjectName(QStringLiteral("SB_ErrorClose"));
    SB_ErrorClose->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SB_ErrorClose->setMinimumWidth(90);
    SB_FixErrors = new QToolButton(Panel_Report);
    SB_FixErrors->setObjectName(QStringLiteral("SB_FixErrors"));
    SB_FixErrors->setMinimumWidth(90);
    SB_FixErrors->hide();
    SB_CodePage = new QToolButton(Panel_Report);
    SB_CodePage->setObjectName(QStringLiteral("SB_CodePage"));
    SB_CodePage->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SB_CodePage->hide();
    {
        auto *v = new QVBoxLayout(Panel_Report);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        v->addWidget(ProgressBar_Load);
        v->addWidget(Memo_Errors, 1);
        auto *h = new QHBoxLayout;
        h->addWidget(SB_CodePage);
        h->addStretch();
        h->addWidget(SB_FixErrors);
        h->addWidget(SB_ErrorClose);
        v->addLayout(h);
    }
    Panel_Report->hide();
}

void AboutPage::createCommands()
{
    Lb_www = new PersonLabel(QStringLiteral("Lb_www"), this);
    Lb_Mail = new PersonLabel(QStringLiteral("Lb_Mail"), this);
    Lb_www->setText(webAddress());
    // The label's text is opened as a URL when clicked, so the scheme has to be part of it.
    Lb_Mail->setText(QStringLiteral("mailto:") + mailAddress());
    for (PersonLabel *l : {Lb_www, Lb_Mail}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(0x1a, 0x4d, 0xb0));
        l->setPalette(pal);
        l->setBaseColor(palette().color(QPalette::Window));
    }

    Lb_Lang = new QLabel(this);
    Lb_Lang->setObjectName(QStringLiteral("Lb_Lang"));
    ComboBox_Lang = new QComboBox(this);
    ComboBox_Lang->setObjectName(QStringLiteral("ComboBox_Lang"));
    ComboBox_Lang->addItems(languageNames());
    // addItems() selects the first entry of an empty box; -1 undoes that, so no language looks
    // chosen before one is set.
    ComboBox_Lang->setCurrentIndex(-1);
    ComboBox_Lang->setMinimumWidth(110);

    BitBtn_Dosya = new QPushButton(this);
    BitBtn_Dosya->setObjectName(QStringLiteral("BitBtn_Dosya"));
    BitBtn_Dosya->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    BitBtn_Devam = new QPushButton(this);
    BitBtn_Devam->setObjectName(QStringLiteral("BitBtn_Devam"));
    BitBtn_Devam->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    BitBtn_Devam->setDefault(true);
    for (QPushButton *b : {BitBtn_Dosya, BitBtn_Devam})
        b->setMinimumHeight(30);

    PMenu_Files = new QMenu(this);
    PMenu_Files->setObjectName(QStringLiteral("PMenu_Files"));
    YeniDosya = PMenu_Files->addAction(QString());
    YeniDosya->setObjectName(QStringLiteral("YeniDosya"));
    LastFiles = PMenu_Files->addMenu(QString());
    LastFiles->setObjectName(QStringLiteral("LastFiles"));
}

// The inner layouts have no parent until they are added to another one; only main is given the
// page, and through it the widgets are placed.
void AboutPage::layOut()
{
    // Header: picture, title and version.
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addStretch();
    titles->addWidget(Lb_Title);
    titles->addWidget(Lb_Version);
    titles->addStretch();
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(Image_App);
    // The stretch gives spare width to the titles, which pushes the links added below to the right
    // edge.
    header->addLayout(titles, 1);

    // The report panel lies over the About text, in the same place.
    auto *centre = new QGridLayout;
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(RichEdit_About, 0, 0);
    centre->addWidget(Panel_Report, 0, 0);
    Panel_Report->raise();

    // The maker's links sit at the right of the title, leaving the bottom row to the commands.
    auto *links = new QVBoxLayout;
    links->setSpacing(2);
    links->addStretch();
    links->addWidget(Lb_www, 0, Qt::AlignRight);
    links->addWidget(Lb_Mail, 0, Qt::AlignRight);
    links->addStretch();
    header->addLayout(links);

    auto *lang = new QHBoxLayout;
    lang->setSpacing(6);
    lang->addWidget(Lb_Lang);
    lang->addWidget(ComboBox_Lang);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(10);
    footer->addLayout(lang);
    footer->addStretch();
    footer->addWidget(BitBtn_Dosya);
    footer->addWidget(BitBtn_Devam);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(12, 10, 12, 10);
    main->setSpacing(8);
    main->addLayout(header);
    main->addLayout(centre, 1);
    main->addLayout(footer);
}

// The delegated constructor has made the widgets by the time the connections below use them.
// relabel() is not called here, so the translated texts stay empty until languageChanged is
// emitted or a caller relabels the page.
AboutPage::AboutPage(WindowContext &ctx, QWidget *parent) : AboutPage(parent)
{
    connect(&ctx, &WindowContext::languageChanged, this, [this, &ctx] { relabel(ctx.texts(), AboutText(ctx.texts())); });
    for (PersonLabel *l : {Lb_www, Lb_Mail})
        connect(l, &PersonLabel::clicked, this, [l] { QDesktopServices::openUrl(QUrl(l->text())); });
    QWidget &window = ctx.window();
    // Another data file from every page, while no file loads.
    for (QAction *a : {windowKey(window, "Action_Open", QKeySequence(QKeySequence::Open)),
                       windowKey(window, "Action_New", QKeySequence(QKeySequence::New))})
        connect(a, &QAction::triggered, this, [this] {
            // Both keys trigger YeniDosya. Only the button's enabled state is tested, not its
            // visibility, so they work from other pages but do nothing while setBusy(true) holds.
            if (BitBtn_Dosya->isEnabled())
                YeniDosya->trigger();
        });
    // The buttons of the page and its report act by their keys only while they can be seen
    // and used.
    auto clickIfShown = [](QAbstractButton *b) {
        // isVisible() is false when a parent is hidden, so these keys do nothing while the page is
        // out of sight. With a report showing, F5 is idle too, because showReport() hides
        // BitBtn_Devam.
        if (b->isVisible() && b->isEnabled())
            b->click();
    };
    connect(windowKey(window, "Action_Devam", QKeySequence(Qt::Key_F5)), &QAction::triggered, this,
            [this, clickIfShown] { clickIfShown(BitBtn_Devam); });
    connect(windowKey(window, "Action_FixErrors", QKeySequence(Qt::CTRL | Qt::Key_R)), &QAction::triggered, this,
            [this, clickIfShown] { clickIfShown(SB_FixErrors); });
}

QAction *AboutPage::windowKey(QWidget &window, const char *name, const QKeySequence &key)
{
    // An action of the window, not of the page: a window shortcut acts only while a widget
    // it belongs to is shown, and Ctrl+O must work from every page.
    auto *a = new QAction(this);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    // The page stays the action's owner: when the page is destroyed the action goes too, and Qt
    // takes it off the window.
    window.addAction(a);
    return a;
}

// The open, continue and fix keys repeat those the constructor gives its actions, so a change
// there has to be made here too.
void AboutPage::assignKeys(ButtonKeys &keys)
{
    keys.name(BitBtn_Dosya, QKeySequence(QKeySequence::Open));
    keys.name(BitBtn_Devam, QKeySequence(Qt::Key_F5));
    keys.name(SB_ErrorClose, BackKey());
    keys.name(SB_FixErrors, QKeySequence(Qt::CTRL | Qt::Key_R));
}

// Sets the language-dependent texts in one place and can run again at each change. A new
// translated widget needs its line here, or it keeps its old text.
void AboutPage::relabel(const LangTextList &t, const QString &aboutHtml)
{
    Lb_Lang->setText(langText(t, LangRow::LanguageName));
    Lb_Title->setText(langText(t, LangRow::AppTitle));
    BitBtn_Dosya->setText(langText(t, LangRow::OpenOrCreateFile));
    YeniDosya->setText(langText(t, LangRow::OpenOrCreateFile));
    LastFiles->setTitle(langText(t, LangRow::OldFilesList));
    BitBtn_Devam->setText(langText(t, LangRow::Continue));
    Lb_www->setToolTip(HintText(langText(t, LangRow::WebHint)));
    Lb_Mail->setToolTip(HintText(langText(t, LangRow::MailHint)));
    SB_ErrorClose->setText(langText(t, LangRow::Continue));
    SB_CodePage->setText(langText(t, LangRow::OtherCodePage));
    SB_FixErrors->setText(langText(t, LangRow::FixErrors));
    Lb_Version->setText(langText(t, LangRow::Version) + u' ' + versionText());
    // The keys' names follow at the end of these tooltips (assignKeys).
    BitBtn_Dosya->setToolTip(HintText(langText(t, LangRow::OpenOrCreateFile)));
    BitBtn_Devam->setToolTip(HintText(langText(t, LangRow::Continue)));
    SB_ErrorClose->setToolTip(HintText(langText(t, LangRow::Continue)));
    // Reads back the text set above, so it has to follow that line.
    SB_FixErrors->setToolTip(SB_FixErrors->text());
    RichEdit_About->setHtml(aboutHtml);
}

// Replaces an earlier report's text and colour. SB_ErrorClose is shown again because setBusy(true)
// hides it. SB_CodePage is hidden each time and SB_FixErrors is left alone, so a caller offering a
// code page has to show that button after this call.
void AboutPage::showReport(const QStringList &lines, const QColor &background)
{
    Memo_Errors->setPlainText(lines.join(u'\n'));
    QPalette pal = Memo_Errors->palette();
    pal.setColor(QPalette::Base, background);
    Memo_Errors->setPalette(pal);
    Panel_Report->show();
    Memo_Errors->show();
    SB_ErrorClose->show();
    SB_CodePage->hide();
    // The report's own button continues; the page's would be a second one doing less.
    BitBtn_Devam->hide();
}

// Also hides the two optional buttons, so the next report does not inherit them, and brings back
// the page's own continue button that showReport() hid.
void AboutPage::hideReport()
{
    Panel_Report->hide();
    SB_FixErrors->hide();
    SB_CodePage->hide();
    BitBtn_Devam->show();
}

// Judged relative to the page, so it is true for a shown panel even while the page itself is out
// of sight. It is also true during loading, when setBusy(true) shows the panel.
bool AboutPage::reportVisible() const
{
    return Panel_Report->isVisibleTo(const_cast<AboutPage *>(this)) && !Panel_Report->isHidden();
}

// The end of loading hides only the bar: the panel stays over the About text until hideReport(),
// and SB_ErrorClose stays hidden until showReport(). Disabling BitBtn_Dosya also blocks the open
// and new shortcuts.
void AboutPage::setBusy(bool busy)
{
    BitBtn_Devam->setEnabled(!busy);
    BitBtn_Dosya->setEnabled(!busy);
    ComboBox_Lang->setEnabled(!busy);
    if (busy) {
        Memo_Errors->clear();
        Panel_Report->show();
        SB_ErrorClose->hide();
        ProgressBar_Load->setRange(0, 1000);
        ProgressBar_Load->setValue(0);
        ProgressBar_Load->show();
    } else {
        ProgressBar_Load->hide();
    }
}

void AboutPage::setProgress(qsizetype done, qsizetype total)
{
    // Guards the division; an empty or unknown total leaves the bar where it is.
    if (total <= 0)
        return;
    // Thousandths, to match the range set in setBusy(). Multiplying comes first because
    // whole-number division would otherwise give 0 until the end: 250 of 2000 gives 125.
    ProgressBar_Load->setValue(int(done * 1000 / total));
}

}  // namespace norvel
