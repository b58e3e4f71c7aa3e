#include "ui/workspace/invoices/MatterInvoicesSection.h"

#include "estate/InvoiceScreedEditorViewModel.h"
#include "estate/InvoiceScreedStore.h"
#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/time/SharedFormatters.h"
#include "matters/FolderRevealer.h"
#include "platform/DialogService.h"
#include "platform/UrlOpener.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/LoadingStateView.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/StyledChoices.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/design/TintedBanner.h"
#include "ui/design/model/MoneyText.h"
#include "ui/estate/invoicing/InvoiceWordingSheet.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"
#include "ui/workspace/invoices/InvoiceComposerRules.h"
#include "ui/workspace/invoices/InvoiceLineSection.h"
#include "ui/workspace/invoices/InvoiceTotalsCard.h"
#include "ui/workspace/model/InvoiceViewModel.h"
#include "ui/workspace/model/MatterViewError.h"
#include "ui/workspace/model/OpenMatter.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

QLabel *secondaryCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(DesignTokens::font(TypeToken::caption, label->font()));
    TextStyles::followForeground(label, ColorToken::secondary);
    return label;
}

// Generates through the bill's model and shows the workbook written; the model outlives the tab,
// so a generation started from a question ends even when the tab has gone.
void runGeneration(InvoiceViewModel &bill, DocumentEngine &engine, FolderRevealer &folders, bool overwrite,
                   bool confirmedZeroTotal)
{
    bill.generateInvoice(engine, overwrite, confirmedZeroTotal)
        .then(&bill, [&folders](const std::optional<QString> &written) {
            if (written)
                folders.revealItems({*written});
        });
}

} // namespace

