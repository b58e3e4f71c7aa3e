#include "ui/home/KeyDatesStrip.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/LinkButton.h"
#include "ui/design/PaletteFollower.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/SteppedBuild.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/home/DashboardParts.h"
#include "ui/home/model/KeyDatesStripModel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// One line of text shortened (at `mode`) to the width it is given.
class PaintedElidedText final : public QWidget
{
public:
    PaintedElidedText(QString text, Qt::TextElideMode mode, const QFont &font, const QColor &color, QWidget *parent)
        : QWidget(parent), m_text(std::move(text)), m_mode(mode), m_color(color)
    {
        setFont(font);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setAccessibleName(m_text);
    }
    QSize sizeHint() const override { return QSize(fontMetrics().horizontalAdvance(m_text), fontMetrics().height()); }
    QSize minimumSizeHint() const override { return QSize(0, fontMetrics().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Shortened once for each width: a repaint of the page draws every row's texts again.
        if (m_elidedWidth != width()) {
            m_elided = fontMetrics().elidedText(m_text, m_mode, width());
            m_elidedWidth = width();
        }
        QPainter painter(this);
        painter.setPen(m_color);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_elided);
    }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            m_elidedWidth = -1;
    }

private:
    QString m_text;
    Qt::TextElideMode m_mode;
    QColor m_color;
    QString m_elided; // m_text as shortened for m_elidedWidth
    int m_elidedWidth = -1;
};

// "as of 3:04 pm" read out.
QString asOfAccessibleName(const QString &asOf)
{
    return QStringLiteral("Last refreshed at ") + asOf.mid(QStringLiteral("as of ").size());
}

QColor muted()
{
    return DesignTokens::color(ColorToken::secondary);
}

// A symbol in a column a pixel wider than itself, a pixel of air before the text beside it.
QLabel *stripSymbol(const QString &name, const QColor &color, int extent, QWidget *parent)
{
    QLabel *icon = symbolLabel(name, extent, color, parent, SymbolBox::natural);
    icon->setFixedWidth(extent + DesignTokens::size(SizeToken::roundingSlack));
    return icon;
}

} // namespace

KeyDatesStrip::KeyDatesStrip(KeyDatesStripModel &model, TestControlRegistry *controls, QWidget *parent)
    : QFrame(parent), m_model(model), m_controls(controls), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("dashboard.keyDates"));
    m_layout->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    m_layout->setSpacing(0);
    connect(&model, &KeyDatesStripModel::briefingChanged, this, &KeyDatesStrip::follow);
    connect(&model, &KeyDatesStripModel::expandedChanged, this, &KeyDatesStrip::follow);
    connect(&model, &KeyDatesStripModel::asOfChanged, this, &KeyDatesStrip::showAsOf);
    m_shown = m_model.appearance();
    // The rows' colours come from the application's appearance: another one draws them anew.
    new PaletteFollower(this, [this] {
        const QPalette palette = QGuiApplication::palette();
        if (m_content && palette == m_builtIn)
            return;
        m_builtIn = palette;
        rebuild(false); // with the rest of the window, in the new colours
    });
}

KeyDatesStrip::~KeyDatesStrip() = default;

QColor KeyDatesStrip::columnColor(KeyDateColumn column)
{
    switch (column) {
    case KeyDateColumn::overdue:
        return DesignTokens::color(ColorToken::systemRed);
    case KeyDateColumn::today:
        return DesignTokens::color(ColorToken::systemOrange);
    case KeyDateColumn::week:
        return DesignTokens::color(ColorToken::accent);
    case KeyDateColumn::fortnight:
    case KeyDateColumn::later:
        break;
    }
    return DesignTokens::color(ColorToken::secondary);
}

void KeyDatesStrip::follow()
{
    KeyDatesStripModel::Appearance appearance = m_model.appearance();
    if (appearance == m_shown) {
        showAsOf();
        return;
    }
    m_shown = std::move(appearance);
    rebuild();
}

void KeyDatesStrip::showAsOf()
{
    if (!m_headerRow)
        return; // the content to come reads it
    const std::optional<QString> asOf = m_model.asOfText();
    if (!asOf) {
        delete m_asOf;
        m_asOf = nullptr;
        return;
    }
    if (!m_asOf) {
        m_asOf = asOfLabel(*asOf, m_headerRow->parentWidget());
        m_headerRow->addWidget(m_asOf);
        return;
    }
    if (m_asOf->text() == *asOf)
        return;
    m_asOf->setText(*asOf);
    m_asOf->setAccessibleName(asOfAccessibleName(*asOf));
}

