/*
 * Turns an institution's name and addresses into the texts its logo needs, without reading a file
 * or the network. logoCandidates trims both addresses, passes the web site through websiteHost and
 * builds the favicon addresses from the host it gets back. The monogram and the cache name are
 * worked out apart from that, each from its single argument.
 */
#include "estate/InstitutionLogoText.h"

#include "foundation/text/TextTrimming.h"

#include <QSet>
#include <QUrl>
#include <QUrlQuery>

QString institutionMonogram(const QString &name)
{
    static const QSet<QString> stopWords{
        QStringLiteral("of"),        QStringLiteral("the"),         QStringLiteral("and"),
        QStringLiteral("&"),         QStringLiteral("a"),           QStringLiteral("an"),
        QStringLiteral("ltd"),       QStringLiteral("limited"),     QStringLiteral("pty"),
        QStringLiteral("plc"),       QStringLiteral("inc"),         QStringLiteral("incorporated"),
        QStringLiteral("corp"),      QStringLiteral("corporation"), QStringLiteral("group"),
        QStringLiteral("company"),   QStringLiteral("co"),          QStringLiteral("australia"),
        QStringLiteral("australian")};
    QStringList words;
    QString current;
    // Closes the word being gathered. Stop words are compared in lower case, so "OF" is dropped
    // like "of", and two separators in a row add nothing.
    const auto endWord = [&] {
        if (!current.isEmpty() && !stopWords.contains(current.toLower()))
            words.append(current);
        current.clear();
    };
    for (const QChar c : name) {
        // Digits and other signs end a word and are lost: "3rd Bank" gives "rd" and "Bank", hence
        // "RB".
        if (c.isLetter() || c == QLatin1Char('\''))
            current += c;
        else
            endWord();
    }
    // The loop closes a word only at a separator, so the last one is closed here.
    endWord();
    if (words.isEmpty())
        return QStringLiteral("?");
    const QString &first = words.first();
    // "NHB Bank" gives "NHB", while "HARBOUR BANK" is too long for an acronym and gives "HB".
    if (first == first.toUpper() && first.size() >= 2 && first.size() <= 4
        && std::all_of(first.begin(), first.end(), [](QChar c) { return c.isLetter(); }))
        return first;
    QString initials = first.left(1);
    if (words.size() > 1)
        initials += words[1].left(1);
    initials = initials.toUpper();
    return initials.isEmpty() ? QStringLiteral("?") : initials;
}

QString logoCacheFileName(const QString &address)
{
    quint64 hash = 5381;
    // The cast keeps bytes above 127 positive where char is signed, so the name is the same on
    // each platform. Overflow wraps, as unsigned arithmetic does. "a" gives 5381 * 33 + 97 =
    // 177670, written "2b606".
    for (const char byte : address.toUtf8())
        hash = hash * 33 + static_cast<unsigned char>(byte);
    return QString::number(hash, 16);
}

std::optional<QString> websiteHost(const QString &website)
{
    // QUrl takes "host/page" for a relative path and reports no host, so such text is cut by hand
    // below.
    const QUrl url(website);
    if (!url.host().isEmpty())
        return url.host();
    QString text = website;
    text.remove(QStringLiteral("https://")).remove(QStringLiteral("http://"));
    qsizetype start = 0;
    // Without this skip, "/host/page" would be cut at its first slash and give an empty host.
    while (start < text.size() && text[start] == QLatin1Char('/'))
        ++start;
    const qsizetype slash = text.indexOf(QLatin1Char('/'), start);
    const QString host = text.mid(start, slash < 0 ? -1 : slash - start);
    if (host.isEmpty())
        return std::nullopt;
    return host;
}

QStringList logoCandidates(const std::optional<QString> &logoUrl, const std::optional<QString> &websiteUrl,
                           const FaviconServices &services)
{
    QStringList candidates;
    const QString logo = logoUrl ? trimmedSpacesAndTabs(*logoUrl).toString() : QString();
    if (!logo.isEmpty())
        candidates.append(logo);
    const QString website = websiteUrl ? trimmedSpacesAndTabs(*websiteUrl).toString() : QString();
    if (website.isEmpty())
        return candidates;
    const auto host = websiteHost(website);
    if (!host)
        return candidates;
    // The fallback host is raw text from a shared file: keep it from reshaping the service's address.
    candidates.append(services.byHost.arg(QString::fromLatin1(QUrl::toPercentEncoding(*host, "-._~:[]"))));
    QUrl second(services.byQuery);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("domain"), *host);
    query.addQueryItem(QStringLiteral("sz"), QStringLiteral("128"));
    second.setQuery(query);
    candidates.append(second.toString());
    return candidates;
}
