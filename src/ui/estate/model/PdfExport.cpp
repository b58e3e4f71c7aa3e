/*
 * Takes finished PDF bytes from a save panel to a file in three steps, each started by the result
 * of the one before. The panel's answer starts the write as work of the caller's
 * FutureSynchronizer, and the write's outcome comes back through `context` to the caller's
 * callback. Nothing waits in between, so save() returns before the file exists.
 */
#include "ui/estate/model/PdfExport.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/files/AtomicFile.h"
#include "foundation/settings/UserDefaults.h"
#include "platform/DialogService.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

void PdfExport::save(const QByteArray &pdf, const Request &request, const Services &services, QObject *context,
                     std::function<void(const std::optional<QString> &failure)> finished)
{
    FilePanelRequest panel;
    panel.mode = FilePanelRequest::Mode::saveFile;
    panel.title = request.title;
    panel.prompt = u"Export"_s;
    panel.suggestedName = request.suggestedName;
    panel.nameFilters = {u"PDF documents (*.pdf)"_s};
    // Without a remembered folder the request's startFolder is left as it was constructed.
    if (const auto folder = services.defaults.stringValue(request.folderKey))
        panel.startFolder = *folder;

    services.dialogs.choosePath(
        panel, context,
        [pdf, key = request.folderKey, services, context,
         finished = std::move(finished)](const std::optional<QString> &path) {
            if (!path || path->isEmpty())
                return;
            const QString destination = *path;
            // The lambda holds its own copies of the path and the bytes, because it can run after
            // this callback has ended.
            auto written = services.work.run([destination, pdf] { return writeFileAtomically(destination, pdf); });
            // Services holds references, so this names the caller's UserDefaults itself, which
            // must still exist when the write finishes.
            UserDefaults &defaults = services.defaults;
            continueOnContext(
                context, written,
                [&defaults, key, destination, finished](const tl::expected<void, UserFacingError> &outcome) {
                    if (outcome)
                        defaults.setString(key, QFileInfo(destination).absolutePath());
                    finished(outcome ? std::nullopt : std::optional<QString>(outcome.error().text()));
                });
        });
}
