#include "ui/workspace/OverviewFieldCards.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "records/Client.h"
#include "records/MatterMetadata.h"
#include "records/MatterSection.h"
#include "records/templates/OverviewCard.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/ClientAddressPart.h"
#include "ui/workspace/MatterOverviewCards.h"
#include "ui/workspace/OverviewCardParts.h"
#include "ui/workspace/model/MatterNavigation.h"
#include "ui/workspace/model/MatterOverviewRules.h"
#include "ui/workspace/model/MatterOverviewViewModel.h"
#include "ui/workspace/model/OpenMatter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace {

using OverviewCardParts::cardLayout;
using OverviewCardParts::cardSymbol;
using OverviewCardParts::copyableRow;
using OverviewCardParts::labelledValue;
using OverviewCardParts::row;
using OverviewCardParts::secondaryLabel;
using OverviewCardParts::textLabel;
using OverviewCardParts::tokenColor;

constexpr double kEmptyFieldSymbolOpacity = 0.6;

QVBoxLayout *column(SpaceToken spacing)
{
    auto *layout = new QVBoxLayout();
    layout->setContentsMargins({});
    layout->setSpacing(DesignTokens::spacing(spacing));
    return layout;
}

// Shows the Details tab, unless it is already shown.
void showDetails(MatterNavigation &navigation)
{
    if (navigation.selectedSection() != MatterSection::details)
        navigation.setSelectedSection(MatterSection::details);
}

QPushButton *addLinkButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(DesignTokens::font(TypeToken::caption, parent->font()));
    TextStyles::setForeground(button, tokenColor(parent, ColorToken::accentText));
    return button;
}

// "Acts via Mary Jones (Attorney — POA dated 2024-01-10, ref P123)" beside a key.
QWidget *representativeLine(const QString &summary, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("matter.overview.client.representative"));
    QHBoxLayout *layout = row(SpaceToken::space050);
    line->setLayout(layout);
    QLabel *key = cardSymbol(QStringLiteral("person.badge.key.fill"), TypeToken::caption,
                             tokenColor(parent, ColorToken::systemOrange), line);
    key->setFixedWidth(DesignTokens::size(SizeToken::cardSymbolColumn));
    key->setAlignment(Qt::AlignCenter);
    layout->addWidget(key, 0, Qt::AlignTop);
    QLabel *text = secondaryLabel(QStringLiteral("Acts via ") + summary, TypeToken::caption, line);
    text->setObjectName(QStringLiteral("value"));
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    return line;
}

QWidget *clientBlock(MatterOverviewViewModel &model, const Client &client, int position, const ScreenContext &screen,
                     QWidget *parent, ClientAddressEditor *editor)
{
    auto *block = new QWidget(parent);
    block->setObjectName(QStringLiteral("matter.overview.client.") + QString::number(position));
    QVBoxLayout *layout = column(SpaceToken::space050);
    block->setLayout(layout);
    QLabel *name = textLabel(client.fullName, TypeToken::subheadline, block, QFont::Medium);
    name->setObjectName(QStringLiteral("matter.overview.client.name"));
    layout->addWidget(name);
    if (const auto summary = MatterMetadata::representativeSummary(model.matter().formData(), position))
        layout->addWidget(representativeLine(*summary, block));
    const struct
    {
        const std::optional<QString> &value;
        const char *symbol;
        const char *copyLabel;
        const char *part;
    } contacts[] = {
        {client.email, "envelope", "Copy email", "email"},
        {client.mobile, "phone", "Copy phone number", "mobile"},
    };
    for (const auto &contact : contacts) {
        if (!contact.value || contact.value->isEmpty())
            continue;
        QWidget *line = copyableRow(QLatin1String(contact.symbol), *contact.value, QLatin1String(contact.copyLabel),
                                    OverviewCardParts::clientCopyId(position, QLatin1String(contact.part)),
                                    model.copies(), screen, block);
        line->setObjectName(QStringLiteral("matter.overview.client.") + QLatin1String(contact.part));
        layout->addWidget(line);
    }
    ClientAddressPart::addTo(layout, model, client, position, screen, block, editor);
    return block;
}