MatterInvoicesSection::MatterInvoicesSection(const Services &services, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_matter(services.matter), m_bill(services.bill), m_engine(services.engine),
      m_folders(services.folders), m_screen(screen),
      m_wording(new InvoiceScreedEditorViewModel(
          InvoiceScreedEditorViewModel::Services{.hub = services.hub, .clock = screen.clock}, services.templatesRoot,
          InvoiceScreedStore::bundledDefaultPath(), this))
{
    setObjectName(QStringLiteral("matter.section.invoices"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to what it holds
    outer->addWidget(m_scroll);

    auto *content = new QWidget(m_scroll);
    auto *contentRow = new QHBoxLayout(content);
    contentRow->setContentsMargins(0, 0, 0, 0);
    auto *columnWidget = new QWidget(content);
    columnWidget->setMaximumWidth(DesignTokens::size(SizeToken::pageColumn));
    contentRow->addWidget(columnWidget, 1);
    contentRow->addStretch(0);
    auto *column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space300));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space300));

    TintedBannerContent lock;
    lock.severity = BannerSeverity::warning;
    lock.icon = QStringLiteral("lock.fill");
    lock.message = QString::fromUtf8(kReadOnlyMessage);
    m_readOnly = new TintedBanner(lock, QString(), nullptr, columnWidget);
    m_readOnly->setObjectName(QStringLiteral("matter.invoices.read_only"));
    column->addWidget(m_readOnly);
    column->addWidget(makeHeader());
    column->addWidget(horizontalDivider(columnWidget));

    InvoiceViewModel *bill = &m_bill;
    m_fees = new InvoiceLineSection(QStringLiteral("Professional fees"), QStringLiteral("matter.invoices.add_fee_line"),
                                    QStringLiteral("matter.invoices.fee"),
                                    {.read = [bill] { return bill->feeLines(); },
                                     .write = [bill](const QList<InvoiceLineItem> &lines) { bill->setFeeLines(lines); },
                                     .add = [bill] { bill->addFeeLine(); },
                                     .remove =
                                         [bill](const QList<int> &positions) {
                                             QList<InvoiceLineItem> lines = bill->feeLines();
                                             QList<int> descending = positions;
                                             std::sort(descending.begin(), descending.end(), std::greater<>());
                                             for (const int position : descending)
                                                 lines.removeAt(position);
                                             bill->setFeeLines(lines);
                                         }},
                                    screen.controls, columnWidget);
    column->addWidget(m_fees);
    m_disbursements = new InvoiceLineSection(
        QStringLiteral("Disbursements"), QStringLiteral("matter.invoices.add_disbursement"),
        QStringLiteral("matter.invoices.disbursement"),
        {.read = [bill] { return bill->disbursements(); },
         .write = [bill](const QList<InvoiceLineItem> &lines) { bill->setDisbursements(lines); },
         .add = [bill] { bill->addDisbursement(); },
         .remove = [bill](const QList<int> &positions) { bill->removeDisbursements(positions); }},
        screen.controls, columnWidget);
    column->addWidget(m_disbursements);
    m_totals = new InvoiceTotalsCard(m_bill, screen.controls, columnWidget);
    column->addWidget(m_totals);
    m_editable << m_fees << m_disbursements << m_totals;

    auto *editWording = plainSymbolButton(QStringLiteral("Edit firm wording…"), QStringLiteral("building.2"),
                                          ColorToken::accentText, columnWidget);
    m_warningCard = makeMessageCard(m_warningText, editWording);
    connect(editWording, &QPushButton::clicked, this, &MatterInvoicesSection::showWordingEditor);
    column->addWidget(m_warningCard);
    m_tryAgain = new QPushButton(QStringLiteral("Try Again"), columnWidget);
    TestRegisteredModifier::attach(
        m_tryAgain, QStringLiteral("matter.invoices.try_again"), TestControlKind::button,
        [button = m_tryAgain] { button->click(); }, &screen.controls);
    connect(m_tryAgain, &QPushButton::clicked, this, &MatterInvoicesSection::loadWording);
    m_errorCard = makeMessageCard(m_errorText, m_tryAgain);
    column->addWidget(m_errorCard);
    column->addWidget(makeFooter());

    m_past = new QWidget(columnWidget);
    auto *pastColumn = new QVBoxLayout(m_past);
    pastColumn->setContentsMargins(0, 0, 0, 0);
    pastColumn->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    pastColumn->addWidget(new SectionHeader(QStringLiteral("Generated bills"), QString(), m_past));
    m_pastRows = new QVBoxLayout;
    m_pastRows->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    pastColumn->addLayout(m_pastRows);
    column->addWidget(m_past);
    column->addStretch();
    m_scroll->setWidget(content);

    m_veil = new QWidget(this);
    m_veil->setObjectName(QStringLiteral("matter.invoices.veil"));
    m_veil->setAutoFillBackground(true);
    auto *veilLayout = new QVBoxLayout(m_veil);
    m_veilSpinner =
        new LoadingStateView(QStringLiteral("Loading invoice screeds…"), std::nullopt, screen.motion, m_veil);
    veilLayout->addWidget(m_veilSpinner, 0, Qt::AlignCenter);

    for (const auto changed : {&InvoiceViewModel::isLoadingChanged, &InvoiceViewModel::libraryChanged,
                               &InvoiceViewModel::isGeneratingChanged, &InvoiceViewModel::errorMessageChanged,
                               &InvoiceViewModel::warningMessageChanged, &InvoiceViewModel::lastGeneratedFileChanged,
                               &InvoiceViewModel::invoiceNumberChanged, &InvoiceViewModel::billTypeChanged,
                               &InvoiceViewModel::selectedAccountIdChanged})
        connect(bill, changed, this, &MatterInvoicesSection::refresh);
    connect(bill, &InvoiceViewModel::accountsChanged, this, &MatterInvoicesSection::refreshAccounts);
    for (const auto changed : {&InvoiceViewModel::billTypeChanged, &InvoiceViewModel::lumpSumFeeLinesChanged,
                               &InvoiceViewModel::itemisedFeeLinesChanged})
        connect(bill, changed, m_fees, &InvoiceLineSection::refresh);
    connect(bill, &InvoiceViewModel::disbursementsChanged, m_disbursements, &InvoiceLineSection::refresh);
    connect(bill, &InvoiceViewModel::pendingZeroTotalConfirmationChanged, this, &MatterInvoicesSection::askZeroTotal);
    connect(bill, &InvoiceViewModel::pendingOverwriteFilenameChanged, this, &MatterInvoicesSection::askReplace);
    m_matter.onChanged(OpenMatter::Change::readOnly, this, [this] { refresh(); });
    m_matter.onChanged(OpenMatter::Change::metadata, this, [this] { refresh(); });
    m_matter.onChanged(OpenMatter::Change::metadata, this, [this] { refreshPastInvoices(); });
    refreshAccounts();
    refreshPastInvoices();
    refresh();
}

