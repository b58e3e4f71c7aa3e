#include "foundation/text/SecretRedaction.h"

#include <QRegularExpression>

QString redactSecrets(const QString &text, const QStringList &secrets)
{
    QString result = text;
    for (const QString &secret : secrets) {
        if (secret.size() >= kShortestSecret)
            result.replace(secret, QLatin1String(kRedacted));
    }
    if (!result.contains(QLatin1String("bearer"), Qt::CaseInsensitive))
        return result;
    // The credential runs to the next white space, quote, bracket or separator (so that a text
    // redacted once stays as it is). Never destroyed: the logger redacts while statics go.
    static const auto *const bearer = new QRegularExpression(QStringLiteral(R"((\bbearer)(\s+)[^\s"'`,;(){}\[\]]+)"),
                                                             QRegularExpression::CaseInsensitiveOption);
    result.replace(*bearer, QStringLiteral("\\1\\2") + QLatin1String(kRedacted));
    return result;
}
