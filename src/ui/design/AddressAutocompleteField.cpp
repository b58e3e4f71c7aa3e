#include "ui/design/AddressAutocompleteField.h"

#include "address/AddressAutocompleteService.h"
#include "address/AddressAutocompletion.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "ui/design/AddressSuggestionList.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/StyledInputs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

AddressAutocompleteField::AddressAutocompleteField(const AddressAutocompletion &autocompletion, Clock &clock,
                                                   const QString &streetAddress, const Options &options,
                                                   QWidget *parent)
    : QWidget(parent), m_clock(clock), m_service(autocompletion.newService()),
      m_field(new StyledTextField(options.placeholder, streetAddress, std::nullopt, this)),
      m_spinner(new BusySpinner(QFontMetrics(font()).height() * 3 / 4, this)),
      m_list(new AddressSuggestionList(options.controls, options.rowIdPrefix, this)), m_initialStreet(streetAddress)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    if (!options.label.isEmpty()) {
        auto *label = new QLabel(options.label, this);
        label->setFont(DesignTokens::font(TypeToken::subheadline, label->font()));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, DesignTokens::color(ColorToken::secondary));
        label->setPalette(palette);
        layout->addWidget(label);
    }
    auto *row = new QHBoxLayout;
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    row->addWidget(m_field, 1);
    row->addWidget(m_spinner);
    layout->addLayout(row);
    m_spinner->setVisible(false);
    m_list->setVisible(false);

    QLineEdit *edit = lineEdit();
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        ++m_edits;
        setText(text);
    });
    connect(m_service.get(), &AddressAutocompleteService::isSearchingChanged, this,
            [this] { m_spinner->setVisible(m_service->isSearching()); });
    connect(m_service.get(), &AddressAutocompleteService::suggestionsChanged, this, [this] {
        QList<AddressSuggestionList::Row> rows;
        for (const AddressCompletion &completion : m_service->suggestions())
            rows.append({completion.title, completion.subtitle});
        m_list->setRows(rows);
        placeList();
    });
    connect(m_list, &AddressSuggestionList::picked, this, &AddressAutocompleteField::pick);
}

AddressAutocompleteField::~AddressAutocompleteField()
{
    if (m_hide)
        m_hide->cancel();
    delete m_list.data();
}

QLineEdit *AddressAutocompleteField::lineEdit() const
{
    return m_field->lineEdit();
}

AddressSuggestionList *AddressAutocompleteField::suggestionList() const
{
    return m_list.data();
}

void AddressAutocompleteField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_list->parentWidget() != window()) {
        m_list->setParent(window());
        placeList();
    }
    if (!m_started) {
        m_started = true;
        m_service->setSearchText(m_initialStreet);
    }
}

void AddressAutocompleteField::setText(const QString &text)
{
    m_service->setSearchText(text);
    emit streetAddressEdited(text);
    setShowSuggestions(!text.isEmpty() && isEditing());
}

bool AddressAutocompleteField::isEditing() const
{
    // The window's focus widget, also while another window is active.
    return lineEdit()->hasFocus() || window()->focusWidget() == lineEdit();
}

void AddressAutocompleteField::setStreetAddress(const QString &street)
{
    if (isEditing() || street == lineEdit()->text())
        return;
    lineEdit()->setText(street);
    m_service->setSearchText(street);
    setShowSuggestions(false);
}

bool AddressAutocompleteField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        if (event->type() == QEvent::FocusIn) {
            if (m_hide)
                m_hide->cancel();
            if (!lineEdit()->text().isEmpty())
                setShowSuggestions(true);
        } else if (event->type() == QEvent::FocusOut) {
            if (m_hide)
                m_hide->cancel();
            m_hide = m_clock.callAfter(kHideDelay, this, [this] { setShowSuggestions(false); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AddressAutocompleteField::pick(int index)
{
    const QList<AddressCompletion> &suggestions = m_service->suggestions();
    if (index < 0 || index >= suggestions.size() || index >= AddressSuggestionList::kMaxRows)
        return;
    const AddressCompletion completion = suggestions.at(index);
    setShowSuggestions(false);
    const quint64 edits = m_edits;
    whenFinished(this, m_service->parseAddress(completion),
                 [this, edits, title = completion.title](const QFuture<std::optional<ParsedAddress>> &finished) {
                     if (edits != m_edits)
                         return;
                     const std::optional<ParsedAddress> address =
                         finished.resultCount() > 0 ? finished.result() : std::nullopt;
                     const QString street = address ? address->streetAddress : title;
                     lineEdit()->setText(street);
                     m_service->setSearchText(street);
                     emit streetAddressEdited(street);
                     setShowSuggestions(false);
                     if (address)
                         emit addressSelected(*address);
                     lineEdit()->clearFocus();
                 });
}

void AddressAutocompleteField::setShowSuggestions(bool show)
{
    m_showSuggestions = show;
    placeList();
}

void AddressAutocompleteField::placeList()
{
    const bool visible =
        m_showSuggestions && !m_list->rows().isEmpty() && m_list->parentWidget() == window() && isVisible();
    if (visible) {
        QWidget *host = m_list->parentWidget();
        const QPoint below =
            m_field->mapTo(host, QPoint(0, m_field->height() + DesignTokens::spacing(SpaceToken::space025)));
        m_list->setFixedWidth(m_field->width());
        m_list->adjustSize();
        m_list->move(below);
        m_list->raise();
    }
    m_list->setVisible(visible);
}
