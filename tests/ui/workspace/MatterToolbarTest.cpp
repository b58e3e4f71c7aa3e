// The matter toolbar: what it shows, enables and says for the matter as it is, and the header's
// title rules.

#include "SessionFixture.h"

#include "matters/RecentMattersService.h"
#include "ui/workspace/MatterHeader.h"
#include "ui/workspace/MatterToolbarState.h"

#include "matters/FolderRevealer.h"
#include "matters/MatterManager.h"
#include "platform/Clipboard.h"
#include "platform/PdfPrinter.h"
#include "platform/UrlOpener.h"
#include "ui/workspace/model/MatterActionsModel.h"

namespace {

// A template named after its matter type, with the extra keys given (features, stages).
QByteArray templateOf(const QString &type, const QByteArray &extra = {})
{
    // The extra keys are spliced in between the name and the blocks, so a non-empty `extra` must
    // end with its own comma: for type Sale and `"workflow_stages": ["Compliance"],` the text runs
    // name, stages, blocks. An empty `extra` still gives valid JSON. The type goes in unescaped,
    // so it must hold no quote or backslash.
    return QByteArray(R"({"name": ")") + type.toUtf8() + R"(", )" + extra
        + R"( "blocks": [{"id": "main", "name": "Main", "fields": [
        {"key": "property.lot", "label": "Lot", "type": "text"}]}]})";
}

// Nothing reaches a desktop.
class NoDesktop final
    : public UrlOpener
    , public Clipboard
    , public PdfPrinter
{
public:
    // False tells the caller that the address was not opened.
    bool openUrl(const QUrl &) override { return false; }
    void setText(const QString &) override { }
    void printPdf(const QByteArray &, const QString &) override { }
};

// Each test builds a matter on disk with matter(), opens a session on it and checks the plain
// values that state() works out; no toolbar widget is made.
class MatterToolbarTest : public SessionTest
{
protected:
    // Every call draws a new id, so two banks in one matter stay distinct although they share a
    // name.
    static MatterInstitution bank()
    {
        MatterInstitution institution;
        institution.id = QUuid::createUuid();
        institution.name = QStringLiteral("Harbour Bank");
        return institution;
    }

    // A matter of a type whose template carries `extra`, with some institutions.
    QString matter(const QString &number, const QString &type, const QByteArray &extra = {}, int institutions = 0)
    {
        // Rows and tests that write the same type twice within one fixture pass the same `extra`,
        // so the second write changes nothing for the earlier matter. A test that needs different
        // keys must use another type.
        writeTemplate(type, templateOf(type, extra));
        MatterMetadata metadata = matterRecord(number, type);
        QList<MatterInstitution> list;
        for (int i = 0; i < institutions; ++i)
            list.append(bank());
        // With no institutions asked for, the field stays as matterRecord() left it, instead of
        // being set to an empty list.
        if (!list.isEmpty())
            metadata.institutions = list;
        return writeMatter(metadata);
    }

    // The result is a snapshot of the session at the moment of the call: after a lock, a running
    // action or a cancel it must be evaluated again. Whether the matter is pinned, and how many
    // are, comes from the caller and not from the session.
    MatterToolbarState state(const MatterSession &session, bool pinned = false, int pinnedCount = 0)
    {
        // The inputs go by position and several neighbours are plain bools, so a swapped pair
        // would still compile. Two of them are held at false for all these tests.
        return MatterToolbarState::evaluate({session.workspace().matter(), session.workspace().estate(),
                                             session.workspace().actions(), session.supportsIntake(), false,
                                             session.hasCalendar(), false, pinned, pinnedCount});
    }
};

