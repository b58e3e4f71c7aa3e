/*
 * Lays out the Notion settings and keeps them in step with a model that holds all the state. Edits
 * and clicks are passed to the model, and its four change signals each lead to one show method,
 * which reads the model afresh and updates its own section. The build methods create the widgets
 * that the show methods use without a null check, so all of them must have run before the signals
 * are connected and the first state is drawn. The order of the build calls is also the order of
 * the sections on the page.
 */
#include "ui/settings/NotionPane.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "platform/UrlOpener.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/Divider.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/settings/LeadsSetupSection.h"
#include "ui/settings/NotionDiagnosticsPanel.h"
#include "ui/settings/SettingsErrorText.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SymbolText.h"
#include "ui/settings/TintedStrip.h"
#include "ui/settings/WatchersPicker.h"
#include "ui/settings/model/NotionPaneModel.h"
#include "ui/settings/model/NotionTokenState.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Has no slash at the end, because both users append a path that begins with one.
constexpr auto kNotionWeb = "https://www.notion.so";
} // namespace

// `screen` is kept by reference, since showUsers() makes new buttons long after construction. It
// must therefore outlive the pane.
NotionPane::NotionPane(NotionPaneModel *model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model), m_form(new SettingsForm(screen, this)), m_screen(screen)
{
    // Makes the pane the owner, so the model is deleted along with it. The bare model pointers
    // captured by the handlers below rely on this.
    model->setParent(this);
    setObjectName(QStringLiteral("prefs.pane.notion"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_form);
    m_form->addTitle(QStringLiteral("Notion"),
                     QStringLiteral("Connect the practice's Notion workspace: its clients, matters and leads."));

    buildAuthentication(screen);
    buildDatabases(screen);

    m_form->addSection(QStringLiteral("Leads"));
    QWidget *leads = SettingsForm::column(this, SpaceToken::space200);
    leads->layout()->addWidget(new LeadsSetupSection(*model, screen, leads));
    leads->layout()->addWidget(horizontalDivider(leads));
    leads->layout()->addWidget(new WatchersPicker(model->watchers(), screen, leads));
    m_form->addWidget(leads);

    buildTeamTagging();

    m_form->addSection(QStringLiteral("Connection"));
    auto *diagnostics = new NotionDiagnosticsPanel(model->diagnostics(), screen, this);
    diagnostics->setObjectName(QStringLiteral("prefs.notion.connection"));
    m_form->addWidget(diagnostics);

    buildReset(screen);
    m_form->finish();

    // The signals tell of later changes only, hence the four direct calls that follow to draw the
    // state the model already has.
    connect(model, &NotionPaneModel::tokenStatusChanged, this, &NotionPane::showToken);
    connect(model, &NotionPaneModel::databaseIdsChanged, this, &NotionPane::showDatabaseIds);
    connect(model, &NotionPaneModel::usersChanged, this, &NotionPane::showUsers);
    connect(model, &NotionPaneModel::clearStatusChanged, this, &NotionPane::showClear);
    showToken();
    showDatabaseIds();
    showUsers();
    showClear();
}

NotionPane::~NotionPane() = default;

// Runs at every show event, which includes the one sent when a minimized window is restored, so
// the model can be asked to load the token many times in the life of a pane.
void NotionPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->loadStoredToken();
}

// The strip starts hidden and holds the text as its child, so hiding the strip hides both. The
// caller has to place the strip in a layout.
NotionPane::Message NotionPane::message(ColorToken tint)
{
    auto *strip = new TintedStrip(tint, this);
    auto *inner = new QHBoxLayout(strip);
    inner->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    auto *text = new SymbolText(TypeToken::caption, strip);
    text->text()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inner->addWidget(text);
    strip->hide();
    return Message{strip, text};
}

