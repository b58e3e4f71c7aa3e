#pragma once

#include "foundation/errors/ErrorInfo.h"
#include "foundation/viewmodel/AssignAndNotify.h"

#include <QObject>

#include <optional>
#include <type_traits>

// The base of a screen's model: whether the screen is busy (loading, saving: the screen shows
// progress and holds its actions), the error its banner shows, and assign(), the one way a setter
// stores a property: compare, store, and emit only on a real change. Main thread only.
//
//     class InquiryViewModel final : public ViewModel
//     {
//         Q_OBJECT
//         Q_DISABLE_COPY_MOVE(InquiryViewModel)
//         Q_PROPERTY(QString caller READ caller WRITE setCaller NOTIFY callerChanged)
//     public:
//         const QString &caller() const { return m_caller; }
//         void setCaller(const QString &caller) { assign(m_caller, caller, &InquiryViewModel::callerChanged); }
//         void save()
//         {
//             setBusy(true);
//             m_store.save(m_caller).then(this, [this](const tl::expected<void, UserFacingError> &saved) {
//                 setBusy(false);
//                 setError(saved ? std::nullopt : std::optional(ErrorInfo::from(saved.error())));
//             });
//         }
//     signals:
//         void callerChanged();
//     ...
//     };
//
// A model whose callers know its busy state by another name (isSaving, isLoading) keeps that name
// as an alias: its getter returns busy() and its signal is emitted with busyChanged().
class ViewModel : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewModel)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(std::optional<ErrorInfo> error READ error NOTIFY errorChanged)

public:
    explicit ViewModel(QObject *parent = nullptr);
    ~ViewModel() override;

    bool busy() const { return m_busy; }
    // The error the screen's banner shows; none when all is well.
    const std::optional<ErrorInfo> &error() const { return m_error; }
    // The user dismissed the banner.
    void clearError();

signals:
    void busyChanged();
    void errorChanged();

protected:
    void setBusy(bool busy);
    // Every record is a new error (ErrorInfo::id), so setting a fresh record always notifies.
    void setError(std::optional<ErrorInfo> error);

    // Stores `value` in `member`; emits `changed` (a signal of the model with no argument, or with
    // the new value) only when the value differs. Returns whether it changed.
    template <typename Owner, typename T, typename... SignalArguments>
    bool assign(T &member, const std::type_identity_t<T> &value, void (Owner::*changed)(SignalArguments...))
    {
        static_assert(std::is_base_of_v<ViewModel, Owner>, "assign() emits a signal of the model itself");
        return assignAndNotify(static_cast<Owner &>(*this), member, value, changed);
    }

private:
    bool m_busy = false;
    std::optional<ErrorInfo> m_error;
};
