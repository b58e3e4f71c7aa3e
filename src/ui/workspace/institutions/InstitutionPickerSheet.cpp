#include "ui/workspace/institutions/InstitutionPickerSheet.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/FlowLayout.h"
#include "ui/design/MatterTypeAppearance.h"
#include "ui/design/SearchField.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/workspace/institutions/InstitutionLogoView.h"
#include "ui/workspace/institutions/InstitutionWidgetParts.h"
#include "ui/workspace/model/InstitutionPickerModel.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPickerLogoSize = 24;

using InstitutionWidgetParts::text;

QColor categoryTint(InstitutionType type)
{
    return MatterTypeAppearance::namedColor(tintColorName(type), DesignTokens::currentScheme())
        .value_or(DesignTokens::color(ColorToken::accent));
}

QLineEdit *formField(const QString &placeholder, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    return field;
}

// A caption over its control.
QWidget *fieldBlock(const QString &caption, QWidget *control, QWidget *parent)
{
    auto *block = new QWidget(parent);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    column->addWidget(text(caption, TypeToken::caption, block, ColorToken::secondary, QFont::Medium));
    control->setParent(block);
    column->addWidget(control);
    return block;
}

} // namespace

InstitutionPickerSheet::InstitutionPickerSheet(InstitutionPickerModel *model, const Logos &logos,
                                               TestControlRegistry *registry, QWidget *parent)
    : QDialog(parent), m_model(model), m_logos(logos)
{
    m_model->setParent(this);
    setObjectName(QStringLiteral("institution_picker"));
    setAccessibleName(QStringLiteral("institution_picker"));
    setWindowTitle(QStringLiteral("Add Institution"));
    setWindowModality(Qt::WindowModal);
    resize(DesignTokens::sheetSize(SheetSizeToken::institutionPickerOpening));
    setMinimumSize(DesignTokens::sheetSize(SheetSizeToken::institutionPicker));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(horizontalDivider(this));
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(makeBrowse(registry));
    m_pages->addWidget(makeCustomForm(registry));
    column->addWidget(m_pages, 1);

    connect(m_model, &InstitutionPickerModel::contentChanged, this, &InstitutionPickerSheet::refreshContent);
    connect(m_model, &InstitutionPickerModel::contentChanged, this, &InstitutionPickerSheet::refreshCategories);
    connect(m_model, &InstitutionPickerModel::showingCustomFormChanged, this, &InstitutionPickerSheet::refreshForm);
    connect(m_model, &InstitutionPickerModel::customFormChanged, this, &InstitutionPickerSheet::refreshForm);
    connect(m_model, &InstitutionPickerModel::ready, this, [this] { m_search->lineEdit()->setFocus(); });
    refreshContent();
    refreshCategories();
    refreshForm();
    m_model->open();
}

InstitutionPickerSheet::~InstitutionPickerSheet() = default;

QLineEdit *InstitutionPickerSheet::searchEdit() const
{
    return m_search->lineEdit();
}

QWidget *InstitutionPickerSheet::makeHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space150));
    m_title = text(QStringLiteral("Add Institution"), TypeToken::headline, header, std::nullopt, QFont::DemiBold);
    row->addWidget(m_title);
    row->addStretch(1);
    auto *close = new QToolButton(header);
    close->setAutoRaise(true);
    close->setIcon(QIcon(SymbolIcons::tintedPixmap(QStringLiteral("xmark.circle.fill"), 18,
                                                   DesignTokens::color(ColorToken::secondary), devicePixelRatioF())));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, this, &InstitutionPickerSheet::finish);
    row->addWidget(close);
    return header;
}

