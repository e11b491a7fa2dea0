#pragma once

#include <QString>
#include <QStringList>

namespace norvel {

// The active language table: entry N is language text N. Filled by the shell's loader.
using LangTextList = QStringList;

// The rows of the language tables that the program uses, by name: the number is the row.
// (The English row is given after each name.)
enum class LangRow : int {
    TableName = 0,               // the language table's own name, as the chooser lists it
    AppTitle = 1,          // NORVEL - Family Tree
    SelectImageFile = 2,   // Select Image File
    OpenOrCreateFile = 3,  // File Open or Create New
    Continue = 4,          // CONTINUE
    AskDiscardEdit = 5,    // The typed changes will be lost.|Do you want to discard them?
    AboutNotesTitle = 6,   // the About text: a title, two points, a title, a point, three lines
    AboutNote1 = 7,
    AboutNote2 = 8,
    SourcesKept = 9,             // original picture files were kept (not deleted) ...
    AboutOtherTitle = 10,
    AboutOther1 = 11,
    ExportTargetRefused = 12,    // The open data file and its backup copy (.bak) cannot be replaced by a...
    AboutMaker1 = 13,
    AboutMaker2 = 14,
    AboutMaker3 = 15,
    ExpandAllStopped = 16,       // Expand all stopped at %1 of %2 rows.|Open further branches one by one.
    LanguageName = 17,           // English
    Edit = 18,                   // Edit
    Ok = 19,                     // Okey
    Cancel = 20,                 // Cancel
    Delete = 21,                 // Delete
    List = 22,                   // List
    Print = 23,                  // Print
    EditHint = 24,               // Current Record Edit
    OkHint = 25,                 // Edit Complate
    CancelHint = 26,             // Edit Cancel
    DeleteHint = 27,             // Current Record Delete
    ListHint = 28,               // Select From List
    PrintHint = 29,              // Print Output
    SaveHint = 30,               // File Save
    TreeGraphHint = 31,          // Family Tree - Graph
    TreeTableHint = 32,          // Family Tree - Table
    AboutHint = 33,              // About
    ExitHint = 34,               // EXIT
    Name = 35,                   // Name
    Surname = 36,                // Surname
    BirthPlace = 37,             // Birth Place
    BirthDate = 38,              // Birth Day
    DeathDate = 39,              // Dead Day
    SexHint = 40,                // Click To Select Sex
    Female = 41,                 // Female
    ImageCaption = 42,           // I M A G E
    Mother = 43,                 // MOTHER
    Father = 44,                 // FATHER
    Spouses = 45,                // SPOUSE
    Children = 46,               // CHILDREN
    Siblings = 47,               // SIBLINGS
    Replace = 48,                // Replace
    Add = 49,                    // Add
    Del = 50,                    // Del
    PrintCaption = 52,           // PRINT
    ListFilter = 53,             // List Filter
    ScopeFamily = 54,            // Family
    ScopeMales = 55,             // Males
    ScopeFemales = 56,           // Females
    ScopeAll = 57,               // All
    NoCheckedPerson = 58,        // No checked person in table.
    Notes = 59,                  // Notes
    Images = 60,                 // Images
    AddImage = 64,               // Add Image
    DeleteImage = 65,            // Delete Image
    PriorImage = 66,             // Prior Image
    NextImage = 67,              // Next Image
    AddNewRecord = 69,           // To Add New Record
    PaperTooSmall = 70,          // Selected Paper is smaller than A4 or|Paper used area smaller than ...
    SaveFailed = 71,             // The file could not be saved. The old file is unchanged.|Reas...
    SaveAsUtf8 = 72,             // Some letters of this file cannot be written in the chosen en...
    PicturePathTooLong = 73,     // The picture file's path is too long; the picture was not add...
    DuplicateReference = 74,     // Reference used by two records; the later record is read wit...
    KeptLines = 75,              // Lines kept unchanged but not shown (sources, events and othe...
    SaveWithoutBackup = 76,      // The backup copy (.bak) of the previous file could not be mad...
    ReadOnlyNoEdit = 77,         // On Read Only file you can not edit.
    ChangedOnDisk = 78,          // This file was changed on disk by another program since it w...
    AskSaveChanged = 79,         // Inspected File records Chanced.|Do you want to SAVE.
    NothingToCollect = 80,       // Your records inspected.|There is no image to copy/move ...
    NameRequired = 82,           // Recording a person without name is not possible.
    SameNameExists = 83,         // There is another record with same name and surname.|Are you ...
    LastRecordNoDelete = 84,     // To delete is not possible. Becouse it is last one record.
    AskDeletePerson = 86,        // Are you sure to delete this person ?
    NotCollected = 88,           // picture entries were not collected and stay as they were ...
    OfMother = 89,               // 's Mother
    OfFather = 90,               // 's Father
    OfSpouse = 91,               // 's Spouse
    OfChild = 92,                // 's Child
    EditNotFinished = 94,        // Data Edit proccess is not complated.|Please record with OKEY...
    AskSaveBeforeExit = 95,      // File records Chanced.|Do you want to SAVE before Exit ?
    AskDeleteRelationship = 97,  // Are you sure to delete this relationship ?
    IsAdding = 98,               // is Adding
    RecordNotFilled = 99,        // This record is not filled yet.
    ImageFile = 100,             // Image File
    AskDeleteImageFile = 101,    // will be removed from list. Do you want to delete complately ...
    GenerationNumberRange = 102, // Please give a number between 1 - 99
    LineTooLong = 103,           // Line is too long. File could not open.
    BadFileFormat = 104,         // File format is not right. File could not open.
    ImagesCopied = 105,          // Image File copied into working directory.
    ShortNotes = 108,            // Short Notes
    FirstRecordAdding = 109,     // First Record Adding to NORVEL Family Tree Program.
    RecordEditing = 110,         // Record is Editing.
    RecordsListTitle = 111,      // NORVEL Family Tree - Records List
    SpouseAdding = 112,          // Spouse Adding to Records
    ChildAdding = 113,           // Child Adding to Records
    SelectableCount = 114,       // Selectable Records|Count is :
    Save = 116,                  // Save
    GenerationLimit = 117,       // Max/Min 15 Generation
    Generation = 118,            // Generation
    BirthAndDeath = 119,         // Birt & Deat
    NoSelectedItems = 120,       // No Selected Items
    HideShow = 121,              // Hide|Show
    PrintInfo = 122,             // |You may print belowe checked|infos of selected persons from table...
    SaveInfo = 123,              // |Save as html, txt, csv, uni, rtf format files belove checked infos...
    CollectInfo = 124,           // You may collect (copy/move) Image Files into the progra...
    CollectImages = 125,         // Collect Images
    MoveOption = 126,            // Copy image files by moving
    FontSelection = 128,         // Font Selection for Screen and Printer
    TableCount = 130,            // Persons count in Table is
    CountAll = 131,               // All (the counters of the print list)
    CountSelected = 132,          // Selected
    CountVisible = 133,           // Visible
    RecNo = 134,                 // Rec No :
    TotalRecords = 135,          // Total Records :
    New = 136,                   // New
    OtherProgram = 137,          // This file is prepared by another Program.
    ObjeKindNotAccepted = 139,   // Obje format is not accepted. Line =>
    ObjeFileMissing = 140,       // Obje file couln not found. Line =>
    ReportFileName = 142,        // File Name :
    CollectAllHere = 145,        // All photos will be collected outside the working folder...
    ReportProgramName = 146,     // Recorded Original Program Name is
    AssociateGed = 147,          // Ged extended files Associated with Norvel
    RemoveImagesFirst = 148,     // Please remove images of this person before deleting this rec...
    Age = 149,                   // Age
    PrintingFinished = 151,      // Printing finished succesfully.
    CodingStructure = 152,       // Data File Coding Structure
    Search = 153,                // Search
    RemoveRelationship = 154,    // To remove relationship
    WebHint = 155,               // Click and visit our web pages.
    MailHint = 156,              // Mail your messages to us.
    Yes = 157,                   // Yes
    No = 158,                    // No
    AskApplyChanges = 161,       // Do you want to apply the modifications ?
    FileInUse = 163,             // This file is already open in another Norvel window.|Changes...
    ChangedOutside = 164,        // This file was changed on disk by another program.|The data...
    FileEncoding = 165,          // File Encoding
    ImageList = 166,             // Image List
    Font = 167,                  // Font
    Piece = 168,                 // Piece
    MarriagePlaceAndDate = 169,  // Marriage Place and Date
    Settings = 172,              // Settings
    AssociationDone = 173,       // GED Files (*.ged) Assocciation is OKEY
    AssociationRemoved = 174,    // GED Files (*.ged) Assocciation is Removed
    StepHints = 175,             // Undo: %1 (Ctrl+Z)|Redo: %1 (Ctrl+Y)|Deleting the picture's file ...
    ExportReplaceFile = 176,     // This file already exists.|Do you want to replace it?
    EncodingLosesLetters = 179,  // Some letters of this file cannot be kept in the chosen en...
    DataFile = 180,              // Data File
    BackupBox = 181,             // Backup file with *.bak extension after File Save
    Errors = 182,                // Errors
    DeleteAfterCopy = 183,       // After copy operation the old images will be deleted.
    WorkingDirectory = 184,      // Your Working Directory
    OutsideCount = 185,          // Number of images used outside of the working folder
    Attention = 186,
    WarningMessage = 187,  // the first of the five message kinds' captions, in MsgKind order  // Attention
    OldFilesList = 194,    // Old Files List
    DateFormat = 195,      // Date Format: dd mm yyyy
    MarriagePlace = 196,   // Place of marriage
    MarriageDate = 197,    // Date of marriage
    DivorcePlace = 198,    // Place of divorce
    DivorceDate = 199,     // Date of divorce
    SaveOverFileInUse = 200,  // This file is already open in another Norvel window.|Saving under...
    FilesToMove = 201,        // These files will be moved: after the copy and the save they are...
    OutsideChosenFolders = 202,  // (not in a folder you chose pictures from)
    SaveAs = 203,                // Save As...
    SaveAsTitle = 204,           // Save the data file under another name
    RecoveryFound = 205,         // Unsaved changes of %1 from %2 were found (%3 steps).
    RecoveryChoices = 206,       // (Yes: recover them, No: show the file as saved, Cancel: discard them)
    RecoveryFileChanged = 207,   // The file was changed on disk since then.|(Yes: recover them into a copy, ...
    RecoveryDiscardSure = 208,   // These unsaved changes will be lost for good.|Discard them?
    RecoveryPartial = 209,       // Only %1 of %2 unsaved steps fit the file as it is now; ...
    RecoveryRefused = 210,       // The unsaved changes do not fit the file as it is now; ...
    RecoveryUnreadable = 211,    // A recovery journal of this file cannot be read ...; it was set aside as %1.
    SaveAsOffer = 212,           // Save it under another name?
    EncodingGuessed = 213,       // guessed from the text
    OtherCodePage = 214,         // Other code page...
    CodePageChooser = 215,       // Read the file in another code page: choose the code page in...
    AnsiReadAsWestern = 216,     // Other programs may read an ANSI file as Western European...
    PeersMisreadLetters = 217,   // Other programs read this encoding as Western European and...
    EncodingLossPersons = 218,   // Persons whose letters would be lost: %1
    ReloadChangedFile = 219,     // Show the file as it is on disk now?|(Yes: reload it, No: keep ...
    ReloadKeepsChanges = 220,    // Your unsaved changes are first saved under this name, so none is lost:|%1
    FolderNotWritable = 221,     // This folder cannot be written; saving will ask for another name.
    FileNotWritable = 222,       // This file cannot be written; saving will ask for another name.
    SaveAsNow = 223,             // Save a copy under another name now?|(Later too: Save As, Ctrl+Shift+S)
    FindHint = 224,               // Find a person
    FindSearch = 225,             // Name or surname
    FindGiven = 226,              // Given name
    FindSurname = 227,            // Surname
    FindSoundsLike = 228,         // Names that sound alike
    FindBorn = 229,               // Born (year)
    FindDied = 230,               // Died (year)
    FindFromTo = 231,             // from|to
    FindPlace = 232,              // Birth place
    FindSex = 233,                // Sex
    FindSexChoices = 234,         // Any|Male|Female|Unknown
    FindNoParents = 235,          // No parents
    FindNoSpouse = 236,           // No spouse
    FindHasPictures = 237,        // Has pictures
    FindHasNotes = 238,           // Has notes
    FindHasKeptLines = 239,       // Has lines the card does not show
    FindText = 240,               // Text in notes and kept lines
    FindCount = 241,              // Found: %1
    FindPrompt = 242,             // Type a name or fill in the fields
    FindColumns = 243,            // No|Given name|Surname|Born|Died|Birth place|Father|Mother
    FindClear = 244,              // Clear
    FindBack = 245,               // Back to the card
    FindResults = 246,            // Persons found
    LongestLine = 247,     // Longest line, longer than GEDCOM's 255 characters (line - characters):
    DateKeptAsWritten = 248,  // The data file's date, kept as written; a date typed here replaces it
    DetailEventNames = 249,   // Birth|Death|Christening|... (the event and attribute tags, in the details' order)
    DetailLabels = 250,       // Date|Place|Age|Cause|Address|Type|Note|Source|Page|... (the details' field names)
};

// The text of a row, or an empty text when the table does not hold it.
inline QString langText(const LangTextList &texts, LangRow row)
{
    const int n = int(row);
    return (n >= 0 && n < texts.size()) ? texts.at(n) : QString();
}

// The tables and the hint builders break lines with CR; Qt's hints, labels and message boxes
// break them with LF. The one conversion for every text shown that way.
inline QString HintText(QString s)
{
    s.replace(u'\r', u'\n');
    return s;
}

}  // namespace norvel
