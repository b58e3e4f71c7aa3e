#pragma once

#include <QList>
#include <QWidget>

class HomeMatterSearch;
class MotionPreference;
class QAbstractButton;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class SearchField;
class SearchResultFlowModifier;
class SlidingSelectionModifier;
class TestControlRegistry;

// The dashboard's search row and, under it, the result panel: up to ten matters (the highlighted
// one marked, hovering moves the mark), or the indexing or no-match message. The box takes Down, Up,
// Return and Escape as the model's key table says, and passes on what the model leaves.
class HomeSearchBlock final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeSearchBlock)

public:
    HomeSearchBlock(HomeMatterSearch &search, const MotionPreference &motion, TestControlRegistry *controls,
                    QWidget *parent = nullptr);
    ~HomeSearchBlock() override;

    QLineEdit *searchBox() const { return m_box; }
    // Puts `control` at the right end of the search row.
    void addToRow(QWidget *control);
    QWidget *panel() const;
    QList<QAbstractButton *> rows() const { return m_rows; }
    // The message the panel shows in place of rows; empty when it shows rows.
    QString panelMessage() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void followHighlight();
    void followFocus();

    HomeMatterSearch &m_search;
    const MotionPreference &m_motion;
    TestControlRegistry *m_controls;
    SearchField *m_field;
    QHBoxLayout *m_row;
    QLineEdit *m_box;
    QToolButton *m_clear;
    QFrame *m_panel;
    QVBoxLayout *m_panelLayout;
    QList<QAbstractButton *> m_rows;
    QList<SlidingSelectionModifier *> m_highlights;
    QList<SearchResultFlowModifier *> m_entrances;
    bool m_wasVisible = false; // the results were visible at the last rebuild
};
