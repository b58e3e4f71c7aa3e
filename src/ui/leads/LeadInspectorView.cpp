#include "ui/leads/LeadInspectorView.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "notion/ClientLookup.h"
#include "platform/DialogService.h"
#include "ui/design/CalendarDateChip.h"
#include "ui/design/CalendarDateChipModel.h"
#include "ui/design/ClientPickerModel.h"
#include "ui/design/ClientPickerSheet.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/LinkButton.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/leads/InspectorBannerRow.h"
#include "ui/leads/LeadActionBar.h"
#include "ui/leads/RegisteredButton.h"
#include "ui/leads/model/InspectorBannerState.h"
#include "ui/leads/model/LeadInspectorLoader.h"
#include "ui/leads/model/LeadInspectorTexts.h"
#include "ui/leads/model/LeadInspectorViewModel.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

int units(int count)
{
    return count * DesignTokens::spacing(SpaceToken::space100);
}

// One of the inspector's sections: a card on the regular material with a section header over its
// content.
RoundedPanel *sectionCard(const QString &title, const QString &symbol, QWidget *content, QWidget *parent)
{
    auto *card = new RoundedPanel(RoundedPanel::Look::materialCard(), parent);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    column->addWidget(new SectionHeader(title, symbol, card));
    content->setParent(card);
    column->addWidget(content);
    return card;
}

// A label over its control.
QWidget *labeled(const QString &label, QWidget *control, QWidget *parent)
{
    auto *field = new QWidget(parent);
    auto *column = new QVBoxLayout(field);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *title = TextStyles::plainLabel(label, field);
    title->setFont(DesignTokens::font(TypeToken::callout, field->font(), QFont::Medium));
    TextStyles::setForeground(title, DesignTokens::color(ColorToken::secondary));
    column->addWidget(title);
    control->setParent(field);
    column->addWidget(control);
    return field;
}

void setTextQuietly(QLineEdit *field, const QString &text)
{
    if (field->text() == text)
        return;
    const QSignalBlocker quiet(field);
    field->setText(text);
}

void setTextQuietly(QPlainTextEdit *editor, const QString &text)
{
    if (editor->toPlainText() == text)
        return;
    const QSignalBlocker quiet(editor);
    editor->setPlainText(text);
}

} // namespace

