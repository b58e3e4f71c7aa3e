#include "ui/workspace/forms/FormFieldRow.h"

#include "foundation/numbers/Decimal.h"
#include "foundation/text/Sentences.h"
#include "templates/FormFieldModel.h"
#include "ui/design/model/MoneyText.h"
#include "ui/workspace/forms/DynamicFieldView.h"
#include "ui/workspace/forms/FormRules.h"

#include <QEvent>
#include <QVBoxLayout>

namespace {

DynamicFieldView::Options editorOptions(const FormFieldModel &field, bool isReadOnly, const FormFieldRow::Links &links,
                                        const FormEditing &editing)
{
    DynamicFieldView::Options options;
    options.addressCompletion = editing.addressCompletion;
    options.controls = editing.controls;
    options.suggestionIdPrefix = editing.controlPrefix + field.key() + QStringLiteral(".suggestion.");
    options.isComputed = field.field().computedFrom.has_value();
    options.isReference = FormRules::isBoundReference(field.field());
    options.isReadOnly = isReadOnly;
    options.offersReferenceNavigation = options.isReference && links.offersReferenceNavigation;
    options.computedSources = links.computedSources;
    return options;
}

} // namespace

FormFieldRow::FormFieldRow(FormFieldModel &field, bool isReadOnly, const FormEditing &editing, const Links &links,
                           Clock &clock, QWidget *parent)
    : QWidget(parent), m_field(&field), m_editing(editing)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    m_view = new DynamicFieldView(field.field(), field.value(), std::nullopt,
                                  editorOptions(field, isReadOnly, links, editing), clock, this);
    layout->addWidget(m_view);
    refreshValidation();

    connect(m_view, &DynamicFieldView::valueEdited, this, &FormFieldRow::write);
    connect(m_view, &DynamicFieldView::submitted, this, [this] { emit advanceRequested(m_field->key()); });
    connect(m_view, &DynamicFieldView::referenceNavigationRequested, this,
            [this] { emit navigateToFieldRequested(*m_field->field().referenceKey); });
    connect(m_view, &DynamicFieldView::sourceNavigationRequested, this, &FormFieldRow::navigateToSourceRequested);
    connect(m_field, &FormFieldModel::valueChanged, this, [this] {
        // Refused text being typed stays in view while the value goes back under it.
        if (!m_hasFocus || !FormFieldModel::refusal(m_field->field(), m_view->value()))
            m_view->setValue(m_field->value());
        refreshValidation();
    });
    connect(m_field, &FormFieldModel::validationErrorChanged, this, &FormFieldRow::refreshValidation);
    connect(m_field, &FormFieldModel::refusedTextChanged, this, &FormFieldRow::refreshValidation);

    if (QWidget *entry = m_view->focusTarget())
        entry->installEventFilter(this);
    if (m_editing.controls)
        m_view->registerControls(m_editing.controlPrefix + m_field->key(), *m_editing.controls);
}

FormFieldRow::~FormFieldRow() = default;

QString FormFieldRow::targetKey() const
{
    return FormRules::editedKey(m_field->field());
}

bool FormFieldRow::takeFocus()
{
    QWidget *entry = m_view->focusTarget();
    if (!entry)
        return false;
    entry->setFocus(Qt::OtherFocusReason);
    return true;
}

bool FormFieldRow::hasEntryFocus() const
{
    return m_hasFocus;
}

bool FormFieldRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->focusTarget()) {
        if (event->type() == QEvent::FocusIn) {
            m_hasFocus = true;
            m_valueAtFocus = m_field->value();
            refreshValidation();
            emit focused(m_field->key());
        } else if (event->type() == QEvent::FocusOut) {
            m_hasFocus = false;
            m_valueAtFocus.reset();
            // Refused text is not kept in the entry once the user moves on: it shows the value kept.
            if (m_field->refusedText())
                m_view->setValue(m_field->value());
            refreshValidation();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormFieldRow::write(const QString &value)
{
    const bool refused = FormFieldModel::refusal(m_field->field(), value).has_value();
    if (refused || (m_field->refusedText() && value == m_field->value())) {
        if (!m_editing.commit)
            return;
        // Refused text stands for the value the field had when the user began, not for the part of
        // it typed so far that was taken; the form then notes the refusal (or drops it when the kept
        // value is typed again). Nothing of this is an edit to undo.
        if (refused && m_valueAtFocus && m_field->value() != *m_valueAtFocus)
            m_editing.commit(targetKey(), *m_valueAtFocus, MutationSource::userInput);
        m_editing.commit(targetKey(), value, MutationSource::userInput);
        return;
    }
    commitFieldEdit(m_editing, targetKey(), m_field->field().label, m_field->value(), value);
}

namespace {

// What the field keeps after refusing typed text, as a sentence without its full stop.
QString keptText(const TemplateField &field, const QString &kept)
{
    if (kept.isEmpty())
        return QStringLiteral("The field stays empty");
    if (field.type == TemplateFieldType::currency) {
        if (const auto amount = Decimal::parse(kept))
            return QStringLiteral("The amount stays ") + formatMoney(*amount);
    }
    return QStringLiteral("The field keeps ") + kept;
}

} // namespace

QString FormFieldRow::leftRefusalMessage(const TemplateField &field, const QString &refused, const QString &kept)
{
    const QString why = FormFieldModel::refusal(field, refused).value_or(QString());
    return refusedEntryMessage(refused, why, keptText(field, kept));
}

void FormFieldRow::refreshValidation()
{
    if (const std::optional<QString> &refused = m_field->refusedText()) {
        m_view->setValidationError(m_hasFocus ? FormFieldModel::refusal(m_field->field(), *refused).value_or(QString())
                                              : leftRefusalMessage(m_field->field(), *refused, m_field->value()));
        return;
    }
    const bool show = !m_field->value().trimmed().isEmpty() && !m_hasFocus;
    m_view->setValidationError(show ? m_field->validationError() : std::nullopt);
}
