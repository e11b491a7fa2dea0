/*
 * Swaps button icons for theme ones, filters drag and drop events, and supplies names for controls
 * without a label. Icons and names come from tables keyed on Qt object names, so a renamed widget
 * loses its entry without an error. A drop passes from the event filter through ClassifyDrop to a
 * step run later from the event loop, which calls the card's pictures or the controller's
 * LastFilesClick. The filter keeps plain references to the card and the controller, so both must
 * live as long as drops can arrive.
 */
#include "desktopfit.h"

#include "accessiblenames.h"
#include "datafilecontroller.h"
#include "droppedfiles.h"
#include "langtext.h"
#include "personcard.h"
#include "picturepanel.h"
#include "programline.h"
#include "cardpictures.h"
#include "windowcontext.h"

#include <QAbstractButton>
#include <QAction>
#include <QDropEvent>
#include <QIcon>
#include <QToolButton>
#include <QHash>
#include <QMimeData>
#include <QTimer>
#include <QPointer>

namespace norvel {

namespace {

// The controls that no label beside them names.
LangRow unlabelled(const QString &objectName)
{
    static const QHash<QString, LangRow> rows = {
        {QStringLiteral("Memo_Notlar"), LangRow::Notes},
        {QStringLiteral("Memo_BigNote"), LangRow::Notes},
        {QStringLiteral("ListBox_T_Esi"), LangRow::Spouses},
        {QStringLiteral("ListBox_T_Cocuklari"), LangRow::Children},
        {QStringLiteral("VST"), LangRow::TreeTableHint},
        {QStringLiteral("VST_Print"), LangRow::PrintHint},
        {QStringLiteral("VST_Liste"), LangRow::RecordsListTitle},
        {QStringLiteral("ScrollBox_Images"), LangRow::Images},
        {QStringLiteral("ListBox_Font"), LangRow::Font},
    };
    // A name outside the table gives -1, which the caller must test before it asks langText for a
    // text.
    return rows.value(objectName, LangRow(-1));
}

// The freedesktop names of the buttons' icons, each with another name some themes use.
struct ThemeIcon {
    const char *button;
    // Tried in this order; nullptr means there is no second name.
    const char *names[2];
};
constexpr ThemeIcon kThemeIcons[] = {
    {"SB_Duzelt", {"document-edit", "document-properties"}},
    {"SB_Tamam", {"dialog-ok-apply", "dialog-ok"}},
    {"SB_Iptal", {"dialog-cancel", "process-stop"}},
    {"SB_Sil", {"edit-delete", nullptr}},
    {"SB_Liste", {"edit-find", "system-search"}},
    {"SB_Yaz", {"document-print", nullptr}},
    {"SB_Save", {"document-save", nullptr}},
    {"SB_Tree", {"view-list-tree", nullptr}},
    {"SB_TView", {"view-list-details", nullptr}},
    {"SB_Find", {"system-search", "edit-find"}},
    {"SB_F_Back", {"go-previous", nullptr}},
    {"SB_Options", {"preferences-system", "configure"}},
    {"SB_About", {"help-about", nullptr}},
    {"SB_Exit", {"application-exit", nullptr}},
    {"BitBtn_Dosya", {"document-open", nullptr}},
    {"BitBtn_Devam", {"go-next", nullptr}},
    {"SB_Img_Back", {"go-previous", nullptr}},
    {"SB_P_Back", {"go-previous", nullptr}},
    {"SB_T_Preview", {"document-print-preview", nullptr}},
    {"BitBtn_Yaz", {"document-print", nullptr}},
    {"BitBtn_P_Preview", {"document-print-preview", nullptr}},
    {"BitBtn_P_Kaydet", {"document-save-as", "document-save"}},
    {"BitBtn_Nesil_Save", {"document-save-as", "document-save"}},
    {"SB_ResimEkle", {"list-add", nullptr}},
    {"SB_ResimSil", {"list-remove", nullptr}},
    {"SB_ResimPrior", {"go-previous", nullptr}},
    {"SB_ResimNext", {"go-next", nullptr}},
    {"SB_ResimList", {"folder-pictures", "image-x-generic"}},
    {"SB_Esi_Up", {"go-up", nullptr}},
    {"SB_Esi_Down", {"go-down", nullptr}},
    {"SB_Cocuklari_Up", {"go-up", nullptr}},
    {"SB_Cocuklari_Down", {"go-down", nullptr}},
};

// Icons of the desktop's theme where it has them; the program's own stay where it has none.
void useThemeIcons(QWidget &w)
{
    for (const ThemeIcon &t : kThemeIcons) {
        QString name;
        // The first name the theme has wins: SB_Duzelt takes "document-edit", and
        // "document-properties" only where that is missing.
        for (const char *n : t.names) {
            if (n && QIcon::hasThemeIcon(QLatin1String(n))) {
                name = QLatin1String(n);
                break;
            }
        }
        if (name.isEmpty())
            continue;
        // The search goes by object name through all nested children, so a name the window lacks
        // just gives an empty loop.
        for (QAbstractButton *b : w.findChildren<QAbstractButton *>(QLatin1String(t.button))) {
            auto *tool = qobject_cast<QToolButton *>(b);
            // A tool button with a default action takes its icon from that action, and a later
            // change of the action would overwrite an icon set on the button alone.
            if (QAction *a = tool ? tool->defaultAction() : nullptr)
                a->setIcon(QIcon::fromTheme(name, a->icon()));
            else
                b->setIcon(QIcon::fromTheme(name, b->icon()));
        }
    }
    w.setWindowIcon(QIcon::fromTheme(QLatin1String(kAppId), w.windowIcon()));
}

// Files dragged from the file manager: a data file dropped anywhere on the window opens (after
// the unsaved-changes question), a picture dropped on the card's picture is added to the person.
class DropTarget : public QObject {
public:
    // The window is the parent and so deletes this object, which is why the creator keeps no
    // pointer to it.
    DropTarget(QWidget &w, PersonCard &card, DataFileController &files)
        : QObject(&w), w_(w), card_(card), files_(files)
    {
        w.setAcceptDrops(true);
        w.installEventFilter(this);
        // The panel accepts drops itself so that its events arrive with the panel as the watched
        // object; that is how a drop on the picture is told from one elsewhere.
        PicturePanel *panel = card.Panel_Resim;
        panel->setAcceptDrops(true);
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::DragEnter && e->type() != QEvent::DragMove && e->type() != QEvent::Drop)
            return false;
        // Drag enter and drag move events derive from QDropEvent, so the cast holds for all three
        // types let through above.
        auto *drop = static_cast<QDropEvent *>(e);
        const DroppedFile file = ClassifyDrop(drop->mimeData()->urls());
        const bool onPicture = o == card_.Panel_Resim;
        // A picture over the rest of the window has onPicture false and is refused; a data file is
        // taken in both places.
        const bool taken = file.kind == DroppedFile::Kind::DataFile ||
                           (file.kind == DroppedFile::Kind::Picture && onPicture);
        if (!taken) {
            drop->ignore();
            return true;
        }
        // Copy is forced because after a move the source may delete the user's original file.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (e->type() == QEvent::Drop) {
            // The file manager gets its answer first; the questions and the reading follow.
            QTimer::singleShot(0, this, [this, file] {
                // The drop event is gone by now, so file was captured by value. With this as the
                // timer's context, the step is dropped if the window is destroyed first.
                if (file.kind == DroppedFile::Kind::Picture) {
                    card_.pictures()->addFile(file.path);
                    return;
                }
                // A file not among the recent ones starts at person 1. The number is only a
                // proposal: LastFilesClick puts a remembered person above 0 in its place, and
                // changes nothing if the user chooses to stay.
                int32_t recNo = 1;
                for (const RecentEntry &r : files_.recentFiles().entries()) {
                    if (r.path == file.path)
                        recNo = r.recNo;
                }
                files_.LastFilesClick(file.path, recNo);
            });
        }
        return true;
    }

private:
    QWidget &w_;
    PersonCard &card_;
    DataFileController &files_;
};

}  // namespace

void FitToDesktop(WindowContext &ctx, PersonCard &card, DataFileController &files)
{
    QWidget &w = ctx.window();
    useThemeIcons(w);
    new DropTarget(w, card, files);
    // Should the context be destroyed before a lookup runs, this pointer reads null and the name
    // comes back empty.
    QPointer<WindowContext> context(&ctx);
    AccessibleNames::follow(w, [context](const QString &objectName) {
        const LangRow row = unlabelled(objectName);
        return context && int(row) >= 0 ? langText(context->texts(), row) : QString();
    });
}

}  // namespace norvel
