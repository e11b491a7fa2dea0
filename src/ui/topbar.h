#pragma once

#include "langtext.h"

#include <QWidget>

class QToolButton;

namespace norvel {

// The window's top bar: the speed buttons of the card's commands (with captions) and of the
// file, the pages and the window (icons only). Each button keeps its command's name as its
// objectName; the window and the editing cycle connect them.
class TopBar : public QWidget {
    Q_OBJECT
public:
    explicit TopBar(QWidget *parent = nullptr);

    void relabel(const LangTextList &t);
    // The captioned buttons drop their icons when the captions of a language need more room
    // than width.
    void fitInto(int width);

    QToolButton *SB_Duzelt, *SB_Tamam, *SB_Iptal, *SB_Sil, *SB_Liste, *SB_Yaz, *SB_Save,
        *SB_Options, *SB_Tree, *SB_TView, *SB_About, *SB_Exit;

private:
    QList<QToolButton *> captioned() const;
};

}  // namespace norvel
