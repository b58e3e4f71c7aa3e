#pragma once

#include "records/InvoiceLineItem.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>

class MoneyEntryField;
class QCheckBox;
class QToolButton;
class QVBoxLayout;
class StyledTextArea;
class TestControlRegistry;

// One list of a bill's lines (the fees or the disbursements): its title with "Add line", the column
// captions and a row per line (description, amount before GST, GST, delete). Keeps no copy of the
// lines: every edit reads the list through the binding, changes the line with the row's id and
// writes the list back; refresh() shows the list again, rebuilding the rows only when lines came or
// went. Each row's controls register as "<rowId>.<n>.description", ".amount", ".gst" and ".delete",
// n counting from 1.
class InvoiceLineSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InvoiceLineSection)

public:
    struct Binding
    {
        std::function<QList<InvoiceLineItem>()> read;
        std::function<void(const QList<InvoiceLineItem> &)> write;
        std::function<void()> add;
        // The positions of the lines to remove.
        std::function<void(const QList<int> &)> remove;
    };

    InvoiceLineSection(const QString &title, const QString &addId, const QString &rowId, Binding binding,
                       TestControlRegistry &controls, QWidget *parent = nullptr);

    void refresh();
    // Removes the line with `id` as the list holds it now; nothing when it is gone.
    void removeLine(const QUuid &id);

    int rowCount() const { return int(m_rows.size()); }
    StyledTextArea *descriptionField(int row) const { return m_rows.at(row).description; }
    MoneyEntryField *amountField(int row) const { return m_rows.at(row).amount; }
    QCheckBox *gstBox(int row) const { return m_rows.at(row).gst; }
    QToolButton *deleteButton(int row) const { return m_rows.at(row).remove; }

private:
    struct Row
    {
        QUuid id;
        QWidget *widget = nullptr;
        StyledTextArea *description = nullptr;
        MoneyEntryField *amount = nullptr;
        QCheckBox *gst = nullptr;
        QToolButton *remove = nullptr;
    };

    Row makeRow(const InvoiceLineItem &line, int number);
    void edit(const QUuid &id, const std::function<void(InvoiceLineItem &)> &change);

    QString m_rowId;
    Binding m_binding;
    TestControlRegistry &m_controls;
    QVBoxLayout *m_rowsLayout;
    QWidget *m_add = nullptr;
    QList<Row> m_rows;
};