LeadInspectorView::LeadInspectorView(LeadInspectorViewModel &model, LeadInspectorLoader &loader,
                                     const LeadScreenServices &services, const ScreenContext &screens, QWidget *parent)
    : QWidget(parent), m_model(model), m_loader(loader), m_services(services), m_clients(services.clients),
      m_screens(screens),
      m_bannerState(new InspectorBannerState(
          screens.clock, [&loader] { return loader.retryFlush(); }, [&loader] { return loader.refreshLead(); }, this))
{
    setObjectName(u"lead_inspector"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bannerRow = new InspectorBannerRow(m_model, *m_bannerState, screens.motion, screens.controls, this);
    column->addWidget(m_bannerRow);
    column->addWidget(makeHeader());

    auto *body = new QHBoxLayout;
    body->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    body->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the contact's and the details' fields
    auto *left = new QWidget(scroll);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    leftColumn->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    leftColumn->addWidget(sectionCard(u"Contact"_s, u"person.crop.circle"_s, makeContact(), left));
    leftColumn->addWidget(sectionCard(u"Lead details"_s, u"person.text.rectangle"_s, makeDetails(), left));
    leftColumn->addStretch();
    scroll->setWidget(left);
    body->addWidget(scroll, 1);
    auto *right = new QWidget(this);
    right->setMaximumWidth(DesignTokens::size(SizeToken::leadLogColumn));
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    rightColumn->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    rightColumn->addWidget(sectionCard(u"Follow-up log"_s, u"list.bullet.rectangle"_s, makeLog(), right), 1);
    m_standingSection = sectionCard(u"Standing notes"_s, u"pin"_s, makeStandingNotes(), right);
    rightColumn->addWidget(m_standingSection);
    body->addWidget(right, 1);
    column->addLayout(body, 1);
    column->addWidget(horizontalDivider(this));
    LeadActionBar::Seams actions;
    actions.presentWizard = [this](const LeadSeed &seed, LeadInspectorViewModel::MatterCreated onCreated) {
        presentWizard(seed, std::move(onCreated));
    };
    actions.openMatter = m_services.openMatter;
    m_actionBar =
        new LeadActionBar(m_model, m_loader.mattersRoot().has_value(), std::move(actions), screens.controls, this);
    column->addWidget(m_actionBar);
    // Open Linked Matter → leaves the inspector at once; the home window opens the matter.
    connect(m_actionBar, &LeadActionBar::linkedMatterOpened, this, &LeadInspectorView::closeAccepted);

    connect(&m_model, &LeadInspectorViewModel::leadChanged, this, &LeadInspectorView::showLead);
    connect(&m_model, &LeadInspectorViewModel::folderURLChanged, this, &LeadInspectorView::showFolder);
    connect(&m_model, &LeadInspectorViewModel::folderErrorChanged, this, &LeadInspectorView::showFolder);
    connect(&m_model, &LeadInspectorViewModel::keptConflictCopiesChanged, this, &LeadInspectorView::showFolder);
    connect(&m_model, &LeadInspectorViewModel::linkedClientNameChanged, this, &LeadInspectorView::showContact);
    connect(&m_model, &LeadInspectorViewModel::linkedClientChanged, this, &LeadInspectorView::showContact);
    connect(&m_model, &LeadInspectorViewModel::showSeparateCallerChanged, this, &LeadInspectorView::showContact);
    showLead();
    showFolder();
    if (m_clients)
        (void)m_model.loadLinkedClient(*m_clients);
}

LeadInspectorView::~LeadInspectorView() = default;

QWidget *LeadInspectorView::makeHeader()
{
    auto *header = new QWidget(this);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space100));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    auto *nameRow = new QHBoxLayout;
    m_name = new QLineEdit(header);
    m_name->setPlaceholderText(u"Untitled"_s);
    m_name->setFrame(false);
    m_name->setFont(DesignTokens::font(TypeToken::title2, font(), QFont::DemiBold));
    m_name->setToolTip(u"Click to rename"_s);
    m_name->setAccessibleName(u"Lead name"_s);
    // The name reads as the sheet's title, not as a box.
    QPalette titlePalette = m_name->palette();
    titlePalette.setColor(QPalette::Base, Qt::transparent);
    m_name->setPalette(titlePalette);
    nameRow->addWidget(m_name, 1);
    m_close = new QToolButton(header);
    m_close->setAutoRaise(true);
    const int closeExtent = QFontMetrics(DesignTokens::font(TypeToken::title3, font())).height();
    m_close->setIcon(QIcon(SymbolIcons::tintedPixmap(u"xmark.circle.fill"_s, closeExtent,
                                                     DesignTokens::color(ColorToken::secondary), devicePixelRatioF())));
    m_close->setIconSize(QSize(closeExtent, closeExtent));
    m_close->setAccessibleName(u"Close"_s);
    nameRow->addWidget(m_close);
    column->addLayout(nameRow);

    m_folderRow = new QWidget(header);
    auto *folderRow = new QHBoxLayout(m_folderRow);
    folderRow->setContentsMargins(0, 0, 0, 0);
    folderRow->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    auto *folderSymbol = new QLabel(m_folderRow);
    const int extent = QFontMetrics(DesignTokens::font(TypeToken::caption, font())).height();
    folderSymbol->setPixmap(SymbolIcons::tintedPixmap(u"folder"_s, extent, DesignTokens::color(ColorToken::secondary),
                                                      devicePixelRatioF()));
    folderRow->addWidget(folderSymbol);
    m_folder = TextStyles::plainLabel(QString(), m_folderRow);
    m_folder->setFont(DesignTokens::font(TypeToken::caption, font()));
    TextStyles::setForeground(m_folder, DesignTokens::color(ColorToken::secondary));
    folderRow->addWidget(m_folder);
    m_rename = linkButton(u"Rename folder to match"_s, TypeToken::caption, m_folderRow);
    folderRow->addWidget(m_rename);
    folderRow->addStretch();
    column->addWidget(m_folderRow);
    m_renameError = TextStyles::plainLabel(QString(), header);
    m_renameError->setObjectName(u"lead_inspector.rename_error"_s);
    m_renameError->setWordWrap(true);
    m_renameError->setFont(DesignTokens::font(TypeToken::caption, font()));
    TextStyles::setForeground(m_renameError, DesignTokens::color(ColorToken::systemRed));
    column->addWidget(m_renameError);
    m_keptCopies = TextStyles::plainLabel(QString(), header);
    m_keptCopies->setObjectName(u"lead_inspector.kept_copies"_s);
    m_keptCopies->setWordWrap(true);
    m_keptCopies->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_keptCopies->setFont(DesignTokens::font(TypeToken::caption, font(), QFont::Medium));
    column->addWidget(m_keptCopies);

    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        Lead renamed = m_model.lead();
        renamed.name = text;
        m_model.setLead(renamed);
    });
    connect(m_close, &QToolButton::clicked, this, &LeadInspectorView::requestClose);
    connect(m_rename, &QPushButton::clicked, &m_model, [this] { (void)m_model.renameFolderToMatch(); });
    TestRegisteredModifier::attach(m_name, u"lead_inspector.name"_s, TestControlKind::textField, {},
                                   &m_screens.controls);
    registerButton(m_close, u"lead_inspector.close"_s, m_screens.controls);
    registerButton(m_rename, u"lead.rename_folder"_s, m_screens.controls);
    TestRegisteredModifier::attach(m_keptCopies, u"lead_inspector.kept_copies"_s, TestControlKind::action, {},
                                   &m_screens.controls);
    return header;
}

