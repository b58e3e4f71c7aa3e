/*
 * Checks how presets of precedent documents are stored in one JSON file and which of their files
 * are offered for use. The service tests write through one service and read through a new one on
 * the same path, so what they see must have come from disk. Further tests put a damaged file in
 * place and follow it through the next save. The last test leaves the service out and resolves a
 * preset's relative paths against real files, archived folders and links.
 */
#include "TestEnvironment.h"

#include "LogCapture.h"
#include "engine/PrecedentPresetService.h"
#include "foundation/text/UuidText.h"
#include "foundation/time/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <gmock/gmock.h>

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// The fixed creation time makes two presets with the same arguments equal, and its 250
// milliseconds show whether fractions of a second survive storage.
PrecedentPreset preset(const QString &id, const QString &matterType, const QStringList &paths = {})
{
    return {id, QStringLiteral("Usual letters"), matterType, paths,
            QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 250), Qt::UTC)};
}

class PrecedentPresetTest : public TempFolderTest
{
protected:
    QString storage() const { return path(QStringLiteral("Vellox Devoz/precedent-presets.json")); }
};

} // namespace

TEST_F(PrecedentPresetTest, LivesBesideTheApplicationFolderInAFolderWithABlank)
{
    // Under the test environment the default location falls inside the temporary folder, so it can
    // be compared with the path the other tests use.
    EXPECT_EQ(PrecedentPresetService::defaultStorageURL(), storage());
}

TEST_F(PrecedentPresetTest, SavedPresetsReadBackInOrderAndFilterByExactMatterType)
{
    const QString id = newUuidText();
    {
        // The inner scope ends this service before the file is read, so the checks below rest on
        // what was saved.
        PrecedentPresetService service(storage(), Clock::shared());
        EXPECT_THAT(service.presets(), IsEmpty()); // no file yet: no presets, no message
        // The paths are deliberately out of alphabetical order, to show that they are kept as
        // given and not sorted.
        service.appendPreset(preset(id, QStringLiteral("Wills"), {QStringLiteral("b.docx"), QStringLiteral("a.docx")}));
        service.appendPreset(preset(newUuidText(), QStringLiteral("Probate")));
        service.save();
    }
    const QJsonArray stored =
        QJsonDocument::fromJson(readFile(QStringLiteral("Vellox Devoz/precedent-presets.json"))).array();
    ASSERT_EQ(stored.size(), 2);
    const QJsonObject first = stored[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("id")).toString(), id);
    // From the start of 2001 to 4 March 2025 is 8828 days, or 762739200 seconds; 05:06:07.25 adds
    // 18367.25.
    EXPECT_EQ(first.value(QStringLiteral("createdDate")).toDouble(), 762757567.25); // seconds since 2001
    EXPECT_FALSE(readFile(QStringLiteral("Vellox Devoz/precedent-presets.json")).contains('\n'));

    PrecedentPresetService reread(storage(), Clock::shared());
    ASSERT_EQ(reread.presets().size(), 2);
    // Compares the whole record, including the order of its paths and the fraction in its date.
    EXPECT_EQ(reread.presets()[0],
              preset(id, QStringLiteral("Wills"), {QStringLiteral("b.docx"), QStringLiteral("a.docx")}));
    EXPECT_EQ(reread.presets(QStringLiteral("Wills")).size(), 1);
    // The filter is case-sensitive, so "wills" does not find "Wills".
    EXPECT_THAT(reread.presets(QStringLiteral("wills")), IsEmpty());
}

TEST_F(PrecedentPresetTest, DeletingRemovesEveryPresetWithTheIdentifier)
{
    // Two presets share this identifier under different matter types, with another between them,
    // so stopping at the first match would leave two presets and not one.
    const QString twin = newUuidText();
    PrecedentPresetService service(storage(), Clock::shared());
    service.appendPreset(preset(twin, QStringLiteral("Wills")));
    service.appendPreset(preset(newUuidText(), QStringLiteral("Wills")));
    service.appendPreset(preset(twin, QStringLiteral("Probate")));
    service.deletePreset(twin);
    ASSERT_EQ(service.presets().size(), 1);
    // The test never calls save itself, yet a new service reads the same list, so the change had
    // already reached the file.
    EXPECT_EQ(PrecedentPresetService(storage(), Clock::shared()).presets(), service.presets());
}

