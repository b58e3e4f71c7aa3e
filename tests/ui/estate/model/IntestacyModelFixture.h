#pragma once

#include "FakeClock.h"
#include "FakeDialogService.h"
#include "TestEnvironment.h"

#include "estatelib/DataBundle.h"
#include "estatelib/IntestacyDataPack.h"
#include "ui/estate/model/IntestacyDistributionViewModel.h"

#include <QDir>
#include <QFile>

#include <memory>

// A calculator over the shipped reference data (or another pack), a fake clock and a fake dialog seam.
class IntestacyModelTest : public TempFolderTest
{
protected:
    // The shipped price index with the December 2005 base figure the statutory legacy is indexed from.
    static QByteArray cpiWithBaseFigure()
    {
        return R"({
    "dataVersion": 1,
    "referenceBase": {"quarter": "2011-12", "value": "100.0"},
    "entries": [
        {"quarter": "2005-Q4", "value": "82.6", "publishedOn": "2006-01-25"},
        {"quarter": "2024-Q4", "value": "139.4", "publishedOn": "2025-01-29"}
    ],
    "substitutions": []
})";
    }

    IntestacyDistributionViewModel::DataPackLoader fixturePackLoader()
    {
        writeFile(u"pack/nsw.cpi-quarterly.json"_qs, cpiWithBaseFigure());
        QFile rates(*DataBundle::embedded().resourcePath(u"nsw.rba-cash-rate"_qs));
        EXPECT_TRUE(rates.open(QIODevice::ReadOnly));
        writeFile(u"pack/nsw.rba-cash-rate.json"_qs, rates.readAll());
        return [folder = path(u"pack"_qs)] { return IntestacyDataPack::loadShipped(DataBundle{folder}); };
    }

    std::unique_ptr<IntestacyDistributionViewModel> makeModel(
        IntestacyDistributionViewModel::DataPackLoader loader = {}, DataRefreshService *refresh = nullptr)
    {
        return std::make_unique<IntestacyDistributionViewModel>(
            IntestacyDistributionViewModel::Services{clock, dialogs, defaults(), std::move(loader), refresh});
    }

    FakeClock clock;
    FakeDialogService dialogs;
};
