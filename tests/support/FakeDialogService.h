#pragma once

#include "platform/DialogService.h"

#include <QList>

#include <utility>

// A dialog service that shows nothing: every request that no pre-answer takes stays open, recorded,
// until the test answers it as the user would, oldest first.
class FakeDialogService final : public DialogService
{
public:
    const QList<AlertRequest> &alerts() const { return m_alerts; }
    const QList<FilePanelRequest> &filePanels() const { return m_filePanels; }
    qsizetype openAlertCount() const { return m_openAlerts.size(); }
    qsizetype openFilePanelCount() const { return m_openFilePanels.size(); }

    // False when no alert is open.
    bool answerAlert(int button)
    {
        if (m_openAlerts.isEmpty())
            return false;
        m_openAlerts.takeFirst()(button);
        return true;
    }
    // An empty list cancels. False when no panel is open.
    bool answerFilePanel(const QStringList &paths)
    {
        if (m_openFilePanels.isEmpty())
            return false;
        m_openFilePanels.takeFirst()(paths);
        return true;
    }

protected:
    void presentAlert(const AlertRequest &request, QObject *, AlertAnswer done) override
    {
        m_alerts.append(request);
        m_openAlerts.append(std::move(done));
    }
    void presentFilePanel(const FilePanelRequest &request, QObject *, PathsAnswer done) override
    {
        m_filePanels.append(request);
        m_openFilePanels.append(std::move(done));
    }

private:
    QList<AlertRequest> m_alerts;
    QList<FilePanelRequest> m_filePanels;
    QList<AlertAnswer> m_openAlerts;
    QList<PathsAnswer> m_openFilePanels;
};