QWidget *InstitutionPickerSheet::makeBrowse(TestControlRegistry *registry)
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *searchBar = new QWidget(page);
    auto *searchRow = new QHBoxLayout(searchBar);
    searchRow->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space100));
    m_search =
        new SearchField(QStringLiteral("Search institutions..."), QStringLiteral("Search institutions"), searchBar);
    searchRow->addWidget(m_search);
    column->addWidget(searchBar);
    connect(m_search->lineEdit(), &QLineEdit::textChanged, m_model, &InstitutionPickerModel::setSearchText);
    connect(m_model, &InstitutionPickerModel::searchTextChanged, this, [this] {
        if (m_search->lineEdit()->text() != m_model->searchText())
            m_search->lineEdit()->setText(m_model->searchText());
        m_search->clearButton()->setVisible(!m_model->searchText().isEmpty());
    });
    m_search->clearButton()->setVisible(false);
    m_search->clearButton()->setToolTip(QStringLiteral("Clear search"));
    connect(m_search->clearButton(), &QToolButton::clicked, m_model, &InstitutionPickerModel::clearSearch);
    TestRegisteredModifier::attach(
        m_search->lineEdit(), QStringLiteral("institution_picker.search"), TestControlKind::textField, [] {}, registry);
    column->addWidget(horizontalDivider(page));

    // Every category shows: the chips wrap to a second line where one does not hold them.
    m_categoryRow = new QWidget(page);
    auto *chips = new FlowLayout(DesignTokens::spacing(SpaceToken::space075), m_categoryRow);
    chips->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space100));
    column->addWidget(m_categoryRow);
    column->addWidget(horizontalDivider(page));

    m_content = new QStackedWidget(page);
    auto *progress = new QWidget(m_content);
    auto *progressLayout = new QVBoxLayout(progress);
    progressLayout->addWidget(new BusySpinner(16, progress), 0, Qt::AlignCenter);
    m_content->addWidget(progress);

    auto *listPage = new QWidget(m_content);
    auto *listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    auto *scroll = new QScrollArea(listPage);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_list = new QWidget(scroll);
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, DesignTokens::spacing(SpaceToken::space050), 0,
                                     DesignTokens::spacing(SpaceToken::space050));
    m_listColumn->setSpacing(DesignTokens::spacing(SpaceToken::space0));
    m_listColumn->addStretch(1);
    scroll->setWidget(m_list);
    listColumn->addWidget(scroll, 1);
    m_capDivider = horizontalDivider(listPage);
    listColumn->addWidget(m_capDivider);
    m_capNote = text(QString(), TypeToken::caption, listPage, ColorToken::secondary);
    m_capNote->setObjectName(QStringLiteral("institution_picker.cap_note"));
    m_capNote->setAlignment(Qt::AlignCenter);
    m_capNote->setContentsMargins(0, DesignTokens::spacing(SpaceToken::space100), 0,
                                  DesignTokens::spacing(SpaceToken::space100));
    listColumn->addWidget(m_capNote);
    m_content->addWidget(listPage);

    auto *noResults = new QWidget(m_content);
    auto *noResultsColumn = new QVBoxLayout(noResults);
    noResultsColumn->addStretch(1);
    noResultsColumn->addWidget(InstitutionWidgetParts::symbol(QStringLiteral("building.2"), TypeToken::display,
                                                              ColorToken::secondary, noResults),
                               0, Qt::AlignHCenter);
    auto *noResultsTitle =
        text(QStringLiteral("No institutions found"), TypeToken::title3, noResults, std::nullopt, QFont::DemiBold);
    noResultsTitle->setAlignment(Qt::AlignCenter);
    noResultsColumn->addWidget(noResultsTitle);
    auto *noResultsHint = text(QStringLiteral("Try a different search, or add a custom institution below."),
                               TypeToken::body, noResults, ColorToken::secondary, QFont::Normal, true);
    noResultsHint->setAlignment(Qt::AlignCenter);
    noResultsColumn->addWidget(noResultsHint);
    noResultsColumn->addStretch(1);
    m_content->addWidget(noResults);

    auto *prompt = new QWidget(m_content);
    auto *promptColumn = new QVBoxLayout(prompt);
    promptColumn->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    promptColumn->addStretch(1);
    promptColumn->addWidget(InstitutionWidgetParts::symbol(QStringLiteral("magnifyingglass"), TypeToken::display,
                                                           ColorToken::secondary, prompt),
                            0, Qt::AlignHCenter);
    auto *promptText =
        text(QStringLiteral("Search by name, ABN, or address"), TypeToken::subheadline, prompt, ColorToken::secondary);
    promptText->setAlignment(Qt::AlignCenter);
    promptColumn->addWidget(promptText);
    promptColumn->addStretch(1);
    m_content->addWidget(prompt);
    column->addWidget(m_content, 1);
    column->addWidget(horizontalDivider(page));

    auto *footer = new QWidget(page);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space100));
    footerRow->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    auto *showCustom = new QPushButton(SymbolIcons::icon(QStringLiteral("plus.circle")),
                                       QStringLiteral("Add Custom Institution"), footer);
    showCustom->setFlat(true);
    showCustom->setAutoDefault(false);
    InstitutionPickerModel *const model = m_model;
    connect(showCustom, &QPushButton::clicked, m_model, [model] { model->setShowingCustomForm(true); });
    footerRow->addWidget(showCustom);
    TestRegisteredModifier::attach(
        showCustom, QStringLiteral("institution_picker.show_custom"), TestControlKind::button,
        [model] { model->setShowingCustomForm(true); }, registry)
        ->reportEnabledOf(footer);
    footerRow->addStretch(1);
    m_addedCount = text(QString(), TypeToken::caption, footer, ColorToken::secondary);
    m_addedCount->setObjectName(QStringLiteral("institution_picker.added_count"));
    footerRow->addWidget(m_addedCount);
    auto *done = new QPushButton(QStringLiteral("Done"), footer);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &InstitutionPickerSheet::finish);
    footerRow->addWidget(done);
    QPointer<InstitutionPickerSheet> sheet(this);
    TestRegisteredModifier::attach(
        done, QStringLiteral("institution_picker.done"), TestControlKind::button,
        [sheet] {
            if (sheet)
                sheet->finish();
        },
        registry)
        ->reportEnabledOf(footer);
    column->addWidget(footer);
    return page;
}