MatterInvoicesSection::~MatterInvoicesSection() = default;

InvoiceWordingSheet *MatterInvoicesSection::wordingSheet() const
{
    return m_sheet;
}

QWidget *MatterInvoicesSection::makeHeader()
{
    auto *header = new QWidget(this);
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *rows = new QVBoxLayout(header);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(DesignTokens::spacing(SpaceToken::space300));

    auto *first = new QHBoxLayout;
    first->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *title = new QLabel(QStringLiteral("Invoice"), header);
    title->setFont(DesignTokens::font(TypeToken::title2, title->font(), QFont::DemiBold));
    titles->addWidget(title);
    m_subtitle = new QLabel(header);
    m_subtitle->setObjectName(QStringLiteral("matter.invoices.subtitle"));
    m_subtitle->setFont(DesignTokens::font(TypeToken::subheadline, m_subtitle->font()));
    TextStyles::followForeground(m_subtitle, ColorToken::secondary);
    titles->addWidget(m_subtitle);
    titles->addStretch();
    first->addLayout(titles);
    first->addStretch();

    auto *numberColumn = new QVBoxLayout;
    numberColumn->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    numberColumn->addWidget(secondaryCaption(QStringLiteral("Invoice number"), header), 0, Qt::AlignRight);
    m_number = new QLineEdit(header);
    m_number->setFixedWidth(DesignTokens::size(SizeToken::invoiceNumberField));
    TestRegisteredModifier::attach(
        m_number, QStringLiteral("matter.invoices.number"), TestControlKind::textField,
        [field = m_number] { field->setFocus(Qt::OtherFocusReason); }, &m_screen.controls);
    m_number->setAccessibleName(QStringLiteral("Invoice number"));
    InvoiceViewModel *bill = &m_bill;
    connect(m_number, &QLineEdit::textEdited, bill, &InvoiceViewModel::setInvoiceNumber);
    numberColumn->addWidget(m_number, 0, Qt::AlignRight);
    m_hint = secondaryCaption(QString(), header);
    m_hint->setObjectName(QStringLiteral("matter.invoices.file_name"));
    numberColumn->addWidget(m_hint, 0, Qt::AlignRight);
    first->addLayout(numberColumn);
    rows->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(DesignTokens::spacing(SpaceToken::space300));
    auto *types = new QWidget(header);
    types->setMaximumWidth(DesignTokens::size(SizeToken::billTypeField));
    types->setAccessibleName(QStringLiteral("Bill type"));
    auto *typeRow = new QHBoxLayout(types);
    typeRow->setContentsMargins(0, 0, 0, 0);
    typeRow->setSpacing(0);
    m_billTypes = new QButtonGroup(types);
    m_billTypes->setExclusive(true);
    const std::tuple<BillType, const char *, const char *> segments[] = {
        {BillType::lumpSumNarrative, "Lump Sum", "matter.invoices.bill_type.lump_sum"},
        {BillType::itemised, "Itemised", "matter.invoices.bill_type.itemised"},
    };
    for (const auto &[type, label, id] : segments) {
        auto *segment = new SegmentedButton(QString::fromUtf8(label),
                                            type == BillType::lumpSumNarrative ? SegmentedButton::Position::first
                                                                               : SegmentedButton::Position::last,
                                            types);
        m_billTypes->addButton(segment, int(type));
        typeRow->addWidget(segment);
        TestRegisteredModifier::attach(
            segment, QLatin1String(id), TestControlKind::button, [segment] { segment->click(); }, &m_screen.controls);
        segment->setAccessibleName(QString::fromUtf8(label));
    }
    connect(m_billTypes, &QButtonGroup::idClicked, bill, [bill](int id) { bill->setBillType(BillType(id)); });
    second->addWidget(types);
    m_editable << types << m_number;

    m_payToColumn = new QWidget(header);
    auto *payToRow = new QHBoxLayout(m_payToColumn);
    payToRow->setContentsMargins(0, 0, 0, 0);
    payToRow->addWidget(new QLabel(QStringLiteral("Pay to"), m_payToColumn));
    m_payTo = new QComboBox(m_payToColumn);
    m_payTo->setMaximumWidth(DesignTokens::size(SizeToken::payToField));
    m_payTo->setToolTip(QStringLiteral("Which firm account this bill directs payment to."));
    TestRegisteredModifier::attach(
        m_payTo, QStringLiteral("matter.invoices.pay_to"), TestControlKind::button,
        [menu = m_payTo] { menu->showPopup(); }, &m_screen.controls);
    m_payTo->setAccessibleName(QStringLiteral("Pay to"));
    connect(m_payTo, &QComboBox::activated, bill,
            [bill, menu = m_payTo](int index) { bill->setSelectedAccountId(menu->itemData(index).toString()); });
    payToRow->addWidget(m_payTo);
    second->addWidget(m_payToColumn);
    m_editable << m_payToColumn;
    second->addStretch();

    QPushButton *editWording = plainSymbolButton(QStringLiteral("Edit firm wording…"), QStringLiteral("text.quote"),
                                                 ColorToken::accentText, header);
    editWording->setFont(DesignTokens::font(TypeToken::callout, editWording->font()));
    editWording->setToolTip(
        QStringLiteral("Edit the firm-wide invoice wording these bills seed from (Reference → Invoice Screeds)"));
    TestRegisteredModifier::attach(
        editWording, QStringLiteral("matter.invoices.edit_wording"), TestControlKind::button,
        [this] { showWordingEditor(); }, &m_screen.controls);
    connect(editWording, &QPushButton::clicked, this, &MatterInvoicesSection::showWordingEditor);
    second->addWidget(editWording);
    rows->addLayout(second);
    return header;
}

