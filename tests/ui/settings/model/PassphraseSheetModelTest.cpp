#include "ui/settings/model/PassphraseSheetModel.h"

#include <gtest/gtest.h>

namespace {

using Mode = PassphraseSheetModel::Mode;

TEST(PassphraseSheetModelTest, CanSubmitCountsWhatAReaderSeesAndComparesCanonically)
{
    QString emoji;
    for (int i = 0; i < 8; ++i)
        emoji += QString::fromUcs4(U"\U0001F469\u200D\U0001F4BB"); // one character of three code points
    struct Case
    {
        const char *name;
        Mode mode;
        QString passphrase;
        QString confirmation;
        bool canSubmit;
        const char *lengthHint;
        const char *mismatchHint;
    };
    const char *none = "";
    const Case cases[] = {
        {"import, 7 characters",
         Mode::importPack,
         QStringLiteral("abcdefg"),
         {},
         false,
         PassphraseSheetModel::kLengthHint,
         none},
        {"import, 8 characters", Mode::importPack, QStringLiteral("abcdefgh"), QStringLiteral("x"), true, none, none},
        {"import, 8 emoji", Mode::importPack, emoji, {}, true, none, none},
        {"import, 8 spaces", Mode::importPack, QStringLiteral("        "), {}, true, none, none},
        {"import, 7 accented letters decomposed",
         Mode::importPack,
         QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"),
         {},
         false,
         PassphraseSheetModel::kLengthHint,
         none},
        {"export, empty confirmation", Mode::exportPack, QStringLiteral("abcdefgh"), {}, false, none, none},
        {"export, a prefix", Mode::exportPack, QStringLiteral("abcdefgh"), QStringLiteral("abcd"), false, none,
         PassphraseSheetModel::kMismatchHint},
        {"export, letter case differs", Mode::exportPack, QStringLiteral("abcdefgh"), QStringLiteral("ABCDEFGH"), false,
         none, PassphraseSheetModel::kMismatchHint},
        {"export, 5 characters twice", Mode::exportPack, QStringLiteral("abcde"), QStringLiteral("abcde"), false,
         PassphraseSheetModel::kLengthHint, none},
        {"export, NFD against NFC", Mode::exportPack, QStringLiteral("cafe\u0301 cre\u0300me"),
         QStringLiteral("caf\u00e9 cr\u00e8me"), true, none, none},
        {"export, equal", Mode::exportPack, QStringLiteral(" passphrase "), QStringLiteral(" passphrase "), true, none,
         none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PassphraseSheetModel model(c.mode);
        model.setPassphrase(c.passphrase);
        model.setConfirmation(c.confirmation);
        EXPECT_EQ(model.canSubmit(), c.canSubmit);
        EXPECT_EQ(model.lengthHint(), QLatin1String(c.lengthHint));
        EXPECT_EQ(model.mismatchHint(), QLatin1String(c.mismatchHint));
    }
}

} // namespace
