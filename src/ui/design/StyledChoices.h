#pragma once

#include <QAbstractButton>
#include <QPushButton>
#include <QWidget>

#include <optional>

class FieldContainer;
class QButtonGroup;
class QLabel;
class QPlainTextEdit;

// A multi-line text input in the shared field frame (80 high at least, or the height given,
// growing with its text), with a placeholder shown only while the text is empty.
class StyledTextArea final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StyledTextArea)

public:
    static constexpr int kDefaultMinimumHeight = 80;

    StyledTextArea(const QString &placeholder, const QString &value,
                   const std::optional<QString> &validationError = std::nullopt, QWidget *parent = nullptr,
                   int minimumHeight = kDefaultMinimumHeight);

    QPlainTextEdit *editor() const { return m_editor; }
    bool showsPlaceholder() const;

signals:
    void valueEdited(const QString &value);

private:
    // As tall as the text, and no less than the minimum height.
    void fitToText();

    QPlainTextEdit *m_editor;
    int m_minimumHeight;
};

// One row per option; choosing a row sets the value to it; a chosen row cannot be un-chosen.
class StyledRadioGroup final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StyledRadioGroup)

public:
    StyledRadioGroup(const QString &value, const QStringList &options, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QList<QAbstractButton *> rows() const;

signals:
    void valueEdited(const QString &value);

private:
    QStringList m_options;
    QButtonGroup *m_group;
};

// A round check box: an accent disc with a white check mark when on, a faint disc when off, at
// half opacity when disabled. Its accessible value is "On" or "Off".
class StyledToggle final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StyledToggle)

public:
    explicit StyledToggle(bool isOn, const std::optional<QString> &accessibilityLabel = std::nullopt,
                          QWidget *parent = nullptr);

    QString accessibleValue() const { return isChecked() ? QStringLiteral("On") : QStringLiteral("Off"); }
    QSize sizeHint() const override { return QSize(22, 22); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One segment of a row of exclusive choices (put the segments in an exclusive QButtonGroup, side by
// side with no spacing): the chosen segment filled with the accent colour and white text, the others
// on the control background, the row's outer corners rounded. Painted here rather than by the style,
// whose pressed look is darker than the rest and reads as the unchosen one in the dark appearance.
class SegmentedButton final : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SegmentedButton)

public:
    enum class Position {
        first,
        middle,
        last,
        only
    };

    SegmentedButton(const QString &text, Position position, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Position m_position;
};
