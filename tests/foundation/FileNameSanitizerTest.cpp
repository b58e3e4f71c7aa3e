#include "foundation/files/FileNameSanitizer.h"

#include <gtest/gtest.h>

TEST(FileNameSanitizerTest, Cases)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Ashby/Brook", "Ashby-Brook"},
        {"Estate -- Final", "Estate - Final"},
        {"Re: Sale", "Re- Sale"},
        {"  Pia   Ashby  ", "Pia Ashby"},
        {"/:*-?-", ""},
        {"Jean-Luc", "Jean-Luc"},
        {"A<>|\"B", "A-B"},
        {"50% share", "50- share"},
        {"A - - B", "A - B"},
        {"\tTitle\t-", "Title"},
        {"Line\nbreak -\n- end", "Line\nbreak - end"},
        // Any Unicode white space goes with a run of hyphens, a no-break space too.
        {"Estate\u00a0--\u00a0Final", "Estate - Final"},
        {"Estate\u00a0-\u2003- Final", "Estate - Final"},
        {"Title\u00a0--\u00a0", "Title"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(sanitizeFileName(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
}
