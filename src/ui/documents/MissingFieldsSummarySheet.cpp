/*
 * Builds a modal sheet that lists blank fields and lets the user go back or generate anyway. The
 * constructor lays out a fixed header and footer around a scroll area, and fillRows() fills the
 * list inside it, at first possibly shortened and in full after the show-more button is pressed.
 * Going back runs through reject() and generating through the button's own handler, and each calls
 * its callback before the dialog closes. sizeHint() works out a height at which the scrolled part
 * fits whole, so the scroll area, the row layout and the show-more button must exist before it or
 * fillRows() runs.
 */
#include "ui/documents/MissingFieldsSummarySheet.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/SheetFitter.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/documents/PreviewStyle.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// An orange dot beside each blank field.
class Dot final : public QWidget
{
public:
    // The size is fixed so that the row layout can neither stretch nor squeeze the circle.
    explicit Dot(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(DesignTokens::size(SizeToken::statusDot), DesignTokens::size(SizeToken::statusDot));
    }

protected:
    // The colour is looked up at each paint, not stored, so a repaint after an appearance change
    // picks up the current one. Without NoPen the default pen would draw an outline around the
    // circle.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PreviewStyle::color(this, ColorToken::systemOrange));
        painter.drawEllipse(rect());
    }
};

} // namespace

