#pragma once

class QDialog;

namespace norvel {

// Each of the program's dialogs (and each of Qt's that it opens: print, preview, the number
// question) opens wide enough for its title bar to show the whole title, measured in the title
// bar's font beside the icon and the close button. Message boxes size themselves for their
// titles and the file dialogs have sizes of their own, so they keep theirs.
void KeepTitleRoom(QDialog &dialog);

}  // namespace norvel
