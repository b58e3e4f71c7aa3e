#pragma once

class AddressAutocompletion;
class Clock;
class DialogService;
class MotionPreference;
class SheetHost;
class TestControlRegistry;
class UrlOpener;

// What every screen widget is given, by reference: the services screens share and the dialogs and
// sheets of the window it is on. Screen models take a Services struct of interfaces of their own
// instead (docs/ARCHITECTURE.md). Everything it names outlives the screens of its window.
struct ScreenContext
{
    TestControlRegistry &controls; // where its controls register their identifiers
    const MotionPreference &motion;
    Clock &clock;
    DialogService &dialogs; // alerts and file panels over its window
    UrlOpener &urlOpener;
    SheetHost &sheets; // its window's sheets
    // Where address fields get their suggestions; none: address fields are plain text fields.
    const AddressAutocompletion *addressCompletion = nullptr;
};
