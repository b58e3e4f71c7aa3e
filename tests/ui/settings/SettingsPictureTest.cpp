#include "RenderCheck.h"
#include "SettingsFixture.h"

#include "ui/settings/FirmSetupPane.h"
#include "ui/settings/MattersPane.h"
#include "ui/settings/PassphraseSheet.h"
#include "ui/settings/model/FirmSetupPaneModel.h"
#include "ui/settings/model/MattersPaneModel.h"
#include "ui/settings/model/SettingsSaveFeedback.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using ReferencePictures::matchesReference;

namespace {

// The settings window's main states, light and dark, each built in the palette it is drawn in.
class SettingsPictureTest : public SettingsFixture
{
protected:
    template <typename Prepare>
    void check(const QString &name, Prepare prepare)
    {
        for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
            const QPalette before = QApplication::palette();
            QApplication::setPalette(appearance == RenderAppearance::dark ? ReferencePictures::darkPalette()
                                                                          : ReferencePictures::lightPalette());
            QWidget &shown = prepare();
            // The scroll area settles its bars once the pane's layout has run.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            const QImage image = renderInAppearance(shown, name, appearance);
            QApplication::setPalette(before);
            EXPECT_TRUE(matchesReference(
                image,
                name + (appearance == RenderAppearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light"))));
            view.reset();
        }
    }
};

TEST_F(SettingsPictureTest, TheGeneralPane)
{
    check(QStringLiteral("settings-general"), [this]() -> QWidget & {
        SettingsView &shown = showView();
        shown.setFixedSize(900, 640);
        return shown;
    });
}

TEST_F(SettingsPictureTest, TheFirmSetupPaneWithAnError)
{
    // A pack whose passphrase is not the one given.
    const QString pack = writeFile(QStringLiteral("firm.velloxsetup"),
                                   *SetupPack::seal(SetupPack::Payload{}, QStringLiteral("the firm's own")));
    check(QStringLiteral("settings-firm-setup-error"), [this, pack]() -> QWidget & {
        model->select(PreferenceSection::firmSetup);
        SettingsView &shown = showView();
        shown.setFixedSize(900, 640);
        auto *pane = qobject_cast<FirmSetupPane *>(shown.currentPane());
        pane->model().importPath(pack);
        EXPECT_TRUE(QTest::qWaitFor([pane] { return pane->passphraseSheet() != nullptr; }, 60000));
        pane->passphraseSheet()->passphraseField()->setText(QStringLiteral("a wrong passphrase"));
        pane->passphraseSheet()->submit();
        EXPECT_TRUE(QTest::qWaitFor([pane] { return pane->model().importError().has_value(); }, 60000));
        return shown;
    });
}

// The Matters pane at `width`, scrolled so that the pane's child `section` (none: the top) is at the top.
QWidget &showMatters(SettingsView &shown, SettingsWindowModel &window, int width, const char *section)
{
    window.feedback().dismiss();
    shown.setFixedSize(width, 640);
    // A view made again in the shown window needs showing itself.
    shown.show();
    // The nested layouts of the pane settle one level per pass.
    for (int pass = 0; pass < 8; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto *pane = qobject_cast<MattersPane *>(shown.currentPane());
    auto *scroll = qobject_cast<QScrollArea *>(pane->parentWidget()->parentWidget());
    if (section && scroll) {
        const QWidget *target = pane->findChild<QWidget *>(QLatin1String(section));
        scroll->verticalScrollBar()->setValue(target->mapTo(pane, QPoint(0, 0)).y() - 60);
    }
    return shown;
}

TEST_F(SettingsPictureTest, TheMattersPane)
{
    const QString root = path(QStringLiteral("Matters"));
    for (const QString &name : {QStringLiteral("2025-00123 Purchase"), QStringLiteral("2025-00140 Sale")})
        QDir(root).mkpath(name);
    config->setMattersRootPath(root);
    config->setNextSequentialNumber(141);
    config->setFolderNamingTemplate(QStringLiteral("{matterNumber} - {surname} - {matterType}"));
    config->setDefaultMatterFolders(
        {QStringLiteral("Accounts"), QStringLiteral("Correspondence/Incoming"), QStringLiteral("../Shared")});
    config->setFinderColourLabels({{QStringLiteral("Sam Brenquist"), 4}, {QStringLiteral("Alex Moreau"), 0}});
    model->select(PreferenceSection::matters);

    check(QStringLiteral("settings-matters-numbering"), [this]() -> QWidget & {
        SettingsView &shown = showView();
        auto *pane = qobject_cast<MattersPane *>(shown.currentPane());
        pane->model().numbering().autoDetectNextNumber();
        EXPECT_TRUE(QTest::qWaitFor([pane] { return !pane->model().numbering().isScanning(); }, 10000));
        return showMatters(shown, *model, 900, nullptr);
    });
    check(QStringLiteral("settings-matters-chips-narrow"),
          [this]() -> QWidget & { return showMatters(showView(), *model, 640, "prefs.matters.folder_template"); });
    check(QStringLiteral("settings-matters-folders"),
          [this]() -> QWidget & { return showMatters(showView(), *model, 900, "prefs.matters.folders"); });
    check(QStringLiteral("settings-matters-labels"),
          [this]() -> QWidget & { return showMatters(showView(), *model, 900, "prefs.matters.colour_labels"); });
}

TEST_F(SettingsPictureTest, ThePassphraseSheet)
{
    std::unique_ptr<PassphraseSheet> sheet;
    check(QStringLiteral("settings-passphrase-sheet"), [this, &sheet]() -> QWidget & {
        sheet = std::make_unique<PassphraseSheet>(PassphraseSheetModel::Mode::exportPack, nullptr, nullptr, &controls);
        sheet->passphraseField()->setText(QStringLiteral("firm passphrase"));
        sheet->confirmationField()->setText(QStringLiteral("firm pass"));
        sheet->show();
        return *sheet;
    });
}

} // namespace