void KeyDatesStrip::rebuild(bool inSteps)
{
    dropNext(); // overtaken
    Content next = startContent();
    // Out of sight nothing is held up by making it whole at once.
    if (!inSteps || !m_content || !isVisible()) {
        while (buildPart(next)) { }
        replaceContent(std::move(next));
        return;
    }
    m_next = std::move(next);
    stepLater();
}

void KeyDatesStrip::stepLater()
{
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this, made = QPointer<QWidget>(m_next.widget)] {
        if (!made || made != m_next.widget)
            return; // overtaken
        if (buildPart(m_next)) {
            stepLater();
            return;
        }
        // Laid out where the old content stands, so that taking its place lays nothing out again.
        made->setGeometry(m_content->geometry());
        SteppedBuild::layOutOutOfSight(*made);
        replaceContent(std::exchange(m_next, Content()));
    });
}

void KeyDatesStrip::dropNext()
{
    if (m_next.widget)
        m_next.widget->deleteLater();
    m_next = Content();
}

KeyDatesStrip::Content KeyDatesStrip::startContent()
{
    Content content;
    content.widget = new QWidget(this);
    content.widget->hide(); // until it is whole
    content.stack = new QVBoxLayout(content.widget);
    content.stack->setContentsMargins(0, 0, 0, 0);
    content.stack->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    return content;
}

bool KeyDatesStrip::buildPart(Content &content)
{
    const KeyDatesBriefing &briefing = m_model.briefing();
    if (std::exchange(content.bodyLeft, false)) {
        if (briefing.total() > 0) {
            content.columns = new QHBoxLayout;
            content.columns->setSpacing(DesignTokens::spacing(SpaceToken::space200));
            content.stack->addLayout(content.columns);
            for (const KeyDateColumn key : KeyDatesBriefing::kColumns)
                if (briefing.count(key) > 0 || KeyDatesBriefing::showsWhenEmpty(key))
                    content.columnsLeft.append(key);
        } else {
            QFont italic = DesignTokens::font(TypeToken::callout, font());
            italic.setItalic(true);
            auto *quiet = DashboardParts::label(QString::fromUtf8(kQuietText), italic, muted(), content.widget);
            quiet->setObjectName(QStringLiteral("quiet"));
            quiet->setContentsMargins(0, DesignTokens::spacing(SpaceToken::space075), 0,
                                      DesignTokens::spacing(SpaceToken::space075));
            content.stack->addWidget(quiet);
        }
    } else if (!content.columnsLeft.isEmpty()) {
        content.columns->addWidget(column(content.columnsLeft.takeFirst(), content.widget), 1);
    } else if (std::exchange(content.chipsLeft, false)) {
        if (briefing.justCreated.isEmpty())
            return buildPart(content);
        QFrame *divider = horizontalDivider(content.widget);
        divider->setObjectName(QStringLiteral("chipsDivider"));
        content.stack->addWidget(divider);
        content.stack->addWidget(chips(content.widget));
    } else if (std::exchange(content.headerLeft, false)) {
        content.stack->insertWidget(0, header(content));
    }
    return content.headerLeft;
}

void KeyDatesStrip::replaceContent(Content content)
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater(); // the row clicked may be the one asking for this
    }
    m_content = content.widget;
    m_headerRow = content.headerRow;
    m_asOf = content.asOf;
    m_layout->addWidget(m_content);
    m_content->show();
    showAsOf(); // the time may have moved since the header was made
}

QWidget *KeyDatesStrip::header(Content &content)
{
    auto *header = new QWidget(content.widget);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    row->addWidget(new SectionHeader(QStringLiteral("Key Dates"), QStringLiteral("calendar.badge.clock"), header));
    const QFont caption = DesignTokens::font(TypeToken::caption, font());
    if (const qsizetype total = m_model.briefing().total(); total > 0) {
        auto *count = DashboardParts::label(QStringLiteral("(") + QString::number(total) + QLatin1Char(')'), caption,
                                            muted(), header);
        count->setObjectName(QStringLiteral("total"));
        row->addWidget(count);
    }
    row->addStretch(1);
    content.headerRow = row;
    if (const std::optional<QString> asOf = m_model.asOfText()) {
        content.asOf = asOfLabel(*asOf, header);
        row->addWidget(content.asOf);
    }
    return header;
}