QWidget *MatterInvoicesSection::makeMessageCard(QLabel *&text, QPushButton *button)
{
    auto *card = new RoundedPanel({ColorToken::systemOrange, 0.10, ColorToken::primary, 0, RadiusToken::small}, this);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *line = new QHBoxLayout;
    line->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    auto *symbol = new QLabel(card);
    const int extent = QFontMetrics(card->font()).height();
    symbol->setPixmap(SymbolIcons::tintedPixmap(QStringLiteral("exclamationmark.triangle.fill"), extent,
                                                DesignTokens::color(ColorToken::systemOrange), devicePixelRatioF()));
    line->addWidget(symbol, 0, Qt::AlignTop);
    text = new QLabel(card);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    TextStyles::followForeground(text, ColorToken::systemOrange);
    line->addWidget(text, 1);
    column->addLayout(line);
    button->setParent(card);
    column->addWidget(button, 0, Qt::AlignLeft);
    return card;
}

QWidget *MatterInvoicesSection::makeFooter()
{
    auto *footer = new QWidget(this);
    auto *column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    auto *row = new QHBoxLayout;
    row->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    m_generate = new QPushButton(footer);
    m_generate->setDefault(true);
    TestRegisteredModifier::attach(
        m_generate, QStringLiteral("matter.invoices.generate"), TestControlKind::button,
        [button = m_generate] { button->click(); }, &m_screen.controls);
    m_generate->setAccessibleName(QStringLiteral("Generate Excel"));
    connect(m_generate, &QPushButton::clicked, this, [this] { generate(false, false); });
    auto *spinnerLayout = new QHBoxLayout(m_generate);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new BusySpinner(QFontMetrics(font()).height(), m_generate);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    row->addWidget(m_generate);
    m_open = plainSymbolButton(QString(), QStringLiteral("arrow.up.forward.app"), ColorToken::accent, footer);
    TestRegisteredModifier::attach(
        m_open, QStringLiteral("matter.invoices.open_workbook"), TestControlKind::button,
        [button = m_open] { button->click(); }, &m_screen.controls);
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> &file = m_bill.lastGeneratedFile())
            m_screen.urlOpener.openUrl(QUrl::fromLocalFile(*file));
    });
    row->addWidget(m_open);
    row->addStretch();
    column->addLayout(row);
    column->addWidget(
        secondaryCaption(QStringLiteral("Invoice and due dates finalise when the bill is opened in Excel."), footer));
    return footer;
}

