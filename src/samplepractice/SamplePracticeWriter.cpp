#include "samplepractice/SamplePracticeWriter.h"

#include "foundation/files/AtomicFile.h"
#include "foundation/settings/ConfigurationSettings.h"
#include "foundation/text/UuidText.h"
#include "foundation/time/Clock.h"
#include "matters/MatterFileWorker.h"
#include "matters/MatterFolderNaming.h"
#include "matters/NotionLinkFile.h"
#include "records/CalendarEntry.h"
#include "records/LeadAnchor.h"
#include "records/MatterMetadata.h"
#include "records/templates/MatterTemplate.h"
#include "records/templates/OverviewCard.h"
#include "records/templates/TemplateBlock.h"
#include "records/templates/TemplateField.h"
#include "reminders/MatterScheduleEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMap>
#include <QRegularExpression>
#include <QTime>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace {

const QString kSampleFile = QStringLiteral("sample.json");
const QString kDocumentSource = QStringLiteral(".docx.txt");

// The calendar is computed as of the sample's day, whatever the time it is made.
class SampleDayClock final : public Clock
{
public:
    explicit SampleDayClock(const QDate &day) : m_now(day, QTime(0, 0), Qt::UTC) { }

    QDateTime now() const override { return m_now; }
    std::chrono::milliseconds continuousNow() const override { return m_system.continuousNow(); }
    ScheduledCallPtr callAfter(std::chrono::milliseconds delay, QObject *context, std::function<void()> action) override
    {
        return m_system.callAfter(delay, context, std::move(action));
    }

private:
    QDateTime m_now;
    SystemClock m_system;
};

QJsonValue datedValue(const QJsonValue &value, const QDate &today)
{
    if (value.isString())
        return SamplePracticeWriter::withDates(value.toString(), today);
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &item : value.toArray())
            array.append(datedValue(item, today));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = datedValue(it.value(), today);
        return object;
    }
    return value;
}

tl::expected<QByteArray, QString> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tl::unexpected(QStringLiteral("cannot read ") + path + QStringLiteral(": ") + file.errorString());
    return file.readAll();
}

tl::expected<void, QString> writeFile(const QString &root, const QString &path, const QByteArray &data)
{
    if (auto written = writeFileAtomicallyWithin(root, path, data); !written)
        return tl::unexpected(path + QStringLiteral(": ") + written.error().text());
    return {};
}

// Reading a pack gives its blocks, fields and overview rows that name no identifier a random one.
// The sample's are made from the matter number and their place instead, so that a sample made again
// differs only in its dates.
void stabiliseIdentifiers(MatterTemplate &matterTemplate, const QString &matterNumber)
{
    static const QUuid space = QUuid::fromString(QStringLiteral("{6c0f2a1e-54d3-4b8e-9a57-3e1d2f0b7c44}"));
    const auto stable = [&](QString &id, const QString &place) {
        if (parseUuidText(id))
            id = uuidText(QUuid::createUuidV5(space, matterNumber + QLatin1Char('/') + place));
    };
    const auto fields = [&](QList<TemplateField> &list, const QString &place) {
        for (qsizetype i = 0; i < list.size(); ++i)
            stable(list[i].id, place + QStringLiteral("/field/") + QString::number(i));
    };
    for (qsizetype i = 0; i < matterTemplate.blocks.size(); ++i) {
        TemplateBlock &block = matterTemplate.blocks[i];
        stable(block.id, QStringLiteral("block/") + QString::number(i));
        fields(block.fields, QStringLiteral("block/") + QString::number(i));
    }
    if (matterTemplate.hiddenFields)
        fields(*matterTemplate.hiddenFields, QStringLiteral("hidden"));
    if (matterTemplate.overview) {
        for (qsizetype i = 0; i < matterTemplate.overview->size(); ++i) {
            OverviewCard &card = (*matterTemplate.overview)[i];
            const QString place = QStringLiteral("overview/") + QString::number(i);
            stable(card.id, place);
            for (qsizetype j = 0; j < card.fields.size(); ++j)
                stable(card.fields[j].id, place + QStringLiteral("/row/") + QString::number(j));
        }
    }
}

} // namespace

SamplePracticeWriter::SamplePracticeWriter(QString examplesFolder, QString practiceFolder, QDate today)
    : m_examples(std::move(examplesFolder)), m_practice(std::move(practiceFolder)), m_today(today)
{ }

