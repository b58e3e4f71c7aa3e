// The alert a New Document request from the file manager gets for a file outside any matter
// folder, as the application's dialogs show it, light and dark.

#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "app/ExternalEntryPoints.h"
#include "ui/design/SymbolIcons.h"
#include "ui/screen/WidgetDialogService.h"

#include <QMessageBox>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using ReferencePictures::matchesReference;

TEST(NotMatterFolderAlertTest, ItsPictureLightAndDark)
{
    // The desktop's icon theme, as the application has it once its first symbol is drawn.
    (void)SymbolIcons::icon(QStringLiteral("folder"));
    QWidget window;
    window.resize(640, 420);
    window.show();
    WidgetDialogService dialogs(&window);
    dialogs.alert(ExternalEntryPoints::notMatterFolderAlert(), nullptr, [](int) {});
    QPointer<QMessageBox> box = window.findChild<QMessageBox *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->objectName(), QLatin1String(ExternalEntryPoints::kNotMatterFolderAlert));
    // The size a desktop's window manager gives it, whatever the tests before it left behind.
    box->setFixedSize(420, 150);
    for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
        const QString name = appearance == RenderAppearance::light ? QStringLiteral("not-matter-folder-alert-light")
                                                                   : QStringLiteral("not-matter-folder-alert-dark");
        EXPECT_TRUE(
            matchesReference(renderInAppearance(*box, QStringLiteral("not-matter-folder-alert"), appearance), name));
    }
    box->reject();
}

} // namespace