void MatterInvoicesSection::generate(bool overwrite, bool confirmedZeroTotal)
{
    runGeneration(m_bill, m_engine, m_folders, overwrite, confirmedZeroTotal);
}

void MatterInvoicesSection::showWordingEditor()
{
    if (m_sheet) {
        m_sheet->raise();
        return;
    }
    m_sheet = new InvoiceWordingSheet(*m_wording, m_folders, m_screen, this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_screen.sheets.open(m_sheet);
}

void MatterInvoicesSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadWording();
    placeVeil();
}

void MatterInvoicesSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeVeil();
}

void MatterInvoicesSection::placeVeil()
{
    m_veil->setGeometry(rect());
    m_veil->raise();
}

void MatterInvoicesSection::loadWording()
{
    m_bill.loadLibrary();
}

void MatterInvoicesSection::refresh()
{
    // Nothing here is written while another computer holds the matter or when it did not load.
    const std::optional<MatterMetadata> &metadata = m_matter.metadata();
    const bool readOnly = m_matter.isReadOnly();
    const bool writable = !readOnly && metadata.has_value();
    const QString notWritable = readOnly ? QString::fromUtf8(MatterViewError::kReadOnlyHelp)
        : !metadata                      ? MatterViewError::noMetadataLoaded().description()
                                         : QString();
    const bool hasLibrary = m_bill.library().has_value();
    const bool firstLoad = m_bill.isLoading() && !hasLibrary;
    m_veil->setVisible(firstLoad);
    m_scroll->setEnabled(!firstLoad);
    m_readOnly->setVisible(readOnly);
    for (QWidget *editable : std::as_const(m_editable)) {
        editable->setEnabled(writable);
        editable->setToolTip(notWritable);
    }

    m_subtitle->setText(QStringLiteral("Tax invoice for ") + (metadata ? metadata->matterNumber : QString()));
    if (m_number->text() != m_bill.invoiceNumber())
        m_number->setText(m_bill.invoiceNumber());
    const std::optional<QString> hint = InvoiceComposerRules::fileNameHint(m_bill.invoiceNumber());
    m_hint->setText(hint.value_or(QString()));
    m_hint->setVisible(hint.has_value());
    if (QAbstractButton *segment = m_billTypes->button(int(m_bill.billType())))
        segment->setChecked(true);
    const int account = m_payTo->findData(m_bill.selectedAccountId());
    m_payTo->setCurrentIndex(account);

    m_warningCard->setVisible(m_bill.warningMessage().has_value());
    m_warningText->setText(m_bill.warningMessage().value_or(QString()));
    m_errorCard->setVisible(m_bill.errorMessage().has_value());
    m_errorText->setText(m_bill.errorMessage().value_or(QString()));
    m_tryAgain->setVisible(!hasLibrary);

    const bool generating = m_bill.isGenerating();
    m_generate->setText(generating ? QString() : QStringLiteral("Generate Excel"));
    m_generate->setIcon(generating ? QIcon() : SymbolIcons::icon(QStringLiteral("tablecells")));
    m_generate->setMinimumWidth(m_generate->sizeHint().width());
    m_spinner->setVisible(generating);
    m_generate->setEnabled(!generating && hasLibrary && writable);
    m_generate->setToolTip(notWritable);
    const std::optional<QString> &last = m_bill.lastGeneratedFile();
    m_open->setVisible(last.has_value());
    if (last)
        m_open->setText(QStringLiteral("Open ") + QFileInfo(*last).fileName());
}

void MatterInvoicesSection::refreshAccounts()
{
    m_payTo->clear();
    for (const FirmAccount &account : m_bill.accounts())
        m_payTo->addItem(account.label, account.id);
    m_payTo->setCurrentIndex(m_payTo->findData(m_bill.selectedAccountId()));
    m_payToColumn->setVisible(m_bill.accounts().size() >= 2);
}

