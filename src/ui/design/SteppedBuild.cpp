#include "ui/design/SteppedBuild.h"

#include <QCoreApplication>
#include <QLayout>
#include <QResizeEvent>

void SteppedBuild::layOutOutOfSight(QWidget &view)
{
    // Out of sight, a widget keeps its resize for when it shows and its layout waits for it: each
    // widget is given its resize now (a scroll area then sizes what it holds) and its layout
    // placed, from the outside in.
    QResizeEvent resized(view.size(), QSize());
    QCoreApplication::sendEvent(&view, &resized);
    if (QLayout *layout = view.layout())
        layout->activate();
    for (QWidget *child : view.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden() && !child->isWindow())
            layOutOutOfSight(*child);
    }
}
