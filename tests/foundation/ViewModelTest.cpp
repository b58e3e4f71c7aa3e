#include "foundation/viewmodel/ViewModel.h"
#include "foundation/errors/ErrorInfo.h"

#include <QSignalSpy>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A screen model with one plain property and one whose signal carries the new value.
class CallerViewModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CallerViewModel)

public:
    CallerViewModel() = default;

    bool setName(const QString &name) { return assign(m_name, name, &CallerViewModel::nameChanged); }
    bool setPhone(const std::optional<QString> &phone)
    {
        return assign(m_phone, phone, &CallerViewModel::phoneChanged);
    }
    const QString &name() const { return m_name; }

    using ViewModel::setBusy;
    using ViewModel::setError;

signals:
    void nameChanged();
    void phoneChanged(const std::optional<QString> &phone);

private:
    QString m_name;
    std::optional<QString> m_phone;
};

ErrorInfo lookupFailed()
{
    ErrorInfo error;
    error.message = QStringLiteral("The client list could not be read.");
    return error;
}

} // namespace

TEST(ViewModelTest, AssignStoresAndNotifiesOnlyOnARealChange)
{
    CallerViewModel model;
    QSignalSpy named(&model, &CallerViewModel::nameChanged);
    QSignalSpy phoned(&model, &CallerViewModel::phoneChanged);

    EXPECT_TRUE(model.setName(QStringLiteral("Ada")));
    EXPECT_FALSE(model.setName(QStringLiteral("Ada")));
    EXPECT_EQ(model.name(), QStringLiteral("Ada"));
    EXPECT_EQ(named.count(), 1);

    EXPECT_FALSE(model.setPhone(std::nullopt));
    EXPECT_TRUE(model.setPhone(QStringLiteral("0400 000 000")));
    EXPECT_TRUE(model.setPhone(std::nullopt));
    ASSERT_EQ(phoned.count(), 2); // the signal carries the value just stored
    EXPECT_EQ(phoned.at(0).at(0).value<std::optional<QString>>(), QStringLiteral("0400 000 000"));
    EXPECT_EQ(phoned.at(1).at(0).value<std::optional<QString>>(), std::nullopt);
}

TEST(ViewModelTest, BusyNotifiesOnceEachWay)
{
    CallerViewModel model;
    QSignalSpy busy(&model, &ViewModel::busyChanged);

    model.setBusy(true);
    model.setBusy(true);
    EXPECT_TRUE(model.busy());
    EXPECT_TRUE(model.property("busy").toBool());
    model.setBusy(false);
    EXPECT_FALSE(model.busy());
    EXPECT_EQ(busy.count(), 2);
}

TEST(ViewModelTest, EachErrorRecordNotifiesAndDismissingClearsIt)
{
    CallerViewModel model;
    QSignalSpy errors(&model, &ViewModel::errorChanged);

    const ErrorInfo first = lookupFailed();
    model.setError(first);
    model.setError(first);
    EXPECT_EQ(errors.count(), 1);
    model.setError(lookupFailed()); // the same words again are a new error: the banner shows it anew
    EXPECT_EQ(errors.count(), 2);
    EXPECT_NE(model.error()->id, first.id);

    const QVariant shown = model.property("error");
    ASSERT_TRUE(shown.value<std::optional<ErrorInfo>>().has_value());
    EXPECT_EQ(shown.value<std::optional<ErrorInfo>>()->message, first.message);

    model.clearError();
    model.clearError();
    EXPECT_EQ(model.error(), std::nullopt);
    EXPECT_EQ(errors.count(), 3);
}

#include "ViewModelTest.moc"
