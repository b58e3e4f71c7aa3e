#include "ui/newmatter/ClientSelectionStep.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/settings/ConfigurationService.h"
#include "records/Client.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/newmatter/NewMatterLook.h"
#include "ui/newmatter/model/ClientSearchModel.h"
#include "ui/newmatter/model/NewMatterViewModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using NewMatterLook::label;

namespace {

// The id of the client a result row stands for.
constexpr auto kClientIdProperty = "vellox_client_id";

// A centred column for the step's empty and error states.
QWidget *statePanel(const QString &symbol, const QString &title, const QStringList &lines, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *column = new QVBoxLayout(panel);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    column->addStretch(1);
    auto *mark = NewMatterLook::symbol(symbol, 48, DesignTokens::color(ColorToken::secondary), panel);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    column->addWidget(NewMatterLook::heading(title, TypeToken::headline, panel), 0, Qt::AlignHCenter);
    for (const QString &line : lines) {
        auto *text = label(line, TypeToken::caption, ColorToken::secondary, panel, true);
        text->setAlignment(Qt::AlignHCenter);
        column->addWidget(text);
    }
    column->addStretch(1);
    return panel;
}

} // namespace

ClientSelectionStep::ClientSelectionStep(NewMatterViewModel &model, ClientSearchModel *search,
                                         ConfigurationService &configuration, const ScreenContext &context,
                                         QWidget *parent)
    : QWidget(parent), m_model(model), m_search(search), m_context(context)
{
    search->setParent(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    m_selectedSlot = new QVBoxLayout;
    m_selectedSlot->setContentsMargins({});
    column->addLayout(m_selectedSlot);
    m_searchSlot = new QVBoxLayout;
    m_searchSlot->setContentsMargins({});
    column->addLayout(m_searchSlot, 1);
    column->addWidget(horizontalDivider(this));

    auto *create = new QPushButton(this);
    create->setIcon(QIcon(SymbolIcons::tintedPixmap(QStringLiteral("person.badge.plus"), 14,
                                                    DesignTokens::color(ColorToken::accent), devicePixelRatioF())));
    create->setAutoDefault(false);
    m_create = create;
    column->addWidget(create, 0, Qt::AlignHCenter);
    connect(create, &QPushButton::clicked, &model, &NewMatterViewModel::startCreatingClient);
    TestRegisteredModifier::attach(
        create, QStringLiteral("newmatter.create_client"), TestControlKind::button,
        [&model] { model.startCreatingClient(); }, &context.controls);

    connect(&model, &NewMatterViewModel::selectedClientsChanged, this, &ClientSelectionStep::refreshSelected);
    connect(&model, &NewMatterViewModel::localOnlyClientIdsChanged, this, &ClientSelectionStep::refreshSelected);
    connect(search, &ClientSearchModel::changed, this, &ClientSelectionStep::refreshResults);
    refreshSelected();
    continueOnContext(this, configuration.isNotionConfigured(), [this](bool configured) { showNotion(configured); });
}

ClientSelectionStep::~ClientSelectionStep() = default;

void ClientSelectionStep::showNotion(bool configured)
{
    m_knowsNotionSetUp = true;
    if (!configured) {
        auto *panel = new QWidget;
        auto *column = new QVBoxLayout(panel);
        column->setSpacing(DesignTokens::spacing(SpaceToken::space250));
        column->addStretch(1);
        column->addWidget(NewMatterLook::symbol(QStringLiteral("person.crop.circle.badge.plus"), 48,
                                                DesignTokens::color(ColorToken::accent), panel),
                          0, Qt::AlignHCenter);
        auto *title = label(QStringLiteral("Enter Client Details"), TypeToken::title2, ColorToken::primary, panel);
        title->setFont(DesignTokens::font(TypeToken::title2, font(), QFont::DemiBold));
        column->addWidget(title, 0, Qt::AlignHCenter);
        column->addWidget(label(QStringLiteral("Create a new client for this matter"), TypeToken::subheadline,
                                ColorToken::secondary, panel),
                          0, Qt::AlignHCenter);
        auto *notice = new NewMatterCard(panel, RadiusToken::small);
        notice->setFixedWidth(DesignTokens::size(SizeToken::noticeCard));
        auto *noticeColumn = new QVBoxLayout(notice);
        noticeColumn->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
        noticeColumn->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        noticeColumn->addWidget(label(QStringLiteral("Notion integration not configured"), TypeToken::caption,
                                      ColorToken::secondary, notice));
        noticeColumn->addWidget(label(QStringLiteral("Client data will be stored locally with this matter. Connect "
                                                     "Notion in Preferences to sync clients."),
                                      TypeToken::caption, ColorToken::secondary, notice, true));
        auto *joint = label(QStringLiteral("You can add multiple clients for joint matters (e.g., couples)"),
                            TypeToken::caption, ColorToken::accentText, notice, true);
        noticeColumn->addWidget(joint);
        // Wrapped lines take the height they need at the notice's width.
        const auto fit = [this, joint, notice, noticeColumn] {
            joint->setVisible(m_model.selectedClients().isEmpty());
            notice->setFixedHeight(noticeColumn->heightForWidth(notice->width()));
        };
        fit();
        connect(&m_model, &NewMatterViewModel::selectedClientsChanged, joint, fit);
        column->addWidget(notice, 0, Qt::AlignHCenter);
        column->addStretch(1);
        // Below the panel's height (a selected client above it, the sheet at its least) it scrolls rather than
        // clipping the notice.
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidget(panel);
        m_searchSlot->addWidget(scroll, 1);
        orderTabStops();
        return;
    }
    auto *bar = new QHBoxLayout;
    bar->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    bar->addWidget(
        NewMatterLook::symbol(QStringLiteral("magnifyingglass"), 14, DesignTokens::color(ColorToken::secondary), this));
    m_searchField = new QLineEdit(this);
    m_searchField->setPlaceholderText(QStringLiteral("Search clients by name..."));
    m_searchField->setAccessibleName(QStringLiteral("Search clients by name"));
    bar->addWidget(m_searchField, 1);
    m_spinner = new BusySpinner(DesignTokens::spacing(SpaceToken::space200), this);
    m_spinner->hide();
    bar->addWidget(m_spinner);
    m_searchSlot->addLayout(bar);
    m_searchSlot->addWidget(horizontalDivider(this));
    m_resultsSlot = new QVBoxLayout;
    m_resultsSlot->setContentsMargins({});
    m_searchSlot->addLayout(m_resultsSlot, 1);
    TestRegisteredModifier::attach(m_searchField, QStringLiteral("newmatter.client_search"), TestControlKind::textField,
                                   {}, &m_context.controls);
    connect(m_searchField, &QLineEdit::textChanged, m_search, &ClientSearchModel::setQuery);
    connect(m_searchField, &QLineEdit::returnPressed, m_search, &ClientSearchModel::search);
    m_searchField->setFocus();
    refreshResults();
}

void ClientSelectionStep::orderTabStops()
{
    // The search and its results come after the step's button in the focus chain when Notion answers
    // late, and results after everything: chained again in the order they are read.
    FocusOrder::chain({m_selected, m_searchField, m_results, m_create});
    emit tabStopsChanged();
}

void ClientSelectionStep::focusPastSelected()
{
    for (QWidget *part : {static_cast<QWidget *>(m_searchField), m_results, m_create}) {
        if (FocusOrder::focusFirst(part))
            return;
    }
}

void ClientSelectionStep::refreshSelected()
{
    NewMatterLook::discard(m_selected);
    const QList<Client> &clients = m_model.selectedClients();
    m_create->setProperty(
        "text", clients.isEmpty() ? QStringLiteral("Create New Client") : QStringLiteral("Add Another Client"));
    if (clients.isEmpty())
        return;
    auto *card = new NewMatterCard(this);
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *header = new QHBoxLayout;
    header->addWidget(
        NewMatterLook::heading(QStringLiteral("Selected Clients (%1)").arg(clients.size()), TypeToken::headline, card));
    header->addStretch(1);
    if (clients.size() > 1)
        header->addWidget(label(QStringLiteral("Multiple clients will be joined with \"&\" in folder name"),
                                TypeToken::caption, ColorToken::secondary, card));
    column->addLayout(header);
    for (const Client &client : clients) {
        auto *row = new QHBoxLayout;
        row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        row->addWidget(NewMatterLook::symbol(QStringLiteral("checkmark.circle.fill"), 14,
                                             DesignTokens::color(ColorToken::systemGreen), card));
        auto *names = new QVBoxLayout;
        names->setSpacing(DesignTokens::spacing(SpaceToken::space025));
        names->addWidget(label(client.fullName, TypeToken::subheadline, ColorToken::primary, card));
        if (m_model.localOnlyClientIds().contains(client.id))
            names->addWidget(
                label(QStringLiteral("Local only — not in CRM"), TypeToken::caption, ColorToken::systemOrange, card));
        row->addLayout(names, 1);
        auto *remove = new QToolButton(card);
        remove->setAutoRaise(true);
        remove->setIcon(QIcon(SymbolIcons::tintedPixmap(
            QStringLiteral("xmark.circle.fill"), 14, DesignTokens::color(ColorToken::secondary), devicePixelRatioF())));
        remove->setAccessibleName(QStringLiteral("Remove ") + client.fullName);
        remove->setToolTip(QStringLiteral("Remove ") + client.fullName);
        connect(remove, &QToolButton::clicked, this, [this, client] { m_model.removeClient(client); });
        TestRegisteredModifier::attach(
            remove, QStringLiteral("newmatter.selected_client.remove.") + client.id, TestControlKind::button,
            [remove] { remove->click(); }, &m_context.controls);
        row->addWidget(remove);
        column->addLayout(row);
    }
    m_selected = card;
    m_selectedSlot->addWidget(card);
    orderTabStops();
}

void ClientSelectionStep::refreshResults()
{
    if (!m_resultsSlot)
        return;
    m_spinner->setVisible(m_search->isSearching());
    // The client whose row has the keyboard keeps it in the rows made anew.
    QString focusedClient;
    if (QWidget *focused = QApplication::focusWidget(); focused && m_results && m_results->isAncestorOf(focused))
        focusedClient = focused->property(kClientIdProperty).toString();
    NewMatterLook::discard(m_results);
    if (const std::optional<QString> &error = m_search->searchError()) {
        auto *panel =
            statePanel(QStringLiteral("exclamationmark.triangle"), QStringLiteral("Search Error"), {*error}, this);
        auto *retry = new QPushButton(QStringLiteral("Try Again"), panel);
        retry->setAutoDefault(false);
        connect(retry, &QPushButton::clicked, m_search, &ClientSearchModel::search);
        static_cast<QVBoxLayout *>(panel->layout())
            ->insertWidget(panel->layout()->count() - 1, retry, 0, Qt::AlignHCenter);
        m_results = panel;
    } else if (m_search->showsNoResults()) {
        m_results = statePanel(QStringLiteral("person.slash"), QStringLiteral("No clients found"),
                               {QStringLiteral("Try a different search term or create a new client")}, this);
    } else if (m_search->results().isEmpty()) {
        QStringList lines{QStringLiteral("Enter a name in the search box above")};
        if (m_model.selectedClients().isEmpty())
            lines.append(QStringLiteral("You can select multiple clients for joint matters"));
        m_results =
            statePanel(QStringLiteral("person.crop.circle"), QStringLiteral("Search for a client"), lines, this);
    } else {
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the clients, which scroll into view
        auto *list = new QWidget(scroll);
        auto *rows = new QVBoxLayout(list);
        rows->setSpacing(DesignTokens::spacing(SpaceToken::space050));
        for (const Client &client : m_search->results()) {
            auto *row = new QPushButton(list);
            row->setFlat(true);
            // Space ticks the focused client; Return goes on with the sheet's Next.
            row->setAutoDefault(false);
            row->setCheckable(true);
            row->setChecked(m_model.isClientSelected(client));
            QStringList parts{client.fullName.isEmpty() ? QStringLiteral("(No name)") : client.fullName};
            for (const std::optional<QString> &detail : {client.email, client.mobile, client.address}) {
                if (detail && !detail->isEmpty())
                    parts.append(*detail);
            }
            row->setText(parts.join(QStringLiteral(" · ")));
            row->setIcon(QIcon(SymbolIcons::tintedPixmap(
                m_model.isClientSelected(client) ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                16,
                DesignTokens::color(m_model.isClientSelected(client) ? ColorToken::systemGreen : ColorToken::secondary),
                devicePixelRatioF())));
            row->setAccessibleName(client.fullName);
            row->setAccessibleDescription(m_model.isClientSelected(client) ? QStringLiteral("Selected")
                                                                           : QStringLiteral("Not selected"));
            const auto toggle = [this, client] {
                if (m_model.isClientSelected(client))
                    m_model.removeClient(client);
                else
                    m_model.addClient(client);
                refreshResults();
            };
            connect(row, &QPushButton::clicked, this, toggle);
            row->setProperty(kClientIdProperty, client.id);
            TestRegisteredModifier::attach(row, QStringLiteral("newmatter.client_result.") + client.id,
                                           TestControlKind::button, toggle, &m_context.controls);
            rows->addWidget(row);
            // Once shown: the new rows show a turn after they are laid out.
            if (!focusedClient.isEmpty() && client.id == focusedClient)
                QMetaObject::invokeMethod(
                    row, [row] { row->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
        }
        rows->addStretch(1);
        scroll->setWidget(list);
        m_results = scroll;
    }
    m_resultsSlot->addWidget(m_results, 1);
    orderTabStops();
}
