#pragma once

#include "engine/DocumentEngineFailure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

// The JSON files of one engine run in the private temporary folder. Each file is named by its
// prefix, a fresh upper-case UUID and ".json", so runs never share a file. Every file named here is
// removed by removeAll() and, at the latest, when the object goes away.
class EngineExchangeFiles final
{
public:
    explicit EngineExchangeFiles(QString folder);
    ~EngineExchangeFiles();
    EngineExchangeFiles(const EngineExchangeFiles &) = delete;
    EngineExchangeFiles &operator=(const EngineExchangeFiles &) = delete;

    // A new file name with this prefix ("context_", "result_" ...); nothing is created.
    QString name(const QString &prefix);
    // Names a file and writes `contents` to it; a failure gives the system's description.
    tl::expected<QString, DocumentEngineFailure> write(const QString &prefix, const QByteArray &contents);
    // Removes every file named so far; files that were never written are passed over.
    void removeAll();

    // Every prefix the bridge names files with.
    static QStringList prefixes();

private:
    QString m_folder;
    QStringList m_paths;
};
