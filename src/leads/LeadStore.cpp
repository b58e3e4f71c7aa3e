#include "leads/LeadStore.h"

#include "foundation/time/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString LeadAnchorStoreError::description() const
{
    switch (kind) {
    case Kind::readFailed:
        return u"lead.json could not be read: "_s + underlying;
    case Kind::malformed:
        return u"lead.json is malformed: "_s + underlying;
    case Kind::writeFailed:
        break;
    }
    return u"lead.json could not be written: "_s + underlying;
}

QString LeadStore::rootFolderName()
{
    return u"000040 - Potential New Matters"_s;
}

QString LeadStore::pnmRootIn(const QString &mattersRoot)
{
    return QDir(mattersRoot).filePath(rootFolderName());
}

QString LeadStore::ignoredMarkerName()
{
    return u".lead-ignored"_s;
}

LeadStore::LeadStore(QString pnmRoot, const Clock &clock) : m_pnmRoot(std::move(pnmRoot)), m_clock(clock) { }

tl::expected<void, LeadAnchorStoreError> LeadStore::writeAnchor(const LeadAnchor &anchor, const QString &folder,
                                                                const QString &mattersRoot)
{
    if (const auto saved = anchor.save(folder, mattersRoot); !saved)
        return tl::unexpected(
            LeadAnchorStoreError{LeadAnchorStoreError::Kind::writeFailed, saved.error().description()});
    return {};
}

bool LeadStore::folderHasAnchor(const QString &folder)
{
    const QFileInfo anchor(QDir(folder).filePath(LeadAnchor::fileName()));
    return anchor.exists() || anchor.isSymLink();
}

tl::expected<std::optional<LeadAnchor>, LeadAnchorStoreError> LeadStore::readAnchor(const QString &folder)
{
    if (!QFileInfo::exists(QDir(folder).filePath(LeadAnchor::fileName())))
        return std::nullopt;
    auto anchor = LeadAnchor::load(folder);
    if (!anchor) {
        const auto kind = anchor.error().kind == RecordFileError::Kind::malformed
            ? LeadAnchorStoreError::Kind::malformed
            : LeadAnchorStoreError::Kind::readFailed;
        return tl::unexpected(LeadAnchorStoreError{kind, anchor.error().description()});
    }
    return std::optional<LeadAnchor>(std::move(*anchor));
}

tl::expected<QStringList, UserFacingError> LeadStore::datedFolders() const
{
    const QFileInfo root(m_pnmRoot);
    if (!root.isDir() || !root.isReadable())
        return tl::unexpected(
            UserFacingError{u"The lead folders at %1 cannot be listed"_s.arg(m_pnmRoot),
                            u"Check that the matters folder is available and that you may open it."_s});
    static const QRegularExpression datedName(u"^\\d{4}-\\d{2}-\\d{2}"_s);
    QStringList folders;
    const QDir dir(m_pnmRoot);
    const auto entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (datedName.match(entry.fileName()).hasMatch())
            folders.append(entry.absoluteFilePath());
    }
    return folders;
}

tl::expected<QStringList, UserFacingError> LeadStore::orphanFolders() const
{
    auto folders = datedFolders();
    if (!folders)
        return folders;
    const QDateTime cutoff = m_clock.now().addSecs(-graceWindow.count());
    QStringList orphans;
    for (const QString &folder : *folders) {
        const QDir dir(folder);
        if (QFileInfo::exists(dir.filePath(LeadAnchor::fileName()))
            || QFileInfo::exists(dir.filePath(ignoredMarkerName())))
            continue;
        const QDateTime modified = QFileInfo(folder).lastModified();
        if (modified.isValid() && modified > cutoff)
            continue;
        orphans.append(folder);
    }
    return orphans;
}