QString SamplePracticeWriter::withDates(const QString &text, const QDate &today)
{
    static const QRegularExpression token(QStringLiteral("\\{day(?:([+-])(\\d{1,5}))?\\}"));
    QString result;
    qsizetype position = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qint64 days = match.captured(2).toLongLong();
        const QDate date = today.addDays(match.captured(1) == QLatin1String("-") ? -days : days);
        result += text.mid(position, match.capturedStart() - position) + date.toString(QStringLiteral("yyyy-MM-dd"));
        position = match.capturedEnd();
    }
    return result + text.mid(position);
}

tl::expected<QStringList, QString> SamplePracticeWriter::write()
{
    m_written.clear();
    for (const QString &name : {QStringLiteral("matters"), QStringLiteral("finalised")}) {
        const QString source = QDir(m_examples).filePath(name);
        const QString root = QDir(m_practice).filePath(name);
        if (!QFileInfo(source).isDir())
            continue;
        if (!QDir().mkpath(root))
            return tl::unexpected(QStringLiteral("cannot make ") + root);
        if (!QDir(root).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            return tl::unexpected(root
                                  + QStringLiteral(" already holds files; the sample matters go only into an "
                                                   "empty folder"));
        if (auto written = writeTree(source, root, root); !written)
            return tl::unexpected(written.error());
    }
    return m_written;
}

tl::expected<void, QString> SamplePracticeWriter::writeTree(const QString &source, const QString &target,
                                                            const QString &root)
{
    const QDir sourceDir(source);
    const QFileInfoList entries =
        sourceDir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            return tl::unexpected(entry.filePath() + QStringLiteral(" is a symbolic link"));
        const QString name = entry.fileName();
        if (entry.isDir()) {
            const QString folder = QDir(target).filePath(withDates(name, m_today));
            if (!QDir().mkpath(folder))
                return tl::unexpected(QStringLiteral("cannot make ") + folder);
            if (QFileInfo::exists(QDir(entry.filePath()).filePath(kSampleFile))) {
                if (auto records = writeRecords(QDir(entry.filePath()).filePath(kSampleFile), folder, root); !records)
                    return records;
                m_written.append(QDir(m_practice).relativeFilePath(folder));
            }
            if (auto written = writeTree(entry.filePath(), folder, root); !written)
                return written;
        } else if (name != kSampleFile && !name.endsWith(kDocumentSource)) {
            auto data = readFile(entry.filePath());
            if (!data)
                return tl::unexpected(data.error());
            if (auto written = writeFile(root, QDir(target).filePath(name), *data); !written)
                return written;
        }
    }
    return {};
}

tl::expected<void, QString> SamplePracticeWriter::writeRecords(const QString &sampleFile, const QString &folder,
                                                               const QString &root)
{
    auto data = readFile(sampleFile);
    if (!data)
        return tl::unexpected(data.error());
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(*data, &parseError);
    if (!document.isObject())
        return tl::unexpected(sampleFile + QStringLiteral(": ") + parseError.errorString());
    const QJsonObject recipe = datedValue(document.object(), m_today).toObject();

    if (recipe.contains(QLatin1String("matter"))) {
        if (auto matter = writeMatter(recipe, folder, root); !matter)
            return tl::unexpected(sampleFile + QStringLiteral(": ") + matter.error());
    }
    if (recipe.contains(QLatin1String("lead"))) {
        QJsonObject lead = recipe.value(QLatin1String("lead")).toObject();
        lead.insert(QStringLiteral("originalFolderName"), QFileInfo(folder).fileName());
        auto anchor = LeadAnchor::fromJson(lead);
        if (!anchor)
            return tl::unexpected(sampleFile + QStringLiteral(": the lead does not read: ")
                                  + anchor.error().codingPath.join(QLatin1Char('.')));
        if (auto saved = anchor->save(folder, root); !saved)
            return tl::unexpected(sampleFile + QStringLiteral(": ") + saved.error().description());
    }
    return {};
}

