#include "ui/newmatter/CreateClientForm.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/text/TextTrimming.h"
#include "templates/FieldValueValidation.h"
#include "ui/design/AddressAutocompleteField.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/newmatter/NewMatterLook.h"
#include "ui/newmatter/model/NewMatterViewModel.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString key(const char *name)
{
    return QLatin1String(name);
}

// The check each validated field gets.
std::optional<QString> checkType(const QString &field)
{
    if (field == key(CreateClientForm::kEmail))
        return QStringLiteral("email");
    if (field == key(CreateClientForm::kMobile))
        return QStringLiteral("phone");
    if (field == key(CreateClientForm::kPostcode))
        return QStringLiteral("postcode");
    return std::nullopt;
}

QWidget *section(const QString &title, QLayout *content, QWidget *parent)
{
    auto *card = new NewMatterCard(parent);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space250));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    column->addWidget(new SectionHeader(title, QString(), card));
    column->addLayout(content);
    return card;
}

} // namespace

CreateClientForm::CreateClientForm(NewMatterViewModel &model, const ScreenContext &context, QWidget *parent)
    : QWidget(parent), m_model(model), m_context(context), m_type(new QComboBox(this)), m_state(new QComboBox(this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins({});
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *page = new QWidget(scroll);
    page->setMaximumWidth(DesignTokens::size(SizeToken::formPage));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space250));
    scroll->setWidget(page);

    // Basic information.
    m_type->addItem(QStringLiteral("Select.."), QString());
    for (const char *type : {"Individual", "Company", "Trust", "Other"})
        m_type->addItem(QLatin1String(type), QLatin1String(type));
    m_type->setObjectName(QStringLiteral("newmatter.client.type"));
    m_type->setAccessibleName(QStringLiteral("Type"));
    auto *basic = new QVBoxLayout;
    basic->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    basic->addWidget(fieldRow(QStringLiteral("Type"), false, m_type));
    auto *names = new QHBoxLayout;
    names->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    QLineEdit *surname = addField(key(kSurname), QStringLiteral("Surname"), QStringLiteral("Surname"));
    QWidget *surnameRow = fieldRow(QStringLiteral("Surname"), true, surname);
    m_nameLabel = surnameRow->findChild<QLabel *>(QStringLiteral("label"));
    names->addWidget(surnameRow, 1, Qt::AlignTop);
    m_givenNameRow =
        fieldRow(QStringLiteral("Given Name(s)"), true,
                 addField(key(kGivenName), QStringLiteral("Given Name(s)"), QStringLiteral("Given Name(s)")));
    names->addWidget(m_givenNameRow, 1, Qt::AlignTop);
    basic->addLayout(names);
    column->addWidget(section(QStringLiteral("Basic Information"), basic, page));

    // Contact.
    auto *contact = new QHBoxLayout;
    contact->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    contact->addWidget(fieldRow(QStringLiteral("Email"), false,
                                addField(key(kEmail), QStringLiteral("Email"), QStringLiteral("Email")), key(kEmail)),
                       1, Qt::AlignTop);
    QWidget *mobile =
        fieldRow(QStringLiteral("Mobile"), false,
                 addField(key(kMobile), QStringLiteral("Mobile"), QStringLiteral("Mobile")), key(kMobile));
    mobile->setFixedWidth(DesignTokens::size(SizeToken::phoneField));
    contact->addWidget(mobile, 0, Qt::AlignTop);
    column->addWidget(section(QStringLiteral("Contact"), contact, page));

    // Additional.
    auto *additional = new QVBoxLayout;
    additional->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    QWidget *street = streetField(model);
    additional->addWidget(fieldRow(QStringLiteral("Street Address"), false, street));
    auto *place = new QHBoxLayout;
    place->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    place->addWidget(fieldRow(QStringLiteral("Suburb"), false,
                              addField(key(kSuburb), QStringLiteral("e.g., Sydney"), QStringLiteral("Suburb"))),
                     1, Qt::AlignTop);
    m_state->addItem(QStringLiteral("Select.."), QString());
    for (const char *state : {"NSW", "VIC", "QLD", "SA", "WA", "TAS", "NT", "ACT"})
        m_state->addItem(QLatin1String(state), QLatin1String(state));
    m_state->setObjectName(QStringLiteral("newmatter.client.state"));
    m_state->setAccessibleName(QStringLiteral("State"));
    QWidget *stateRow = fieldRow(QStringLiteral("State"), false, m_state);
    stateRow->setFixedWidth(DesignTokens::size(SizeToken::stateField));
    place->addWidget(stateRow, 0, Qt::AlignTop);
    QWidget *postcode =
        fieldRow(QStringLiteral("Postcode"), false,
                 addField(key(kPostcode), QStringLiteral("e.g., 2000"), QStringLiteral("Postcode")), key(kPostcode));
    postcode->setFixedWidth(DesignTokens::size(SizeToken::postcodeField));
    place->addWidget(postcode, 0, Qt::AlignTop);
    additional->addLayout(place);
    column->addWidget(section(QStringLiteral("Additional"), additional, page));
    column->addStretch(1);

    // Tab reads the form as it is laid out: the pickers were made first. The scroll area itself is no
    // stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    FocusOrder::chain({m_type, m_fields.value(key(kSurname)), m_fields.value(key(kGivenName)),
                       m_fields.value(key(kEmail)), m_fields.value(key(kMobile)), street, m_fields.value(key(kSuburb)),
                       m_state, m_fields.value(key(kPostcode))});

    // Return walks the fields in reading order; the pickers take no part.
    const QList<const char *> chain{kSurname, kGivenName, kEmail, kMobile, kStreet, kSuburb, kPostcode};
    for (qsizetype i = 0; i < chain.size(); ++i) {
        QLineEdit *from = m_fields.value(key(chain.at(i)));
        connect(from, &QLineEdit::returnPressed, this, [this, i, chain, from] {
            qsizetype next = i + 1;
            if (next == 1 && !showsGivenNames())
                next = 2;
            if (next < chain.size())
                m_fields.value(key(chain.at(next)))->setFocus(Qt::TabFocusReason);
            else
                from->clearFocus();
        });
    }

    const NewMatterViewModel::FieldValues &values = model.newClientData();
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        it.value()->setText(values.value(it.key()));
    m_type->setCurrentIndex(std::max(0, m_type->findData(values.value(key(kType)))));
    m_state->setCurrentIndex(std::max(0, m_state->findData(values.value(key(kState)))));
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
        write(key(kType), m_type->currentData().toString());
        applyType();
    });
    connect(m_state, &QComboBox::currentIndexChanged, this,
            [this] { write(key(kState), m_state->currentData().toString()); });
    applyType();
}

