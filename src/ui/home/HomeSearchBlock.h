#pragma once

#include "matters/MatterSearchResult.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class HomeMatterSearch;
class MotionPreference;
class QAbstractButton;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class SearchField;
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
    // Makes the next part of what the first results need ahead of them, out of sight: first the
    // panel's rows (hidden until they show results), then the shapes of the matter types' symbols,
    // a few at a time; true while parts are left.
    bool makeAhead();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class ResultRow;
    struct Shown;

    void rebuild();
    // Sets the panel's message or rows for `shown`.
    void fill(const Shown &shown, bool wasVisible);
    ResultRow &addRow();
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
    // What the panel last showed.
    struct Shown
    {
        bool panel = false;
        QString message;
        QList<MatterSearchResult> results;
        bool resultsVisible = false;

        bool operator==(const Shown &) const = default;
    };

    std::vector<std::unique_ptr<ResultRow>> m_resultRows; // made as needed, kept for the next results
    QList<QAbstractButton *> m_rows;                      // those showing a result
    QWidget *m_messageLine = nullptr;
    std::optional<Shown> m_shown;
    bool m_wasVisible = false;    // the results were visible at the last rebuild
    qsizetype m_symbolsAhead = 0; // of MatterTypeAppearance::defaultSymbolNames()
};
