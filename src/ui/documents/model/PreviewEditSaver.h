#pragma once

#include "foundation/concurrency/SerialExecutor.h"
#include "records/MatterMetadata.h"
#include "records/RecordFileError.h"

#include <QFuture>
#include <QHash>
#include <QString>

#include <tl/expected.hpp>

#include <functional>
#include <optional>

class ConfigurationService;

// Saves the values typed in the document preview into a matter's metadata file, one batch at a
// time: each batch reads the file afresh, sets its own keys in the field values and writes the
// record back atomically, so that what another writer changed meanwhile survives. Batches run in
// the order they were queued, each merging into the file as the one before left it. Destroying the
// saver lets every queued batch finish.
class PreviewEditSaver final
{
public:
    // Writes a record into its folder below `root` (the matters root that holds the folder).
    using Writer = std::function<tl::expected<void, RecordFileError>(const MatterMetadata &metadata,
                                                                     const QString &folder, const QString &root)>;
    // The record written, none when nothing was written, or the description of the write's failure.
    using Outcome = tl::expected<std::optional<MatterMetadata>, QString>;

    PreviewEditSaver(ConfigurationService &configuration, Writer writer);
    PreviewEditSaver(const PreviewEditSaver &) = delete;
    PreviewEditSaver &operator=(const PreviewEditSaver &) = delete;

    // Queues the merge of `deltas` into the file in `folder`; `fallback` (the record in memory, the
    // batch already applied) is written instead when the file cannot be read.
    QFuture<Outcome> save(const QHash<QString, QString> &deltas, const QString &folder,
                          const std::optional<MatterMetadata> &fallback);

    // Returns once every batch queued so far has been written or has failed.
    void waitForDone();

    // One merge, on the calling thread.
    static Outcome mergeCustomDataAndSave(const QHash<QString, QString> &deltas, const QString &folder,
                                          const QString &root, const std::optional<MatterMetadata> &fallback,
                                          const Writer &writer);

    // The application's writer: the records' atomic save, never through a symbolic link below the root.
    static tl::expected<void, RecordFileError> atomicWrite(const MatterMetadata &metadata, const QString &folder,
                                                           const QString &root);

private:
    // The configured root that holds `folder` (the matters or the finalised matters), else the
    // folder's parent.
    QString rootOf(const QString &folder) const;

    ConfigurationService &m_configuration;
    Writer m_writer;
    // Last: queued batches finish before the writer goes.
    SerialExecutor m_queue;
};