// The content is set even when there is no text, which wipes the previous message. makeReadable()
// has to come last, because setContent() is given the plain orange and the deepened colour must
// replace it.
void NotionPane::showWarning(const Message &warning, const std::optional<QString> &text)
{
    warning.strip->setVisible(text.has_value());
    warning.text->setContent(QStringLiteral("exclamationmark.triangle.fill"), text.value_or(QString()),
                             ColorToken::systemOrange);
    makeReadable(warning);
}

// Works the colour out from the current palette: first the orange of the light or dark scheme in
// use, then a variant readable on it. The text pointer is null until the message has been built,
// and a palette change can arrive before that.
void NotionPane::makeReadable(const Message &warning)
{
    if (!warning.text)
        return;
    const QPalette &scheme = palette();
    const QColor orange = DesignTokens::color(ColorToken::systemOrange, DesignTokens::schemeOf(scheme), scheme);
    TextStyles::setForeground(warning.text->text(), DesignTokens::readableText(orange, scheme));
}

// A colour computed by makeReadable() is fixed at the moment of the call. Without this step the
// two orange warnings would keep the words' colour of the old scheme until their next update.
void NotionPane::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        makeReadable(m_storeError);
        makeReadable(m_userError);
    }
}

// Hands one action to both the control registry and the click signal, so the two routes cannot
// drift apart. The connection has the pane as its context and ends with it, while the button
// itself belongs to `parent`.
QPushButton *NotionPane::button(const QString &text, const char *id, const ScreenContext &screen,
                                std::function<void()> action, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    TestRegisteredModifier::attach(button, QLatin1String(id), TestControlKind::button, action, &screen.controls);
    button->setAccessibleName(text);
    connect(button, &QPushButton::clicked, this, action);
    return button;
}

void NotionPane::buildAuthentication(const ScreenContext &screen)
{
    m_form->addSection(QStringLiteral("Authentication"));
    QWidget *box = SettingsForm::column(this, SpaceToken::space100);
    auto *title = new QLabel(QStringLiteral("Integration Token"), box);
    title->setTextFormat(Qt::PlainText);
    m_token = new QLineEdit(box);
    m_token->setEchoMode(QLineEdit::Password);
    m_token->setPlaceholderText(QStringLiteral("Paste your Notion API token here"));
    m_token->setAccessibleName(QStringLiteral("Notion integration token"));
    m_token->setObjectName(QStringLiteral("prefs.notion.token"));
    title->setBuddy(m_token);
    NotionPaneModel *model = m_model;
    // textEdited is sent for the user's typing but not for setText(), so showToken() can write the
    // field without the text coming back as an edit.
    connect(m_token, &QLineEdit::textEdited, model, &NotionPaneModel::editToken);
    box->layout()->addWidget(title);
    box->layout()->addWidget(m_token);

    m_unsaved =
        SettingsForm::caption(QStringLiteral("This token isn't saved yet \u2014 click Save Token to store it."), box);
    TextStyles::setForeground(m_unsaved, DesignTokens::color(ColorToken::accentText));
    box->layout()->addWidget(m_unsaved);

    QHBoxLayout *actions = SettingsForm::line(SpaceToken::space150);
    m_saveToken = button(
        QStringLiteral("Save Token"), "prefs.notion.save_token", screen, [model] { model->saveToken(); }, box);
    actions->addWidget(m_saveToken);
    m_tokenStatus = new SymbolText(TypeToken::caption, box);
    TestRegisteredModifier::attach(m_tokenStatus->text(), QStringLiteral("prefs.notion.token_status"),
                                   TestControlKind::button, {}, &screen.controls);
    actions->addWidget(m_tokenStatus);
    actions->addStretch();
    // Captures the address of the opener inside `screen`, which must still exist when the button
    // is clicked.
    QPushButton *getToken = button(
        QStringLiteral("Get Token"), "prefs.notion.get_token", screen,
        [opener = &screen.urlOpener] {
            opener->openUrl(QUrl(QLatin1String(kNotionWeb) + QStringLiteral("/my-integrations")));
        },
        box);
    getToken->setFlat(true);
    getToken->setIcon(SymbolIcons::icon(QStringLiteral("arrow.up.right.square")));
    getToken->setFont(DesignTokens::font(TypeToken::caption, getToken->font()));
    actions->addWidget(getToken);
    // layout() returns a plain QLayout, which has no addLayout(). The unchecked cast relies on
    // SettingsForm::column() having installed a QVBoxLayout; buildTeamTagging() does the same.
    static_cast<QVBoxLayout *>(box->layout())->addLayout(actions);

    // Two separate strips, because a failure to store the token and a rejection of it are
    // independent and showToken() can show both at once.
    m_storeError = message(ColorToken::systemOrange);
    m_verifyError = message(ColorToken::systemRed);
    box->layout()->addWidget(m_storeError.strip);
    box->layout()->addWidget(m_verifyError.strip);
    m_form->addWidget(box);
}

