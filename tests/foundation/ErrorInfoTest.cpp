#include "foundation/errors/ErrorInfo.h"
#include "foundation/errors/UserFacingError.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

TEST(ErrorInfoTest, AServiceFailureBecomesABannerRecord)
{
    const struct
    {
        const char *suggestion;
        QStringList suggestions;
    } cases[] = {
        {"Check the network connection.", {QStringLiteral("Check the network connection.")}},
        {"", {}},
    };
    for (const auto &c : cases) {
        const ErrorInfo info = ErrorInfo::from(
            UserFacingError{QStringLiteral("Notion could not be reached."), QString::fromUtf8(c.suggestion)});
        EXPECT_EQ(info.message, QStringLiteral("Notion could not be reached.")) << c.suggestion;
        EXPECT_EQ(info.recoverySuggestions, c.suggestions) << c.suggestion;
        EXPECT_TRUE(info.title.isEmpty());
        EXPECT_EQ(info.severity, ErrorInfo::Severity::error);
        EXPECT_FALSE(info.canRetry);
        EXPECT_FALSE(info.technicalDetails.has_value());
        EXPECT_FALSE(info.recoveryAction.has_value());
    }
}