// Features named by the template decide before the type does: Small Estate with only
// document_intake hides the control, while Deceased Estate without features shows it. One
// institution or more shows it whatever the template says. The upper-case INSTITUTIONS row holds
// feature names to a match that ignores case.
TEST_F(MatterToolbarTest, InstitutionsShowByTheTemplatesFeaturesTheTypeOrTheCount)
{
    const QByteArray intake = R"("features": ["document_intake"],)";
    const struct
    {
        const char *name;
        QString type;
        QByteArray extra;
        int institutions;
        bool shown;
    } cases[] = {
        {"no features, an estate type", QStringLiteral("Deceased Estate"), {}, 0, true},
        {"no features, a purchase", QStringLiteral("Conveyancing Purchase"), {}, 0, false},
        {"no features, a purchase with a bank", QStringLiteral("Conveyancing Purchase"), {}, 1, true},
        {"features naming institutions", QStringLiteral("Loan"), R"("features": ["INSTITUTIONS"],)", 0, true},
        {"features without institutions, an estate type", QStringLiteral("Small Estate"), intake, 0, false},
        {"features without institutions, two banks", QStringLiteral("Small Estate"), intake, 2, true},
    };
    // Counting up gives each row its own matter number, 2025-00080 to 2025-00085, and so its own
    // folder.
    int number = 80;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString folder =
            matter(QStringLiteral("2025-000%1").arg(number++), row.type, row.extra, row.institutions);
        const MatterToolbarState shown = state(opened(folder));
        EXPECT_EQ(shown.institutions.shown, row.shown);
        // The count is checked on hidden rows too, where it reads "Institutions (0)".
        EXPECT_EQ(shown.institutions.toolTip, QStringLiteral("Institutions (%1)").arg(row.institutions));
    }
}

TEST_F(MatterToolbarTest, TheComplianceMenuNeedsTheStageNamedExactly)
{
    const MatterToolbarState exact = state(
        opened(matter(QStringLiteral("2025-00090"), QStringLiteral("Sale"), R"("workflow_stages": ["Compliance"],)")));
    EXPECT_TRUE(exact.compliance.shown);
    EXPECT_EQ(exact.compliance.toolTip, QStringLiteral("AML/CTF Compliance"));
    EXPECT_TRUE(exact.generateCddReport.enabled);

    // Unlike feature names, a stage differing only in case does not count. The second type keeps
    // this template apart from the one above.
    const MatterToolbarState lower = state(
        opened(matter(QStringLiteral("2025-00091"), QStringLiteral("Lease"), R"("workflow_stages": ["compliance"],)")));
    EXPECT_FALSE(lower.compliance.shown);
    EXPECT_FALSE(lower.goToCompliance.shown);
}

// The limit holds back only a new pin: at a count of four an unpinned matter is refused, while a
// pinned one can still be taken off.
TEST_F(MatterToolbarTest, PinningStopsAtFourAndUnpinningIsAlwaysOffered)
{
    MatterSession &made = opened(matter(QStringLiteral("2025-00092"), QStringLiteral("Sale")));
    const struct
    {
        bool pinned;
        int count;
        bool enabled;
        QString tip;
    } cases[] = {
        {false, 3, true, QStringLiteral("Pin to Dashboard")},
        {false, 4, false, QStringLiteral("Maximum 4 pinned matters")},
        {true, 4, true, QStringLiteral("Unpin from Dashboard")},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.tip.toStdString());
        const MatterToolbarState shown = state(made, row.pinned, row.count);
        EXPECT_EQ(shown.pin.enabled, row.enabled);
        EXPECT_EQ(shown.pin.toolTip, row.tip);
    }
}

TEST_F(MatterToolbarTest, ARunningActionDisablesAllButGoingToComplianceAndTheReport)
{
    MatterSession &made =
        opened(matter(QStringLiteral("2025-00093"), QStringLiteral("Sale"), R"("workflow_stages": ["Compliance"],)"));
    // The lock answer is set after the first session has opened, so that one keeps editing; only
    // the second session on the same folder meets the other holder and becomes read-only.
    locks->answer = std::optional(carol(clock.now()));
    MatterSession &readOnly = opened(made.matterFolder());
    const MatterToolbarState locked = state(readOnly);
    EXPECT_FALSE(locked.newDocument.enabled);
    EXPECT_EQ(locked.newDocument.toolTip, QStringLiteral("Another computer is editing this matter"));
    EXPECT_EQ(state(made).newDocument.toolTip, QStringLiteral("Generate new document"));
    EXPECT_TRUE(state(made).newDocument.enabled);

    // The export runs in the background: the model is busy meanwhile.
    NoDesktop desktop;
    // One object fills three of the places, since NoDesktop implements the opener, the clipboard
    // and the printer.
    made.workspace().actions().setDesktop(
        MatterDesktop{desktop, app->matters().folderRevealer(), desktop, dialogs, desktop});
    (void)made.workspace().actions().executeAction(MatterAction::exportZIP);
    // Without a running action the checks below would say nothing about the busy state, so the
    // test stops here if the export has already ended.
    ASSERT_TRUE(made.workspace().actions().isExecutingAction());
    const MatterToolbarState busy = state(made);
    for (const auto &[action, control] : busy.quickActions)
        EXPECT_FALSE(control.enabled) << rawValue(action).toStdString();
    for (const auto &[action, control] : busy.moreActions)
        EXPECT_FALSE(control.enabled) << rawValue(action).toStdString();
    EXPECT_FALSE(busy.runScreening.enabled);
    EXPECT_FALSE(busy.newDocument.enabled);
    // Going to the stage and making the report stay usable during the export, while screening from
    // the same menu does not.
    EXPECT_TRUE(busy.goToCompliance.enabled);
    EXPECT_TRUE(busy.generateCddReport.enabled);
    // No event loop turn comes between the cancel and the next check, so cancelling must clear the
    // busy state at once.
    made.workspace().actions().cancelCurrentAction();
    EXPECT_TRUE(state(made).newDocument.enabled);
}