QWidget *noClients(MatterOverviewViewModel &model, const ScreenContext &screen, QWidget *parent)
{
    auto *state = new QWidget(parent);
    state->setObjectName(QStringLiteral("matter.overview.no_clients"));
    QVBoxLayout *layout = column(SpaceToken::space075);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space100));
    state->setLayout(layout);
    const QColor faint = DesignTokens::withOpacity(tokenColor(parent, ColorToken::secondary), kEmptyFieldSymbolOpacity);
    layout->addWidget(cardSymbol(QStringLiteral("person.badge.plus"), TypeToken::body, faint, state), 0,
                      Qt::AlignHCenter);
    layout->addWidget(secondaryLabel(QStringLiteral("No client details yet"), TypeToken::subheadline, state), 0,
                      Qt::AlignHCenter);
    auto *go = new QPushButton(QStringLiteral("Go to Details"), state);
    go->setFont(DesignTokens::font(TypeToken::caption, state->font()));
    MatterNavigation &navigation = model.navigation();
    QObject::connect(go, &QPushButton::clicked, state, [&navigation] { showDetails(navigation); });
    TestRegisteredModifier::attach(
        go, QStringLiteral("matter.overview.go_to_details"), TestControlKind::button,
        [&navigation] { showDetails(navigation); }, &screen.controls);
    layout->addWidget(go, 0, Qt::AlignHCenter);
    return state;
}

} // namespace

