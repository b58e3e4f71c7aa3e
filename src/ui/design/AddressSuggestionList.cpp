/*
 * Shows address suggestions as clickable rows and reports the position of the one picked. Each
 * change of content deletes the old row buttons and builds new ones, so a button's captured index
 * always matches its place in m_rows. The list hides itself when there are no rows, and the owner
 * turns a reported index back into a suggestion.
 */
#include "ui/design/AddressSuggestionList.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/TestRegisteredModifier.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// One suggestion: its title in body text and its subtitle in caption text, secondary colour.
class SuggestionRow final : public QAbstractButton
{
public:
    // The labels let mouse events through to the button, so a click on the text counts as a click
    // on the row. The row refuses focus, which leaves the keyboard focus in the text field while
    // the user clicks.
    SuggestionRow(const AddressSuggestionList::Row &row, QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        setAccessibleName(row.subtitle.isEmpty() ? row.title : row.title + QStringLiteral(", ") + row.subtitle);
        setText(row.title);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space100));
        layout->setSpacing(DesignTokens::spacing(SpaceToken::space025));
        auto *title = new QLabel(row.title, this);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(title);
        if (!row.subtitle.isEmpty()) {
            auto *subtitle = new QLabel(row.subtitle, this);
            subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
            subtitle->setFont(DesignTokens::font(TypeToken::caption, font()));
            QPalette palette = subtitle->palette();
            palette.setColor(QPalette::WindowText, DesignTokens::color(ColorToken::secondary));
            subtitle->setPalette(palette);
            layout->addWidget(subtitle);
        }
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // An idle row paints nothing and lets the list's card show through. The hover attribute
        // set in the constructor makes Qt repaint the row as the pointer enters and leaves.
        if (!underMouse() && !isDown())
            return;
        QPainter painter(this);
        painter.fillRect(rect(), DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent), 0.12));
    }
};

} // namespace

AddressSuggestionList::AddressSuggestionList(TestControlRegistry *registry, const QString &idPrefix, QWidget *parent)
    : QWidget(parent), m_registry(registry), m_idPrefix(idPrefix), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(DesignTokens::margins(SpaceToken::space025));
    m_layout->setSpacing(0);
    setVisible(false);
}

AddressSuggestionList::~AddressSuggestionList() = default;

void AddressSuggestionList::setRows(const QList<Row> &rows)
{
    const QList<Row> shown = rows.mid(0, kMaxRows);
    // Compares only the rows that can be shown: given seven, a change in the sixth rebuilds
    // nothing. Keeping the buttons for equal rows preserves their hover and pressed state.
    if (shown == m_rows && !m_buttons.isEmpty() == !shown.isEmpty())
        return;
    m_rows = shown;
    for (QAbstractButton *button : std::as_const(m_buttons))
        delete button;
    m_buttons.clear();
    for (int index = 0; index < m_rows.size(); ++index) {
        auto *button = new SuggestionRow(m_rows.at(index), this);
        connect(button, &QAbstractButton::clicked, this, [this, index] { emit picked(index); });
        if (m_registry)
            TestRegisteredModifier::attach(
                button, m_idPrefix + QString::number(index), TestControlKind::button,
                [this, index] { emit picked(index); }, m_registry);
        m_layout->addWidget(button);
        m_buttons.append(button);
    }
    setVisible(!m_rows.isEmpty());
    adjustSize();
}

// Gives null for an index outside the rows shown. The pointer is valid only until setRows next
// rebuilds the list.
QAbstractButton *AddressSuggestionList::rowButton(int index) const
{
    return m_buttons.value(index);
}

void AddressSuggestionList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset paints a 200 by 80 list as a 199 by 79 card starting at (0.5, 0.5).
    RoundedPanel::paint(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                        RoundedPanel::Look::controlBackgroundCard(), palette());
}
