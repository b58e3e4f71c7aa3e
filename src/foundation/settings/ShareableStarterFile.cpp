#include "foundation/settings/ShareableStarterFile.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

ShareableStarterFile ShareableStarterFile::from(const StarterFile &file)
{
    return {file.sourcePath, file.destinationFolder, file.description};
}

StarterFile ShareableStarterFile::toStarterFile() const
{
    return StarterFile::make(sourcePath, destinationFolder, description);
}

QJsonObject ShareableStarterFile::toJson() const
{
    JsonObjectWriter writer;
    writer.set(QLatin1StringView("sourcePath"), sourcePath);
    writer.set(QLatin1StringView("destinationFolder"), destinationFolder);
    writer.setIfPresent(QLatin1StringView("description"), description);
    return writer.object();
}

tl::expected<ShareableStarterFile, JsonDecodeError> ShareableStarterFile::decode(const QJsonValue &value,
                                                                                 const QStringList &path)
{
    JsonObjectReader reader(value, path);
    ShareableStarterFile file;
    file.sourcePath = reader.string(QLatin1StringView("sourcePath"));
    file.destinationFolder = reader.string(QLatin1StringView("destinationFolder"));
    file.description = reader.optionalString(QLatin1StringView("description"));
    return reader.finish(std::move(file));
}
