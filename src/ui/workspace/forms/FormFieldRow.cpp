#include "ui/workspace/forms/FormFieldRow.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "templates/FormFieldModel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/workspace/forms/DynamicFieldView.h"
#include "ui/workspace/forms/FormRules.h"

#include <QEvent>
#include <QLineEdit>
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
        m_view->setValue(m_field->value());
        refreshValidation();
    });
    connect(m_field, &FormFieldModel::validationErrorChanged, this, &FormFieldRow::refreshValidation);

    if (QWidget *entry = m_view->focusTarget()) {
        entry->installEventFilter(this);
        auto *line = qobject_cast<QLineEdit *>(entry);
        if (m_editing.controls && line)
            TestRegisteredModifier::attach(line, m_editing.controlPrefix + m_field->key(), TestControlKind::textField,
                                           {}, m_editing.controls);
    }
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
            refreshValidation();
            emit focused(m_field->key());
        } else if (event->type() == QEvent::FocusOut) {
            m_hasFocus = false;
            refreshValidation();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormFieldRow::write(const QString &value)
{
    commitFieldEdit(m_editing, targetKey(), m_field->field().label, m_field->value(), value);
}

void FormFieldRow::refreshValidation()
{
    const bool show = !m_field->value().trimmed().isEmpty() && !m_hasFocus;
    m_view->setValidationError(show ? m_field->validationError() : std::nullopt);
}
