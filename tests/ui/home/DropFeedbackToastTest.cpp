#include "FakeClock.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "matters/MatterDropFiling.h"
#include "ui/design/MotionPreference.h"
#include "ui/home/DropFeedbackToast.h"
#include "ui/home/model/DropFilingFeedback.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using ReferencePictures::matchesReference;

// The toast over the bottom of a window-wide strip, in the three outcomes of a drop: filed with
// Undo, partly failed with Undo, and the copies moved to the Trash. The same toast is drawn light
// and dark, as when the desktop changes its appearance while it shows, and its capsule is a surface
// of its own over the window in both.
TEST(DropFeedbackToastTest, PicturesOfTheThreeOutcomes)
{
    FakeClock clock;
    MotionPreference motion;
    motion.setReduceMotion(true);
    DropFilingFeedback feedback({.clock = clock, .moveToTrash = [](const QString &, QString &) { return true; }});
    QWidget window;
    window.setFixedSize(640, 120);
    window.setAutoFillBackground(true);
    DropFeedbackToast toast(feedback, motion, nullptr, &window);
    window.show();

    const QString label = MatterDropFiling::matterLabel(QStringLiteral("2024-00123 - Client Name - Wills"));
    const QString folder = QStringLiteral("/matters/2024-00123 - Client Name - Wills/Correspondence/");
    MatterDropFiling::Outcome filed{.filed = {QStringLiteral("Letter 2.pdf")},
                                    .filedURLs = {folder + QStringLiteral("Letter 2.pdf")},
                                    .matterLabel = label,
                                    .destinationFolderName = QStringLiteral("Correspondence")};
    MatterDropFiling::Outcome partly = filed;
    partly.filed = {QStringLiteral("Will.pdf"), QStringLiteral("Codicil.pdf")};
    partly.filedURLs = {folder + QStringLiteral("Will.pdf"), folder + QStringLiteral("Codicil.pdf")};
    partly.failed = {QStringLiteral("Scan.tif")};

    const auto expectPictures = [&](const QString &name, const QString &message) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return toast.isVisible() && toast.text()->text() == message; }));
        for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
            const QString suffix =
                appearance == RenderAppearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
            EXPECT_TRUE(matchesReference(renderInAppearance(window, name, appearance), name + suffix));
        }
    };

    feedback.presentOutcome(filed);
    EXPECT_TRUE(toast.undoButton()->isVisible());
    expectPictures(QStringLiteral("drop-toast-filed"),
                   QStringLiteral("Filed “Letter 2.pdf” → 2024-00123 Client Name · Correspondence"));
    // The capsule stands apart from the window behind it in either appearance, not only by its
    // shadow, which hardly shows on a dark window.
    for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
        const QImage image = renderInAppearance(window, QStringLiteral("drop-toast-surface"), appearance);
        const double scale = image.devicePixelRatio();
        const QPoint inside(toast.geometry().center().x(), toast.geometry().top() + 4);
        const QPoint outside(inside.x(), toast.geometry().top() - 16);
        const int fill = qGray(image.pixel(inside * scale));
        const int behind = qGray(image.pixel(outside * scale));
        EXPECT_GE(std::abs(fill - behind), 8) << (appearance == RenderAppearance::dark ? "dark" : "light");
    }

    feedback.presentOutcome(partly);
    EXPECT_TRUE(toast.undoButton()->isVisible());
    expectPictures(QStringLiteral("drop-toast-failed"),
                   QStringLiteral("Couldn’t file 1 of 3 files to 2024-00123 Client Name · Correspondence"));
    (void)feedback.undoLastDropFiling();
    expectPictures(QStringLiteral("drop-toast-undone"), QStringLiteral("Moved 2 filed files to the Trash"));
    EXPECT_FALSE(toast.undoButton()->isVisible());
}

} // namespace
