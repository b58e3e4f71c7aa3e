#pragma once

#include "ui/leads/LeadScreenServices.h"

#include <QDialog>

class LeadInspectorLoader;
class LeadInspectorView;
class LoadingStateView;
class QStackedWidget;
struct Lead;
struct ScreenContext;

// The window-modal sheet of one lead: "Loading lead…" while its loader finds the lead's folder,
// then the inspector. Escape and the inspector's close button go through the inspector's guard.
// When the sheet closes, a waiting edit is pushed at once and leadEdited() reports the lead as
// last edited; the loader lives on until that push is over. Deletes itself once closed.
class LeadInspectorSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LeadInspectorSheet)

public:
    LeadInspectorSheet(const Lead &lead, const LeadScreenServices &services, const ScreenContext &screens,
                       QWidget *parent = nullptr);
    ~LeadInspectorSheet() override;

    LeadInspectorLoader &loader() const { return *m_loader; }
    // Null while loading.
    LeadInspectorView *inspector() const { return m_inspector; }
    LoadingStateView *loadingView() const { return m_loading; }

signals:
    void leadEdited(const Lead &lead);

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void showInspector();
    void finish();

    const LeadScreenServices m_services;
    const ScreenContext &m_screens;
    LeadInspectorLoader *m_loader; // the sheet's until it closes, then its own until its push is over
    QStackedWidget *m_pages;
    LoadingStateView *m_loading;
    LeadInspectorView *m_inspector = nullptr;
};
