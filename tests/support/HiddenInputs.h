#pragma once

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>

// The hidden fields of an HTML form as written by our pages, name and value, in order.
inline QList<QPair<QString, QString>> hiddenInputs(const QString &html)
{
    static const QRegularExpression input(
        QStringLiteral("<input type=\"hidden\" name=\"([^\"]*)\" value=\"([^\"]*)\">"));
    QList<QPair<QString, QString>> inputs;
    for (auto it = input.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        inputs.append({match.captured(1), match.captured(2)});
    }
    return inputs;
}
