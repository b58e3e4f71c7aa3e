#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What a save panel shows and suggests.
struct SavePanelRequest
{
    QString title;
    QString message;
    QString prompt;         // the confirming button
    QString nameFieldLabel; // the label of the file name field
    QString suggestedName;
    bool canCreateDirectories = true;
    bool showsExtension = true;
    // MIME types the chosen file may have (empty: any).
    QStringList allowedMimeTypes;
    // The folder the panel opens in, when there is one.
    std::optional<QString> startDirectory;
};

// Asks the user where to save a file. The desktop implementation is a window-modal file dialog in
// the user-interface layer; models and services take this seam so that tests answer it themselves.
class SavePanel
{
public:
    virtual ~SavePanel() = default;

    // Shows the panel and returns at once; `done` runs later on the calling thread with the chosen
    // absolute path, or with none when the user cancelled.
    virtual void chooseSaveLocation(const SavePanelRequest &request,
                                    std::function<void(std::optional<QString> path)> done) = 0;
};
