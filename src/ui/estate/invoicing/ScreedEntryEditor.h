#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <functional>

class FlowLayout;
class QCheckBox;
class InvoiceScreedEditorViewModel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class TestControlRegistry;
struct EditableScreed;

// The editor of one entry of the invoice wording: its name, its place in the match order, its match
// words as chips with the field that adds one, its fee narrative, its itemised fee lines and its
// standard disbursements. Keeps no copy of the entry: every change is written into the model's
// entries at once, found by the entry's id. The word being typed belongs to the host, so that it
// survives a change of entry.
class ScreedEntryEditor final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScreedEntryEditor)

public:
    ScreedEntryEditor(InvoiceScreedEditorViewModel &model, const QUuid &id, QString &newWord,
                      TestControlRegistry &controls, QWidget *parent = nullptr);

    const QUuid &id() const { return m_id; }
    // Shows the entry as the model holds it now.
    void refresh();
    // Adds the typed word (trimmed of spaces and tabs, lower case) unless the entry has it already;
    // the field is cleared either way. Nothing for a blank word.
    void addWord();

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *newWordField() const { return m_newWord; }
    QPushButton *addWordButton() const { return m_addWord; }
    QLabel *shadowNotice() const { return m_shadow; }
    QLabel *validationLine() const { return m_validation; }
    QPlainTextEdit *narrativeField() const { return m_narrative; }
    QPushButton *deleteButton() const { return m_delete; }
    // The chips' words in order.
    QStringList chipWords() const { return m_chipWords; }

signals:
    // The user asked to delete the entry.
    void deleteRequested(const QUuid &id);

private:
    // The entry with the editor's id; none when it is gone.
    const EditableScreed *entry() const;
    void edit(const std::function<void(EditableScreed &)> &change);
    // Each is true when it made its controls anew.
    bool refreshChips(const QStringList &words);
    bool refreshLists(const EditableScreed &entry);
    // Puts the Tab order in reading order, the chips and rows made anew among the rest.
    void chainTabOrder();
    QWidget *makeFeeLineRow(const QUuid &lineId, const QString &text);
    QWidget *makeDisbursementRow(const QUuid &rowId, const QString &description, bool gst);

    InvoiceScreedEditorViewModel &m_model;
    const QUuid m_id;
    QString &m_newWordText;
    TestControlRegistry &m_controls;
    QLineEdit *m_name;
    QList<QWidget *> m_moves;
    QLabel *m_shadow;
    QWidget *m_chips;
    FlowLayout *m_chipLayout;
    QStringList m_chipWords;
    QLineEdit *m_newWord;
    QPushButton *m_addWord;
    QLabel *m_validation;
    QPlainTextEdit *m_narrative;
    QVBoxLayout *m_feeRows;
    QPushButton *m_addLine = nullptr;
    QVBoxLayout *m_disbursementRows;
    QPushButton *m_addDisbursement = nullptr;
    QList<QUuid> m_feeIds;
    QList<QLineEdit *> m_feeEdits;
    QList<QUuid> m_disbursementIds;
    QList<QLineEdit *> m_disbursementEdits;
    QList<QCheckBox *> m_disbursementBoxes;
    QPushButton *m_delete;
};
