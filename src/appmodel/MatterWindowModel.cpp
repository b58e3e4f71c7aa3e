/*
 * Derives what a matter window shows from the search index. The constructor connects both index
 * signals to update() and runs it once, so the state is set before anyone reads it. Each update
 * works everything out afresh and signals only what differs; message() then puts the stored
 * content into words.
 */
#include "appmodel/MatterWindowModel.h"

#include "matters/MatterSearchService.h"

MatterWindowModel::MatterWindowModel(std::optional<QString> matterNumber, MatterSearchService &search, QObject *parent)
    : ViewModel(parent), m_matterNumber(std::move(matterNumber)), m_search(search)
{
    // An empty number becomes none, so the rest of the class has a single case to test for a
    // window without a matter.
    if (m_matterNumber && m_matterNumber->isEmpty())
        m_matterNumber.reset();
    connect(&m_search, &MatterSearchService::hasFinishedInitialIndexChanged, this, &MatterWindowModel::update);
    connect(&m_search, &MatterSearchService::indexedMattersChanged, this, &MatterWindowModel::update);
    update();
}

MatterWindowModel::~MatterWindowModel() = default;

// Dereferencing the number holds because update() sets Duplicate and NotFound only when there is
// one.
QString MatterWindowModel::message() const
{
    switch (m_content) {
    case Content::NoMatter:
        return QStringLiteral("This window has no matter to show.");
    case Content::Duplicate:
        return QStringLiteral("More than one folder matches matter ") + *m_matterNumber
            + QStringLiteral(". Resolve the duplicate in Files, then reopen.");
    case Content::NotFound:
        return QStringLiteral("Matter ") + *m_matterNumber
            + QStringLiteral(" can't be found. Its folder may have been moved or renamed.");
    case Content::Loading:
    case Content::Matter:
        break;
    }
    return {};
}

// The first entry with the number decides, even if its surname is blank. "12" with " smith " gives
// "12 — SMITH".
QString MatterWindowModel::windowTitle(const QString &matterNumber, const QList<MatterSearchResult> &indexed)
{
    for (const MatterSearchResult &result : indexed) {
        if (result.matterNumber != matterNumber)
            continue;
        const QString surname = result.firstSurname.trimmed().toUpper();
        return surname.isEmpty() ? matterNumber : matterNumber + QStringLiteral(" — ") + surname;
    }
    return matterNumber;
}

void MatterWindowModel::update()
{
    Content content = Content::NoMatter;
    QString folder;
    QString title;
    if (m_matterNumber) {
        title = *m_matterNumber;
        if (!m_search.hasFinishedInitialIndex()) {
            content = Content::Loading;
        } else {
            // The index's entries of the number, found without a pass over the whole index.
            const QList<qsizetype> found = m_search.indexedPositions(*m_matterNumber);
            // One position is the matter, none is NotFound, two or more are a Duplicate.
            content = found.size() == 1 ? Content::Matter : found.isEmpty() ? Content::NotFound : Content::Duplicate;
            if (content == Content::Matter) {
                const MatterSearchResult entry = m_search.indexedMatters().at(found.constFirst());
                folder = entry.folderURL;
                title = windowTitle(*m_matterNumber, {entry});
            }
        }
    }
    // The folder is compared too, since it can change while the content stays Matter. Both fields
    // are stored before the signal, so a slot reads a matching pair.
    const bool contentDiffers = content != m_content || folder != m_folder;
    m_content = content;
    m_folder = folder;
    if (contentDiffers)
        emit contentChanged();
    assign(m_title, title, &MatterWindowModel::titleChanged);
    setBusy(m_content == Content::Loading);
}
