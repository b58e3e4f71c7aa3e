#pragma once

#include "foundation/viewmodel/ViewModel.h"
#include "ui/workspace/model/SettlementTabViewModel.h"

#include <QObject>
#include <QString>

#include <optional>

// The model of the override sheet: the agreed value and reason of one settlement figure, seeded
// from the override in force. Save stays off while the value is blank without an override, or is
// text the computation cannot read as an amount; a blank value with an override clears it. On a
// matter that turned read-only the sheet stays open and says why. Main thread only.
class SettlementOverrideSheetModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettlementOverrideSheetModel)
    Q_PROPERTY(QString overrideValue READ overrideValue WRITE setOverrideValue NOTIFY overrideValueChanged)
    Q_PROPERTY(QString overrideReason READ overrideReason WRITE setOverrideReason NOTIFY overrideReasonChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY overrideValueChanged)
    Q_PROPERTY(std::optional<QString> valueHint READ valueHint NOTIFY overrideValueChanged)
    Q_PROPERTY(std::optional<QString> refusal READ refusal NOTIFY refusalChanged)

public:
    static inline const QString kAmountHint = QStringLiteral("Enter an amount, such as 3000.00");
    static inline const QString kReadOnlyRefusal =
        QStringLiteral("This matter is read-only \u2014 another computer is editing it");

    SettlementOverrideSheetModel(SettlementTabViewModel &tab, SettlementTabViewModel::OverrideTarget target,
                                 QObject *parent = nullptr);
    ~SettlementOverrideSheetModel() override;

    const SettlementTabViewModel::OverrideTarget &target() const { return m_target; }
    const QString &overrideValue() const { return m_value; }
    void setOverrideValue(const QString &value);
    const QString &overrideReason() const { return m_reason; }
    void setOverrideReason(const QString &reason);

    bool canSave() const;
    // Why Save is off for a value that is not blank.
    std::optional<QString> valueHint() const;
    // Why the last Save or Clear wrote nothing.
    const std::optional<QString> &refusal() const { return m_refusal; }

    // Each returns whether the sheet closes: false when it wrote nothing and the sheet says why.
    bool save();
    bool clear();

signals:
    void overrideValueChanged();
    void overrideReasonChanged();
    void refusalChanged();

private:
    bool refusedAsReadOnly();

    SettlementTabViewModel &m_tab;
    const SettlementTabViewModel::OverrideTarget m_target;
    QString m_value;
    QString m_reason;
    std::optional<QString> m_refusal;
};
