#pragma once

#include "estate/EditableScreed.h"
#include "estate/InvoiceScreedLibrary.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

class Clock;

// Why the wording could not be loaded or saved.
struct ScreedEditorError
{
    enum class Kind {
        validationFailed, // `reason` says why
        baseUnreadable,
        fileSystem, // `reason` holds the system's description
    };
    Kind kind = Kind::baseUnreadable;
    QString reason;

    // "The wording can't be saved — <reason>.", "The invoice wording could not be read — neither
    // the firm's file nor the built-in copy.", or the system's description.
    QString description() const;
    bool operator==(const ScreedEditorError &) const = default;
};

// The matter-type entries of the invoice wording file in use, with the bytes they came from, and
// the operations that load, assemble and save the firm's file. Load and save do file work: run them
// off the main thread.
struct ScreedEditorLoad
{
    QList<EditableScreed> screeds;
    QByteArray baseData;                    // the exact bytes of the file the entries came from
    std::optional<QString> overrideProblem; // "the firm's wording file couldn't be read"
    std::optional<QDateTime> overrideModificationDate;
    FirmScreed firm;

    // <templatesRoot>/_Invoicing/invoice_screeds.json.
    static std::optional<QString> overrideFile(const std::optional<QString> &templatesRoot);
    // The firm's file's modification time; none when it is missing or unreadable.
    static std::optional<QDateTime> currentModificationDate(const std::optional<QString> &templatesRoot);

    // The firm's file when it reads, decodes and validates, else the built-in copy.
    static tl::expected<ScreedEditorLoad, ScreedEditorError> load(const std::optional<QString> &templatesRoot,
                                                                  const std::optional<QString> &builtInPath);
    // `base` with its "matter_types" replaced by the entries, pretty-printed with sorted keys.
    static tl::expected<QByteArray, ScreedEditorError> assemble(const QList<EditableScreed> &screeds,
                                                                const QByteArray &base);
    // Writes the firm's file from the entries over the file on disk when that is a valid library
    // (so its firm part survives), else over `base`, moving a broken file aside first. Gives the
    // new modification time.
    static tl::expected<std::optional<QDateTime>, ScreedEditorError> save(const QList<EditableScreed> &screeds,
                                                                          const QByteArray &base,
                                                                          const std::optional<QString> &templatesRoot,
                                                                          const Clock &clock);
    // A free "invoice_screeds.json.broken-<yyyyMMdd-HHmmss>[-N]" in `folder`, local time.
    static QString brokenFileURL(const QString &folder, const Clock &clock);
};
