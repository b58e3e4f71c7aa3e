#pragma once

#include "ui/shell/RouterSheets.h"

class AppRouter;
class DialogService;
class TestControlRegistry;

// The main window's sheets that the home window makes: the new-matter sheet (the matters-folder
// prompt when the request carries no folder, else the new-matter wizard, once a factory for it is
// given) and the template tester, at least 900 by 600. Each presentation builds its screen and model
// anew. Main thread.
class HomeSheets final
{
public:
    struct Services
    {
        AppRouter &router;
        DialogService &dialogs;
        TestControlRegistry *controls;
    };

    // Registers the home window's kinds with `sheets`. `wizard` builds the new-matter wizard for a
    // request with a folder and `tester` the template tester; either may be empty (nothing shows).
    static void install(RouterSheets &sheets, const Services &services, RouterSheets::Factory wizard = {},
                        RouterSheets::Factory tester = {});
};