void MatterInvoicesSection::refreshPastInvoices()
{
    m_revealButtons.clear();
    while (QLayoutItem *item = m_pastRows->takeAt(0)) {
        if (QWidget *row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    const std::optional<MatterMetadata> &metadata = m_matter.metadata();
    const QList<InvoiceRecord> records =
        InvoiceComposerRules::pastInvoices(metadata ? metadata->invoices : QList<InvoiceRecord>{});
    m_past->setVisible(!records.isEmpty());
    QFont digits = font();
    digits.setFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
    int number = 0;
    for (const InvoiceRecord &record : records) {
        auto *row = new QWidget(m_past);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(DesignTokens::spacing(SpaceToken::space150));
        auto *numberLabel = new QLabel(record.number, row);
        numberLabel->setFont(digits);
        layout->addWidget(numberLabel);
        layout->addWidget(secondaryCaption(
            QStringLiteral("Generated ") + SharedFormatters::mediumDateTime().string(record.generatedAt), row));
        layout->addStretch();
        if (record.accountName && !record.accountName->isEmpty())
            layout->addWidget(secondaryCaption(*record.accountName, row));
        auto *due = new QLabel(formatMoney(record.amountDue), row);
        due->setFont(digits);
        layout->addWidget(due);
        auto *reveal = new QPushButton(row);
        reveal->setFlat(true);
        reveal->setIcon(SymbolIcons::icon(QStringLiteral("folder")));
        reveal->setToolTip(QStringLiteral("Show in Files"));
        TestRegisteredModifier::attach(
            reveal, QStringLiteral("matter.invoices.reveal.") + QString::number(++number), TestControlKind::button,
            [reveal] { reveal->click(); }, &m_screen.controls);
        reveal->setAccessibleName(QStringLiteral("Show ") + record.fileName + QStringLiteral(" in Files"));
        connect(reveal, &QPushButton::clicked, this, [this, fileName = record.fileName] {
            if (const std::optional<QString> folder = InvoiceViewModel::invoicesFolder(m_matter.matterFolder()))
                m_folders.revealItems({QDir(*folder).filePath(fileName)});
        });
        layout->addWidget(reveal);
        m_revealButtons.append(reveal);
        m_pastRows->addWidget(row);
    }
}

void MatterInvoicesSection::askZeroTotal()
{
    if (!m_bill.pendingZeroTotalConfirmation())
        return;
    AlertRequest request;
    request.identifier = QStringLiteral("matter.invoices.zero_total");
    request.style = AlertRequest::Style::warning;
    request.title = QStringLiteral("Generate a $0.00 invoice?");
    request.message = QStringLiteral("Every line on this bill is empty or $0.00. Check the amounts before sending it "
                                     "to a client.");
    request.buttons = {{QStringLiteral("Generate Anyway"), AlertButton::Role::defaultAction},
                       {QStringLiteral("Cancel"), AlertButton::Role::cancel}};
    InvoiceViewModel *bill = &m_bill;
    DocumentEngine *engine = &m_engine;
    FolderRevealer *folders = &m_folders;
    m_screen.dialogs.alert(request, this, [bill, engine, folders](int button) {
        bill->setPendingZeroTotalConfirmation(false);
        if (button == 0)
            runGeneration(*bill, *engine, *folders, false, true);
    });
}

void MatterInvoicesSection::askReplace()
{
    const std::optional<QString> &name = m_bill.pendingOverwriteFilename();
    if (!name)
        return;
    AlertRequest request;
    request.identifier = QStringLiteral("matter.invoices.replace");
    request.style = AlertRequest::Style::warning;
    request.title = QStringLiteral("Replace existing invoice?");
    request.message = InvoiceComposerRules::replaceMessage(name);
    request.buttons = {{QStringLiteral("Replace"), AlertButton::Role::destructive},
                       {QStringLiteral("Keep Both (new invoice number)"), AlertButton::Role::normal},
                       {QStringLiteral("Cancel"), AlertButton::Role::cancel}};
    InvoiceViewModel *bill = &m_bill;
    DocumentEngine *engine = &m_engine;
    FolderRevealer *folders = &m_folders;
    m_screen.dialogs.alert(request, this, [bill, engine, folders](int button) {
        bill->setPendingOverwriteFilename(std::nullopt);
        if (button == 0) {
            runGeneration(*bill, *engine, *folders, true, true);
        } else if (button == 1) {
            bill->refreshSuggestedInvoiceNumber().then(
                bill, [bill, engine, folders] { runGeneration(*bill, *engine, *folders, false, true); });
        }
    });
}
