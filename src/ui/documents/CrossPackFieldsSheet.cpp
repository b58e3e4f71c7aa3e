#include "ui/documents/CrossPackFieldsSheet.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "platform/DialogService.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/documents/PreviewStyle.h"
#include "ui/documents/model/NewDocumentViewModel.h"
#include "ui/screen/ScreenContext.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

CrossPackFieldsSheet::CrossPackFieldsSheet(NewDocumentViewModel &model, const ScreenContext &screen, QWidget *parent)
    : QDialog(parent), m_model(&model), m_screen(screen)
{
    setObjectName(QStringLiteral("new_document.cross_pack"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Additional Information Required"));
    setMinimumSize(DesignTokens::sheetSize(SheetSizeToken::crossPackFields));
    resize(DesignTokens::sheetSize(SheetSizeToken::crossPackFieldsOpening));

    auto *sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space150));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    titles->addWidget(
        new TintedLabel(tr("Additional Information Required"), TypeToken::headline, ColorToken::primary, this));
    titles->addWidget(new TintedLabel(tr("This template needs fields not in your current matter"),
                                      TypeToken::subheadline, ColorToken::secondary, this));
    header->addLayout(titles, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("new_document.cross_pack.close"));
    close->setAutoRaise(true);
    close->setIcon(
        QIcon(SymbolIcons::tintedPixmap(QStringLiteral("xmark.circle.fill"), 20,
                                        PreviewStyle::color(this, ColorToken::secondary), devicePixelRatioF())));
    close->setIconSize(QSize(20, 20));
    close->setAccessibleName(tr("Close"));
    close->setToolTip(tr("Close without generating"));
    connect(close, &QToolButton::clicked, this, &CrossPackFieldsSheet::requestClose);
    header->addWidget(close, 0, Qt::AlignTop);
    sheet->addLayout(header);
    sheet->addWidget(horizontalDivider(this));

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    auto *fields = new QVBoxLayout(content);
    fields->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    fields->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    QList<QLineEdit *> order;
    for (const MissingField &field : model.crossPack().crossPackMissingFields()) {
        auto *block = new QVBoxLayout;
        block->setSpacing(DesignTokens::spacing(SpaceToken::space075));
        auto *title = new QHBoxLayout;
        title->setSpacing(DesignTokens::spacing(SpaceToken::space050));
        title->addWidget(new TintedLabel(field.label.value_or(field.key), TypeToken::subheadline, ColorToken::primary,
                                         content, 1.0, QFont::Medium));
        if (!field.isRegistered)
            title->addWidget(new TintedLabel(tr("(One-off)"), TypeToken::caption, ColorToken::systemOrange, content));
        title->addStretch(1);
        block->addLayout(title);

        auto *box = new QLineEdit(content);
        box->setPlaceholderText(field.helpText.value_or(tr("Enter value...")));
        box->setText(model.crossPack().crossPackFieldValues().value(field.key));
        box->setAccessibleName(field.label.value_or(field.key));
        const QString key = field.key;
        connect(box, &QLineEdit::textEdited, this, [this, key](const QString &text) {
            if (m_model)
                m_model->crossPack().setCrossPackFieldValue(key, text);
        });
        block->addWidget(box);
        TestRegisteredModifier::attach(
            box, QLatin1String(kFieldPrefix) + key, TestControlKind::textField, [box] { box->setFocus(); },
            &screen.controls);
        if (field.helpText)
            block->addWidget(new TintedLabel(*field.helpText, TypeToken::caption, ColorToken::secondary, content));
        fields->addLayout(block);
        m_boxes.insert(key, box);
        order.append(box);
    }
    // Return moves on to the next box; in the last it does nothing.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QLineEdit *next = order.at(i + 1);
        connect(order.at(i), &QLineEdit::returnPressed, next, [next] { next->setFocus(); });
    }
    fields->addStretch(1);
    scroll->setWidget(content);
    sheet->addWidget(scroll, 1);
    sheet->addWidget(horizontalDivider(this));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space150));
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &CrossPackFieldsSheet::requestClose);
    footer->addWidget(m_cancel);
    footer->addStretch(1);
    m_spinner = new BusySpinner(16, this);
    footer->addWidget(m_spinner);
    m_generate = new QPushButton(tr("Generate Document"), this);
    m_generate->setAutoDefault(false);
    m_generate->setToolTip(QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText));
    connect(m_generate, &QPushButton::clicked, this, [this] {
        if (m_model && !m_model->isProcessing())
            (void)m_model->crossPack().generateCrossPackDocument();
    });
    footer->addWidget(m_generate);
    sheet->addLayout(footer);
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, m_generate, &QPushButton::click);
    }
    TestRegisteredModifier::attach(
        m_cancel, QStringLiteral("new_document.cross_pack.cancel"), TestControlKind::button,
        [this] { m_cancel->click(); }, &screen.controls);
    TestRegisteredModifier::attach(
        m_generate, QLatin1String(kGenerateID), TestControlKind::button, [this] { m_generate->click(); },
        &screen.controls);

    connect(&model, &NewDocumentViewModel::isProcessingChanged, this, &CrossPackFieldsSheet::refreshBusy);
    refreshBusy();
    if (!order.isEmpty())
        order.first()->setFocus();
}

void CrossPackFieldsSheet::refreshBusy()
{
    const bool busy = m_model && m_model->isProcessing();
    m_spinner->setVisible(busy);
    m_generate->setEnabled(!busy);
}

void CrossPackFieldsSheet::requestClose()
{
    if (!m_model)
        return;
    const QHash<QString, QString> &values = m_model->crossPack().crossPackFieldValues();
    const bool typed = std::any_of(values.begin(), values.end(), [](const QString &value) { return !value.isEmpty(); });
    if (!typed) {
        m_model->crossPack().dismissCrossPackFields();
        return;
    }
    AlertRequest alert;
    alert.identifier = QStringLiteral("new_document.cross_pack.discard_alert");
    alert.style = AlertRequest::Style::warning;
    alert.title = tr("Discard these values?");
    alert.message = tr("The values you've typed for this template will be lost.");
    alert.buttons = {{tr("Discard"), AlertButton::Role::destructive}, {tr("Cancel"), AlertButton::Role::cancel}};
    QPointer<NewDocumentViewModel> model = m_model;
    m_screen.dialogs.alert(alert, this, [model](int button) {
        if (button == 0 && model)
            model->crossPack().dismissCrossPackFields();
    });
}

void CrossPackFieldsSheet::dismiss()
{
    m_closing = true;
    done(QDialog::Accepted);
}

void CrossPackFieldsSheet::reject()
{
    // The model closes the sheet (its presenter follows it); Escape asks as Cancel does.
    if (m_closing) {
        QDialog::reject();
        return;
    }
    requestClose();
}
