#pragma once

#include "foundation/viewmodel/ViewModel.h"

#include <QString>

class AppRouter;

// What the main window says while start-up holds the File and Go commands back: busy while a
// start-up step (the terms, the document engine's set-up, onboarding) is under way, with a title
// naming the step, under which kWaitingMessage says what waits for it. Follows the router. Main
// thread.
class StartupStatusModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StartupStatusModel)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)

public:
    static constexpr auto kWaitingMessage = "The File and Go menus are available once this has finished.";

    // `router` outlives the model.
    explicit StartupStatusModel(const AppRouter &router, QObject *parent = nullptr);
    ~StartupStatusModel() override;

    // Empty while no step is under way.
    const QString &title() const { return m_title; }

signals:
    void titleChanged();

private:
    void follow();

    const AppRouter &m_router;
    QString m_title;
};