void NotionPane::buildDatabases(const ScreenContext &screen)
{
    m_form->addSection(QStringLiteral("Databases"));
    // The order here fixes the index in m_databases and m_databaseHints: clients is 0 and matters
    // is 1. showDatabaseIds() repeats that order, and callers of databaseField() depend on it.
    const struct
    {
        const char *label;
        const char *id;
        NotionPaneModel::Database database;
    } fields[] = {{"Clients Database ID", kClientsId, NotionPaneModel::Database::clients},
                  {"Matters Database ID", kMattersId, NotionPaneModel::Database::matters}};
    NotionPaneModel *model = m_model;
    auto *grid = new QWidget(this);
    auto *rows = new QGridLayout(grid);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setHorizontalSpacing(DesignTokens::spacing(SpaceToken::space150));
    rows->setVerticalSpacing(DesignTokens::spacing(SpaceToken::space050));
    rows->setColumnStretch(1, 1);
    int row = 0;
    for (const auto &field : fields) {
        auto *label = new QLabel(QString::fromLatin1(field.label), grid);
        label->setTextFormat(Qt::PlainText);
        auto *edit = new QLineEdit(grid);
        edit->setPlaceholderText(QStringLiteral("Database ID or Notion URL"));
        // Room for about 40 average characters: at 8 pixels each, the field is at least 320 wide.
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 40);
        label->setBuddy(edit);
        TestRegisteredModifier::attach(edit, QLatin1String(field.id), TestControlKind::textField, {}, &screen.controls);
        edit->setAccessibleName(label->text());
        // The model hears of each change as it is typed, and separately when editing ends with
        // Return or loss of focus. The database is captured by value because the table is local to
        // this method.
        connect(edit, &QLineEdit::textEdited, model,
                [model, database = field.database](const QString &text) { model->editDatabaseId(database, text); });
        connect(edit, &QLineEdit::editingFinished, model,
                [model, database = field.database] { model->finishDatabaseIdEdit(database); });
        rows->addWidget(label, row, 0);
        // A field takes two grid rows, its own and one for the hint beneath the edit column:
        // clients use rows 0 and 1, matters rows 2 and 3.
        rows->addWidget(edit, row++, 1);
        QLabel *hint = SettingsForm::caption(QString::fromUtf8(NotionPaneModel::kNotAnIdHint), grid);
        TextStyles::setForeground(hint, DesignTokens::color(ColorToken::systemOrange));
        rows->addWidget(hint, row++, 1);
        m_databases.append(edit);
        m_databaseHints.append(hint);
    }
    m_form->addWidget(grid);
    m_form->addCaption(QStringLiteral("Find these in your Notion database URL: ") + QLatin1String(kNotionWeb)
                       + QStringLiteral("/[workspace]/[database-id]?v=..."));
}

// m_users is a lasting container whose lines showUsers() throws away and builds again. The error
// strip is added to the form next to it, not inside it, so that it survives each rebuild.
void NotionPane::buildTeamTagging()
{
    m_form->addSection(QStringLiteral("Team Tagging"));
    m_form->addCaption(QStringLiteral("Select team members to auto-tag on new matters in Notion."));
    m_users = SettingsForm::column(this, SpaceToken::space050);
    m_userLines = static_cast<QVBoxLayout *>(m_users->layout());
    m_form->addWidget(m_users);
    m_userError = message(ColorToken::systemOrange);
    m_form->addWidget(m_userError.strip);
}

