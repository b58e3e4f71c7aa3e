#include "leads/LeadFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <QTimeZone>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {
constexpr int kHighestSuffix = 50;
constexpr qsizetype kMaxNameCharacters = 40;

bool pathTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The first free path among `base`, `base-2` ... `base-50` in `parent`.
std::optional<QString> firstFreeName(const QDir &parent, const QString &base)
{
    if (const QString plain = parent.filePath(base); !pathTaken(plain))
        return plain;
    for (int n = 2; n <= kHighestSuffix; ++n) {
        if (const QString numbered = parent.filePath(base + u'-' + QString::number(n)); !pathTaken(numbered))
            return numbered;
    }
    return std::nullopt;
}

// The first `count` user-perceived characters of `text`.
QString firstCharacters(const QString &text, qsizetype count)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype taken = 0;
    while (taken < count && graphemes.toNextBoundary() != -1)
        ++taken;
    return taken < count ? text : text.left(graphemes.position());
}
} // namespace

QString leadFolderMarker()
{
    return u" - PNM - "_s;
}

tl::expected<QString, UserFacingError> createLeadFolder(const QString &leadName, const QString &root,
                                                        const QDateTime &date)
{
    const QString datePart = date.toLocalTime().date().toString(u"yyyy-MM-dd"_s);
    const QString base = datePart + leadFolderMarker() + sanitisedLeadFolderName(leadName);
    if (auto path = firstFreeName(QDir(root), base))
        return std::move(*path);
    return tl::unexpected(UserFacingError{QString::fromLocal8Bit(std::strerror(EEXIST)), {}});
}

std::optional<QString> renameLeadFolderToMatch(const QString &folder, const QString &leadName)
{
    const QFileInfo info(folder);
    const QString name = info.fileName();
    const qsizetype marker = name.indexOf(leadFolderMarker());
    if (marker < 0)
        return std::nullopt;
    const qsizetype namePart = marker + leadFolderMarker().size();
    const QString wanted = sanitisedLeadFolderName(leadName);
    if (removingFolderNumberSuffix(name.mid(namePart)) == wanted)
        return std::nullopt;
    return firstFreeName(info.dir(), name.left(namePart) + wanted);
}

QString sanitisedLeadFolderName(const QString &leadName)
{
    QString name = leadName.trimmed();
    if (name.isEmpty())
        return u"(no description)"_s;
    static constexpr char16_t kReplaced[] = u"/\\:*?\"<>|\n\r\t";
    for (QChar &c : name) {
        if (std::u16string_view(kReplaced).find(c.unicode()) != std::u16string_view::npos)
            c = u'-';
    }
    return firstCharacters(name.simplified(), kMaxNameCharacters);
}

QString removingFolderNumberSuffix(const QString &name)
{
    qsizetype start = name.size();
    while (start > 0 && name.at(start - 1).isDigit())
        --start;
    if (start == name.size() || start == 0 || name.at(start - 1) != u'-')
        return name;
    return name.left(start - 1);
}

QDateTime addBusinessDays(int days, const QDateTime &date)
{
    if (days <= 0)
        return date;
    QTimeZone zone("Australia/Sydney");
    if (!zone.isValid())
        zone = QTimeZone::systemTimeZone();
    QDateTime day = date.toTimeZone(zone);
    while (days > 0) {
        day = day.addDays(1);
        if (day.date().dayOfWeek() < Qt::Saturday)
            --days;
    }
    return date.timeSpec() == Qt::TimeZone ? day.toTimeZone(date.timeZone()) : day.toTimeSpec(date.timeSpec());
}