// The field keys are stored by value, so the sheet shows the list as it was when opened and does
// not follow later edits. The registry is not kept as a member; it is used at the end to register
// the three buttons.
MissingFieldsSummarySheet::MissingFieldsSummarySheet(QStringList emptyFields, std::function<void()> onProceed,
                                                     std::function<void()> onCancel,
                                                     MissingFieldsSummary::LabelLookup labelForField,
                                                     TestControlRegistry &controls, QWidget *parent)
    : QDialog(parent), m_emptyFields(std::move(emptyFields)), m_onProceed(std::move(onProceed)),
      m_onCancel(std::move(onCancel)), m_labelForField(std::move(labelForField))
{
    setObjectName(QStringLiteral("missing_fields"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Missing Information"));
    setAccessibleName(tr("Missing Information"));

    auto *sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(0);

    // Counts every blank field, including those behind the show-more button, and does not change
    // when the list expands. With 12 blank fields the header says "12 field(s) will show as
    // missing" even if fewer rows are listed.
    const QString count = QString::number(m_emptyFields.size());
    auto *header = new QWidget(this);
    header->setAccessibleName(tr("Missing Information") + QStringLiteral(", ") + count + tr(" fields"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space150));
    headerRow->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    headerRow->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), TypeToken::title2,
                                         ColorToken::systemOrange, header));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    titles->addWidget(new TintedLabel(tr("Missing Information"), TypeToken::headline, ColorToken::primary, header));
    titles->addWidget(new TintedLabel(count + tr(" field(s) will show as missing"), TypeToken::subheadline,
                                      ColorToken::secondary, header));
    headerRow->addLayout(titles, 1);
    sheet->addWidget(header);
    sheet->addWidget(horizontalDivider(this));

    // Scrolls only over a window too small for the whole sheet.
    auto *scroll = new QScrollArea(this);
    // Kept because sizeHint() has to replace the scroll area's own height with that of its
    // content.
    m_scroll = scroll;
    // Lets the content follow the viewport's width, so the word-wrapped labels wrap to the sheet.
    // This matters because the horizontal bar is switched off just below and could not reveal
    // anything wider.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    auto *blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    blocks->setSpacing(DesignTokens::spacing(SpaceToken::space200));

    auto *notice = new RoundedBox(ColorToken::systemBlue, 0.1, content);
    auto *noticeRow = new QHBoxLayout(notice);
    noticeRow->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    noticeRow->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    noticeRow->addWidget(
        new SymbolLabel(QStringLiteral("info.circle.fill"), TypeToken::body, ColorToken::systemBlue, notice), 0,
        Qt::AlignTop);
    auto *noticeText = new TintedLabel(tr("The following fields are empty. If you proceed, they will appear as "
                                          "[MISSING: field_name] in your documents."),
                                       TypeToken::subheadline, ColorToken::secondary, notice);
    noticeText->setWordWrap(true);
    noticeRow->addWidget(noticeText, 1);
    blocks->addWidget(notice);

    auto *listBlock = new QVBoxLayout;
    listBlock->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    listBlock->addWidget(new TintedLabel(tr("Empty Fields"), TypeToken::subheadline, ColorToken::secondary, content,
                                         1.0, QFont::Medium));
    auto *list = new RoundedBox(ColorToken::controlBackground, 1.0, content);
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space100));
    listColumn->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    // The rows get a layout of their own inside the list box, so fillRows() can empty it
    // completely without removing the show-more button, which sits below it in the outer column.
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    listColumn->addLayout(m_rows);
    // Its parent must be the list box: fillRows() reads that parent back to place the row widgets.
    m_showMore = new QPushButton(list);
    m_showMore->setFlat(true);
    m_showMore->setCursor(Qt::PointingHandCursor);
    m_showMore->setFont(DesignTokens::font(TypeToken::subheadline, font()));
    // Expanding is one-way, since nothing here sets m_showAllFields back to false.
    connect(m_showMore, &QPushButton::clicked, this, [this] {
        m_showAllFields = true;
        fillRows();
        // The sheet grows with the rows it now lists, as far as its window lets it.
        SheetFitter::resize(*this, sizeHint());
    });
    listColumn->addWidget(m_showMore, 0, Qt::AlignLeft);
    listBlock->addWidget(list);
    blocks->addLayout(listBlock);

    auto *consequences = new QVBoxLayout;
    consequences->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    consequences->addWidget(new TintedLabel(tr("What happens if you proceed?"), TypeToken::subheadline,
                                            ColorToken::secondary, content, 1.0, QFont::Medium));
    const std::pair<const char *, QString> lines[] = {
        {"doc.text", tr("Documents will be generated with visible [MISSING: field] markers")},
        {"eye", tr("You can easily find and fill in missing information later")},
        {"pencil", tr("Or go back now to add the missing data")},
    };
    for (const auto &[symbol, text] : lines) {
        auto *line = new QHBoxLayout;
        line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        auto *icon = new SymbolLabel(QString::fromLatin1(symbol), TypeToken::body, ColorToken::secondary, content);
        line->addWidget(icon);
        auto *label = new TintedLabel(text, TypeToken::subheadline, ColorToken::primary, content);
        label->setWordWrap(true);
        line->addWidget(label, 1);
        consequences->addLayout(line);
    }
    blocks->addLayout(consequences);
    blocks->addStretch(1);
    // The rows are in place before the scroll area sizes its content.
    fillRows();
    // The scroll area takes ownership of the content, and sizeHint() reaches it through
    // m_scroll->widget().
    scroll->setWidget(content);
    sheet->addWidget(scroll, 1);
    sheet->addWidget(horizontalDivider(this));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space150));
    // In button text a single ampersand marks a shortcut key, so it is doubled to show one "&".
    m_goBack = new QPushButton(tr("Go Back && Edit"), this);
    m_goBack->setObjectName(QStringLiteral("missing_fields.go_back"));
    m_goBack->setAccessibleDescription(tr("Or go back now to add the missing data"));
    // Push buttons in a dialog are auto-default unless told otherwise, and one that has the focus
    // then takes over Return. With this off, focusing Go Back leaves Return on Generate Anyway.
    m_goBack->setAutoDefault(false);
    // Connected to the override below, so the button and Escape share one path and both run the
    // cancel callback.
    connect(m_goBack, &QPushButton::clicked, this, &MissingFieldsSummarySheet::reject);
    m_generate = new QPushButton(tr("Generate Anyway"), this);
    m_generate->setObjectName(QStringLiteral("missing_fields.generate_anyway"));
    m_generate->setAccessibleDescription(tr("Documents will be generated with visible [MISSING: field] markers"));
    m_generate->setDefault(true);
    // The callback runs before accept(), because accept() emits finished at once and a listener
    // may then change the state the callback depends on: the wizard lowers its confirmation flag
    // there. An empty callback just closes the sheet, and the cancel callback is not involved on
    // this path.
    connect(m_generate, &QPushButton::clicked, this, [this] {
        if (m_onProceed)
            m_onProceed();
        accept();
    });
    buttons->addWidget(m_goBack);
    buttons->addStretch(1);
    buttons->addWidget(m_generate);
    sheet->addLayout(buttons);

    // Its own size, not one the screen's size bounds.
    resize(sizeHint());

    // The registered actions click the real buttons, so they run the same handlers as the user's
    // clicks, and a disabled button would ignore them.
    TestRegisteredModifier::attach(
        m_showMore, QStringLiteral("missing_fields.show_more"), TestControlKind::button,
        [this] { m_showMore->click(); }, &controls);
    TestRegisteredModifier::attach(
        m_goBack, QStringLiteral("missing_fields.go_back"), TestControlKind::button, [this] { m_goBack->click(); },
        &controls);
    TestRegisteredModifier::attach(
        m_generate, QStringLiteral("missing_fields.generate_anyway"), TestControlKind::button,
        [this] { m_generate->click(); }, &controls);
}

