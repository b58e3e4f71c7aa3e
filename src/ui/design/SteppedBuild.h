#pragma once

#include <QWidget>

// A view that can make its parts over several turns of the event loop while it is out of sight, so
// that no turn holds the loop up for long: its host calls buildStep() once a turn until it returns
// false and shows the view only then. Whoever needs the view whole at once calls finishBuild().
class SteppedBuild
{
public:
    virtual ~SteppedBuild() = default;

    // Makes the next part; true while parts are left.
    virtual bool buildStep() = 0;
    // Makes every part left.
    void finishBuild()
    {
        while (buildStep()) { }
    }

    // The view's stepped build, or null for a view made whole at once.
    static SteppedBuild *of(QWidget *view) { return dynamic_cast<SteppedBuild *>(view); }

    // Lays a view out of sight out at its size, as showing it would (its layouts, and what its
    // scroll areas hold), so that showing it then lays nothing out again. Paints nothing.
    static void layOutOutOfSight(QWidget &view);
};
