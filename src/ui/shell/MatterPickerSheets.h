#pragma once

#include "appmodel/AppRouter.h"
#include "ui/design/MatterTypeAppearance.h"

class MatterSearchService;
class QDialog;
class QWidget;
class RecentMattersService;
struct ScreenContext;

// The matter picker sheets of the main window's sheet host: each is built over the router's
// presented picker with the window's screen context. The chosen folder goes to the picker's
// callback; a choice or a cancel dismisses the router's sheet, which closes the sheet. Main thread.
class MatterPickerSheets final
{
public:
    struct Services
    {
        AppRouter &router;
        RecentMattersService &recentMatters;
        MatterSearchService &matterSearch;
    };

    explicit MatterPickerSheets(const Services &services);
    MatterPickerSheets(const MatterPickerSheets &) = delete;
    MatterPickerSheets &operator=(const MatterPickerSheets &) = delete;

    // The sheet of `sheet` (a matter picker) over `window`.
    QDialog *build(const AppRouter::Sheet &sheet, QWidget *window, const ScreenContext &screens);

private:
    Services m_services;
    MatterTypeAppearance m_appearance;
};