CreateClientForm::~CreateClientForm() = default;

QString CreateClientForm::nameLabel() const
{
    const QString type = m_type->currentData().toString();
    if (type == QLatin1String("Company"))
        return QStringLiteral("Company Name");
    if (type == QLatin1String("Trust"))
        return QStringLiteral("Trust Name");
    if (type == QLatin1String("Other"))
        return QStringLiteral("Name");
    return QStringLiteral("Surname");
}

bool CreateClientForm::showsGivenNames() const
{
    return nameLabel() == QLatin1String("Surname");
}

std::optional<QString> CreateClientForm::warning(const QString &key) const
{
    const QLabel *shown = m_warnings.value(key);
    if (!shown || shown->isHidden())
        return std::nullopt;
    return shown->text();
}

std::optional<QString> CreateClientForm::formatWarning(const QString &key, const QString &value)
{
    const std::optional<QString> type = checkType(key);
    if (!type)
        return std::nullopt;
    const QString trimmed = trimmedSpacesAndTabs(value).toString();
    return validateFieldValue(trimmed, *type, false).message;
}

bool CreateClientForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
            if (it.value() == watched)
                validate(it.key());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CreateClientForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_fields.value(key(kSurname))->setFocus(Qt::OtherFocusReason);
}

QLineEdit *CreateClientForm::addField(const QString &key, const QString &placeholder, const QString &accessibleName)
{
    auto *edit = new QLineEdit(this);
    edit->setPlaceholderText(placeholder);
    TestRegisteredModifier::attach(edit, QStringLiteral("newmatter.client.") + key, TestControlKind::textField, {},
                                   &m_context.controls);
    edit->setAccessibleName(accessibleName);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this, key](const QString &text) { write(key, text); });
    m_fields.insert(key, edit);
    return edit;
}

