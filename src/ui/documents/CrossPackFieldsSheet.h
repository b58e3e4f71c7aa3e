#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>

class NewDocumentViewModel;
class QLineEdit;
class QPushButton;
class QWidget;
struct ScreenContext;

// The fields another pack's precedent needs and the matter lacks: one box per field (titled by its
// label, marked "One-off" when the pack does not declare it), Cancel and Generate Document. The
// values live in the model as they are typed. Closing with a value typed asks first; closing and
// generating are the model's. Escape is Cancel; Ctrl+Return generates from any box; Return moves to
// the next box.
class CrossPackFieldsSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrossPackFieldsSheet)

public:
    // The automation identifiers: this prefix and the field's key for each box, and the generate button.
    static constexpr auto kFieldPrefix = "new_document.cross_pack.";
    static constexpr auto kGenerateID = "new_document.cross_pack.generate";

    CrossPackFieldsSheet(NewDocumentViewModel &model, const ScreenContext &screen, QWidget *parent = nullptr);

    QLineEdit *box(const QString &key) const { return m_boxes.value(key); }
    QPushButton *generateButton() const { return m_generate; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Closes at once when nothing is typed, else asks "Discard these values?".
    void requestClose();
    // The model closed the fields: the sheet goes without asking.
    void dismiss();
    void reject() override;

private:
    void refreshBusy();

    QPointer<NewDocumentViewModel> m_model;
    const ScreenContext &m_screen;
    QHash<QString, QLineEdit *> m_boxes;
    QWidget *m_spinner = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_generate = nullptr;
    bool m_closing = false;
};