tl::expected<void, QString> SamplePracticeWriter::writeMatter(const QJsonObject &recipe, const QString &folder,
                                                              const QString &root)
{
    auto decoded = MatterMetadata::fromJson(recipe.value(QLatin1String("matter")));
    if (!decoded)
        return tl::unexpected(MatterMetadata::readableDecodingError(decoded.error()));
    MatterMetadata metadata = std::move(*decoded);

    const QString pack = recipe.value(QLatin1String("template")).toString();
    const QString packFolder = QDir(m_examples).filePath(QStringLiteral("templates/") + pack);
    auto packData = readFile(QDir(packFolder).filePath(QStringLiteral("matter.json")));
    if (!packData)
        return tl::unexpected(packData.error());
    auto matterTemplate = MatterTemplate::fromJsonData(*packData);
    if (!matterTemplate)
        return tl::unexpected(QStringLiteral("the template pack ") + pack + QStringLiteral(" does not read"));
    if (matterTemplate->name != metadata.matterType)
        return tl::unexpected(QStringLiteral("the matter type ") + metadata.matterType
                              + QStringLiteral(" is not the template pack's ") + matterTemplate->name);

    // What a new matter takes from its template, and its calendar as of the sample's day.
    stabiliseIdentifiers(*matterTemplate, metadata.matterNumber);
    metadata.version = QStringLiteral("2.0");
    metadata.blocks = matterTemplate->blocks;
    metadata.hiddenFields = matterTemplate->hiddenFields;
    metadata.workflowStages = matterTemplate->workflowStages;
    metadata.overview = matterTemplate->overview;
    metadata.scales = matterTemplate->scales;
    const SampleDayClock clock(m_today);
    metadata.calendar =
        MatterScheduleEngine::compile(*matterTemplate, metadata.flattenedFieldValues(), std::nullopt, clock);
    // Dates the practice has dealt with: "completed" names them, each with the day it was done.
    const QJsonObject completed = recipe.value(QLatin1String("completed")).toObject();
    for (auto it = completed.begin(); it != completed.end(); ++it) {
        const QDateTime at = QDateTime::fromString(it.value().toString(), Qt::ISODate);
        auto &entries = metadata.calendar ? metadata.calendar->entries : metadata.calendar.emplace().entries;
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const CalendarEntry &candidate) { return candidate.id == it.key(); });
        if (entry == entries.end() || !at.isValid())
            return tl::unexpected(QStringLiteral("no calendar date ") + it.key() + QStringLiteral(" to complete at ")
                                  + it.value().toString());
        entry->status = CalendarEntry::Status::completed;
        entry->completedAt = at;
    }

    QMap<QString, QString> fieldValues;
    const QHash<QString, QString> flattened = metadata.flattenedFieldValues();
    for (auto it = flattened.begin(); it != flattened.end(); ++it)
        fieldValues.insert(it.key(), it.value());
    const QString expectedName = MatterFolderNaming::folderName(
        QLatin1String(ConfigurationSettings::kDefaultFolderNamingTemplate), metadata.matterNumber,
        MatterFolderNaming::namesOf(metadata.clients.value_or(QList<Client>())), metadata.matterType, fieldValues);
    if (QFileInfo(folder).fileName() != expectedName)
        return tl::unexpected(QStringLiteral("the folder is not named by the default folder pattern: “") + expectedName
                              + QStringLiteral("”"));

    if (auto subfolders = MatterFileWorker::createSubfolders(matterTemplate->folders.value_or(QStringList()), folder);
        !subfolders)
        return tl::unexpected(QStringLiteral("cannot make the matter's folders"));
    if (auto saved = metadata.save(folder, root); !saved)
        return tl::unexpected(saved.error().description());
    MatterFileWorker::writeVelloxLink(folder, metadata.matterNumber);
    if (matterTemplate->matterWorkbookPath) {
        auto workbook = readFile(QDir(packFolder).filePath(*matterTemplate->matterWorkbookPath));
        if (!workbook)
            return tl::unexpected(workbook.error());
        const QString target = QDir(folder).filePath(QLatin1String(MatterFileWorker::kWorkbookFileName));
        if (auto written = writeFile(root, target, *workbook); !written)
            return written;
    }
    if (metadata.crm) {
        if (const std::optional<QString> link = notionLinkFileContents(metadata.crm->matterPageId)) {
            const QString target = QDir(folder).filePath(QLatin1String(kNotionLinkFileName));
            if (auto written = writeFile(root, target, link->toUtf8()); !written)
                return written;
        }
    }
    return {};
}