QLabel *KeyDatesStrip::asOfLabel(const QString &asOf, QWidget *header)
{
    auto *label = DashboardParts::label(asOf, DesignTokens::font(TypeToken::caption, font()),
                                        DashboardParts::Ink{ColorToken::secondary}, header);
    label->setObjectName(QStringLiteral("asOf"));
    label->setToolTip(QStringLiteral("When these dates were last read from your matters"));
    label->setAccessibleName(asOfAccessibleName(asOf));
    return label;
}

QWidget *KeyDatesStrip::column(KeyDateColumn key, QWidget *parent)
{
    auto *column = new QWidget(parent);
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    const bool empty = m_model.briefing().count(key) == 0;
    const QColor color = columnColor(key);

    QFont titleFont = DesignTokens::font(TypeToken::caption, font(), QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    auto *title = DashboardParts::label(KeyDatesBriefing::title(key), titleFont, empty ? muted() : color, column);
    title->setObjectName(QStringLiteral("columnTitle"));
    title->setAccessibleDescription(QStringLiteral("Heading"));
    title->setContentsMargins(DesignTokens::spacing(SpaceToken::space075), 0, 0, 0);
    stack->addWidget(title);

    if (empty) {
        QFont italic = DesignTokens::font(TypeToken::caption, font());
        italic.setItalic(true);
        QLabel *nothing = DashboardParts::label(QStringLiteral("Nothing due"), italic,
                                                DashboardParts::Ink{ColorToken::secondary}, column);
        nothing->setObjectName(QStringLiteral("nothingDue"));
        nothing->setContentsMargins(DesignTokens::spacing(SpaceToken::space075), 0, 0, 0);
        stack->addWidget(nothing);
        stack->addStretch(1);
        return column;
    }
    const std::optional<QString> highlighted = m_model.briefing().highlightedId();
    for (const KeyDateRow &row : m_model.visibleRows(key))
        stack->addWidget(this->row(row, key, highlighted == row.id, column));
    if (const std::optional<QString> more = m_model.moreText(key)) {
        auto *button = linkButton(*more, TypeToken::caption, column);
        button->setObjectName(QStringLiteral("more"));
        button->setFont(DesignTokens::font(TypeToken::caption, font(), QFont::Medium));
        TextStyles::setForeground(button, DesignTokens::color(ColorToken::secondary));
        button->setToolTip(m_model.moreToolTip(key));
        button->setMinimumHeight(DesignTokens::spacing(SpaceToken::space300));
        connect(button, &QPushButton::clicked, &m_model, [model = &m_model, key] { model->toggleColumn(key); });
        stack->addWidget(button, 0, Qt::AlignLeft);
    }
    stack->addStretch(1);
    return column;
}

QWidget *KeyDatesStrip::row(const KeyDateRow &row, KeyDateColumn column, bool highlighted, QWidget *parent)
{
    auto *button = new DashboardRowButton(parent);
    const QColor color = columnColor(column);
    const int tint = DesignTokens::spacing(SpaceToken::space075);
    if (highlighted)
        button->setFill(DesignTokens::withOpacity(color, 0.1), DesignTokens::radius(RadiusToken::small));
    auto *line = new QHBoxLayout(button);
    // Every row is inset as far as the tint reaches beyond the highlighted row's text, so that all
    // rows line up with the column's title.
    const int tintHeight = highlighted ? DesignTokens::spacing(SpaceToken::space050) : 0;
    line->setContentsMargins(tint, tintHeight, tint, tintHeight);
    line->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    const QFont caption = DesignTokens::font(TypeToken::caption, font());
    line->addWidget(stripSymbol(row.icon, color, QFontMetrics(caption).height(), button));

    auto *lines = new QVBoxLayout;
    lines->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    auto *first = new QHBoxLayout;
    first->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    // One line, so that the columns' rows line up; the tooltip holds the whole title.
    auto *title = new PaintedElidedText(row.title, Qt::ElideRight,
                                        DesignTokens::font(TypeToken::callout, font(), QFont::DemiBold),
                                        DesignTokens::color(ColorToken::primary), button);
    title->setObjectName(QStringLiteral("title"));
    first->addWidget(title, 1);
    if (const std::optional<QString> relative = KeyDatesBriefing::relativeDayText(row, m_model.today()); relative) {
        const bool strong = row.days < 0 || row.days == 1;
        // Words in the column's colour, on the row's tint of it as on the card: raised to read at 4.5:1.
        auto *when = DashboardParts::label(
            *relative, DesignTokens::font(TypeToken::caption, font(), strong ? QFont::DemiBold : QFont::Normal),
            strong ? DesignTokens::readableText(color, QGuiApplication::palette())
                   : DesignTokens::color(ColorToken::secondary),
            button);
        when->setObjectName(QStringLiteral("relativeDay"));
        first->addWidget(when);
    }
    lines->addLayout(first);
    const QString label = KeyDatesBriefing::matterLabel(row.matterTitle, row.matterNumber);
    lines->addWidget(
        new PaintedElidedText(label, Qt::ElideMiddle, caption, DesignTokens::color(ColorToken::secondary), button));
    line->addLayout(lines, 1);

    button->setToolTip(row.title + QStringLiteral(" — ") + label);
    const QString number = row.matterNumber;
    KeyDatesStripModel *model = &m_model;
    TestRegisteredModifier::attach(
        button, row.registeredId, TestControlKind::button, [model, number] { model->openMatter(number); }, m_controls);
    button->setAccessibleName(row.title + QStringLiteral(", ") + label);
    connect(button, &QAbstractButton::clicked, model, [model, number] { model->openMatter(number); });
    offerMenu(button, number);
    return button;
}

QWidget *KeyDatesStrip::chips(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    line->addWidget(new SectionHeader(QStringLiteral("Just Created"), QString(), row));

    auto *scroll = new QScrollArea(row);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *strip = new QWidget(scroll);
    strip->setAutoFillBackground(false);
    auto *chipsRow = new QHBoxLayout(strip);
    chipsRow->setContentsMargins(0, 0, 0, 0);
    chipsRow->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    const QFont caption = DesignTokens::font(TypeToken::caption, font());
    KeyDatesStripModel *model = &m_model;
    for (const KeyDateChip &chip : m_model.briefing().justCreated) {
        auto *button = new DashboardRowButton(strip);
        button->setObjectName(QStringLiteral("chip"));
        auto *content = new QHBoxLayout(button);
        content->setContentsMargins(DesignTokens::margins(SpaceToken::space100, SpaceToken::space050));
        content->setSpacing(DesignTokens::spacing(SpaceToken::space050));
        content->addWidget(stripSymbol(QStringLiteral("plus.circle.fill"), DesignTokens::color(ColorToken::accent),
                                       QFontMetrics(caption).height(), button));
        content->addWidget(DashboardParts::label(KeyDatesBriefing::matterLabel(chip.matterTitle, chip.matterNumber),
                                                 DesignTokens::font(TypeToken::caption, font(), QFont::Medium),
                                                 DashboardParts::Ink{ColorToken::primary}, button));
        if (!chip.matterType.isEmpty())
            content->addWidget(
                DashboardParts::label(chip.matterType, caption, DashboardParts::Ink{ColorToken::secondary}, button));
        button->setFill(DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent), 0.08),
                        button->sizeHint().height() / 2.0);
        const QString number = chip.matterNumber;
        TestRegisteredModifier::attach(
            button, chip.registeredId, TestControlKind::button, [model, number] { model->openMatter(number); },
            m_controls);
        button->setAccessibleName(QStringLiteral("Open ") + KeyDatesBriefing::matterLabel(chip.matterTitle, number));
        connect(button, &QAbstractButton::clicked, model, [model, number] { model->openMatter(number); });
        offerMenu(button, number);
        chipsRow->addWidget(button);
    }
    chipsRow->addStretch(1);
    scroll->setWidget(strip);
    strip->setAutoFillBackground(false); // the card shows through
    scroll->setFixedHeight(strip->sizeHint().height());
    line->addWidget(scroll, 1);
    return row;
}

void KeyDatesStrip::offerMenu(QWidget *control, const QString &matterNumber)
{
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    KeyDatesStripModel *model = &m_model;
    connect(control, &QWidget::customContextMenuRequested, control, [control, model, matterNumber](const QPoint &at) {
        auto *menu = new QMenu(control);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(QStringLiteral("Open Matter"), model,
                        [model, matterNumber] { model->openMatter(matterNumber); });
        menu->addSeparator();
        menu->addAction(QStringLiteral("Copy Matter Number"), model,
                        [model, matterNumber] { model->copyMatterNumber(matterNumber); });
        menu->addAction(QStringLiteral("Copy Link"), model, [model, matterNumber] { model->copyLink(matterNumber); });
        menu->popup(control->mapToGlobal(at));
    });
}

void KeyDatesStrip::paintEvent(QPaintEvent *)
{
    DashboardParts::paintCard(*this);
}

void KeyDatesStrip::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (!event->spontaneous())
        m_model.shown();
}
