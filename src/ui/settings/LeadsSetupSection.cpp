#include "ui/settings/LeadsSetupSection.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "notion/LeadsDatabaseSetupService.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SymbolText.h"
#include "ui/settings/TintedStrip.h"
#include "ui/settings/model/LeadsSetupLines.h"
#include "ui/settings/model/NotionPaneModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
ColorToken colorOf(LeadsSetupLines::Tone tone)
{
    switch (tone) {
    case LeadsSetupLines::Tone::configured:
        return ColorToken::systemGreen;
    case LeadsSetupLines::Tone::found:
        return ColorToken::systemBlue;
    case LeadsSetupLines::Tone::working:
        return ColorToken::secondary;
    case LeadsSetupLines::Tone::attention:
    case LeadsSetupLines::Tone::banner:
        break;
    }
    return ColorToken::systemOrange;
}

} // namespace

LeadsSetupSection::LeadsSetupSection(NotionPaneModel &model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model), m_screen(screen), m_status(new SymbolText(TypeToken::subheadline, this)),
      m_banner(new TintedStrip(ColorToken::systemOrange, this)), m_bannerText(nullptr), m_details(new QWidget(this)),
      m_detailLines(new QVBoxLayout(m_details)), m_actions(new QWidget(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space150));

    auto *statusBlock = new QVBoxLayout;
    statusBlock->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    TestRegisteredModifier::attach(m_status->text(), QStringLiteral("prefs.leads.status"), TestControlKind::button, {},
                                   &screen.controls);
    statusBlock->addWidget(m_status);
    auto *bannerLine = new QHBoxLayout(m_banner);
    bannerLine->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    auto *bannerSymbol = new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), TypeToken::caption,
                                         ColorToken::systemOrange, m_banner);
    m_bannerText = new QLabel(m_banner);
    m_bannerText->setTextFormat(Qt::PlainText);
    m_bannerText->setWordWrap(true);
    m_bannerText->setFont(DesignTokens::font(TypeToken::caption, font()));
    TextStyles::setForeground(m_bannerText, DesignTokens::color(ColorToken::systemOrange));
    bannerLine->addWidget(bannerSymbol, 0, Qt::AlignTop);
    bannerLine->addWidget(m_bannerText, 1);
    statusBlock->addWidget(m_banner);
    m_detailLines->setContentsMargins(0, 0, 0, 0);
    m_detailLines->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    statusBlock->addWidget(m_details);
    column->addLayout(statusBlock);

    auto *actions = new QVBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    column->addWidget(m_actions);
    column->addWidget(SettingsForm::caption(QString::fromUtf8(LeadsSetupLines::kNote), this));

    connect(&model.leadsSetup(), &LeadsDatabaseSetupService::statusChanged, this, &LeadsSetupSection::refresh);
    connect(&model, &NotionPaneModel::databaseIdsChanged, this, &LeadsSetupSection::refresh);
    refresh();
}

LeadsSetupSection::~LeadsSetupSection() = default;

void LeadsSetupSection::addButton(const QString &text, const char *id, std::function<void()> action, bool enabled)
{
    auto *button = new QPushButton(text, m_actions);
    button->setEnabled(enabled);
    if (id)
        TestRegisteredModifier::attach(button, QLatin1String(id), TestControlKind::button, action, &m_screen.controls);
    button->setAccessibleName(text);
    connect(button, &QPushButton::clicked, this, action);
    if (!m_buttons) {
        m_buttons = new QHBoxLayout;
        m_buttons->setSpacing(DesignTokens::spacing(SpaceToken::space150));
        m_buttons->addStretch();
        static_cast<QVBoxLayout *>(m_actions->layout())->addLayout(m_buttons);
    }
    m_buttons->insertWidget(m_buttons->count() - 1, button);
}