QWidget *InstitutionPickerSheet::makeCustomForm(TestControlRegistry *registry)
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *form = new QWidget(scroll);
    auto *fields = new QVBoxLayout(form);
    fields->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    fields->setSpacing(DesignTokens::spacing(SpaceToken::space200));

    m_customName = formField(QStringLiteral("e.g. Local Council"), form);
    m_customType = new QComboBox(form);
    for (int index = 0; index <= int(InstitutionType::other); ++index) {
        const auto type = static_cast<InstitutionType>(index);
        m_customType->addItem(SymbolIcons::icon(symbolName(type)), displayName(type), index);
    }
    m_customType->setAccessibleName(QStringLiteral("Type"));
    m_customEmail = formField(QStringLiteral("estates@example.com.au"), form);
    m_customPhone = formField(QStringLiteral("1300 000 000"), form);
    m_customAddress = formField(QStringLiteral("PO Box 100, Sydney NSW 2000"), form);
    fields->addWidget(fieldBlock(QStringLiteral("Institution Name"), m_customName, form));
    fields->addWidget(fieldBlock(QStringLiteral("Type"), m_customType, form));
    fields->addWidget(fieldBlock(QStringLiteral("Email Address"), m_customEmail, form));
    fields->addWidget(fieldBlock(QStringLiteral("Phone Number"), m_customPhone, form));
    fields->addWidget(fieldBlock(QStringLiteral("Postal Address"), m_customAddress, form));
    fields->addStretch(1);
    scroll->setWidget(form);
    column->addWidget(scroll, 1);
    column->addWidget(horizontalDivider(page));

    const auto edited = [this] {
        if (m_fillingForm)
            return;
        InstitutionPickerModel::CustomForm typed;
        typed.name = m_customName->text();
        typed.type = static_cast<InstitutionType>(m_customType->currentData().toInt());
        typed.email = m_customEmail->text();
        typed.phone = m_customPhone->text();
        typed.address = m_customAddress->text();
        m_model->setCustomForm(typed);
    };
    for (QLineEdit *field : {m_customName, m_customEmail, m_customPhone, m_customAddress})
        connect(field, &QLineEdit::textChanged, this, edited);
    connect(m_customType, &QComboBox::currentIndexChanged, this, edited);
    const std::pair<QLineEdit *, const char *> registered[] = {{m_customName, "institution_picker.custom.name"},
                                                               {m_customEmail, "institution_picker.custom.email"},
                                                               {m_customPhone, "institution_picker.custom.phone"},
                                                               {m_customAddress, "institution_picker.custom.address"}};
    for (const auto &[field, id] : registered)
        TestRegisteredModifier::attach(
            field, QString::fromLatin1(id), TestControlKind::textField, [] {}, registry);

    auto *bar = new QWidget(page);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space100));
    auto *back = new QPushButton(QStringLiteral("Back"), bar);
    back->setFlat(true);
    back->setAutoDefault(false);
    InstitutionPickerModel *const model = m_model;
    connect(back, &QPushButton::clicked, m_model, [model] { model->setShowingCustomForm(false); });
    barRow->addWidget(back);
    TestRegisteredModifier::attach(
        back, QStringLiteral("institution_picker.back"), TestControlKind::button,
        [model] { model->setShowingCustomForm(false); }, registry)
        ->reportEnabledOf(bar);
    barRow->addStretch(1);
    m_addCustom = new QPushButton(QStringLiteral("Add Institution"), bar);
    m_addCustom->setAutoDefault(false);
    connect(m_addCustom, &QPushButton::clicked, m_model, &InstitutionPickerModel::addCustomInstitution);
    barRow->addWidget(m_addCustom);
    TestRegisteredModifier::attach(
        m_addCustom, QStringLiteral("institution_picker.add_custom"), TestControlKind::button,
        [model] { model->addCustomInstitution(); }, registry)
        ->reportEnabledOf(bar);
    column->addWidget(bar);
    return page;
}

