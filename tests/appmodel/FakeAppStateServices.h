#pragma once

#include "appmodel/AppStateServices.h"

#include <QDir>
#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QStringList>

#include <memory>

// Services of the application state that answer from fields and record each call by name in
// `calls`. The template load finishes at once unless `holdTemplateLoad` is set, in which case
// finishTemplateLoad() ends it.
class FakeAppStateServices final : public AppStateServices
{
public:
    bool validateOnStartup = false;
    std::optional<QString> mattersRoot;
    bool termsAccepted = true;
    bool onboardingDone = true;
    bool pythonReady = true;
    bool holdTemplateLoad = false;
    QList<MatterTemplate> templates;
    QList<TemplateValidationResult> results;
    // Reports the validator makes before it returns: template label, file label, done, done.
    struct Report
    {
        QString templateLabel;
        QString fileLabel;
        int templates;
        int files;
    };
    QList<Report> reports;
    QList<MatterSearchResult> indexed;
    QHash<QString, QString> onDisk; // matter number -> folder
    QStringList calls;

    bool validateTemplatesOnStartup() const override { return validateOnStartup; }
    std::optional<QString> mattersRootPath() const override { return mattersRoot; }
    bool hasAcceptedTerms() const override { return termsAccepted; }
    bool hasCompletedOnboarding() const override { return onboardingDone; }
    bool isPythonEnvironmentReady() const override { return pythonReady; }
    void prewarmPythonModules() override { calls.append(QStringLiteral("prewarm")); }

    QFuture<void> loadTemplates() override
    {
        calls.append(QStringLiteral("loadTemplates"));
        m_load = std::make_shared<QPromise<void>>();
        m_load->start();
        QFuture<void> future = m_load->future();
        if (!holdTemplateLoad)
            finishTemplateLoad();
        return future;
    }
    void finishTemplateLoad()
    {
        if (m_load)
            m_load->finish();
    }
    QList<MatterTemplate> availableTemplates() const override { return templates; }
    QFuture<void> sweepStaleCalendarEntries(const QString &root) override
    {
        calls.append(QStringLiteral("sweep ") + root);
        return QtFuture::makeReadyFuture();
    }
    QFuture<QList<TemplateValidationResult>> validateAllTemplates(const QList<MatterTemplate> &checked,
                                                                  const ValidationProgressHandler &progress) override
    {
        calls.append(QStringLiteral("validate %1").arg(checked.size()));
        for (const Report &report : reports)
            progress(report.templateLabel, report.fileLabel, report.templates, report.files);
        return QtFuture::makeReadyFuture(results);
    }
    QFuture<void> buildMatterIndex() override
    {
        calls.append(QStringLiteral("buildIndex"));
        return QtFuture::makeReadyFuture();
    }
    QList<MatterSearchResult> indexedMatters() const override { return indexed; }
    QFuture<std::optional<QString>> resolveMatter(const QString &matterNumber) override
    {
        calls.append(QStringLiteral("resolveMatter ") + matterNumber);
        const auto found = onDisk.constFind(matterNumber);
        return QtFuture::makeReadyFuture(found == onDisk.cend() ? std::optional<QString>() : found.value());
    }
    void updateShortcutParameters() override { calls.append(QStringLiteral("shortcuts")); }
    QFuture<void> refreshTodayCard() override
    {
        calls.append(QStringLiteral("todayCard"));
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> refreshDeadlineWatch() override
    {
        calls.append(QStringLiteral("deadlineWatch"));
        return QtFuture::makeReadyFuture();
    }

    // An indexed matter whose folder is on disk, as an index entry's folder is until it moves.
    static MatterSearchResult matter(const QString &number, const QString &folder)
    {
        QDir().mkpath(folder);
        MatterSearchResult result;
        result.matterNumber = number;
        result.folderURL = folder;
        return result;
    }

private:
    std::shared_ptr<QPromise<void>> m_load;
};
