#pragma once

#include <QObject>
#include <QStringList>

// The selection rule of a pop-up picker with a free-text "Other…" entry. The value is what the
// form stores; the selection is the item shown as chosen: "" for "Select...", an option, or the
// reserved `kOther`, which never reaches the value.
class PickerWithOtherModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickerWithOtherModel)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString selection READ selection NOTIFY selectionChanged)

public:
    static inline const QString kOther = QStringLiteral("__vellox_other__");

    PickerWithOtherModel(const QString &value, const QStringList &options, QObject *parent = nullptr);

    // Empty value: ""; a value equal to an option: that option; anything else: kOther.
    static QString selectionFor(const QString &value, const QStringList &options);

    QString value() const { return m_value; }
    QString selection() const { return m_selection; }
    bool showsFreeText() const { return m_selection == kOther; }
    const QStringList &options() const { return m_options; }

    // The value changed (typed into the free-text field or set by the caller).
    void setValue(const QString &value);
    // The user picked an item.
    void pick(const QString &selection);

signals:
    void valueChanged(const QString &value);
    void selectionChanged(const QString &selection);

private:
    void assignValue(const QString &value);
    void assignSelection(const QString &selection);

    QStringList m_options;
    QString m_value;
    QString m_selection;
};
