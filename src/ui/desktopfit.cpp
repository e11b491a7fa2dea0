#include "desktopfit.h"

#include "accessiblenames.h"
#include "datafilecontroller.h"
#include "droppedfiles.h"
#include "langtext.h"
#include "personcard.h"
#include "picturepanel.h"
#include "mainwindow.h"

#include <QDropEvent>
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
    return rows.value(objectName, LangRow(-1));
}

// Files dragged from the file manager: a data file dropped anywhere on the window opens (after
// the unsaved-changes question), a picture dropped on the card's picture is added to the person.
class DropTarget : public QObject {
public:
    DropTarget(TForm_Main &w) : QObject(&w), w_(w)
    {
        w.setAcceptDrops(true);
        w.installEventFilter(this);
        PicturePanel *panel = w.card()->Panel_Resim;
        panel->setAcceptDrops(true);
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::DragEnter && e->type() != QEvent::DragMove && e->type() != QEvent::Drop)
            return false;
        auto *drop = static_cast<QDropEvent *>(e);
        const DroppedFile file = ClassifyDrop(drop->mimeData()->urls());
        const bool onPicture = o == w_.card()->Panel_Resim;
        const bool taken = file.kind == DroppedFile::Kind::DataFile ||
                           (file.kind == DroppedFile::Kind::Picture && onPicture);
        if (!taken) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (e->type() == QEvent::Drop) {
            // The file manager gets its answer first; the questions and the reading follow.
            QPointer<TForm_Main> w(&w_);
            QTimer::singleShot(0, &w_, [w, file] {
                if (!w)
                    return;
                if (file.kind == DroppedFile::Kind::Picture) {
                    w->addPictureFile(file.path);
                    return;
                }
                int32_t recNo = 1;
                for (const RecentEntry &r : w->files().recentFiles().entries()) {
                    if (r.path == file.path)
                        recNo = r.recNo;
                }
                w->files().LastFilesClick(file.path, recNo);
            });
        }
        return true;
    }

private:
    TForm_Main &w_;
};

}  // namespace

void FitToDesktop(TForm_Main &w)
{
    new DropTarget(w);
    AccessibleNames::install();
    QPointer<TForm_Main> window(&w);
    AccessibleNames::setFallback([window](const QString &objectName) {
        const LangRow row = unlabelled(objectName);
        return window && int(row) >= 0 ? langText(window->texts(), row) : QString();
    });
    AccessibleNames::nameAll(&w);
}

}  // namespace norvel