namespace OverviewFieldCards {

QWidget *clientCard(MatterOverviewViewModel &model, const ScreenContext &screen, QWidget *parent,
                    ClientAddressEditor *editor)
{
    QWidget *card = MatterOverviewCards::cardFrame(QStringLiteral("matter.overview.client_card"), parent);
    QVBoxLayout *layout = cardLayout(card);
    layout->addWidget(new SectionHeader(QStringLiteral("Client"), QStringLiteral("person.fill"), card));
    const auto &metadata = model.matter().metadata();
    if (!metadata || !metadata->clients || metadata->clients->isEmpty()) {
        layout->addWidget(noClients(model, screen, card));
        return card;
    }
    const QList<Client> &clients = *metadata->clients;
    for (int position = 0; position < clients.size(); ++position) {
        if (position > 0)
            layout->addWidget(horizontalDivider(card));
        layout->addWidget(clientBlock(model, clients.at(position), position, screen, card, editor));
    }
    return card;
}

QWidget *propertyCard(MatterOverviewViewModel &model, const ScreenContext &screen, QWidget *parent)
{
    QWidget *card = MatterOverviewCards::cardFrame(QStringLiteral("matter.overview.property_card"), parent);
    QVBoxLayout *layout = cardLayout(card);
    layout->addWidget(new SectionHeader(QStringLiteral("Property"), QStringLiteral("house.fill"), card));
    const OpenMatter &matter = model.matter();
    const QString address = matter.propertyAddress();
    if (address.isEmpty()) {
        layout->addWidget(emptyState(model, QStringLiteral("property"), screen, card));
        return card;
    }
    QVBoxLayout *rows = column(SpaceToken::space075);
    layout->addLayout(rows);
    QWidget *addressRow =
        copyableRow(QString(), address, QStringLiteral("Copy property address"),
                    QStringLiteral("matter.overview.copy.property_address"), model.copies(), screen, card);
    addressRow->setObjectName(QStringLiteral("matter.overview.property.address"));
    rows->addWidget(addressRow);
    const FieldValues &values = matter.formData();
    if (const QString title = values.value(QStringLiteral("property.title_reference")); !title.isEmpty()) {
        QWidget *line = labelledValue(QStringLiteral("Title Reference"), title, false, card);
        line->setObjectName(QStringLiteral("matter.overview.property.title_reference"));
        rows->addWidget(line);
    }
    const QString lot = values.value(QStringLiteral("property.lot_number"));
    const QString plan = values.value(QStringLiteral("property.plan_number"));
    if (!lot.isEmpty() || !plan.isEmpty()) {
        QWidget *line =
            labelledValue(QStringLiteral("Lot/Plan"), MatterOverviewRules::lotAndPlan(lot, plan), false, card);
        line->setObjectName(QStringLiteral("matter.overview.property.lot_plan"));
        rows->addWidget(line);
    }
    return card;
}

QWidget *templateCard(MatterOverviewViewModel &model, const OverviewCard &card, const ScreenContext &screen,
                      QWidget *parent, ClientAddressEditor *editor)
{
    QWidget *frame = MatterOverviewCards::cardFrame(QStringLiteral("matter.overview.card.") + card.id, parent);
    QVBoxLayout *layout = cardLayout(frame);
    layout->addWidget(new SectionHeader(card.title, card.icon, frame));
    const OpenMatter &matter = model.matter();
    const FieldValues &values = matter.formData();
    const auto &matterTemplate = matter.matterTemplate();
    const std::optional<Client> editable =
        MatterOverviewRules::editableFirstClient(matter.metadata(), matter.isReadOnly());
    const MatterOverviewRules::TemplateCardContent content =
        MatterOverviewRules::templateCardContent(card, values, editable.has_value());
    if (content.isEmpty()) {
        layout->addWidget(emptyState(model, card.title.toLower(), screen, frame));
        return frame;
    }

    QVBoxLayout *rows = column(SpaceToken::space075);
    layout->addLayout(rows);
    for (const OverviewCardField &field : content.rows) {
        const QString shown =
            MatterOverviewRules::formatOverviewValue(values.value(field.key), field.key, matterTemplate);
        QWidget *line = nullptr;
        if (field.copyable) {
            line = copyableRow(field.icon.value_or(QString()), shown, MatterOverviewRules::copyLabel(field),
                               QStringLiteral("matter.overview.copy.field.") + field.id, model.copies(), screen, frame);
        } else {
            line = new QWidget(frame);
            QHBoxLayout *pair = row(SpaceToken::space050);
            line->setLayout(pair);
            if (field.icon) {
                QLabel *icon =
                    cardSymbol(*field.icon, TypeToken::caption, tokenColor(frame, ColorToken::secondary), line);
                icon->setFixedWidth(DesignTokens::size(SizeToken::cardSymbolColumn));
                icon->setAlignment(Qt::AlignCenter);
                pair->addWidget(icon);
            }
            pair->addWidget(labelledValue(field.label, shown,
                                          MatterOverviewRules::hasTabularDigits(field.key, matterTemplate), line),
                            1);
        }
        line->setObjectName(QStringLiteral("matter.overview.field.") + field.id);
        rows->addWidget(line);
    }
    if (!content.address)
        return frame;
    const auto &metadata = matter.metadata();
    if (editable) {
        rows->addWidget(ClientAddressPart::editorSection(model, *editable, screen, frame, editor));
    } else if (metadata && metadata->clients && !metadata->clients->isEmpty()) {
        const Client &first = metadata->clients->first();
        const OverviewCardField &field = *content.address;
        if (const QString address = MatterOverviewRules::clientAddressValue(values, field.key); !address.isEmpty()) {
            QWidget *line =
                labelledValue(field.label, MatterOverviewRules::formatOverviewValue(address, field.key, matterTemplate),
                              false, frame);
            line->setObjectName(QStringLiteral("matter.overview.field.") + field.id);
            rows->addWidget(line);
        }
        if (first.addressVerified) {
            if (QWidget *verified = ClientAddressPart::verificationLine(first, frame))
                rows->addWidget(verified);
        }
    }
    return frame;
}

QWidget *emptyState(MatterOverviewViewModel &model, const QString &noun, const ScreenContext &screen, QWidget *parent)
{
    auto *state = new QWidget(parent);
    state->setObjectName(QStringLiteral("matter.overview.empty_card"));
    QHBoxLayout *layout = row(SpaceToken::space050);
    state->setLayout(layout);
    const OpenMatter &matter = model.matter();
    MatterNavigation &navigation = model.navigation();
    QLabel *text = textLabel(MatterOverviewRules::emptyCardText(noun), TypeToken::subheadline, state);
    text->setObjectName(QStringLiteral("value"));
    TextStyles::setForeground(
        text, matter.isReadOnly() ? OverviewCardParts::tertiaryColor(state) : tokenColor(state, ColorToken::secondary));
    layout->addWidget(text);
    if (!matter.isReadOnly()) {
        QPushButton *add = addLinkButton(QStringLiteral("Add\u2026"), state);
        add->setToolTip(QStringLiteral("Add ") + noun + QStringLiteral(" details on the Details tab"));
        add->setAccessibleName(QStringLiteral("Add ") + noun + QStringLiteral(" information"));
        QObject::connect(add, &QPushButton::clicked, state, [&navigation] { showDetails(navigation); });
        TestRegisteredModifier::attach(
            add, MatterOverviewRules::addDetailsControlId(noun), TestControlKind::button,
            [&navigation] { showDetails(navigation); }, &screen.controls);
        layout->addWidget(add);
    }
    layout->addStretch();
    return state;
}

} // namespace OverviewFieldCards
