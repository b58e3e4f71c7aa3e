#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;

// A source application's promise, carried by a drop, to write one or more files once the receiver
// says where. The files arrive later, one callback per promised file: the written file's path, or
// an error text when that file could not be delivered. Callbacks may come on any thread.
class FilePromiseReceiver
{
public:
    using FileCallback = std::function<void(const QString &file, const std::optional<QString> &error)>;

    virtual ~FilePromiseReceiver() = default;

    // The number of file types promised (a receiver promising fewer than 2 counts as 1 file).
    virtual int promisedTypeCount() const = 0;
    // Asks the source to write its files into `folder`.
    virtual void receivePromisedFiles(const QString &folder, FileCallback callback) = 0;
};

using FilePromiseReceivers = QList<std::shared_ptr<FilePromiseReceiver>>;

// Reads the promise receivers a drop carries. This desktop's drag protocol carries no promises
// of its own; the drop target takes a source so that one can be added and tests can give fakes.
using FilePromiseSource = std::function<FilePromiseReceivers(const QMimeData &data)>;
