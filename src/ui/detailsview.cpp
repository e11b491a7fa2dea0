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
    // The index holds views of the kept records: another buffer of them (a step taken back,
    // another file) is indexed afresh, also before the tree's announcement reaches forgetRecords.
    if (!records_ || indexed_ != tree.Kept.records.constData() || indexedSize_ != tree.Kept.records.size()) {
        records_.emplace(tree.Kept);
        indexed_ = tree.Kept.records.constData();
        indexedSize_ = tree.Kept.records.size();
    }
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