QWidget *CreateClientForm::streetField(const NewMatterViewModel &model)
{
    const QString placeholder = QStringLiteral("Start typing an address...");
    if (!m_context.addressCompletion)
        return addField(key(kStreet), placeholder, QStringLiteral("Street Address"));
    auto *address = new AddressAutocompleteField(
        *m_context.addressCompletion, m_context.clock, model.newClientData().value(key(kStreet)),
        {.placeholder = placeholder,
         .controls = &m_context.controls,
         .rowIdPrefix = QStringLiteral("newmatter.client.street_address.suggestion.")},
        this);
    QLineEdit *edit = address->lineEdit();
    TestRegisteredModifier::attach(edit, QStringLiteral("newmatter.client.") + key(kStreet), TestControlKind::textField,
                                   {}, &m_context.controls);
    edit->setAccessibleName(QStringLiteral("Street Address"));
    edit->installEventFilter(this);
    connect(address, &AddressAutocompleteField::streetAddressEdited, this,
            [this](const QString &street) { write(key(kStreet), street); });
    // A picked address fills the client's other address parts.
    connect(address, &AddressAutocompleteField::addressSelected, this, [this](const ParsedAddress &picked) {
        for (const auto &[field, value] : {std::pair(kSuburb, picked.suburb), std::pair(kPostcode, picked.postcode)}) {
            m_fields.value(key(field))->setText(value);
            write(key(field), value);
        }
        if (const int state = m_state->findData(picked.state); state >= 0)
            m_state->setCurrentIndex(state);
    });
    m_fields.insert(key(kStreet), edit);
    return address;
}

QWidget *CreateClientForm::fieldRow(const QString &label, bool required, QWidget *control, const QString &warningKey)
{
    auto *row = new QWidget(this);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins({});
    column->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *caption = new QHBoxLayout;
    caption->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    QLabel *text = NewMatterLook::label(label, TypeToken::subheadline, ColorToken::secondary, row);
    text->setObjectName(QStringLiteral("label"));
    caption->addWidget(text);
    if (required) {
        caption->addWidget(
            NewMatterLook::label(QStringLiteral("*"), TypeToken::subheadline, ColorToken::systemRed, row));
        text->setAccessibleName(label + QStringLiteral(", required"));
    }
    caption->addStretch(1);
    column->addLayout(caption);
    column->addWidget(control);
    if (!warningKey.isEmpty()) {
        QLabel *warning = NewMatterLook::label(QString(), TypeToken::caption, ColorToken::systemOrange, row, true);
        warning->hide();
        column->addWidget(warning);
        m_warnings.insert(warningKey, warning);
    }
    return row;
}

void CreateClientForm::write(const QString &key, const QString &value)
{
    NewMatterViewModel::FieldValues values = m_model.newClientData();
    values.insert(key, value);
    m_model.setNewClientData(values);
}

void CreateClientForm::applyType()
{
    // Only what is shown changes: the name stays under "surname" whatever the type.
    const QString label = nameLabel();
    m_nameLabel->setText(label);
    m_nameLabel->setAccessibleName(label + QStringLiteral(", required"));
    QLineEdit *name = m_fields.value(key(kSurname));
    name->setPlaceholderText(label);
    name->setAccessibleName(label);
    m_givenNameRow->setVisible(showsGivenNames());
}

void CreateClientForm::validate(const QString &field)
{
    QLabel *shown = m_warnings.value(field);
    if (!shown)
        return;
    const std::optional<QString> warning = formatWarning(field, m_model.newClientData().value(field));
    shown->setText(warning.value_or(QString()));
    shown->setVisible(warning.has_value());
}
