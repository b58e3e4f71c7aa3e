#include "appmodel/StartupStatusModel.h"

#include "appmodel/AppRouter.h"

#include <optional>

StartupStatusModel::StartupStatusModel(const AppRouter &router, QObject *parent) : ViewModel(parent), m_router(router)
{
    connect(&m_router, &AppRouter::presentedSheetChanged, this, &StartupStatusModel::follow);
    follow();
}

StartupStatusModel::~StartupStatusModel() = default;

void StartupStatusModel::follow()
{
    QString title;
    const std::optional<AppRouter::Sheet> sheet = m_router.presentedSheet();
    if (sheet && sheet->isStartupSheet()) {
        switch (sheet->kind()) {
        case AppRouter::Sheet::Kind::termsAcceptance:
            title = QStringLiteral("Waiting for the terms of use to be accepted");
            break;
        case AppRouter::Sheet::Kind::pythonSetup:
            title = QStringLiteral("Setting up the document engine");
            break;
        default:
            title = QStringLiteral("Finishing the first-start set-up");
            break;
        }
    }
    assign(m_title, title, &StartupStatusModel::titleChanged);
    setBusy(!title.isEmpty());
}
