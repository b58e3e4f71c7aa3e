#pragma once

#include <QString>
#include <QStringList>

// Takes credentials out of a text before it is logged, shown or bundled: every occurrence of each
// of `secrets` (a token the caller holds; one shorter than kShortestSecret, which would take
// ordinary words apart, is skipped), and whatever follows the word
// "Bearer" (any letter case), as an answer that echoes an Authorization header carries it. Each
// becomes kRedacted.
QString redactSecrets(const QString &text, const QStringList &secrets = {});

inline constexpr auto kRedacted = "[redacted]";
inline constexpr qsizetype kShortestSecret = 8;
