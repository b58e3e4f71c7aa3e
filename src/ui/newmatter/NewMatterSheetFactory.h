#pragma once

#include "app/state/AppRouter.h"

#include <functional>

class AppServices;
class AppState;
class QDialog;
class QWidget;
struct ScreenContext;

// Builds the router's new-matter sheet: a wizard over a fresh model whose matters go under the
// sheet's parent folder (the matters root when none was named). With no folder at all it asks for
// one through the window's file panels first and presents the sheet again over the answer.
class NewMatterSheetFactory final
{
public:
    NewMatterSheetFactory(AppServices &services, AppState &state, std::function<void()> openPreferences);

    // Null when the folder has to be asked for first.
    QDialog *build(const AppRouter::Sheet &sheet, QWidget *window, const ScreenContext &context);

private:
    AppServices &m_services;
    AppState &m_state;
    std::function<void()> m_openPreferences;
};
