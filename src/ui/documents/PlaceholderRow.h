#pragma once

#include "ui/documents/model/DocumentPreview.h"
#include "ui/documents/model/PlaceholderInput.h"

#include <QWidget>

class CalendarDateChip;
class NewDocumentViewModel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ScreenContext;
class SymbolLabel;
class TintedLabel;

// One placeholder of an open document card: its block, label, "Required" mark and help, and either
// the value the preview recorded or an editor chosen by its type and key. Every change in the
// editor goes to the model at once; the row follows the model's render context.
class PlaceholderRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceholderRow)

public:
    PlaceholderRow(const PlaceholderMapping &mapping, NewDocumentViewModel &model, const ScreenContext &screen,
                   QWidget *parent = nullptr);

    const PlaceholderMapping &mapping() const { return m_mapping; }
    PlaceholderInput::Kind inputKind() const { return m_kind; }
    // The editor, when the row shows one (nullptr for the others).
    QLineEdit *textField() const { return m_textField; }
    QPlainTextEdit *textArea() const { return m_textArea; }
    CalendarDateChip *dateChip() const { return m_dateChip; }
    QPushButton *yesButton() const { return m_yes; }
    QPushButton *noButton() const { return m_no; }
    const QString &statusSymbol() const;
    // The validation line's text; empty when none is shown.
    QString validationText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeEditor(const ScreenContext &screen);
    QWidget *makeYesNo();
    void typed(const QString &text);
    // Brings the icon, the editors and the validation line up to the render context.
    void refresh();

    PlaceholderMapping m_mapping;
    NewDocumentViewModel &m_model;
    PlaceholderInput::Kind m_kind;
    SymbolLabel *m_status = nullptr;
    QLineEdit *m_textField = nullptr;
    QPlainTextEdit *m_textArea = nullptr;
    CalendarDateChip *m_dateChip = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
    TintedLabel *m_notSet = nullptr;
    QLabel *m_requiredBadge = nullptr;
    QWidget *m_validation = nullptr;
    TintedLabel *m_validationText = nullptr;
};
