#include "LeadScreensFixture.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"
#include "leads/LeadInspectorViewModel.h"
#include "leads/LeadsListViewModel.h"
#include "ui/leads/LeadInspectorView.h"
#include "ui/leads/LeadsListView.h"
#include "ui/leads/model/LeadInspectorLoader.h"

#include <QApplication>
#include <QLocale>
#include <QSignalSpy>

using ReferencePictures::matchesReference;
using namespace Qt::StringLiterals;

namespace {

// The leads list and the lead inspector in their main states, light and dark, each built in the
// palette it is drawn in.
class LeadPicturesTest : public LeadScreensTest
{
protected:
    void SetUp() override
    {
        LeadScreensTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        LeadScreensTest::TearDown();
    }

    static QString named(const char *name, RenderAppearance appearance)
    {
        return QLatin1String(name) + (appearance == RenderAppearance::dark ? u"-dark"_s : u"-light"_s);
    }

    // The sample practice's leads, dated from the fake clock.
    QList<Lead> sampleLeads()
    {
        const QDateTime now = m_clock.now();
        Lead chen = lead(u"Chen Wei"_s, LeadStage::contacted);
        chen.practitionerWithCarriage = u"Sam Brenquist"_s;
        chen.nextActionBy = now.addDays(1);
        chen.lastEdited = now.addDays(-4);
        Lead grace = lead(u"Okafor Grace"_s);
        grace.nextActionBy = now.addDays(-1);
        grace.lastEdited = now.addSecs(-3 * 3600);
        Lead lease = lead(u"Lease review, Newtown"_s, LeadStage::quoted);
        lease.practitionerWithCarriage = u"Alex Moreau"_s;
        lease.nextActionBy = now.addDays(3);
        lease.lastEdited = now.addDays(-3);
        Lead jane = lead(u"Morris Jane"_s);
        jane.nextActionBy = now;
        jane.lastEdited = now.addSecs(-20 * 60);
        Lead untitled = lead(QString());
        untitled.lastEdited = now.addDays(-16);
        return {chen, grace, lease, jane, untitled};
    }

    QImage list(RenderAppearance appearance, const char *name, const std::function<void(LeadsListViewModel &)> &prepare)
    {
        const QPalette before = QApplication::palette();
        QApplication::setPalette(appearance == RenderAppearance::dark ? ReferencePictures::darkPalette()
                                                                      : ReferencePictures::lightPalette());
        LeadsListViewModel model;
        prepare(model);
        LeadsListView view(model, m_services, m_context);
        view.setFixedSize(960, 440);
        view.show();
        if (!m_client.listings.isEmpty())
            m_client.answerListing(0, tl::unexpected(NotionFailure(CRMError::rateLimitExceeded())));
        QCoreApplication::processEvents();
        m_client.listings.clear();
        const QImage image = renderInAppearance(view, QLatin1String(name), appearance);
        QApplication::setPalette(before);
        return image;
    }

    QImage inspector(RenderAppearance appearance, const char *name, const Lead &shown, bool withFolder)
    {
        const QPalette before = QApplication::palette();
        QApplication::setPalette(appearance == RenderAppearance::dark ? ReferencePictures::darkPalette()
                                                                      : ReferencePictures::lightPalette());
        const QString root = withFolder ? path() : path(u"empty"_s);
        if (withFolder) {
            const QString folder = QDir(LeadStore::pnmRootIn(root)).filePath(u"2025-03-01 - PNM - Chen Wei"_s);
            QDir().mkpath(folder);
            LeadAnchor anchor = LeadInspectorLoader::defaultAnchor(shown);
            anchor.originalFolderName = QDir(folder).dirName();
            (void)LeadStore::writeAnchor(anchor, folder, root);
        }
        LeadInspectorLoader::Services services{m_client, m_matters, m_clock};
        services.mattersRoot = root;
        services.practitionerNames = {u"Sam Brenquist"_s, u"Alex Moreau"_s};
        LeadInspectorLoader loader(shown, services);
        QSignalSpy loaded(&loader, &LeadInspectorLoader::loaded);
        loader.load();
        EXPECT_TRUE(loaded.count() == 1 || loaded.wait(5000));
        LeadInspectorView view(*loader.viewModel(), loader, &m_client, m_context);
        view.setFixedSize(760, 600);
        view.show();
        QCoreApplication::processEvents();
        if (!m_client.clientFetches.isEmpty()) {
            Client client;
            client.id = shown.contactClientId.value_or(QString());
            client.fullName = u"KAUR, Simran"_s;
            client.phone = u"0433 870 415"_s;
            client.email = u"simran.kaur@example.com"_s;
            m_client.answerClient(0, client);
            m_client.clientFetches.clear();
        }
        // The rows just shown are laid out on the next turns of the event loop.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        const QImage image = renderInAppearance(view, QLatin1String(name), appearance);
        QApplication::setPalette(before);
        return image;
    }
};

TEST_F(LeadPicturesTest, TheLeadsList)
{
    const struct
    {
        const char *name;
        std::function<void(LeadsListViewModel &)> prepare;
    } cases[] = {
        {"leads-list-rows", [this](LeadsListViewModel &model) { model.setLeads(sampleLeads()); }},
        {"leads-list-empty",
         [this](LeadsListViewModel &model) {
             model.setLeads(sampleLeads());
             model.setSearchTerm(u"conveyancing"_s);
         }},
        {"leads-list-failed", [](LeadsListViewModel &) {}},
    };
    for (const auto &c : cases) {
        for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark})
            EXPECT_TRUE(matchesReference(list(appearance, c.name, c.prepare), named(c.name, appearance)));
    }
}

TEST_F(LeadPicturesTest, TheLeadInspector)
{
    Lead chen = lead(u"Chen Wei"_s, LeadStage::contacted);
    chen.practitionerWithCarriage = u"Sam Brenquist"_s;
    chen.source = LeadSource::googleOrWeb;
    chen.nextActionBy = QDateTime(QDate(2025, 3, 5), QTime(0, 0), QTimeZone("Australia/Sydney"));
    chen.likelyMatterType = u"Conveyancing Purchase"_s;
    chen.rawCallerName = u"Wei Chen"_s;
    chen.rawCallerPhone = u"0466 302 118"_s;
    chen.notes =
        u"4/3: Call \u2014 wants the contract reviewed before Friday\n3/3: Buying a unit in Rhodes off the plan."_s;
    Lead lease = lead(u"Lease review, Newtown"_s, LeadStage::quoted);
    lease.rawCallerName = u"Priya Shah"_s;
    lease.rawCallerEmail = u"priya.shah@example.com"_s;
    lease.standingNotesAvailable = true;
    lease.standingNotes = u"Prefers e-mail; away until the end of the month."_s;
    Lead simran = lead(u"Kaur Simran, estate"_s, LeadStage::instructed);
    simran.contactClientId = u"1f0e5a3c-0000-4000-8000-000000000108"_s;
    simran.practitionerWithCarriage = u"Sam Brenquist"_s;
    const struct
    {
        const char *name;
        Lead shown;
        bool withFolder;
    } cases[] = {
        {"lead-inspector-folder", chen, true},
        {"lead-inspector-no-folder", lease, false},
        {"lead-inspector-linked-client", simran, false},
    };
    for (const auto &c : cases) {
        for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark})
            EXPECT_TRUE(
                matchesReference(inspector(appearance, c.name, c.shown, c.withFolder), named(c.name, appearance)));
    }
}

} // namespace
