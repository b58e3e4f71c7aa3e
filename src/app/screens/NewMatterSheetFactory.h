#pragma once

#include "appmodel/AppRouter.h"
#include "ui/newmatter/model/EditMatterDetailsViewModel.h"

#include <QString>

#include <functional>

class AppServices;
class AppState;
class QDialog;
class NewMatterViewModel;
class QWidget;
struct LeadSeed;
struct ScreenContext;

// Builds the router's new-matter sheet: a wizard over a fresh model whose matters go under the
// sheet's parent folder (the matters root when none was named). A request without any folder is
// answered by the home sheets' matters-folder prompt before it reaches here. Also builds the
// edit-details sheet, whose saves go to the open matter model of the folder through `handOver`, and
// the wizard a lead is converted through.
class NewMatterSheetFactory final
{
public:
    NewMatterSheetFactory(AppServices &services, AppState &state, std::function<void()> openPreferences,
                          EditMatterDetailsViewModel::HandOver handOver = {});

    // Null for a request without a folder.
    QDialog *build(const AppRouter::Sheet &sheet, QWidget *window, const ScreenContext &context);
    // The edit-details sheet for the sheet's matter folder; null without one.
    QDialog *buildEditDetails(const AppRouter::Sheet &sheet, QWidget *window, const ScreenContext &context);
    // The wizard seeded from a lead, its matter made in `mattersRoot`: `created` follows once the
    // matter exists, `cancelled` when the wizard closes without one.
    QDialog *buildConversion(const LeadSeed &seed, const QString &mattersRoot,
                             std::function<void(const QString &matterId, const QString &matterNumber)> created,
                             std::function<void()> cancelled, QWidget *window, const ScreenContext &context);

private:
    NewMatterViewModel *makeModel(const QString &parentDirectory, const std::optional<QString> &preselectedTypeId);
    QDialog *makeWizard(NewMatterViewModel *model, QWidget *window, const ScreenContext &context,
                        std::function<void(const QString &matterId, const QString &matterNumber)> created = {},
                        std::function<void()> cancelled = {});

    AppServices &m_services;
    AppState &m_state;
    std::function<void()> m_openPreferences;
    EditMatterDetailsViewModel::HandOver m_handOver;
};
