#pragma once

#include <QObject>

class AppRouter;
class TestControlRegistry;

// Drops the automation-hook registrations of a screen when it goes away: the new-matter,
// new-document and onboarding sheets ("new_matter.", "new_document.", "onboarding.") and the matter
// workspace of the main window ("matter.sidebar.", "matter.header.", "matter.settlement.",
// "settlement.override."). Only changes from shown to not shown count. Main thread.
class TestControlPruner final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestControlPruner)

public:
    TestControlPruner(AppRouter &router, TestControlRegistry &registry, QObject *parent = nullptr);
    ~TestControlPruner() override;

private:
    void sheetChanged();
    void workspaceChanged();

    AppRouter &m_router;
    TestControlRegistry &m_registry;
    bool m_newMatter = false;
    bool m_newDocument = false;
    bool m_onboarding = false;
    bool m_workspace = false;
};
