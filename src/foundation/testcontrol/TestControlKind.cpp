#include "foundation/testcontrol/TestControlKind.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<TestControlKind, const char *>, 5> kTexts = {{
    {TestControlKind::Button, "button"},
    {TestControlKind::MenuItem, "menuItem"},
    {TestControlKind::Sheet, "sheet"},
    {TestControlKind::Action, "action"},
    {TestControlKind::TextField, "textField"},
}};

} // namespace

QString testControlKindText(TestControlKind kind)
{
    for (const auto &[candidate, text] : kTexts) {
        if (candidate == kind)
            return QLatin1String(text);
    }
    return {};
}

std::optional<TestControlKind> testControlKindFromText(const QString &text)
{
    for (const auto &[kind, candidate] : kTexts) {
        if (text == QLatin1String(candidate))
            return kind;
    }
    return std::nullopt;
}