QWidget *LeadInspectorView::makeDetails()
{
    auto *details = new QWidget(this);
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    // The row of a lead that has no folder yet.
    auto *box =
        new RoundedPanel({ColorToken::systemOrange, 0.1, ColorToken::systemOrange, 0.35, RadiusToken::medium}, details);
    m_noFolder = box;
    box->setObjectName(u"lead_inspector.no_folder_row"_s);
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    boxColumn->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *warning = new QLabel(box);
    const int extent = QFontMetrics(DesignTokens::font(TypeToken::headline, font())).height();
    warning->setPixmap(SymbolIcons::tintedPixmap(u"exclamationmark.triangle.fill"_s, extent,
                                                 DesignTokens::color(ColorToken::systemOrange), devicePixelRatioF()));
    titleRow->addWidget(warning);
    auto *title = TextStyles::plainLabel(u"No folder yet"_s, box);
    title->setFont(DesignTokens::font(TypeToken::headline, font(), QFont::DemiBold));
    titleRow->addWidget(title);
    titleRow->addStretch();
    boxColumn->addLayout(titleRow);
    auto *explanation = TextStyles::plainLabel(
        u"This lead is in Notion but has no folder on disk yet. Create one now, attach an existing "
        u"folder you've already organised, or open the lead in Notion."_s,
        box);
    explanation->setWordWrap(true);
    explanation->setFont(DesignTokens::font(TypeToken::callout, font()));
    TextStyles::setForeground(explanation, DesignTokens::color(ColorToken::secondary));
    boxColumn->addWidget(explanation);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_createFolder = new QPushButton(u"Create Folder"_s, box);
    auto *attach = new QPushButton(u"Attach Existing\u2026"_s, box);
    auto *openNotion = new QPushButton(u"Open in Notion"_s, box);
    m_createFolder->setObjectName(u"lead_inspector.no_folder.create"_s);
    attach->setObjectName(u"lead_inspector.no_folder.attach"_s);
    openNotion->setObjectName(u"lead_inspector.no_folder.open_notion"_s);
    buttons->addWidget(m_createFolder);
    buttons->addWidget(attach);
    buttons->addWidget(openNotion);
    buttons->addStretch();
    boxColumn->addLayout(buttons);
    m_noFolderError = TextStyles::plainLabel(QString(), box);
    m_noFolderError->setObjectName(u"lead_inspector.no_folder.error"_s);
    m_noFolderError->setWordWrap(true);
    m_noFolderError->setFont(DesignTokens::font(TypeToken::caption, font()));
    TextStyles::setForeground(m_noFolderError, DesignTokens::color(ColorToken::systemRed));
    boxColumn->addWidget(m_noFolderError);
    column->addWidget(box);
    connect(m_createFolder, &QPushButton::clicked, &m_model, &LeadInspectorViewModel::createFolder);
    connect(attach, &QPushButton::clicked, this, &LeadInspectorView::chooseFolder);
    connect(openNotion, &QPushButton::clicked, &m_model, &LeadInspectorViewModel::openInNotion);
    registerButton(m_createFolder, u"lead.create_folder"_s, m_screens.controls);
    registerButton(openNotion, u"lead.open_notion"_s, m_screens.controls);

    // Stage and source: every case in order, shown with each word capitalised.
    m_stage = new QComboBox(details);
    m_stage->setObjectName(u"lead_inspector.stage"_s);
    m_stage->setAccessibleName(u"Stage"_s);
    for (const LeadStage stage : allCases<LeadStage>())
        m_stage->addItem(LeadInspectorTexts::capitalisedWords(rawValue(stage)), QVariant::fromValue(int(stage)));
    column->addWidget(labeled(u"Stage"_s, m_stage, details));
    m_source = new QComboBox(details);
    m_source->setObjectName(u"lead_inspector.source"_s);
    m_source->setAccessibleName(u"Source"_s);
    for (const LeadSource source : allCases<LeadSource>())
        m_source->addItem(LeadInspectorTexts::capitalisedWords(rawValue(source)), QVariant::fromValue(int(source)));
    column->addWidget(labeled(u"Source"_s, m_source, details));
    m_practitioner = new QComboBox(details);
    m_practitioner->setObjectName(u"lead_inspector.practitioner"_s);
    m_practitioner->setAccessibleName(u"Practitioner"_s);
    column->addWidget(labeled(u"Practitioner"_s, m_practitioner, details));
    connect(m_stage, &QComboBox::activated, this, [this](int index) {
        Lead staged = m_model.lead();
        staged.stage = LeadStage(m_stage->itemData(index).toInt());
        m_model.setLead(staged);
    });
    connect(m_source, &QComboBox::activated, this, [this](int index) {
        Lead sourced = m_model.lead();
        sourced.source = LeadSource(m_source->itemData(index).toInt());
        m_model.setLead(sourced);
    });
    connect(m_practitioner, &QComboBox::activated, this, [this](int index) {
        Lead assigned = m_model.lead();
        assigned.practitionerWithCarriage = m_practitioner->itemData(index).toString();
        m_model.setLead(assigned);
    });

    // Next action: "Set date" without one; the day's chip and a clear button with one.
    m_nextAction = new QStackedWidget(details);
    m_setDate = new QPushButton(u"Set date"_s, m_nextAction);
    m_setDate->setObjectName(u"lead_inspector.next_action_by.set"_s);
    auto *setHolder = new QWidget(m_nextAction);
    auto *setRow = new QHBoxLayout(setHolder);
    setRow->setContentsMargins(0, 0, 0, 0);
    setRow->addWidget(m_setDate);
    setRow->addStretch();
    m_datedRow = new QWidget(m_nextAction);
    auto *datedRow = new QHBoxLayout(m_datedRow);
    datedRow->setContentsMargins(0, 0, 0, 0);
    datedRow->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *chipModel = CalendarDateChipModel::overRequired(
        std::nullopt, [this] { return m_model.nextActionDay().value_or(PlainDate{}); }, m_screens.clock, m_datedRow);
    m_dateChip = new CalendarDateChip(chipModel, u"lead_inspector.next_action_by"_s, &m_screens.controls, m_datedRow);
    datedRow->addWidget(m_dateChip);
    m_clearDate = new QToolButton(m_datedRow);
    m_clearDate->setAutoRaise(true);
    const int clearExtent = QFontMetrics(font()).height();
    m_clearDate->setIcon(QIcon(SymbolIcons::tintedPixmap(
        u"xmark.circle.fill"_s, clearExtent, DesignTokens::color(ColorToken::secondary), devicePixelRatioF())));
    m_clearDate->setToolTip(u"Clear next-action date"_s);
    m_clearDate->setAccessibleName(u"Clear next-action date"_s);
    m_clearDate->setObjectName(u"lead_inspector.next_action_by.clear"_s);
    datedRow->addWidget(m_clearDate);
    datedRow->addStretch();
    m_nextAction->addWidget(setHolder);
    m_nextAction->addWidget(m_datedRow);
    m_nextAction->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(labeled(u"Next action by"_s, m_nextAction, details));
    connect(m_setDate, &QPushButton::clicked, &m_model, &LeadInspectorViewModel::setNextActionNow);
    connect(m_clearDate, &QToolButton::clicked, &m_model, &LeadInspectorViewModel::clearNextAction);
    connect(chipModel, &CalendarDateChipModel::dateEdited, &m_model, [this](const std::optional<PlainDate> &day) {
        if (day)
            m_model.pickNextActionDay(*day);
    });
    registerButton(m_setDate, u"lead.set_next_action"_s, m_screens.controls);
    registerButton(m_clearDate, u"lead.clear_next_action"_s, m_screens.controls);

    m_matterType = new QLineEdit(details);
    m_matterType->setPlaceholderText(u"e.g. Wills, Conveyancing"_s);
    m_matterType->setAccessibleName(u"Likely matter type"_s);
    column->addWidget(labeled(u"Likely matter type"_s, m_matterType, details));
    connect(m_matterType, &QLineEdit::textEdited, &m_model, &LeadInspectorViewModel::setLikelyMatterType);
    TestRegisteredModifier::attach(m_matterType, u"lead_inspector.matter_type"_s, TestControlKind::textField, {},
                                   &m_screens.controls);
    return details;
}

