#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

// One GET of a JSON answer, as the address services send it: a time limit, an Accept header, an
// optional User-Agent and a cap on the answer's size.
namespace JsonRequest {

struct Answer
{
    std::optional<int> status; // none when no HTTP answer came (refused, timed out, too large)
    QByteArray body;
    QString failure; // why no answer came
};

struct Options
{
    int transferTimeoutMs = 0;
    qint64 maxBytes = 0;
    QByteArray userAgent; // Qt's own when empty
    QString serviceName;  // "the weather service", in the text of an answer too large
};

// `base` with `path` ("/api") after its own path, trailing slashes dropped.
QUrl appended(const QUrl &base, const QString &path);

QFuture<Answer> get(QNetworkAccessManager &network, const QUrl &url, const Options &options);

} // namespace JsonRequest