void NotionPane::buildReset(const ScreenContext &screen)
{
    m_form->addSection(QStringLiteral("Reset"));
    NotionPaneModel *model = m_model;
    // The click only passes the request on. Its outcome comes back through clearStatusChanged to
    // showClear(), which fills the result and error lines made below.
    QPushButton *clear = button(
        QStringLiteral("Clear Notion Settings"), "prefs.notion.clear", screen, [model] { model->requestClear(); },
        this);
    clear->setAccessibleDescription(QStringLiteral("Removes Notion integration token and database IDs"));
    TextStyles::setForeground(clear, DesignTokens::color(ColorToken::systemOrange));
    auto *row = new QWidget(this);
    QHBoxLayout *rowLine = SettingsForm::line(SpaceToken::space100);
    row->setLayout(rowLine);
    rowLine->addWidget(clear);
    rowLine->addStretch();
    m_form->addWidget(row);
    m_form->addCaption(QStringLiteral("Removes the integration token and database IDs. Your Notion pages are "
                                      "untouched \u2014 you can reconnect any time."));
    m_clearResult = new SymbolText(TypeToken::caption, this);
    TestRegisteredModifier::attach(m_clearResult->text(), QStringLiteral("prefs.notion.clear_result"),
                                   TestControlKind::button, {}, &screen.controls);
    m_form->addWidget(m_clearResult);
    m_clearError = new SettingsErrorText(this);
    m_form->addWidget(m_clearError);
}

void NotionPane::showToken()
{
    const NotionTokenState &token = m_model->token();
    // Writing the same text again would still move the cursor to the end, which would disturb
    // someone typing in the middle of the token.
    if (m_token->text() != token.text())
        m_token->setText(token.text());
    m_unsaved->setVisible(token.isUnsaved());
    m_saveToken->setEnabled(m_model->canSaveToken());
    if (m_model->isVerifyingToken()) {
        m_tokenStatus->setWorking(QStringLiteral("Checking token\u2026"));
        m_tokenStatus->show();
    } else if (m_model->tokenVerified() == true) {
        m_tokenStatus->setContent(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Saved \u2014 token works"),
                                  ColorToken::systemGreen);
        m_tokenStatus->show();
    } else if (token.showingSaved()) {
        m_tokenStatus->setContent(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Saved"),
                                  ColorToken::systemGreen);
        m_tokenStatus->show();
    } else {
        // The content is emptied as well as hidden, so the label registered as the token status
        // does not keep an outdated text.
        m_tokenStatus->setContent({}, {}, ColorToken::secondary);
        m_tokenStatus->hide();
    }
    const std::optional<QString> &storeError = token.storeError();
    showWarning(m_storeError, storeError);
    // A rejection needs both a negative answer and a message. With no message the red strip stays
    // hidden instead of appearing empty.
    const bool rejected = m_model->tokenVerified() == false && m_model->tokenVerifyMessage();
    m_verifyError.strip->setVisible(rejected);
    m_verifyError.text->setContent(QStringLiteral("xmark.circle.fill"),
                                   m_model->tokenVerifyMessage().value_or(QString()), ColorToken::systemRed);
}

// Reached on every databaseIdsChanged, which can be in the middle of typing. The hint is judged
// again each time, separately for each field.
void NotionPane::showDatabaseIds()
{
    const NotionPaneModel::Database order[] = {NotionPaneModel::Database::clients, NotionPaneModel::Database::matters};
    for (int i = 0; i < 2; ++i) {
        QLineEdit *edit = m_databases.at(i);
        const QString stored = m_model->databaseIdText(order[i]);
        // Only a different text is put back, so that typing an id keeps the cursor where it is.
        if (edit->text() != stored) {
            edit->setText(stored);
            edit->setCursorPosition(int(stored.size()));
        }
        m_databaseHints.at(i)->setVisible(m_model->databaseIdLooksWrong(order[i]));
    }
}