QWidget *LeadInspectorView::makeContact()
{
    auto *contact = new QWidget(this);
    auto *column = new QVBoxLayout(contact);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    m_linkedCard = new QWidget(contact);
    m_linkedCard->setObjectName(u"lead_inspector.linked_client_card"_s);
    auto *card = new QVBoxLayout(m_linkedCard);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *linkSymbol = new QLabel(m_linkedCard);
    const int extent = QFontMetrics(font()).height();
    linkSymbol->setPixmap(
        SymbolIcons::tintedPixmap(u"link"_s, extent, DesignTokens::color(ColorToken::secondary), devicePixelRatioF()));
    nameRow->addWidget(linkSymbol);
    m_linkedName = TextStyles::plainLabel(QString(), m_linkedCard);
    m_linkedName->setFont(DesignTokens::font(TypeToken::body, font(), QFont::Medium));
    nameRow->addWidget(m_linkedName, 1);
    card->addLayout(nameRow);
    m_linkedRows = new QVBoxLayout;
    m_linkedRows->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    card->addLayout(m_linkedRows);
    auto *cardButtons = new QHBoxLayout;
    cardButtons->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *change = new QPushButton(u"Change\u2026"_s, m_linkedCard);
    auto *unlink = new QPushButton(u"Unlink"_s, m_linkedCard);
    change->setObjectName(u"lead_inspector.change_client"_s);
    unlink->setObjectName(u"lead_inspector.unlink_client"_s);
    cardButtons->addWidget(change);
    cardButtons->addWidget(unlink);
    cardButtons->addStretch();
    card->addLayout(cardButtons);
    column->addWidget(m_linkedCard);
    connect(change, &QPushButton::clicked, this, &LeadInspectorView::pickClient);
    connect(unlink, &QPushButton::clicked, &m_model, &LeadInspectorViewModel::unlinkClient);
    registerButton(change, u"lead.change_client"_s, m_screens.controls);
    registerButton(unlink, u"lead.unlink_client"_s, m_screens.controls);

    m_separateCaller = new QCheckBox(u"The person who called is someone else"_s, contact);
    m_separateCaller->setObjectName(u"lead_inspector.separate_caller_toggle"_s);
    m_separateCaller->setFont(DesignTokens::font(TypeToken::callout, font()));
    column->addWidget(m_separateCaller);
    connect(m_separateCaller, &QCheckBox::toggled, &m_model, &LeadInspectorViewModel::setShowSeparateCaller);

    m_callerFields = new QWidget(contact);
    auto *fields = new QVBoxLayout(m_callerFields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    const auto callerField = [this, fields](const QString &label, const QString &placeholder, const QString &id,
                                            QString Lead::*member) {
        auto *field = new QLineEdit(m_callerFields);
        field->setPlaceholderText(placeholder);
        field->setAccessibleName(label);
        fields->addWidget(labeled(label, field, m_callerFields));
        connect(field, &QLineEdit::textEdited, this, [this, member](const QString &text) {
            Lead edited = m_model.lead();
            edited.*member = text;
            m_model.setLead(edited);
        });
        TestRegisteredModifier::attach(field, id, TestControlKind::textField, {}, &m_screens.controls);
        return field;
    };
    m_callerName = callerField(u"Caller name"_s, u"Name of the person who called"_s, u"lead_inspector.caller_name"_s,
                               &Lead::rawCallerName);
    m_callerPhone = callerField(u"Caller phone"_s, u"Phone"_s, u"lead_inspector.caller_phone"_s, &Lead::rawCallerPhone);
    m_callerEmail = callerField(u"Caller email"_s, u"Email"_s, u"lead_inspector.caller_email"_s, &Lead::rawCallerEmail);
    column->addWidget(m_callerFields);

    m_linkRow = new QWidget(contact);
    auto *linkRow = new QHBoxLayout(m_linkRow);
    linkRow->setContentsMargins(0, 0, 0, 0);
    m_linkClient = new QPushButton(u"Link to Client\u2026"_s, m_linkRow);
    m_linkClient->setObjectName(u"lead_inspector.link_client"_s);
    m_linkClient->setEnabled(m_clients != nullptr);
    linkRow->addWidget(m_linkClient);
    linkRow->addStretch();
    column->addWidget(m_linkRow);
    connect(m_linkClient, &QPushButton::clicked, this, &LeadInspectorView::pickClient);
    registerButton(m_linkClient, u"lead.link_client"_s, m_screens.controls);
    return contact;
}

QWidget *LeadInspectorView::makeLog()
{
    auto *log = new QWidget(this);
    auto *column = new QVBoxLayout(log);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *composer = new QHBoxLayout;
    composer->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    m_logType = new QComboBox(log);
    m_logType->setObjectName(u"lead_inspector.log_type"_s);
    m_logType->setAccessibleName(u"Log entry type"_s);
    for (const LeadLogType type : allCases<LeadLogType>())
        m_logType->addItem(LeadInspectorTexts::capitalisedWords(rawValue(type)), QVariant::fromValue(int(type)));
    composer->addWidget(m_logType);
    m_logDraft = new QLineEdit(log);
    m_logDraft->setPlaceholderText(u"Log a call or note\u2026"_s);
    m_logDraft->setAccessibleName(u"Log entry"_s);
    composer->addWidget(m_logDraft, 1);
    m_log = new QPushButton(u"Log"_s, log);
    m_log->setObjectName(u"lead_inspector.log_entry"_s);
    m_log->setEnabled(false);
    composer->addWidget(m_log);
    column->addLayout(composer);

    m_logPages = new QStackedWidget(log);
    auto *timelineScroll = new QScrollArea(m_logPages);
    timelineScroll->setWidgetResizable(true);
    timelineScroll->setMinimumHeight(DesignTokens::size(SizeToken::leadLogMinimum));
    timelineScroll->setObjectName(u"lead_inspector.log_timeline"_s);
    m_timeline = new QWidget(timelineScroll);
    m_timelineRows = new QVBoxLayout(m_timeline);
    m_timelineRows->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    m_timelineRows->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    timelineScroll->setWidget(m_timeline);
    m_notes = new QPlainTextEdit(m_logPages);
    m_notes->setObjectName(u"lead_inspector.notes"_s);
    m_notes->setAccessibleName(u"Follow-up log"_s);
    m_notes->setTabChangesFocus(true);
    m_notes->setMinimumHeight(DesignTokens::size(SizeToken::leadLogMinimum));
    m_logPages->addWidget(timelineScroll);
    m_logPages->addWidget(m_notes);
    column->addWidget(m_logPages, 1);
    auto *toggleRow = new QHBoxLayout;
    toggleRow->addStretch();
    m_editToggle = linkButton(u"Edit log\u2026"_s, TypeToken::caption, log);
    m_editToggle->setObjectName(u"lead_inspector.log_edit_toggle"_s);
    toggleRow->addWidget(m_editToggle);
    column->addLayout(toggleRow);

    connect(m_logDraft, &QLineEdit::textChanged, m_log,
            [this](const QString &text) { m_log->setEnabled(!text.trimmed().isEmpty()); });
    connect(m_logDraft, &QLineEdit::returnPressed, this, &LeadInspectorView::logEntry);
    connect(m_log, &QPushButton::clicked, this, &LeadInspectorView::logEntry);
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        Lead noted = m_model.lead();
        noted.notes = m_notes->toPlainText();
        m_model.setLead(noted);
    });
    connect(m_editToggle, &QPushButton::clicked, this, [this] {
        const bool editing = m_logPages->currentWidget() != m_notes;
        m_logPages->setCurrentWidget(editing ? static_cast<QWidget *>(m_notes) : m_logPages->widget(0));
        m_editToggle->setText(editing ? u"Done"_s : u"Edit log\u2026"_s);
        showTimeline();
    });
    TestRegisteredModifier::attach(m_logDraft, u"lead_inspector.log_devoz"_s, TestControlKind::textField, {},
                                   &m_screens.controls);
    registerButton(m_log, u"lead_inspector.log_entry"_s, m_screens.controls);
    return log;
}

