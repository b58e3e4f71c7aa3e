#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class TestControlRegistry;

// Why the documents tab shows no list: a large symbol and title, a description below, and the one
// action that can change it (none when it has no button), centred in all the space it is given.
class DocumentsStatePanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentsStatePanel)

public:
    struct Action
    {
        QString title;
        QString symbol; // empty: a text button
        QString id;
        std::function<void()> run;
    };

    DocumentsStatePanel(const QString &objectName, const QString &symbol, const QString &title, const Action &action,
                        TestControlRegistry &controls, QWidget *parent = nullptr);
    ~DocumentsStatePanel() override;

    QString title() const;
    QString description() const;
    void setDescription(const QString &text);
    QPushButton *button() const { return m_button; }
    // Shows or hides the action (a panel made without one never shows it).
    void setActionShown(bool shown);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshSymbol();

    QString m_symbol;
    bool m_hasAction;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_description;
    QPushButton *m_button;
};
