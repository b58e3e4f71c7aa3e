/*
 * Writes two templates before each test, one with settlement blocks and one with none, then gives
 * the test what it needs to lay a tab over a matter of either. A test calls matter() for a loaded
 * model, passes it to section() for a tab already sized and shown, reaches parts through
 * control(), and may end with expectPictures(). The tab reads the model by reference, so the model
 * must outlive it.
 */
#pragma once

// A Settlement tab over a matter of a template with settlement blocks, shown at a window's size,
// and its reference pictures in the light and dark appearances.

#include "ReferencePicture.h"
#include "RenderCheck.h"
#include "WorkspaceViewFixture.h"

#include "ui/design/DisplayAccessibility.h"
#include "ui/workspace/model/SettlementTabViewModel.h"
#include "ui/workspace/settlement/MatterSettlementSection.h"

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace settlement_fixture {

const QString kLongHelp = u"Take the average daily usage from the latest meter reading statement; Sydney Water "
                          u"shows it as kL per day under the reading."_s;

// HELP in the daily usage field is a placeholder that SetUp swaps for kLongHelp, which keeps the
// long text out of the JSON.
const QByteArray kTemplate = R"json({
  "name": "Settling",
  "blocks": [
    {"id": "contract", "name": "Contract", "fields": [
      {"key": "transaction.settlement_date", "label": "Settlement", "type": "date"}]},
    {"id": "adjustments", "name": "Settlement Adjustments", "fields": [
      {"key": "rates.municipal_amount", "label": "Council rates (annual)", "type": "currency",
       "help_text": "From the s603 certificate."},
      {"key": "rates.municipal_start_date", "label": "Rates period from", "type": "date"},
      {"key": "rates.municipal_end_date", "label": "Rates period to", "type": "date"},
      {"key": "rates.water_meter_reading_date", "label": "Meter reading", "type": "date"},
      {"key": "rates.water_avg_daily_kl", "label": "kL per day", "type": "number",
       "help_text": "HELP"},
      {"key": "rates.water_cost_per_kl", "label": "Cost per kL", "type": "currency"},
      {"key": "rates.municipal_paid_status", "label": "Council rates", "type": "select",
       "options": ["Paid", "Unpaid at settlement"]}]}
  ]
})json";

const QByteArray kNoBlocksTemplate = R"({
  "name": "Plain",
  "blocks": [{"id": "main", "name": "Main", "fields": [{"key": "a.b", "label": "A", "type": "text"}]}]
})";

} // namespace settlement_fixture

class SettlementTabTest : public WorkspaceViewTest
{
protected:
    void SetUp() override
    {
        // The base is set up first, since the templates are written into the workspace it
        // prepares.
        WorkspaceViewTest::SetUp();
        QByteArray settling = settlement_fixture::kTemplate;
        // The match is case-sensitive, so the lower-case help_text keys stay as they are. The text
        // put in must hold no quote or backslash, or the JSON would no longer parse.
        settling.replace("HELP", settlement_fixture::kLongHelp.toUtf8());
        writeTemplate(u"Settling"_s, settling);
        writeTemplate(u"Plain"_s, settlement_fixture::kNoBlocksTemplate);
    }

    void TearDown() override
    {
        // The display settings are shared by the whole process; without this reset, a test that
        // raises contrast would change the next one's colours.
        DisplayAccessibility::setCurrent({});
        WorkspaceViewTest::TearDown();
    }

    MatterWorkspace &matter(const QHash<QString, QString> &values, const QString &type = u"Settling"_s)
    {
        // Each matter in a folder of its own: a second matter written over the first would be, to the
        // first's model, the matter saved elsewhere, which its next save takes in.
        const QString folderName = u"Settlement matter %1"_s.arg(++m_matters);
        MatterWorkspace &model = loadedWorkspace(writeMatter(matterRecord(u"2026-00078"_s, type, values), folderName));
        // Lets a save waiting on the auto-save delay come due here and not in the middle of the
        // test.
        advance(MatterSaveState::kAutoSaveDelay);
        return model;
    }

    // The tab over `model`; with `seeded` it shows that snapshot and computes none.
    std::unique_ptr<MatterSettlementSection> section(MatterWorkspace &model, QSize size = {1000, 760},
                                                     const std::optional<SettlementSnapshot> &seeded = std::nullopt)
    {
        auto *tabModel = new SettlementTabViewModel(
            {model.matter(), model.estate(), model.generation(), clock, [] { return u"Ada Conveyancer"_s; }}, seeded);
        auto made = std::make_unique<MatterSettlementSection>(tabModel, context());
        made->resize(size);
        made->show();
        advance(std::chrono::milliseconds(100));
        return made;
    }

    template <typename T>
    static T *control(const QWidget &view, const QString &id)
    {
        // A missing control is recorded as a failure but still returned as null, because the
        // ASSERT macros cannot be used in a function that returns a value. Callers that go on to
        // use the pointer check it themselves.
        T *found = view.findChild<T *>(id);
        EXPECT_NE(found, nullptr) << id.toStdString();
        return found;
    }

    void expectPictures(QWidget &view, const QString &name)
    {
        // Pins the size the caller showed the view at, so both pictures are drawn at the same
        // size.
        view.setFixedSize(view.size());
        advance(std::chrono::milliseconds(100));
        // A focus ring or text cursor would otherwise get into the pictures.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        using ReferencePictures::matchesReference;
        EXPECT_TRUE(
            matchesReference(renderInAppearance(view, name, RenderAppearance::light), name + QStringLiteral("-light")));
        EXPECT_TRUE(
            matchesReference(renderInAppearance(view, name, RenderAppearance::dark), name + QStringLiteral("-dark")));
    }

private:
    int m_matters = 0;
};
