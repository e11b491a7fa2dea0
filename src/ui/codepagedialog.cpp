/*
 * Lets the user pick another code page for a text and shows how its bytes read in the page
 * selected. The constructor builds the list and selects the current page; each change of row then
 * runs showPreview(), which renews the preview and decides whether OK is enabled. After the dialog
 * is accepted, chosenCodePage() gives the answer.
 */
#include "codepagedialog.h"
#include "dialogtitle.h"

#include "codepagepreview.h"
#include "encodings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvel {

CodePageDialog::CodePageDialog(const QByteArray &bytes, int currentCodePage,
                               const LangTextList &texts, QWidget *parent)
    : QDialog(parent), bytes_(bytes), current_(currentCodePage)
{
    KeepTitleRoom(*this);
    setObjectName(QStringLiteral("CodePageDialog"));
    setWindowTitle(langText(texts, LangRow::OtherCodePage).remove(QStringLiteral("...")));
    Lb_CodePage = new QLabel(langText(texts, LangRow::CodePageChooser));
    Lb_CodePage->setObjectName(QStringLiteral("Lb_CodePage"));
    Lb_CodePage->setWordWrap(true);
    ListBox_CodePage = new QListWidget;
    ListBox_CodePage->setObjectName(QStringLiteral("ListBox_CodePage"));
    ListBox_Preview = new QListWidget;
    ListBox_Preview->setObjectName(QStringLiteral("ListBox_Preview"));
    ListBox_Preview->setSelectionMode(QAbstractItemView::NoSelection);
    OKBtn = new QPushButton(langText(texts, LangRow::Ok));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(langText(texts, LangRow::Cancel));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    QList<int> pages = offeredCodePages();
    // A current page that is not among those offered is put first, so the list has a row to select
    // for it.
    if (!pages.contains(currentCodePage))
        pages.prepend(currentCodePage);
    for (const int cp : pages) {
        auto *item = new QListWidgetItem(codePageDisplayName(cp), ListBox_CodePage);
        // The number travels with the row, so chosenCodePage() need not read it back from the
        // display name.
        item->setData(Qt::UserRole, cp);
        if (cp == currentCodePage)
            ListBox_CodePage->setCurrentItem(item);
    }

    // The whole name of every code page shows without scrolling sideways.
    ListBox_CodePage->setMinimumWidth(ListBox_CodePage->sizeHintForColumn(0) +
                                      2 * ListBox_CodePage->frameWidth() + 24);

    auto *v = new QVBoxLayout(this);
    v->addWidget(Lb_CodePage);
    auto *lists = new QHBoxLayout;
    lists->addWidget(ListBox_CodePage, 2);
    lists->addWidget(ListBox_Preview, 3);
    v->addLayout(lists, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    v->addLayout(buttons);
    resize(640, 420);

    // Connected only after the list is filled and its row selected, so filling it runs no
    // previews; the call at the end of the constructor makes the first one.
    connect(ListBox_CodePage, &QListWidget::currentRowChanged, this, &CodePageDialog::showPreview);
    connect(ListBox_CodePage, &QListWidget::itemDoubleClicked, this, [this] {
        // A double click keeps to the rule of the OK button: on the current page it does not close
        // the dialog.
        if (OKBtn->isEnabled())
            accept();
    });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    showPreview();
}

int CodePageDialog::chosenCodePage() const
{
    const QListWidgetItem *item = ListBox_CodePage->currentItem();
    // With no row selected the current page is the answer, which also keeps OK disabled.
    return item ? item->data(Qt::UserRole).toInt() : current_;
}

void CodePageDialog::showPreview()
{
    ListBox_Preview->clear();
    ListBox_Preview->addItems(CodePagePreview(bytes_, chosenCodePage()));
    // Only a different page can be accepted. If the current page is 1254, OK is disabled when the
    // dialog opens, enabled on moving to 1252 and disabled again on returning to 1254.
    OKBtn->setEnabled(chosenCodePage() != current_);
}

}  // namespace norvel
