#include "RenderCheck.h"
#include "SettingsFixture.h"

#include "ui/settings/FirmSetupPane.h"
#include "ui/settings/PassphraseSheet.h"
#include "ui/settings/model/FirmSetupPaneModel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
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