void InstitutionPickerSheet::refreshForm()
{
    const bool custom = m_model->showingCustomForm();
    m_pages->setCurrentIndex(custom ? 1 : 0);
    m_title->setText(custom ? QStringLiteral("Add Custom Institution") : QStringLiteral("Add Institution"));
    const InstitutionPickerModel::CustomForm typed = m_model->customForm();
    m_fillingForm = true;
    const auto show = [](QLineEdit *field, const QString &value) {
        if (field->text() != value)
            field->setText(value);
    };
    show(m_customName, typed.name);
    show(m_customEmail, typed.email);
    show(m_customPhone, typed.phone);
    show(m_customAddress, typed.address);
    const int typeIndex = m_customType->findData(int(typed.type));
    if (m_customType->currentIndex() != typeIndex)
        m_customType->setCurrentIndex(typeIndex);
    m_fillingForm = false;
    m_addCustom->setEnabled(m_model->canAddCustom());
}

void InstitutionPickerSheet::refreshCategories()
{
    QLayout *chips = m_categoryRow->layout();
    while (QLayoutItem *item = chips->takeAt(0)) {
        if (QWidget *chip = item->widget()) {
            chip->hide();
            chip->deleteLater();
        }
        delete item;
    }
    for (const InstitutionPickerModel::Category &category : m_model->categories()) {
        auto *chip =
            new QPushButton(category.title + QStringLiteral("  ") + QString::number(category.count), m_categoryRow);
        chip->setCheckable(true);
        chip->setChecked(category.type == m_model->selectedType());
        chip->setFlat(!chip->isChecked());
        chip->setAutoDefault(false);
        chip->setFont(
            DesignTokens::font(TypeToken::caption, font(), chip->isChecked() ? QFont::DemiBold : QFont::Normal));
        const QColor tint = category.type ? categoryTint(*category.type) : DesignTokens::color(ColorToken::accent);
        if (chip->isChecked())
            chip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: %2px; "
                                               "padding: 2px 8px; }")
                                    .arg(tint.name())
                                    .arg(DesignTokens::radius(RadiusToken::medium)));
        const std::optional<InstitutionType> type = category.type;
        InstitutionPickerModel *const model = m_model;
        connect(chip, &QPushButton::clicked, m_model, [model, type] { model->chooseCategory(type); });
        chips->addWidget(chip);
        chip->show();
    }
}

