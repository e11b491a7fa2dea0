#pragma once

namespace norvel {

class DataFileController;
class PersonCard;
class WindowContext;

// What fits the window (the context's) to the desktop it runs on, kept out of the pages: names
// for screen readers on every control of the window and its dialogs, data files and pictures
// dropped from the file manager (a data file opens through files, a picture dropped on the
// card's picture goes to the card), and the icons of the desktop's theme where it has them.
void FitToDesktop(WindowContext &ctx, PersonCard &card, DataFileController &files);

}  // namespace norvel
