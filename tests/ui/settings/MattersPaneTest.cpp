#include "SettingsFixture.h"

#include "matters/MatterNumberCounter.h"
#include "ui/settings/MattersPane.h"
#include "ui/settings/PlaceholderChip.h"
#include "ui/settings/model/MattersPaneModel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MattersPaneTest : public SettingsFixture
{
protected:
    MattersPane &showPane()
    {
        root = path(QStringLiteral("Matters"));
        QDir().mkpath(root);
        config->setMattersRootPath(root);
        model->select(PreferenceSection::matters);
        SettingsView &shown = showView();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        auto *pane = qobject_cast<MattersPane *>(shown.currentPane());
        EXPECT_TRUE(pane);
        return *pane;
    }
    void invoke(const QString &id)
    {
        const std::optional<TestControlEntry> entry = controls.entry(id);
        ASSERT_TRUE(entry) << id.toStdString();
        entry->invoke();
    }
    QString counterPath() const { return QDir(root).filePath(QLatin1String(MatterNumberCounter::kCounterFileName)); }

    QString root;
};

TEST_F(MattersPaneTest, ReturnCommitsTheNextNumberAndLeavingTheFieldUnchangedWritesNothing)
{
    MattersPane &pane = showPane();
    QLineEdit *field = pane.nextNumberField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral(" 42 "));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(counterPath()); }, 30'000));
    EXPECT_EQ(config->nextSequentialNumber(), 42);
    EXPECT_EQ(field->text(), QStringLiteral("00042"));

    QFile::remove(counterPath());
    pane.templateField()->setFocus();
    EXPECT_FALSE(field->hasFocus());
    EXPECT_FALSE(QFileInfo::exists(counterPath()));
}

TEST_F(MattersPaneTest, ChipsAppendTheirTokenAndThePreviewFollows)
{
    MattersPane &pane = showPane();
    pane.templateField()->clear();
    QTest::keyClicks(pane.templateField(), QStringLiteral("{matterNumber} - "));
    const QList<PlaceholderChip *> chips = pane.chips()->findChildren<PlaceholderChip *>();
    ASSERT_EQ(chips.size(), 5);
    QTest::mouseClick(chips.at(3), Qt::LeftButton);
    EXPECT_EQ(config->folderNamingTemplate(), QStringLiteral("{matterNumber} - {matterType}"));
    EXPECT_EQ(pane.templateField()->text(), config->folderNamingTemplate());
    const auto *preview = pane.findChild<QLabel *>(QLatin1String(MattersPane::kPreviewId));
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->text().endsWith(QStringLiteral("-00123 - Conveyancing Purchase")))
        << preview->text().toStdString();
}

TEST_F(MattersPaneTest, ResetsThroughAutomationSkipTheirConfirmation)
{
    showPane();
    config->setDefaultMatterFolders({QStringLiteral("Only")});
    config->setStarterFiles({});
    invoke(QStringLiteral("prefs.matters.reset_folders"));
    invoke(QStringLiteral("prefs.matters.reset_starter_files"));
    EXPECT_EQ(config->defaultMatterFolders().size(), 4);
    EXPECT_EQ(config->starterFiles(), StarterFile::defaultStarterFiles());
    EXPECT_FALSE(screens->context().dialogs.hasPendingAnswers());

    invoke(QStringLiteral("prefs.matters.add_folder"));
    invoke(QStringLiteral("prefs.matters.add_practitioner"));
    EXPECT_EQ(config->defaultMatterFolders().last(), QStringLiteral("New Folder"));
}

// A list's cells are registered by their row's number and part; when a row above goes, the rows under it
// take their new numbers, their controls staying as they are (a field keeps the keyboard).
TEST_F(MattersPaneTest, AListsCellsAreRegisteredByTheirRowAndFollowItWhenARowAboveGoes)
{
    MattersPane &pane = showPane();
    invoke(QStringLiteral("prefs.matters.reset_folders"));
    const QStringList folders = config->defaultMatterFolders();
    ASSERT_EQ(folders.size(), 4);
    const auto name = [](int row) { return QStringLiteral("prefs.matters.folders.%1.name").arg(row); };
    const auto text = [this](const QString &id) {
        const std::optional<TestControlEntry> entry = controls.entry(id);
        return entry ? entry->access.read().text.value_or(QString()) : QStringLiteral("(none)");
    };
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(text(name(row)), folders.at(row - 1)) << row;

    QLineEdit *third = nullptr; // the cells the reset made, not those it let go
    for (QLineEdit *field : pane.findChildren<QLineEdit *>(name(3)))
        third = field->isVisible() ? field : third;
    ASSERT_TRUE(third);
    third->setFocus(Qt::TabFocusReason);
    invoke(QStringLiteral("prefs.matters.folders.1.remove"));
    EXPECT_EQ(config->defaultMatterFolders(), folders.mid(1));
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(text(name(row)), folders.at(row)) << row;
    EXPECT_FALSE(controls.entry(name(4)));
    EXPECT_FALSE(controls.entry(QStringLiteral("prefs.matters.folders.4.remove")));
    EXPECT_EQ(third->objectName(), name(2));
    EXPECT_EQ(QApplication::focusWidget(), third);
    controls.entry(name(2))->access.type(QStringLiteral("X"));
    EXPECT_EQ(config->defaultMatterFolders().at(1), folders.at(2) + QStringLiteral("X"));

    // Every part of a row of the other lists.
    invoke(QStringLiteral("prefs.matters.add_practitioner"));
    invoke(QStringLiteral("prefs.matters.reset_starter_files"));
    ASSERT_FALSE(config->starterFiles().isEmpty());
    for (const char *part : {"colour_labels.1.practitioner", "colour_labels.1.label", "colour_labels.1.remove",
                             "starter_files.1.path", "starter_files.1.destination", "starter_files.1.remove"})
        EXPECT_TRUE(controls.entry(QStringLiteral("prefs.matters.") + QLatin1String(part))) << part;
}

} // namespace
