/*
 * Keeps the search entries in a single JSON file and changes them by read, modify and rewrite.
 * Indexing and deleting both queue a job that loads the current entries through read, edits the
 * list in memory and hands it to write, which replaces the file. The two JSON helpers define the
 * stored form of one entry, so a field added to one has to be added to the other. The jobs work on
 * copies of the path and the arguments, and the file itself is the only state passed from one job
 * to the next.
 */
#include "system/MatterSearchStore.h"

#include "foundation/files/AppPaths.h"
#include "foundation/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

QJsonObject toJson(const MatterSearchStore::Entry &entry)
{
    QJsonObject object{{QStringLiteral("id"), entry.identifier},
                       {QStringLiteral("title"), entry.title},
                       {QStringLiteral("keywords"), QJsonArray::fromStringList(entry.keywords)}};
    // An empty description is left out of the object; fromJson turns the missing key back into an
    // empty string, so the round trip gives an equal entry.
    if (!entry.description.isEmpty())
        object.insert(QStringLiteral("description"), entry.description);
    return object;
}

std::optional<MatterSearchStore::Entry> fromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    // The identifier is what replacement and deletion match on, so a value without one yields no
    // entry. A value that is not an object ends here too, because toObject gives an empty object
    // for it.
    if (!id.isString() || id.toString().isEmpty())
        return std::nullopt;
    MatterSearchStore::Entry entry;
    entry.identifier = id.toString();
    // A missing or non-text title falls back to the identifier.
    entry.title = object.value(QStringLiteral("title")).toString(entry.identifier);
    entry.description = object.value(QStringLiteral("description")).toString();
    for (const QJsonValue keyword : object.value(QStringLiteral("keywords")).toArray()) {
        if (keyword.isString())
            entry.keywords.append(keyword.toString());
    }
    return entry;
}

SearchableIndexOutcome write(const QString &path, const QList<MatterSearchStore::Entry> &entries)
{
    // The folder may not exist yet on the first write; mkpath also succeeds when it is already
    // there.
    if (!QDir().mkpath(QFileInfo(path).path())) {
        return tl::unexpected(UserFacingError{.message = QStringLiteral("The search index's folder could not be made: ")
                                                  + QFileInfo(path).path(),
                                              .recoverySuggestion = {}});
    }
    QJsonArray items;
    for (const MatterSearchStore::Entry &entry : entries)
        items.append(toJson(entry));
    const QJsonObject root{{QStringLiteral("version"), MatterSearchStore::kFormatVersion},
                           {QStringLiteral("items"), items}};
    return writeFileAtomically(path, QJsonDocument(root).toJson(QJsonDocument::Compact));
}

} // namespace

MatterSearchStore::MatterSearchStore(QString path) : m_path(std::move(path)) { }

MatterSearchStore::~MatterSearchStore() = default;

QString MatterSearchStore::defaultPath()
{
    return QDir(AppPaths::appSupportDirectory()).filePath(QLatin1String(kRelativePath));
}

QList<MatterSearchStore::Entry> MatterSearchStore::read(const QString &path)
{
    QList<Entry> entries;
    QFile file(path);
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaximumFileBytes)
        return entries;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = document.object();
    // toInt gives 0 for a missing or non-numeric version, which differs from kFormatVersion (1),
    // so broken JSON also ends here with no entries.
    if (root.value(QStringLiteral("version")).toInt() != kFormatVersion)
        return entries;
    for (const QJsonValue value : root.value(QStringLiteral("items")).toArray()) {
        if (std::optional<Entry> entry = fromJson(value))
            entries.append(std::move(*entry));
    }
    return entries;
}

QFuture<SearchableIndexOutcome> MatterSearchStore::indexItems(const QList<SearchableItem> &items)
{
    return m_work.run([path = m_path, items]() -> SearchableIndexOutcome {
        QList<Entry> entries = read(path);
        // Maps each identifier to its index in entries, so an item is placed without searching the
        // list. With A and B stored, indexing C, A, C appends C at 2, replaces A at 0, then
        // replaces C at 2, leaving A, B, C.
        QHash<QString, qsizetype> positions;
        for (qsizetype i = 0; i < entries.size(); ++i)
            positions.insert(entries.at(i).identifier, i);
        for (const SearchableItem &item : items) {
            Entry entry{.identifier = item.uniqueIdentifier,
                        .title = item.title,
                        .description = item.contentDescription.value_or(QString()),
                        .keywords = item.keywords};
            const auto found = positions.constFind(entry.identifier);
            if (found != positions.constEnd()) {
                entries[*found] = std::move(entry);
            } else {
                // The size before the append is the index the entry is about to get, and the
                // identifier must be read before the entry is moved from.
                positions.insert(entry.identifier, entries.size());
                entries.append(std::move(entry));
            }
        }
        return write(path, entries);
    });
}

QFuture<SearchableIndexOutcome> MatterSearchStore::deleteItems(const QStringList &identifiers)
{
    return m_work.run([path = m_path, identifiers]() -> SearchableIndexOutcome {
        const QSet<QString> gone(identifiers.cbegin(), identifiers.cend());
        QList<Entry> entries = read(path);
        // Identifiers that are not stored have no effect, and the remaining entries keep their
        // order.
        entries.removeIf([&gone](const Entry &entry) { return gone.contains(entry.identifier); });
        return write(path, entries);
    });
}
