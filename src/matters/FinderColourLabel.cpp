#include "matters/FinderColourLabel.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

namespace FinderColourLabel {

const QMap<int, QString> &finderLabelNamesByNumber()
{
    static const QMap<int, QString> names{
        {1, QStringLiteral("Gray")},   {2, QStringLiteral("Green")},  {3, QStringLiteral("Purple")},
        {4, QStringLiteral("Blue")},   {5, QStringLiteral("Yellow")}, {6, QStringLiteral("Red")},
        {7, QStringLiteral("Orange")},
    };
    return names;
}

std::optional<std::pair<QString, int>> matchPractitioner(const QMap<QString, int> &labels, const QString &practitioner)
{
    for (auto it = labels.constBegin(); it != labels.constEnd(); ++it) {
        if (practitioner.contains(it.key(), Qt::CaseInsensitive)
            || it.key().contains(practitioner, Qt::CaseInsensitive))
            return std::make_pair(it.key(), it.value());
    }
    return std::nullopt;
}

tl::expected<void, UserFacingError> writeTags(const QString &path, const QStringList &tags)
{
    const QByteArray value = tags.join(QLatin1Char(',')).toUtf8();
    if (::setxattr(QFile::encodeName(path).constData(), kAttributeName, value.constData(), size_t(value.size()), 0)
        != 0)
        return tl::make_unexpected(UserFacingError{QString::fromLocal8Bit(std::strerror(errno)), {}});
    return {};
}

QStringList readTags(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const ssize_t size = ::getxattr(name.constData(), kAttributeName, nullptr, 0);
    if (size <= 0)
        return {};
    QByteArray value(size, Qt::Uninitialized);
    const ssize_t read = ::getxattr(name.constData(), kAttributeName, value.data(), size_t(value.size()));
    if (read < 0)
        return {};
    value.truncate(read);
    return QString::fromUtf8(value).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

tl::expected<void, UserFacingError> applyLabelNumber(const QString &path, int number)
{
    const auto name = finderLabelNamesByNumber().constFind(number);
    if (name == finderLabelNamesByNumber().constEnd())
        return tl::make_unexpected(UserFacingError{QStringLiteral("label number %1 has no colour").arg(number), {}});
    return writeTags(path, {*name});
}

} // namespace FinderColourLabel
