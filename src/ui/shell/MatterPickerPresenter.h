#pragma once

#include "ui/design/MatterTypeAppearance.h"
#include "ui/design/MotionPreference.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>

class AppRouter;
class Clock;
class MatterPickerSheet;
class MatterSearchService;
class QWidget;
class RecentMattersService;
class TestControlRegistry;

// The main window's matter picker: while the router presents one, a matter picker sheet over the
// main window (window-modal, opened with open()). The chosen folder goes to the picker's callback;
// a choice or a cancel dismisses the router's sheet, and a sheet the router no longer presents
// closes. Main thread.
class MatterPickerPresenter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterPickerPresenter)

public:
    struct Services
    {
        RecentMattersService &recentMatters;
        MatterSearchService &matterSearch;
        Clock &clock;
        TestControlRegistry *controls; // the sheet's controls; may be null
    };

    // `window` gives the window the sheet is shown over (null: none open).
    MatterPickerPresenter(AppRouter &router, Services services, std::function<QWidget *()> window,
                          QObject *parent = nullptr);
    ~MatterPickerPresenter() override;

private:
    void follow();
    void dismiss(const QUuid &pickerId);

    AppRouter &m_router;
    Services m_services;
    std::function<QWidget *()> m_window;
    MatterTypeAppearance m_appearance;
    MotionPreference m_motion;
    QPointer<MatterPickerSheet> m_sheet;
    QUuid m_pickerId;
};
