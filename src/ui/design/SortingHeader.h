#pragma once

#include <QHeaderView>

class QTableView;

// A table's column headers that the keyboard sorts by as the mouse does: a Tab stop of its own (met
// just before the table's rows), where Left and Right (Home and End) move among the columns in their
// order on screen and Space or Return presses the column the keyboard is on, as a click does (the
// header's sectionClicked). That column is marked while the header has the focus; it starts at the
// column the table is sorted by.
//
//   QHeaderView *columns = SortingHeader::install(*m_table);
class SortingHeader final : public QHeaderView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SortingHeader)

public:
    // Gives `table` a header of columns that sorts by keys, in place of the one it has.
    static SortingHeader *install(QTableView &table);

    // The column the keyboard is on (a logical index), -1 while there are none.
    int keyboardSection() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    explicit SortingHeader(QWidget *parent);
    // The shown column at `visual` or the nearest shown one beyond it in the direction of `step`.
    int shownFrom(int visual, int step) const;
    void moveTo(int logicalIndex);

    int m_keyboardSection = -1;
};
