/*
 * Checks how open matter editors are saved before an update, using fake editors that count how
 * often they are asked to flush. The registry first refuses if any editor is busy, then flushes
 * them in passes until none has unsaved changes, and answers with the number that had changes or
 * with a failure naming one matter. The flush counts show what was not asked, which the result
 * alone cannot tell.
 */
#include "system/OpenMatterEditorRegistry.h"

#include "Await.h"
#include "FakeEditor.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<FakeEditor> editor(const QString &number = {}, const QString &folder = {})
{
    auto made = std::make_shared<FakeEditor>();
    made->number = number;
    made->folder = folder;
    return made;
}

class OpenMatterEditorRegistryTest : public ::testing::Test
{
protected:
    // The raw pointer is the key of the entry, and remove() takes the same pointer later.
    void add(const std::shared_ptr<FakeEditor> &added) { registry.add(added.get(), added); }
    // The flush is asynchronous; await() turns it into a plain result for the test.
    FlushResult flush() { return await(registry.flushAllForUpdate()); }

    OpenMatterEditorRegistry registry;
};

TEST_F(OpenMatterEditorRegistryTest, WithNoEditorsOrOnlyReadOnlyOnesNothingIsSaved)
{
    LogCapture log;
    EXPECT_EQ(flush(), FlushResult(0));
    EXPECT_TRUE(log.contains(QStringLiteral("Update preparation flushed 0 open matter editor(s)")));

    // A read-only editor is passed over even when it reports unsaved changes: it is neither asked
    // nor counted.
    auto locked = editor(QStringLiteral("2025-00001"));
    locked->readOnly = true;
    locked->unsaved = true;
    add(locked);
    EXPECT_EQ(flush(), FlushResult(0));
    EXPECT_EQ(locked->flushCount, 0);
}

// Both editors are asked once, but the result counts only the one that had changes, hence 1 and
// not 2.
TEST_F(OpenMatterEditorRegistryTest, CountsTheEditorsThatHadChangesOnce)
{
    auto dirty = editor(QStringLiteral("2025-00001"));
    dirty->unsaved = true;
    auto clean = editor(QStringLiteral("2025-00002"));
    add(dirty);
    add(clean);
    EXPECT_EQ(flush(), FlushResult(1));
    EXPECT_EQ(dirty->flushCount, 1);
    EXPECT_EQ(clean->flushCount, 1);
}

// The busy editor is registered second on purpose. If the check were made editor by editor, the
// first would already have been saved; its count of 0 shows that all are checked beforehand.
TEST_F(OpenMatterEditorRegistryTest, AnEditorRunningADocumentOperationBlocksBeforeAnySave)
{
    auto dirty = editor(QStringLiteral("2025-00001"));
    dirty->unsaved = true;
    auto busy = editor(QStringLiteral("2025-00123"));
    busy->executing = true;
    add(dirty);
    add(busy);
    const FlushResult result = flush();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().description(),
              QStringLiteral("Couldn't prepare matter 2025-00123 for the update: finish or cancel its current document "
                             "operation first."));
    EXPECT_EQ(dirty->flushCount, 0);
}

// The matter is named by its number, else by the last part of its folder path, else as "an open
// matter". The reason is the editor's own save error, or a general sentence if it gave none.
TEST_F(OpenMatterEditorRegistryTest, AFailedFlushNamesTheMatterAndItsReason)
{
    struct Case
    {
        QString number;
        QString folder;
        std::optional<QString> saveError;
        QString expected;
    };
    const Case cases[] = {
        {{},
         {},
         std::nullopt,
         QStringLiteral("Couldn't prepare an open matter for the update: its pending changes could not be saved.")},
        {{},
         QStringLiteral("/matters/2025-00007 - Smith"),
         QStringLiteral("The disk is full."),
         QStringLiteral("Couldn't prepare 2025-00007 - Smith for the update: The disk is full.")},
        {QStringLiteral("2025-00008"), QStringLiteral("/matters/x"), std::nullopt,
         QStringLiteral("Couldn't prepare matter 2025-00008 for the update: its pending changes could not be saved.")},
    };
    for (const Case &c : cases) {
        // A new registry for each case keeps the failing editor of one round out of the next.
        OpenMatterEditorRegistry fresh;
        auto failing = editor(c.number, c.folder);
        failing->unsaved = true;
        failing->flushAnswer = false;
        failing->saveError = c.saveError;
        auto after = editor(QStringLiteral("2025-00009"));
        after->unsaved = true;
        fresh.add(failing.get(), failing);
        fresh.add(after.get(), after);
        const FlushResult result = await(fresh.flushAllForUpdate());
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().description(), c.expected);
        EXPECT_EQ(after->flushCount, 0) << "editors after a failure are not asked";
    }
}

// The editor becomes dirty again during each flush, so no pass ends clean. The registry gives up
// after three passes instead of looping for as long as someone types.
TEST_F(OpenMatterEditorRegistryTest, AnEditorDirtyAgainAfterEveryPassFailsAfterTheThird)
{
    auto typing = editor(QStringLiteral("2025-00003"));
    typing->unsaved = true;
    typing->onFlush = [](FakeEditor &self) { self.unsaved = true; };
    add(typing);
    const FlushResult result = flush();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(),
              (FlushFailure{QStringLiteral("matter 2025-00003"),
                            QStringLiteral("it is still being edited. Pause typing, then try again.")}));
    EXPECT_EQ(typing->flushCount, 3);
}

// The list of editors can shrink while it is being worked through, so whether an editor is still
// alive has to be asked just before its turn. The closed one is neither flushed nor counted.
TEST_F(OpenMatterEditorRegistryTest, AnEditorClosedDuringTheFlushDropsOut)
{
    auto closing = editor(QStringLiteral("2025-00004"));
    closing->unsaved = true;
    auto other = editor(QStringLiteral("2025-00005"));
    other->unsaved = true;
    // The first save closes the other window, still dirty.
    closing->onFlush = [other](FakeEditor &) { other->alive = false; };
    add(closing);
    add(other);
    EXPECT_EQ(flush(), FlushResult(1));
    EXPECT_EQ(other->flushCount, 0);
    EXPECT_EQ(registry.liveEditors().size(), 1u);
}

// Adding the same key again must not leave a second entry behind, so a single remove() empties the
// registry.
TEST_F(OpenMatterEditorRegistryTest, RegisteringTwiceKeepsOneEntry)
{
    auto model = editor(QStringLiteral("2025-00006"));
    add(model);
    add(model);
    EXPECT_EQ(registry.liveEditors().size(), 1u);
    registry.remove(model.get());
    EXPECT_TRUE(registry.liveEditors().empty());
}

} // namespace