void LeadsSetupSection::refresh()
{
    LeadsDatabaseSetupService &service = m_model.leadsSetup();
    const LeadsSetupStatus status = service.status();
    const LeadsSetupLines lines = LeadsSetupLines::of(status, m_model.configuredLeadsDatabaseId());
    const bool banner = lines.tone == LeadsSetupLines::Tone::banner;
    m_banner->setVisible(banner);
    m_status->setVisible(!banner);
    if (banner)
        m_bannerText->setText(lines.headline);
    else if (lines.tone == LeadsSetupLines::Tone::working)
        m_status->setWorking(lines.headline);
    else
        m_status->setContent(lines.symbol, lines.headline, colorOf(lines.tone));

    SettingsForm::clearLayout(m_detailLines);
    for (const QString &detail : lines.details) {
        QLabel *label = SettingsForm::caption(detail, m_details);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_detailLines->addWidget(label);
    }
    m_details->setVisible(!lines.details.isEmpty());

    SettingsForm::clearLayout(m_actions->layout());
    m_buttons = nullptr;
    const bool canRun = m_model.canRunLeadsSetup();
    LeadsDatabaseSetupService *setup = &service;
    const auto toIdle = [setup] { setup->resetStatus(); };
    switch (lines.action) {
    case LeadsSetupLines::Action::findOrCreate:
        addButton(
            QStringLiteral("Find or Create Leads Database\u2026"), "prefs.leads.find_or_create",
            [setup] { setup->detect(); }, canRun);
        break;
    case LeadsSetupLines::Action::retry:
        addButton(
            QStringLiteral("Retry"), "prefs.leads.retry", [setup] { setup->detect(); }, canRun);
        break;
    case LeadsSetupLines::Action::reconfigure:
        addButton(QStringLiteral("Reconfigure\u2026"), "prefs.leads.reconfigure", toIdle);
        break;
    case LeadsSetupLines::Action::adoptOne: {
        const QString id = status.databases.value(0).id;
        addButton(QStringLiteral("Adopt This Database"), "prefs.leads.adopt", [setup, id] { setup->useDatabase(id); });
        addButton(QStringLiteral("Cancel"), "prefs.leads.adopt_cancel", toIdle);
        break;
    }
    case LeadsSetupLines::Action::adoptOneOf: {
        auto *list = static_cast<QVBoxLayout *>(m_actions->layout());
        for (const NotionDatabaseRef &database : status.databases) {
            auto *row = new QHBoxLayout;
            auto *names = new QVBoxLayout;
            names->setSpacing(DesignTokens::spacing(SpaceToken::space025));
            auto *title = new QLabel(LeadsSetupLines::titleOf(database), m_actions);
            title->setTextFormat(Qt::PlainText);
            title->setFont(DesignTokens::font(TypeToken::subheadline, font()));
            QLabel *id = SettingsForm::caption(database.id, m_actions);
            id->setTextInteractionFlags(Qt::TextSelectableByMouse);
            names->addWidget(title);
            names->addWidget(id);
            row->addLayout(names, 1);
            auto *adopt = new QPushButton(QStringLiteral("Adopt"), m_actions);
            adopt->setAccessibleName(QStringLiteral("Adopt ") + LeadsSetupLines::titleOf(database));
            connect(adopt, &QPushButton::clicked, setup, [setup, id = database.id] { setup->useDatabase(id); });
            row->addWidget(adopt);
            list->addLayout(row);
        }
        addButton(QStringLiteral("Cancel"), "prefs.leads.multiple_cancel", toIdle);
        break;
    }
    case LeadsSetupLines::Action::createNew: {
        const QString parent = status.parentPageId;
        addButton(QStringLiteral("Create New Leads Database"), "prefs.leads.create_new",
                  [setup, parent] { setup->createLeadsDatabase(parent); });
        addButton(QStringLiteral("Cancel"), "prefs.leads.create_cancel", toIdle);
        break;
    }
    case LeadsSetupLines::Action::none:
        break;
    }
}
