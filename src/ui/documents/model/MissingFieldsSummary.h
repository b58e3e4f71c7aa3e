#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the missing-fields sheet shows of the blank keys: their labels and how many it lists before
// "Show <M> more...". Pure.
class MissingFieldsSummary final
{
public:
    using LabelLookup = std::function<QString(const QString &key)>;

    static constexpr int kMaxVisibleFields = 10;
    static constexpr int kWidth = 500;

    // The lookup's label when it gives one other than the key; else the prettified key.
    static QString label(const QString &key, const LabelLookup &lookup);
    // Each dotted piece (empty ones dropped) with "_" as spaces and its words capitalised, joined
    // by " — ": "client.given_name" gives "Client — Given Name".
    static QString prettified(const QString &key);

    // The keys listed: the first kMaxVisibleFields unless every one is to be shown.
    static QStringList listedKeys(const QStringList &keys, bool showAll);
    // How many keys the "Show <M> more..." button stands for; 0 when it is not shown.
    static int hiddenCount(const QStringList &keys, bool showAll);

    MissingFieldsSummary() = delete;
};
