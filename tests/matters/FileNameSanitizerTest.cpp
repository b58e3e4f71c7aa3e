#include "matters/FileNameSanitizer.h"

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
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(sanitizeFileName(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
}
