#pragma once

#include "model/InvoiceFixture.h"

#include "FakeDialogService.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "matters/FolderRevealer.h"
#include "platform/UrlOpener.h"
#include "ui/design/MotionPreference.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/WindowScreenContext.h"
#include "ui/workspace/invoices/MatterInvoicesSection.h"

#include <QLineEdit>
#include <QTest>
#include <QUrl>

#include <memory>

class NoInvoiceOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &) override { return false; }
};

// The Invoices tab over a probate matter whose firm wording has two accounts, with dialogs the test
// answers, the stand-in engine and a file manager that records what it is asked to show.
class InvoicesSectionTest : public InvoiceTest
{
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        writeWording(wording());
        engine = standInEngine();
        motion.setReduceMotion(true);
        screens = std::make_unique<WindowScreenContext>(
            WindowScreenContext::Shared{.controls = controls, .motion = motion, .clock = clock, .urlOpener = opener});
        screen = std::make_unique<ScreenContext>(
            ScreenContext{controls, motion, clock, dialogs, opener, screens->context().sheets});
    }

    void TearDown() override
    {
        section.reset();
        screen.reset();
        screens.reset();
        engine.reset();
        InvoiceTest::TearDown();
    }

    // The tab on screen over the matter; its bill seeded unless `settle` is false.
    MatterInvoicesSection &open(MatterWorkspace &workspace, bool settle = true)
    {
        section = std::make_unique<MatterInvoicesSection>(
            MatterInvoicesSection::Services{.matter = workspace.matter(),
                                            .bill = workspace.invoice(),
                                            .engine = *engine,
                                            .folders = revealer,
                                            .hub = app->notificationHub(),
                                            .templatesRoot = path(QStringLiteral("Templates"))},
            *screen);
        section->resize(900, 1200);
        section->show();
        if (settle) {
            // Seeded, with the suggested number.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return workspace.invoice().library().has_value() && !workspace.invoice().invoiceNumber().isEmpty();
            }));
        }
        return *section;
    }

    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // Performs the registered control as the control socket would; false when none is registered.
    bool invoke(const QString &id) const
    {
        const std::optional<TestControlEntry> entry = controls.entry(id);
        if (!entry || !entry->invoke)
            return false;
        entry->invoke();
        return true;
    }

    TestControlRegistry controls{true, clock};
    MotionPreference motion;
    NoInvoiceOpener opener;
    FakeDialogService dialogs;
    QStringList revealed;
    FolderRevealer revealer{{}, [this](const QStringList &uris, QObject *, std::function<void(bool)> done) {
                                revealed += uris;
                                done(true);
                            }};
    std::unique_ptr<DocumentEngine> engine;
    std::unique_ptr<WindowScreenContext> screens;
    std::unique_ptr<ScreenContext> screen;
    std::unique_ptr<MatterInvoicesSection> section;
};