QWidget *LeadInspectorView::makeStandingNotes()
{
    m_standingNotes = new QPlainTextEdit(this);
    m_standingNotes->setTabChangesFocus(true);
    m_standingNotes->setObjectName(u"lead_inspector.standing_notes"_s);
    m_standingNotes->setAccessibleName(u"Standing notes"_s);
    m_standingNotes->setMinimumHeight(DesignTokens::size(SizeToken::standingNotesMinimum));
    m_standingNotes->setMaximumHeight(DesignTokens::size(SizeToken::standingNotesMaximum));
    connect(m_standingNotes, &QPlainTextEdit::textChanged, this, [this] {
        Lead noted = m_model.lead();
        noted.standingNotes = m_standingNotes->toPlainText();
        m_model.setLead(noted);
    });
    return m_standingNotes;
}

void LeadInspectorView::requestClose()
{
    if (m_logDraft->text().trimmed().isEmpty()) {
        emit closeAccepted();
        return;
    }
    AlertRequest request;
    request.identifier = u"lead_inspector.discard_log_alert"_s;
    request.style = AlertRequest::Style::warning;
    request.title = u"Discard unsent log entry?"_s;
    request.message = u"You typed a log entry that hasn't been added to the follow-up log."_s;
    request.buttons = {AlertButton{u"Discard"_s, AlertButton::Role::destructive},
                       AlertButton{u"Keep Editing"_s, AlertButton::Role::cancel}};
    m_screens.dialogs.alert(request, this, [this](int button) {
        if (button == 0)
            emit closeAccepted();
    });
}

