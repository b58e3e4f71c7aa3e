#include "ui/workspace/forms/FormSectionView.h"

#include "matters/PersonPickerClient.h"
#include "matters/RolePersonMapper.h"
#include "templates/FormFieldModel.h"
#include "templates/FormSectionModel.h"
#include "templates/FormStore.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/RolePersonPickerControl.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/StatusCircle.h"
#include "ui/design/SymbolIcons.h"
#include "ui/workspace/forms/FieldDecorations.h"
#include "ui/workspace/forms/FormFieldRow.h"
#include "ui/workspace/forms/FormRules.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

namespace {

RoundedPanel::Look cardLook(bool collapsed)
{
    // An open card is a faint rounded surface; a folded one only a hairline under its header.
    if (collapsed)
        return {ColorToken::primary, 0, ColorToken::primary, 0, RadiusToken::medium};
    return {ColorToken::primary, 0.02, ColorToken::primary, 0, RadiusToken::medium};
}

} // namespace

FormSectionView::FormSectionView(FormSectionModel &section, FormStore &store, const Options &options,
                                 const FormEditing &editing, Clock &clock, QWidget *parent)
    : QWidget(parent), m_section(&section), m_store(store), m_options(options), m_editing(editing), m_clock(clock)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins({});
    m_card = new RoundedPanel(cardLook(section.isCollapsed()), this);
    outer->addWidget(m_card);
    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins({});
    layout->setSpacing(0);

    m_header = new QToolButton(m_card);
    m_header->setAutoRaise(true);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setText(section.block().name);
    m_header->setFont(DesignTokens::font(TypeToken::callout, font(), QFont::DemiBold));
    m_header->setObjectName(QStringLiteral("section.") + section.id());
    m_headerRow = new QHBoxLayout();
    m_headerRow->addWidget(m_header, 1);
    m_circle = new StatusCircle(0, 0, QFontMetrics(font()).height(), m_card);
    m_headerRow->addWidget(m_circle);
    layout->addLayout(m_headerRow);
    connect(m_header, &QToolButton::clicked, this, [this] { m_section->setCollapsed(!m_section->isCollapsed()); });

    connect(m_section, &FormSectionModel::isCollapsedChanged, this, &FormSectionView::rebuild);
    connect(m_section, &FormSectionModel::completionChanged, this, &FormSectionView::refreshHeader);
    for (FormFieldModel *model : section.fields())
        connect(model, &FormFieldModel::isVisibleChanged, this, &FormSectionView::rebuild);
    rebuild();
}

FormSectionView::~FormSectionView() = default;

FormFieldRow *FormSectionView::row(const QString &key) const
{
    for (const QList<FormFieldRow *> &row : m_rows) {
        for (FormFieldRow *field : row) {
            if (field->fieldModel().key() == key)
                return field;
        }
    }
    return nullptr;
}

void FormSectionView::remeasure()
{
    // The header and rows are sized only now: the layouts around them measure again.
    for (QLayout *inner : findChildren<QLayout *>())
        inner->invalidate();
    updateGeometry();
}

void FormSectionView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refreshHeader(); // the chevron is drawn in the palette's colours
}

void FormSectionView::refreshHeader()
{
    const bool collapsed = m_section->isCollapsed();
    const QColor chevronColor =
        DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(palette()), palette());
    QPixmap chevron = SymbolIcons::tintedPixmap(QStringLiteral("chevron.right"), QFontMetrics(font()).height(),
                                                chevronColor, devicePixelRatioF());
    if (!collapsed)
        chevron = chevron.transformed(QTransform().rotate(90));
    m_header->setIcon(QIcon(chevron));
    m_header->setAccessibleName(m_section->block().name + (collapsed ? QStringLiteral(", folded") : QString()));
    const SectionCompletion completion = m_section->completion();
    m_circle->setCounts(completion.completed, completion.total);
    m_circle->setVisible(completion.total >= 1);
    const int horizontal = collapsed ? 0 : DesignTokens::spacing(SpaceToken::space200);
    const int vertical = DesignTokens::spacing(SpaceToken::space100);
    m_headerRow->setContentsMargins(horizontal, vertical, horizontal, vertical);
    m_card->setLook(cardLook(collapsed));
}

void FormSectionView::rebuild()
{
    delete m_body;
    m_body = nullptr;
    m_rows.clear();

    QList<FormFieldModel *> shown;
    for (FormFieldModel *model : m_section->fields()) {
        if (model->isVisible() && (!m_options.showQuickEntryOnly || model->field().quickEntry))
            shown.append(model);
    }
    setVisible(!shown.isEmpty());
    refreshHeader();
    if (shown.isEmpty() || m_section->isCollapsed()) {
        remeasure();
        return;
    }

    m_body = new QWidget(m_card);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(
        DesignTokens::margins(SpaceToken::space200, SpaceToken::space100, SpaceToken::space200, SpaceToken::space200));
    body->setSpacing(DesignTokens::spacing(SpaceToken::space150));

    const std::optional<QString> rolePrefix = RolePersonMapper::personOptions(m_section->block());
    if (m_options.onCopyPersonToRole && rolePrefix) {
        QList<PersonPickerClient> clients;
        for (const auto &[index, name] : m_store.clientNameOptions())
            clients.append({index, name});
        if (!clients.isEmpty()) {
            auto copy = m_options.onCopyPersonToRole;
            body->addWidget(new RolePersonPickerControl(
                clients, [copy, prefix = *rolePrefix](int index) { copy(index, stripTrailingDigits(prefix), prefix); },
                m_body));
        }
    }
    if (m_section->block().description) {
        auto *description = new QLabel(*m_section->block().description, m_body);
        description->setWordWrap(true);
        description->setFont(DesignTokens::font(TypeToken::caption, font()));
        description->setContentsMargins(0, 0, 0, DesignTokens::spacing(SpaceToken::space075));
        FieldDecorations::tint(description, ColorToken::secondary);
        body->addWidget(description);
    }

    QList<TemplateField> definitions;
    for (const FormFieldModel *model : shown)
        definitions.append(model->field());
    for (const QList<int> &positions : FormRules::packedRows(definitions)) {
        auto *line = new QHBoxLayout();
        line->setSpacing(DesignTokens::spacing(SpaceToken::space150));
        QList<FormFieldRow *> rowFields;
        for (const int position : positions) {
            FormFieldModel *model = shown.at(position);
            FormFieldRow::Links links;
            links.computedSources = m_store.computedSources(model->field());
            links.offersReferenceNavigation = m_options.offersReferenceNavigation;
            auto *row = new FormFieldRow(*model, m_options.isReadOnly, m_editing, links, m_clock, m_body);
            connect(row, &FormFieldRow::focused, this, &FormSectionView::focused);
            connect(row, &FormFieldRow::advanceRequested, this, &FormSectionView::advanceRequested);
            connect(row, &FormFieldRow::navigateToFieldRequested, this, &FormSectionView::navigateToFieldRequested);
            connect(row, &FormFieldRow::navigateToSourceRequested, this, &FormSectionView::navigateToSourceRequested);
            line->addWidget(row, 1, Qt::AlignTop);
            rowFields.append(row);
        }
        body->addLayout(line);
        m_rows.append(rowFields);
    }
    m_card->layout()->addWidget(m_body);
    m_body->setVisible(true); // a body rebuilt under a shown card is not shown with it
    remeasure();
}
