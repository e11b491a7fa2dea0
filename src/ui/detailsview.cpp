#include "detailsview.h"

#include <QUrl>

namespace norvel {

DetailsView::DetailsView(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("Browser_Details"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Links are reached by Tab and followed by Enter, as by a click.
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        const QString reference = DetailsLinkSource(url.toString(QUrl::FullyEncoded));
        if (!reference.isEmpty())
            emit sourceRequested(reference);
    });
}

const KeptRecordIndex &DetailsView::records(const FamilyTree &tree)
{
    if (!records_)
        records_.emplace(tree.Kept);
    return *records_;
}

void DetailsView::forgetRecords()
{
    records_.reset();
}

void DetailsView::showPerson(const FamilyTree &tree, int32_t n, const LangTextList &texts)
{
    shown_ = n;
    const PersonDetails d = BuildPersonDetails(tree, records(tree), n, texts);
    setHtml(PersonDetailsHtml(d, texts));
    moveCursor(QTextCursor::Start);
}

}  // namespace norvel