void LeadInspectorView::logEntry()
{
    m_model.appendNote(LeadLogType(m_logType->currentData().toInt()), m_logDraft->text());
    m_logDraft->clear();
}

void LeadInspectorView::chooseFolder()
{
    FilePanelRequest request;
    request.mode = FilePanelRequest::Mode::openFolder;
    request.title = u"Attach Existing Folder"_s;
    request.prompt = u"Attach"_s;
    request.startFolder = m_model.pnmRoot().value_or(QString());
    m_screens.dialogs.choosePath(request, this, [this](const std::optional<QString> &folder) {
        if (folder)
            m_model.attachFolder(*folder);
    });
}

void LeadInspectorView::pickClient()
{
    if (!m_clients)
        return;
    ClientLookup *clients = m_clients;
    auto *picker = new ClientPickerModel(
        [clients](const QString &query) {
            return clients->searchClients(query).then([](const NotionResult<QList<Client>> &found) {
                return found ? ClientPickerModel::SearchResult(*found)
                             : ClientPickerModel::SearchResult(
                                 tl::unexpected(UserFacingError{found.error().description(), QString()}));
            });
        },
        m_screens.clock);
    auto *sheet = new ClientPickerSheet(picker, &m_screens.controls, m_screens.motion, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &ClientPickerModel::cancelled, sheet, &QDialog::reject);
    connect(picker, &ClientPickerModel::selected, this, [this, sheet](const Client &client) {
        Lead linked = m_model.lead();
        linked.contactClientId = client.id;
        m_model.setLead(linked);
        m_model.setShowSeparateCaller(LeadInspectorViewModel::showsSeparateCaller(m_model.lead()));
        if (m_clients)
            (void)m_model.loadLinkedClient(*m_clients);
        sheet->accept();
    });
    m_screens.sheets.open(sheet);
}