TEST_F(PrecedentPresetTest, AnUnreadableFileIsKeptAndSetAsideBeforeTheNextSave)
{
    struct Case
    {
        const char *name;
        QByteArray contents;
    };
    // This is well-formed JSON with only createdDate missing. A single incomplete preset makes the
    // whole file count as unreadable.
    const QByteArray lacksDate =
        R"([{"id": "3F2504E0-4F89-11D3-9A0C-0305E82C3301", "name": "n", "matterType": "Wills", "relativePaths": []}])";
    const std::vector<Case> cases{{"a preset without its date", lacksDate}, {"not JSON", "[{\"id\": "}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's files, since the count of files set aside below must be
        // exactly 1.
        QDir(path(QStringLiteral("Vellox Devoz"))).removeRecursively();
        writeFile(QStringLiteral("Vellox Devoz/precedent-presets.json"), c.contents);
        // The capture has to start before the service exists, or a warning logged while it loads
        // would be missed.
        LogCapture log;

        PrecedentPresetService service(storage(), Clock::shared());
        EXPECT_THAT(service.presets(), IsEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("[WARNING]"))
                    && log.contains(QStringLiteral("Failed to load precedent presets: ")));

        service.appendPreset(preset(newUuidText(), QStringLiteral("Wills")));
        service.save();

        // The new file holds only the added preset; nothing from the unreadable one is carried
        // over.
        EXPECT_EQ(PrecedentPresetService(storage(), Clock::shared()).presets().size(), 1);
        const QStringList asideFiles =
            QDir(path(QStringLiteral("Vellox Devoz")))
                .entryList({QStringLiteral("precedent-presets-unreadable-*.json")}, QDir::Files);
        ASSERT_EQ(asideFiles.size(), 1);
        // The old contents are kept byte for byte, so they can still be recovered by hand.
        EXPECT_EQ(readFile(QStringLiteral("Vellox Devoz/") + asideFiles[0]), c.contents);
    }

    // An empty list is valid content and reads as no presets.
    writeFile(QStringLiteral("Vellox Devoz/precedent-presets.json"), "[]");
    EXPECT_THAT(PrecedentPresetService(storage(), Clock::shared()).presets(), IsEmpty());
}

TEST_F(PrecedentPresetTest, AvailablePrecedentsExistAndAreNotSuperseded)
{
    const QString precedents = path(QStringLiteral("Templates/Wills/precedents"));
    writeFile(QStringLiteral("Templates/Wills/precedents/Will.docx"), "x");
    writeFile(QStringLiteral("Templates/Wills/precedents/Letters/Letter.docx"), "x");
    writeFile(QStringLiteral("Templates/Wills/precedents/~$Will.docx"), "x");
    writeFile(QStringLiteral("Templates/Wills/precedents/_archive/Old Will.docx"), "x");
    // Six stored paths give two results: the repeated Will.docx is offered once, while the "~$"
    // file, the file under _archive and the file that does not exist are left out.
    const PrecedentPreset usual =
        preset(newUuidText(), QStringLiteral("Wills"),
               {QStringLiteral("Will.docx"), QStringLiteral("Letters/Letter.docx"), QStringLiteral("Will.docx"),
                QStringLiteral("~$Will.docx"), QStringLiteral("_archive/Old Will.docx"), QStringLiteral("Moved.docx")});

    EXPECT_THAT(usual.availableURLs(precedents, path(QStringLiteral("Templates"))),
                UnorderedElementsAre(precedents + QStringLiteral("/Will.docx"),
                                     precedents + QStringLiteral("/Letters/Letter.docx")));
    // The templates root may be omitted. A preset whose files are all gone gives an empty list,
    // not an error.
    EXPECT_THAT(preset(newUuidText(), QStringLiteral("Wills"), {QStringLiteral("Gone.docx")}).availableURLs(precedents),
                IsEmpty());

    // Nothing outside the precedents folder is offered, however the stored path tries to reach it.
    writeFile(QStringLiteral("Elsewhere/secret.docx"), "x");
    // This folder's path begins with the same text as the precedents folder, so comparing the
    // start of the paths without a separator would let it through.
    writeFile(QStringLiteral("Templates/Wills/precedents-old/Will.docx"), "x");
    // The link sits inside the precedents folder but leads out of it, so its target has to be
    // resolved before the path can be judged.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Elsewhere")), precedents + QStringLiteral("/Linked")));
    // The climbing, absolute and linked paths name files that do exist, so being left out cannot
    // be put down to a missing file. Only the last entry is offered: it steps into Letters and
    // back, stays inside the folder, and comes out in its short form.
    const PrecedentPreset climbing = preset(
        newUuidText(), QStringLiteral("Wills"),
        {QStringLiteral("../../../Elsewhere/secret.docx"), QStringLiteral("Letters/../../../../Elsewhere/secret.docx"),
         path(QStringLiteral("Elsewhere/secret.docx")), QStringLiteral("../precedents-old/Will.docx"),
         QStringLiteral("Linked/secret.docx"), QString(), QStringLiteral("Letters/../Will.docx")});
    EXPECT_THAT(climbing.availableURLs(precedents, path(QStringLiteral("Templates"))),
                UnorderedElementsAre(precedents + QStringLiteral("/Will.docx")));

    // A precedents folder inside an archived pack offers nothing.
    writeFile(QStringLiteral("Templates/_archive/Wills/precedents/Will.docx"), "x");
    // Will.docx exists here and its stored path has no _archive in it. The archive folder lies
    // above, between the templates root and the precedents folder, so that part of the path has to
    // be checked too.
    EXPECT_THAT(usual.availableURLs(path(QStringLiteral("Templates/_archive/Wills/precedents")),
                                    path(QStringLiteral("Templates"))),
                IsEmpty());
}
