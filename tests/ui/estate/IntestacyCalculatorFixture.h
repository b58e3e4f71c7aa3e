/*
 * Opens the calculator card for a test and finds its controls by object name. Each call to open
 * builds a new model and a new view, so pointers taken from an earlier card must not be used
 * afterwards.
 */
#pragma once

#include "IntestacyModelFixture.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "platform/UrlOpener.h"
#include "ui/design/MotionPreference.h"
#include "ui/estate/intestacy/IntestacyCalculatorView.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"

#include <QPushButton>
#include <QUrl>

#include <memory>

// The calculator card over a model of its own, on a screen context of fakes.
class IntestacyCalculatorTest : public IntestacyModelTest
{
protected:
    class NoOpener final : public UrlOpener
    {
    public:
        bool openUrl(const QUrl &) override { return true; }
    };

    IntestacyCalculatorView &open(IntestacyDistributionViewModel::DataPackLoader loader = {})
    {
        model = makeModel(std::move(loader));
        view = std::make_unique<IntestacyCalculatorView>(*model, screen);
        view->resize(720, 900);
        view->show();
        return *view;
    }

    template <typename Widget = QPushButton>
    Widget *control(const QString &id) const
    {
        // Name and widget type must both match, otherwise the result is null; tests use that to
        // show that a control is gone.
        return view->findChild<Widget *>(id);
    }

    TestControlRegistry controls{true, clock};
    MotionPreference motion;
    NoOpener opener;
    SheetHost sheets;
    // Declared after the parts it refers to and before model and view, so that on destruction the
    // view goes first and those parts last.
    ScreenContext screen{controls, motion, clock, dialogs, opener, sheets};
    std::unique_ptr<IntestacyDistributionViewModel> model;
    std::unique_ptr<IntestacyCalculatorView> view;
};
