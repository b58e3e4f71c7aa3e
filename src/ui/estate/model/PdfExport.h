#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class DialogService;
class FutureSynchronizer;
class QObject;
class UserDefaults;

// How a calculator saves a drawn PDF: a save panel over the window (opening in the folder kept under
// `folderKey`), then the bytes written off the main thread beside the chosen file and moved onto it.
// The folder is kept only after a successful write.
struct PdfExport final
{
    struct Request
    {
        QString title;         // the panel's title
        QString suggestedName; // the file name the panel proposes
        QString folderKey;     // the per-user default that remembers the folder
    };

    struct Services
    {
        DialogService &dialogs;
        UserDefaults &defaults;
        FutureSynchronizer &work; // the caller's: waited for when the caller goes
    };

    // Asks for the destination and writes `pdf` there. `finished` runs on `context`'s thread after a
    // write, with the failure's description (none on success); not when the panel is cancelled.
    static void save(const QByteArray &pdf, const Request &request, const Services &services, QObject *context,
                     std::function<void(const std::optional<QString> &failure)> finished);

    PdfExport() = delete;
};
