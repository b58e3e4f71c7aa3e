#include "engine/EngineExchangeFiles.h"

#include "foundation/text/UuidText.h"

#include "foundation/files/AtomicFile.h"
#include <QDir>
#include <QFile>

EngineExchangeFiles::EngineExchangeFiles(QString folder) : m_folder(std::move(folder)) { }

EngineExchangeFiles::~EngineExchangeFiles()
{
    removeAll();
}

QString EngineExchangeFiles::name(const QString &prefix)
{
    const QString path = QDir(m_folder).filePath(prefix + newUuidText() + QStringLiteral(".json"));
    m_paths.append(path);
    return path;
}

tl::expected<QString, DocumentEngineFailure> EngineExchangeFiles::write(const QString &prefix,
                                                                        const QByteArray &contents)
{
    const QString path = name(prefix);
    // Only this user may read what the engine is handed (client names, addresses, figures).
    if (const auto written = writeFileAtomically(path, contents, FileAccess::OwnerOnly); !written)
        return tl::unexpected(DocumentEngineFailure::file(written.error().text()));
    return path;
}

void EngineExchangeFiles::removeAll()
{
    for (const QString &path : std::as_const(m_paths))
        QFile::remove(path);
    m_paths.clear();
}

QStringList EngineExchangeFiles::prefixes()
{
    return {QStringLiteral("context_"),   QStringLiteral("templates_"), QStringLiteral("result_"),
            QStringLiteral("missing_"),   QStringLiteral("invoice_"),   QStringLiteral("workbook_data_"),
            QStringLiteral("validation_")};
}
