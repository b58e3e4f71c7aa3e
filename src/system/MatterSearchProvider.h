#pragma once

#include "system/MatterSearchStore.h"

#include <QDBusAbstractAdaptor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>

// The desktop shell's search over the matters in the search store: results are the numbers whose
// number, title or keywords hold every term (in any letter case); activating one opens
// vellox:?matter=<number>. Only numbers the store holds are ever opened. Main thread.
class MatterSearchProvider final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterSearchProvider)

public:
    static constexpr auto kServiceName = "net.brenquist.VelloxDevoz.SearchProvider";
    static constexpr auto kObjectPath = "/net/brenquist/VelloxDevoz/SearchProvider";
    static constexpr auto kApplicationIcon = "net.brenquist.VelloxDevoz";

    using UrlOpener = std::function<void(const QUrl &url)>;
    using Launcher = std::function<void()>;

    // Reads the store at `storePath` at each question; `openUrl` hands a vellox: URL to the desktop,
    // `launch` starts the application.
    MatterSearchProvider(QString storePath, UrlOpener openUrl, Launcher launch, QObject *parent = nullptr);
    ~MatterSearchProvider() override;

    QStringList initialResults(const QStringList &terms) const;
    QStringList subsearchResults(const QStringList &previous, const QStringList &terms) const;
    // For each known identifier: id, name (the title), description (when there is one) and gicon.
    QList<QVariantMap> resultMetas(const QStringList &identifiers) const;
    void activate(const QString &identifier);
    void launchSearch();

    // The link that opens a matter.
    static QUrl matterUrl(const QString &matterNumber);
    static bool matches(const MatterSearchStore::Entry &entry, const QStringList &loweredTerms);

signals:
    // Any call from the shell (the program stays while they come).
    void called();

private:
    QString m_storePath;
    UrlOpener m_openUrl;
    Launcher m_launch;
};

// The bus face of MatterSearchProvider: org.gnome.Shell.SearchProvider2.
class SearchProvider2Adaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2")

public:
    explicit SearchProvider2Adaptor(MatterSearchProvider &provider);

public slots:
    QStringList GetInitialResultSet(const QStringList &terms);
    QStringList GetSubsearchResultSet(const QStringList &previousResults, const QStringList &terms);
    QList<QVariantMap> GetResultMetas(const QStringList &identifiers);
    void ActivateResult(const QString &identifier, const QStringList &terms, uint timestamp);
    void LaunchSearch(const QStringList &terms, uint timestamp);

private:
    MatterSearchProvider &m_provider;
};