// Reached by Escape, by the window's close button and by Go Back. Calling done(QDialog::Rejected)
// from outside does not pass through here, so an owner can close the sheet that way without
// triggering the cancel callback.
void MissingFieldsSummarySheet::reject()
{
    if (m_onCancel)
        m_onCancel();
    QDialog::reject();
}

void MissingFieldsSummarySheet::fillRows()
{
    // Removes the previous rows before listing again. The row widgets are children of the list
    // box, so they must be deleted one by one; deleting a row layout frees none of them.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *child = row->takeAt(0)) {
                delete child->widget();
                delete child;
            }
        }
        delete item->widget();
        delete item;
    }
    // Cleared together with the rows, so that listedLabels() matches what is listed, entry for
    // entry.
    m_listedLabels.clear();
    QWidget *list = m_showMore->parentWidget();
    // MissingFieldsSummary picks the keys from the full list and the flag. The same two inputs go
    // to hiddenCount() below, which keeps the rows and the number on the button in step.
    for (const QString &key : MissingFieldsSummary::listedKeys(m_emptyFields, m_showAllFields)) {
        const QString label = MissingFieldsSummary::label(key, m_labelForField);
        auto *row = new QHBoxLayout;
        row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        row->addWidget(new Dot(list), 0, Qt::AlignVCenter);
        auto *name = new TintedLabel(label, TypeToken::body, ColorToken::primary, list);
        // The dot has no text of its own, so the accessible name says in words that the field is
        // empty.
        name->setAccessibleName(tr("Empty field: ") + label);
        row->addWidget(name, 1);
        auto *keyLabel = new TintedLabel(key, TypeToken::caption, ColorToken::secondary, list);
        // Replaces the caption font with a fixed-width one of the same style, which sets the raw
        // key apart from the readable label.
        keyLabel->setFont(DesignTokens::font(TypeToken::caption, QFontDatabase::systemFont(QFontDatabase::FixedFont)));
        row->addWidget(keyLabel);
        m_rows->addLayout(row);
        m_listedLabels.append(label);
    }
    // With 3 keys held back the button reads "Show 3 more..."; with none it is hidden, so its text
    // no longer matters.
    const int hidden = MissingFieldsSummary::hiddenCount(m_emptyFields, m_showAllFields);
    m_showMore->setText(tr("Show %1 more...").arg(hidden));
    m_showMore->setVisible(hidden > 0);
}

// Takes the layout's total height, removes what the scroll area asked for and adds the content's
// real height. For example, a total of 420 with a scroll area hint of 200 leaves 220 around it,
// and content 300 high gives a sheet 520 high.
QSize MissingFieldsSummarySheet::sizeHint() const
{
    // Applies the style first, since fonts and metrics that change later would make the measured
    // heights wrong.
    ensurePolished();
    const int width = MissingFieldsSummary::kWidth;
    // Everything around the scrolled part as the sheet's layout wants it, and the scrolled part whole.
    const int around =
        (layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->totalSizeHint().height())
        - m_scroll->sizeHint().height();
    // The scroll area shows its bar while its content is shorter than the content's least height, which
    // wrapped text takes at the content's least width.
    const QWidget *content = m_scroll->widget();
    // The sheet's layout has no side margins and the scroll area no frame, so the content is
    // measured at the full sheet width. The larger height wins: 300 at this width against a
    // minimum of 340 gives 340.
    const int inside =
        std::max(content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height(),
                 content->minimumSizeHint().height());
    return {width, around + inside};
}

// Before the list is expanded this holds just the labels shown so far, not those of the hidden
// fields.
QStringList MissingFieldsSummarySheet::listedLabels() const
{
    return m_listedLabels;
}
