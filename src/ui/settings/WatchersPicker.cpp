#include "ui/settings/WatchersPicker.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SymbolText.h"
#include "ui/settings/TintedStrip.h"
#include "ui/settings/model/WatchersPickerModel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPushButton *smallButton(const QString &text, const QString &id, QWidget *parent, const ScreenContext &screen,
                         std::function<void()> action)
{
    auto *button = new QPushButton(text, parent);
    button->setFont(DesignTokens::font(TypeToken::caption, button->font()));
    TestRegisteredModifier::attach(button, id, TestControlKind::button, action, &screen.controls);
    button->setAccessibleName(text);
    QObject::connect(button, &QPushButton::clicked, parent, action);
    return button;
}
} // namespace

WatchersPicker::WatchersPicker(WatchersPickerModel &model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model), m_screen(screen), m_block(new QWidget(this)),
      m_blockLines(new QVBoxLayout(m_block)), m_drift(nullptr)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *title = new QLabel(QStringLiteral("Default watchers on new Leads"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(DesignTokens::font(TypeToken::subheadline, font(), QFont::Bold));
    column->addWidget(title);
    column->addWidget(SettingsForm::caption(
        QStringLiteral("These users are tagged in the Watchers property of every new Lead the wizard creates. "
                       "Notion notifies them automatically."),
        this));
    m_blockLines->setContentsMargins(0, 0, 0, 0);
    m_blockLines->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    column->addWidget(m_block);
    m_drift = buildDriftNotice();
    column->addWidget(m_drift);

    connect(&model, &WatchersPickerModel::changed, this, &WatchersPicker::refresh);
    refresh();
}

WatchersPicker::~WatchersPicker() = default;

void WatchersPicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model.loadIfNeeded();
}

QWidget *WatchersPicker::buildDriftNotice()
{
    auto *strip = new TintedStrip(ColorToken::systemOrange, this);
    auto *line = new QHBoxLayout(strip);
    line->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *symbol = new SymbolText(TypeToken::caption, strip);
    symbol->setContent(QStringLiteral("info.circle"),
                       QStringLiteral("Some default watchers were dropped because they no longer exist in this "
                                      "workspace."),
                       ColorToken::primary);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    texts->addWidget(symbol);
    texts->addWidget(SettingsForm::caption(
        QStringLiteral("Configured watchers that are still present continue to be tagged on new Leads."), strip));
    line->addLayout(texts, 1);
    WatchersPickerModel *model = &m_model;
    line->addWidget(smallButton(QStringLiteral("Dismiss"), QStringLiteral("prefs.watchers.dismiss_drift"), strip,
                                m_screen, [model] { model->dismissDriftNotice(); }),
                    0, Qt::AlignTop);
    return strip;
}

void WatchersPicker::refresh()
{
    SettingsForm::clearLayout(m_blockLines);
    WatchersPickerModel *model = &m_model;
    switch (m_model.state()) {
    case WatchersPickerModel::State::idle:
    case WatchersPickerModel::State::loading: {
        auto *loading = new SymbolText(TypeToken::caption, m_block);
        loading->setWorking(QStringLiteral("Loading workspace users\u2026"));
        m_blockLines->addWidget(loading);
        break;
    }
    case WatchersPickerModel::State::failed: {
        auto *headline = new SymbolText(TypeToken::subheadline, m_block);
        headline->setContent(QStringLiteral("exclamationmark.triangle.fill"),
                             QStringLiteral("Couldn't list workspace users"), ColorToken::systemOrange);
        m_blockLines->addWidget(headline);
        QLabel *message = SettingsForm::caption(m_model.failure(), m_block);
        message->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_blockLines->addWidget(message);
        auto *retry = smallButton(QStringLiteral("Retry"), QStringLiteral("prefs.watchers.retry"), m_block, m_screen,
                                  [model] { model->reload(); });
        m_blockLines->addWidget(retry, 0, Qt::AlignLeft);
        break;
    }
    case WatchersPickerModel::State::loaded: {
        const QList<NotionUser> people = m_model.people();
        if (people.isEmpty()) {
            m_blockLines->addWidget(
                SettingsForm::caption(QStringLiteral("No person-type users found in this workspace."), m_block));
            break;
        }
        for (const NotionUser &person : people) {
            auto *box = new QCheckBox(TextStyles::asWritten(WatchersPickerModel::label(person)), m_block);
            box->setChecked(m_model.isWatcher(person.id));
            connect(box, &QCheckBox::toggled, model, [model, id = person.id](bool on) { model->setWatcher(id, on); });
            m_blockLines->addWidget(box);
        }
        auto *buttons = new QWidget(m_block);
        auto *line = new QHBoxLayout(buttons);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(DesignTokens::spacing(SpaceToken::space150));
        QPushButton *refreshButton = smallButton(QStringLiteral("Refresh"), QStringLiteral("prefs.watchers.refresh"),
                                                 buttons, m_screen, [model] { model->reload(); });
        refreshButton->setEnabled(!m_model.isReloading());
        line->addWidget(refreshButton);
        if (m_model.hasWatchers())
            line->addWidget(smallButton(QStringLiteral("Clear All"), QStringLiteral("prefs.watchers.clear_all"),
                                        buttons, m_screen, [model] { model->clearAll(); }));
        if (m_model.isReloading())
            line->addWidget(new BusySpinner(fontMetrics().height(), buttons));
        line->addStretch();
        m_blockLines->addWidget(buttons);
        break;
    }
    }
    m_drift->setVisible(m_model.showsDriftNotice());
}