void LeadInspectorView::presentWizard(const LeadSeed &seed,
                                      std::function<void(const QString &, const QString &)> onCreated)
{
    const std::optional<QString> &mattersRoot = m_loader.mattersRoot();
    QPointer<LeadInspectorViewModel> model(&m_model);
    const auto cancelled = [model] {
        if (model)
            (void)model->markAttemptCancelled();
    };
    QDialog *wizard = m_services.conversionWizard && mattersRoot
        ? m_services.conversionWizard(seed, *mattersRoot, std::move(onCreated), cancelled, window())
        : nullptr;
    if (!wizard) {
        cancelled();
        return;
    }
    m_wizard = wizard;
    m_screens.sheets.open(wizard);
}

void LeadInspectorView::showLead()
{
    const Lead &lead = m_model.lead();
    setTextQuietly(m_name, lead.name);
    {
        const QSignalBlocker quiet(m_stage);
        m_stage->setCurrentIndex(m_stage->findData(int(lead.stage)));
    }
    {
        const QSignalBlocker quiet(m_source);
        m_source->setCurrentIndex(m_source->findData(int(lead.source)));
    }
    showPractitioners();
    m_nextAction->setCurrentWidget(lead.nextActionBy ? m_datedRow : m_nextAction->widget(0));
    m_dateChip->update();
    if (!m_matterType->hasFocus() || lead.likelyMatterType.has_value())
        setTextQuietly(m_matterType, lead.likelyMatterType.value_or(QString()));
    setTextQuietly(m_callerName, lead.rawCallerName);
    setTextQuietly(m_callerPhone, lead.rawCallerPhone);
    setTextQuietly(m_callerEmail, lead.rawCallerEmail);
    setTextQuietly(m_notes, lead.notes);
    setTextQuietly(m_standingNotes, lead.standingNotes);
    m_standingSection->setVisible(lead.standingNotesAvailable);
    m_rename->setVisible(m_model.folderNameOutOfDate());
    showContact();
    showTimeline();
}

void LeadInspectorView::showPractitioners()
{
    const QSignalBlocker quiet(m_practitioner);
    m_practitioner->clear();
    const QString &current = m_model.lead().practitionerWithCarriage;
    if (current.isEmpty())
        m_practitioner->addItem(u"Unassign"_s, QString());
    for (const QString &name : m_model.practitionerOptions())
        m_practitioner->addItem(name, name);
    m_practitioner->setCurrentIndex(m_practitioner->findData(current));
}