void InstitutionPickerSheet::refreshContent()
{
    using Content = InstitutionPickerModel::Content;
    const Content content = m_model->content();
    switch (content) {
    case Content::searching:
    case Content::loading:
        m_content->setCurrentIndex(0);
        break;
    case Content::results:
    case Content::browse:
        m_content->setCurrentIndex(1);
        break;
    case Content::noResults:
        m_content->setCurrentIndex(2);
        break;
    case Content::emptyPrompt:
        m_content->setCurrentIndex(3);
        break;
    }
    const std::optional<QString> cap = content == Content::browse ? m_model->capNote() : std::nullopt;
    m_capNote->setText(cap.value_or(QString()));
    m_capNote->setVisible(cap.has_value());
    m_capDivider->setVisible(cap.has_value());
    const std::optional<QString> count = m_model->addedCount();
    m_addedCount->setText(count.value_or(QString()));
    m_addedCount->setVisible(count.has_value());

    // A row's own click can lead here: it goes once its signal has returned.
    for (QPushButton *row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    const ColorToken secondary = ColorToken::secondary;
    for (const InstitutionCatalogEntry &entry : m_model->shownEntries()) {
        const bool added = m_model->isAdded(entry);
        auto *row = new QPushButton(m_list);
        row->setFlat(true);
        row->setAutoDefault(false);
        row->setEnabled(!added);
        row->setAccessibleName(entry.name);
        row->setCursor(added ? Qt::ArrowCursor : Qt::PointingHandCursor);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space100));
        line->setSpacing(DesignTokens::spacing(SpaceToken::space150));
        auto *logo = new InstitutionLogoView(m_logos.brands, m_logos.downloads, kPickerLogoSize, row);
        logo->setSource({entry.name, entry.type, entry.logoUrl, entry.websiteUrl, entry.id});
        line->addWidget(logo);
        auto *lines = new QVBoxLayout();
        lines->setSpacing(DesignTokens::spacing(SpaceToken::space025));
        auto *nameLine = new QHBoxLayout();
        nameLine->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        nameLine->addWidget(text(entry.name, TypeToken::body, row, std::nullopt, QFont::Medium));
        nameLine->addWidget(
            InstitutionWidgetParts::capsule(displayName(entry.type), QString(), entry.type, 0.1, 0.2, row));
        nameLine->addStretch(1);
        lines->addLayout(nameLine);
        if (entry.tradingName && *entry.tradingName != entry.name)
            lines->addWidget(
                text(QStringLiteral("Trading as ") + *entry.tradingName, TypeToken::caption, row, secondary));
        QStringList contact;
        if (entry.estatesEmail)
            contact.append(QStringLiteral("\u2709 ") + *entry.estatesEmail);
        if (const std::optional<QString> postal =
                entry.estatesPostalAddress ? entry.estatesPostalAddress : entry.postalAddress)
            contact.append(QStringLiteral("\u2316 ") + *postal);
        if (!contact.isEmpty())
            lines->addWidget(text(contact.join(QStringLiteral("   ")), TypeToken::caption, row, secondary));
        line->addLayout(lines, 1);
        if (added) {
            const ColorToken colour = m_model->isAddedInSheet(entry) ? ColorToken::systemGreen : secondary;
            line->addWidget(InstitutionWidgetParts::symbol(QStringLiteral("checkmark.circle.fill"), TypeToken::caption,
                                                           colour, row));
            line->addWidget(text(QStringLiteral("Added"), TypeToken::caption, row, colour, QFont::Medium));
        } else {
            line->addWidget(
                InstitutionWidgetParts::symbol(QStringLiteral("chevron.right"), TypeToken::caption, secondary, row));
        }
        row->setMinimumHeight(line->sizeHint().height());
        InstitutionPickerModel *const model = m_model;
        connect(row, &QPushButton::clicked, m_model, [model, entry] { model->add(entry); });
        m_listColumn->insertWidget(m_listColumn->count() - 1, row);
        row->show();
        m_rows.append(row);
    }
}

void InstitutionPickerSheet::finish()
{
    m_model->cancelSearch();
    accept();
}

void InstitutionPickerSheet::reject()
{
    m_model->cancelSearch();
    QDialog::reject();
}
