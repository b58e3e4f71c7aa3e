#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The texts behind an institution's logo: its monogram, the addresses a logo is looked for at, and
// the name of a downloaded logo in the disk cache.

// One to four capital letters from the name, stop words ("of", "the", "pty", "australia"...)
// dropped: an acronym of two to four capitals as it stands, else the initials of the first two
// words; "?" when nothing is left. "Northern Harbour Bank of Australia" gives "NH".
QString institutionMonogram(const QString &name);

// The disk-cache file name of a logo address: the djb2 hash of its UTF-8 bytes in lower-case
// hexadecimal ("abc" gives "b885c8b").
QString logoCacheFileName(const QString &address);

// The two favicon services asked for a web host.
struct FaviconServices
{
    QString byHost = QStringLiteral("https://icons.duckduckgo.com/ip3/%1.ico"); // %1: the host
    QString byQuery = QStringLiteral("https://www.google.com/s2/favicons");     // ?domain=<host>&sz=128
};

// The host of a web-site address: the URL's host, or for text without a scheme the part before
// the first "/"; none when empty.
std::optional<QString> websiteHost(const QString &website);

// The addresses to try, best first: the logo address, then the two favicon services for the web
// site's host. Blanks (spaces and tabs) are trimmed; empty values count as absent.
QStringList logoCandidates(const std::optional<QString> &logoUrl, const std::optional<QString> &websiteUrl,
                           const FaviconServices &services = {});