void LeadInspectorView::showFolder()
{
    const std::optional<QString> &folder = m_model.folderURL();
    const QString error = m_model.folderError() ? m_model.folderError()->description() : QString();
    m_folderRow->setVisible(folder.has_value());
    if (folder) {
        const QString name = QFileInfo(*folder).fileName();
        m_folder->setText(name);
        m_folder->setAccessibleName(u"Folder "_s + name);
    }
    m_rename->setVisible(m_model.folderNameOutOfDate());
    m_renameError->setText(error);
    m_renameError->setVisible(folder.has_value() && !error.isEmpty());
    m_noFolder->setVisible(!folder.has_value());
    m_noFolderError->setText(error);
    m_noFolderError->setVisible(!error.isEmpty());
    const std::optional<QString> kept = m_model.keptCopiesNotice();
    m_keptCopies->setText(kept.value_or(QString()));
    m_keptCopies->setVisible(kept.has_value());
}

void LeadInspectorView::showContact()
{
    const Lead &lead = m_model.lead();
    const bool linked = lead.contactClientId && !lead.contactClientId->isEmpty();
    m_linkedCard->setVisible(linked);
    m_separateCaller->setVisible(linked);
    {
        const QSignalBlocker quiet(m_separateCaller);
        m_separateCaller->setChecked(m_model.showSeparateCaller());
    }
    m_callerFields->setVisible(!linked || m_model.showSeparateCaller());
    m_linkRow->setVisible(!linked);
    if (!linked)
        return;
    m_linkedName->setText(m_model.linkedClientName().isEmpty() ? u"Linked client"_s : m_model.linkedClientName());
    while (QLayoutItem *item = m_linkedRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::optional<Client> &client = m_model.linkedClient();
    if (!client)
        return;
    const QString phone = client->phone ? *client->phone : client->mobile.value_or(QString());
    const std::pair<QString, QString> rows[] = {{u"phone"_s, phone},
                                                {u"envelope"_s, client->email.value_or(QString())},
                                                {u"house"_s, client->address.value_or(QString())}};
    const int extent = QFontMetrics(DesignTokens::font(TypeToken::caption, font())).height();
    for (const auto &[symbol, text] : rows) {
        if (text.isEmpty())
            continue;
        auto *row = new QWidget(m_linkedCard);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(DesignTokens::spacing(SpaceToken::space050));
        auto *icon = new QLabel(row);
        icon->setPixmap(
            SymbolIcons::tintedPixmap(symbol, extent, DesignTokens::color(ColorToken::secondary), devicePixelRatioF()));
        icon->setFixedWidth(DesignTokens::spacing(SpaceToken::space200));
        line->addWidget(icon);
        auto *label = TextStyles::plainLabel(text, row);
        label->setFont(DesignTokens::font(TypeToken::callout, font()));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        TextStyles::setForeground(label, DesignTokens::color(ColorToken::secondary));
        line->addWidget(label, 1);
        m_linkedRows->addWidget(row);
        row->show();
    }
}

void LeadInspectorView::showTimeline()
{
    while (QLayoutItem *item = m_timelineRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<LeadInspectorViewModel::NoteEntry> entries = LeadInspectorViewModel::noteEntries(m_model.lead().notes);
    if (entries.isEmpty()) {
        auto *none = TextStyles::plainLabel(u"No follow-ups logged yet."_s, m_timeline);
        none->setFont(DesignTokens::font(TypeToken::caption, font()));
        TextStyles::setForeground(none, DesignTokens::color(ColorToken::secondary));
        m_timelineRows->addWidget(none);
        none->show();
    }
    const int dateWidth = units(4) + DesignTokens::spacing(SpaceToken::space050);
    for (const LeadInspectorViewModel::NoteEntry &entry : entries) {
        auto *row = new QWidget(m_timeline);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        auto *date = TextStyles::plainLabel(entry.date.value_or(QString()), row);
        date->setFont(DesignTokens::font(TypeToken::caption, font(), QFont::DemiBold));
        TextStyles::setForeground(date, DesignTokens::color(ColorToken::secondary));
        date->setFixedWidth(dateWidth);
        date->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        line->addWidget(date, 0, Qt::AlignTop);
        auto *text = TextStyles::plainLabel(entry.text, row);
        text->setWordWrap(true);
        text->setFont(DesignTokens::font(TypeToken::callout, font()));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->addWidget(text, 1);
        m_timelineRows->addWidget(row);
        row->show();
    }
    m_timelineRows->addStretch();
}