TEST(MatterHeaderTest, TheTitleComesFromTheNameTheClientsOrTheStoredTitle)
{
    // A null name leaves the key out of the custom data, while a blank one is stored; the rows
    // need both, as a missing name and a blank name are different inputs.
    const auto metadata = [](const QString &type, const QString &name, const QString &title) {
        MatterMetadata made;
        made.matterNumber = QStringLiteral("2024-0012");
        made.matterType = type;
        made.matterTitle = title;
        if (!name.isNull())
            made.customData.insert(QStringLiteral("matter.name"), name);
        return std::optional(made);
    };
    const QString probate = QStringLiteral("Probate");
    // The type is cut only as a " - Probate" ending, and the number only as a beginning:
    // "2024-0012 - Smith - Probate" becomes "Smith - Probate", then "Smith". If cutting leaves a
    // name empty, the clients take its place.
    const struct
    {
        const char *name;
        std::optional<MatterMetadata> metadata;
        QString clients;
        QString title;
    } cases[] = {
        {"the name without its type suffix",
         metadata(probate, QStringLiteral("Estate Matter - Probate"), {}),
         {},
         QStringLiteral("Estate Matter")},
        {"another type keeps the name whole",
         metadata(QStringLiteral("Wills"), QStringLiteral("Estate Matter - Probate"), {}),
         {},
         QStringLiteral("Estate Matter - Probate")},
        {"a blank name gives the clients", metadata(probate, QStringLiteral("  \t "), {}), QStringLiteral("Ann & Bo"),
         QStringLiteral("Ann & Bo")},
        {"a name of the suffix alone gives the clients", metadata(probate, QStringLiteral(" - Probate"), {}),
         QStringLiteral("Ann"), QStringLiteral("Ann")},
        {"the stored title without number and type",
         metadata(probate, QString(), QStringLiteral("2024-0012 - Smith - Probate")),
         {},
         QStringLiteral("Smith")},
        {"a stored title of the number alone",
         metadata(probate, QString(), QStringLiteral("2024-0012")),
         {},
         QStringLiteral("2024-0012")},
        {"a title not starting with the number",
         metadata(probate, QString(), QStringLiteral("Smith - Probate")),
         {},
         QStringLiteral("Smith")},
        {"no metadata", std::nullopt, {}, QStringLiteral("Matter")},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MatterHeader::titleText(row.metadata, row.clients), row.title);
    }
    EXPECT_EQ(MatterHeader::subtitleText(metadata(probate, {}, {})), QStringLiteral("2024-0012 · Probate"));
    MatterMetadata untyped;
    untyped.matterNumber = QStringLiteral("2024-0012");
    // Without a type the separator goes too, leaving the bare number.
    EXPECT_EQ(MatterHeader::subtitleText(untyped), QStringLiteral("2024-0012"));
    // A null and an empty QString compare equal, so either passes.
    EXPECT_EQ(MatterHeader::subtitleText(std::nullopt), QString());
}

// The first argument is editing and the second saving; saving wins when both hold, and also shows
// without an edit.
TEST(MatterHeaderTest, ThePillSaysSavingOverEditing)
{
    EXPECT_EQ(MatterHeader::pillText(true, false), std::optional(QStringLiteral("Editing...")));
    EXPECT_EQ(MatterHeader::pillText(true, true), std::optional(QStringLiteral("Saving...")));
    EXPECT_EQ(MatterHeader::pillText(false, true), std::optional(QStringLiteral("Saving...")));
    // With neither there is no value at all, as distinct from an empty text.
    EXPECT_EQ(MatterHeader::pillText(false, false), std::nullopt);
}

} // namespace
