#include "matters/PersonalMatterStore.h"

#include "foundation/files/AppPaths.h"
#include "foundation/logging/Logger.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

PersonalMatterStore::PersonalMatterStore(const QString &fileURL)
    : m_fileURL(fileURL.isEmpty() ? QDir(AppPaths::appSupportDirectory()).filePath(QLatin1String(kFileName)) : fileURL),
      m_contents(std::make_shared<Contents>())
{
    m_contents->fileURL = m_fileURL;
}

PersonalMatterStore::~PersonalMatterStore() = default;

tl::expected<PersonalMatterStore::State, UserFacingError> PersonalMatterStore::decode(const QByteArray &data)
{
    // The file is this system's own: a broken one is started afresh, with nothing for the user to do.
    const auto failed = [](const QString &message) { return tl::make_unexpected(UserFacingError{message, {}}); };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failed(QStringLiteral("The data is not valid JSON: ") + parseError.errorString());
    if (!document.isObject())
        return failed(QStringLiteral("The data is not a JSON object."));
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QLatin1String("version"));
    if (!version.isDouble() || version.toDouble() != double(version.toInteger()))
        return failed(QStringLiteral("The value of “version” is missing or not an integer."));
    const QJsonValue matters = object.value(QLatin1String("matters"));
    if (!matters.isObject())
        return failed(QStringLiteral("The value of “matters” is missing or not an object."));
    State state;
    state.version = int(version.toInteger());
    const QJsonObject map = matters.toObject();
    for (auto it = map.begin(); it != map.end(); ++it) {
        auto matterState = PersonalMatterState::fromJson(it.value(), {QStringLiteral("matters"), it.key()});
        if (!matterState)
            return failed(matterState.error().description());
        state.matters.insert(it.key(), *matterState);
    }
    return state;
}

void PersonalMatterStore::Contents::loadLocked()
{
    if (loaded)
        return;
    loaded = true;
    QFile file(fileURL);
    if (!file.exists())
        return;
    tl::expected<State, UserFacingError> decoded = tl::make_unexpected(UserFacingError());
    if (!file.open(QIODevice::ReadOnly))
        decoded = tl::make_unexpected(UserFacingError{file.errorString(), {}});
    else
        decoded = decode(file.readAll());
    if (!decoded) {
        Logger::shared().warning(QStringLiteral("PersonalMatterStore: failed to decode (") + decoded.error().message
                                 + QStringLiteral("). Starting fresh."));
        state = State();
        return;
    }
    if (decoded->version != kSchemaVersion) {
        Logger::shared().info(
            QStringLiteral("PersonalMatterStore: schema v%1 on disk, v1 expected. Resetting.").arg(decoded->version));
        state = State();
        return;
    }
    state = *decoded;
}

void PersonalMatterStore::loadIfNeeded()
{
    QMutexLocker lock(&m_contents->mutex);
    m_contents->loadLocked();
}

QFuture<QHash<QString, PersonalMatterState>> PersonalMatterStore::allStates()
{
    return m_serial.run([contents = m_contents] {
        QMutexLocker lock(&contents->mutex);
        contents->loadLocked();
        return contents->state.matters;
    });
}
