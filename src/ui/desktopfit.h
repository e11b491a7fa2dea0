#pragma once

namespace norvel {

class TForm_Main;

// What fits the window to the desktop it runs on, kept out of the pages: names for screen
// readers on every control, data files and pictures dropped from the file manager, and the
// icons of the desktop's theme where it has them.
void FitToDesktop(TForm_Main &w);

}  // namespace norvel
