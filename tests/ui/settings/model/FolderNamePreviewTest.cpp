#include "ui/settings/model/FolderNamePreview.h"

#include <gtest/gtest.h>

namespace {

struct PreviewCase
{
    const char *folderTemplate;
    const char *preview;
};

TEST(FolderNamePreviewTest, FillsKnownTokensAndTidiesWhatUnknownOnesLeave)
{
    const QString number = QStringLiteral("2025-00123");
    const PreviewCase cases[] = {
        {"{matterNumber} {matterType}", "2025-00123 Conveyancing Purchase"},
        {"{matterNumber} - {client.email} - {matterType}", "2025-00123 - Conveyancing Purchase"},
        // The collapse runs once: two unknown tokens leave two separators.
        {"{matterNumber} - {a} - {b} - {matterType}", "2025-00123 - - Conveyancing Purchase"},
        {"{matterNumber} - {x}", "2025-00123"},
        {"", ""},
        {"{a}{b}", ""},
        {"{MatterNumber}", ""},
        {"{}", "{}"},
        {"{surname}, {givenname} {givenName}", "WHITCOMBE, Eleanor Eleanor"},
        {"{clientNames}", "WHITCOMBE Eleanor"},
        {"{matterName}|{matter.name}|{matter.re_line}",
         "Purchase of 14 Banksia Street, Marrickville|Purchase of 14 Banksia Street, Marrickville|Purchase of 14 "
         "Banksia Street, Marrickville"},
        {"  {matterNumber}\t\t{surname}  - ", "2025-00123 WHITCOMBE"},
    };
    for (const PreviewCase &test : cases) {
        EXPECT_EQ(folderNamePreview(number, QString::fromUtf8(test.folderTemplate)), QString::fromUtf8(test.preview))
            << test.folderTemplate;
    }
}

} // namespace