// Rebuilds the whole list from the model. With nobody fetched and nobody tagged there is just the
// fetch button; fetched users become check boxes; tagged users without a fetched list are plain
// lines. With 0 fetched and 2 tagged, for example, two ticked names appear above "Refresh Users"
// and "Clear All".
void NotionPane::showUsers()
{
    SettingsForm::clearLayout(m_userLines);
    NotionPaneModel *model = m_model;
    const QList<NotionPaneModel::Person> &users = m_model->workspaceUsers();
    auto *buttons = new QWidget(m_users);
    QHBoxLayout *buttonLine = SettingsForm::line(SpaceToken::space150);
    buttons->setLayout(buttonLine);
    if (users.isEmpty() && !m_model->hasAutoTagUsers()) {
        QPushButton *fetch = button(
            QStringLiteral("Fetch Workspace Users"), "prefs.notion.fetch_users", m_screen,
            [model] { model->fetchWorkspaceUsers(); }, buttons);
        fetch->setEnabled(m_model->canFetchUsers());
        buttonLine->addWidget(fetch);
    } else {
        if (!users.isEmpty()) {
            for (const NotionPaneModel::Person &person : users) {
                // A check box takes an ampersand in its label as a shortcut mark, so a raw "R&D"
                // would lose it. The name goes through asWritten() first.
                auto *box = new QCheckBox(TextStyles::asWritten(person.name), m_users);
                // Ticked before the connection is made, so that showing the stored choice is not
                // reported to the model as a change by the user.
                box->setChecked(m_model->isAutoTagged(person.id));
                // The person is copied into the handler, because `users` refers to the model's own
                // list, which a later fetch may replace.
                connect(box, &QCheckBox::toggled, model,
                        [model, person](bool on) { model->setAutoTagged(person, on); });
                m_userLines->addWidget(box);
            }
        } else {
            // These names come from the stored selection, so there is no full list to choose from
            // and the lines cannot be toggled.
            for (const NotionPaneModel::Person &person : m_model->storedAutoTagUsers()) {
                auto *tagged = new SymbolText(TypeToken::subheadline, m_users);
                tagged->setContent(QStringLiteral("checkmark.circle.fill"), person.name, ColorToken::systemGreen);
                m_userLines->addWidget(tagged);
            }
        }
        QPushButton *refresh = button(
            QStringLiteral("Refresh Users"), "prefs.notion.refresh_users", m_screen,
            [model] { model->fetchWorkspaceUsers(); }, buttons);
        refresh->setEnabled(m_model->canFetchUsers());
        buttonLine->addWidget(refresh);
        if (m_model->hasAutoTagUsers())
            buttonLine->addWidget(button(
                QStringLiteral("Clear All"), "prefs.notion.clear_auto_tag", m_screen,
                [model] { model->clearAutoTagUsers(); }, buttons));
    }
    // Comes after both branches, so a running fetch shows its spinner beside whichever buttons are
    // present.
    if (m_model->isFetchingUsers())
        buttonLine->addWidget(new BusySpinner(fontMetrics().height(), buttons));
    buttonLine->addStretch();
    m_userLines->addWidget(buttons);
    const std::optional<QString> &error = m_model->userFetchError();
    showWarning(m_userError, error);
}

// The result line is hidden when there is no message and its content is left alone. The error is
// passed on every time, so an earlier one is replaced by the model's current value.
void NotionPane::showClear()
{
    const std::optional<QString> &result = m_model->clearResultMessage();
    m_clearResult->setVisible(result.has_value());
    if (result)
        m_clearResult->setContent(QStringLiteral("checkmark.circle.fill"), *result, ColorToken::systemGreen);
    m_clearError->setError(m_model->clearError());
}
