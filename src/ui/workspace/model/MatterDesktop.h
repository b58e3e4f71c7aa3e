#pragma once

class Clipboard;
class DialogService;
class FolderRevealer;
class PdfPrinter;
class UrlOpener;

// The desktop as the matter's actions reach it, supplied by the matter window: URLs and files
// opened with their applications, an archive shown in the file manager, the clipboard, the save
// panel over the window and the printer. Everything it names outlives the model.
struct MatterDesktop final
{
    UrlOpener &urls;
    FolderRevealer &folders;
    Clipboard &clipboard;
    DialogService &dialogs;
    PdfPrinter &printer;
};
