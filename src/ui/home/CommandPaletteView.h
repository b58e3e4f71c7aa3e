#pragma once

#include "foundation/time/Clock.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class CommandPaletteModel;
class PaletteResult;
class QAbstractButton;
class QFrame;
class QLabel;
class QLineEdit;
class QRegion;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QVariantAnimation;
class SlidingSelectionModifier;
struct ScreenContext;

// The command palette over the whole of its host window: an invisible layer that, while its model is
// open, closes it on a click (closed, it lets every click through and draws nothing), and a panel
// near the top with the query field over the rows
// (section headers when matters and actions mix, "No matches" for a query without rows). The field
// takes Up and Down (wrapping), Return (Ctrl+Return opens a matter in its own window) and Escape; a
// click runs a row in the main window. The selected row is kept in the middle of the list. While
// the query changes, a row still offered keeps its widget; new rows are built, gone ones deleted.
// While it is closed, the next opening's rows are made and laid out ahead when the model asks, unseen,
// a few rows a turn of the event loop: the opening then only shows them (an opening before they are
// all made makes the rest at once).
class CommandPaletteView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommandPaletteView)

public:
    static constexpr int kPanelTop = 120;
    static constexpr int kVisibleRows = 8;
    static constexpr int kRefocusMs = 150;

    // Covers `host` and follows its size.
    CommandPaletteView(CommandPaletteModel &model, const ScreenContext &screens, QWidget *host);
    ~CommandPaletteView() override;

    QFrame *panel() const { return m_panel; }
    QLineEdit *queryField() const { return m_field; }
    QList<QAbstractButton *> rows() const { return m_rows; }
    // The section headers shown, top to bottom.
    QStringList headers() const;
    // "No matches" when shown, else empty.
    QString message() const;
    QScrollArea *list() const { return m_scroll; }
    // Whether the panel shows: the layer itself stays over the host, open or closed.
    bool isOpen() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followOpen();
    // Shows the model's results. A row whose result shows as before (the same id, texts and symbol,
    // in the same appearance) keeps its widgets: opening the palette again, or typing, makes only the
    // rows that are new.
    void rebuild();
    // The rows of the next opening made and laid out while the panel is hidden: a few rows a turn,
    // then the list laid out with them.
    void prepare();
    void prepareStep();
    // Stops the making ahead; the rows made so far wait for the next list that shows them.
    void stopPreparing();
    // The layer over every other child of the host, the backing just under it.
    void stackOnTop();
    // What an opening draws for the first time, drawn ahead unseen, a step a turn: the shadow's
    // picture for the panel's size, then the panel itself once in each appearance.
    enum class WarmUp {
        shadow,
        panel
    };
    void warmUp(WarmUp step);
    // The shadow's picture for the panel as it stands, made when it has none for its size.
    const QImage &shadow();
    // Shows `results` in the list, the panel sized to them, row `selected` selected. Rows made
    // ahead that it does not show go.
    void showRows(const QList<PaletteResult> &results, int selected);
    void followSelection();
    // Highlights row `selected` alone and scrolls it to the middle of the list.
    void select(int selected);
    // Places the backing under the panel's opaque inside.
    void placeBacking();
    // Where the panel's drawing covers everything under it, in this layer's coordinates: inside its
    // outline and clear of its corners, and the list (which fills its background).
    QRegion panelInterior() const;
    void focusField();
    QAbstractButton *makeRow(const PaletteResult &result);

    CommandPaletteModel &m_model;
    const ScreenContext &m_screens;
    QFrame *m_panel;
    QLineEdit *m_field;
    QToolButton *m_clear;
    QFrame *m_divider;
    QScrollArea *m_scroll;
    QWidget *m_listContent;
    QVBoxLayout *m_listLayout;
    QLabel *m_message;
    QWidget *m_messageBox;
    // An opaque widget of the host just under this layer, over the panel's opaque inside: what is
    // redrawn in the panel then stops there instead of redrawing the window under it.
    QPointer<QWidget> m_backing;
    QList<QAbstractButton *> m_rows;
    QList<SlidingSelectionModifier *> m_highlights;
    // Each shown row by its result's id: its widgets, its highlight, and what it shows.
    struct RowParts
    {
        QAbstractButton *button = nullptr;
        SlidingSelectionModifier *highlight = nullptr;
        QString look;
    };
    QHash<QString, RowParts> m_rowsById;
    // Rows made ahead for the next opening, hidden and out of the list until it shows them, by their
    // result's id; the opening's results, and how many of them have been seen to.
    QHash<QString, RowParts> m_madeAhead;
    std::optional<QList<PaletteResult>> m_preparing;
    qsizetype m_prepared = 0;
    ScheduledCallPtr m_prepareStep;
    QList<QLabel *> m_headers;
    // What the list shows, top to bottom: each header's title and each row's id and look.
    QStringList m_shown;
    QPointer<QVariantAnimation> m_scrolling;
    // The shadow's picture, for a panel of the size, pixel ratio and colour it was drawn for.
    QImage m_shadow;
    QSize m_shadowFor;
    QColor m_shadowColor;
    // The appearance the panel was last drawn unseen in, and the drawing due.
    QString m_warmedFor;
    ScheduledCallPtr m_warmUp;
};
