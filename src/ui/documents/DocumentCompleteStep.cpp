#include "ui/documents/DocumentCompleteStep.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "platform/UrlOpener.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/documents/PreviewStyle.h"
#include "ui/documents/model/DocumentRunText.h"
#include "ui/documents/model/NewDocumentViewModel.h"
#include "ui/screen/ScreenContext.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using Outcome = DocumentRunText::Outcome;

// A box on a tinted rounded rectangle, holding a column.
QVBoxLayout *box(QWidget *parent, QVBoxLayout *into, ColorToken fill, double opacity, SpaceToken spacing)
{
    auto *frame = new RoundedBox(fill, opacity, parent);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    column->setSpacing(DesignTokens::spacing(spacing));
    into->addWidget(frame);
    return column;
}

QHBoxLayout *symbolRow(const QString &symbol, ColorToken colour, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    row->addWidget(new SymbolLabel(symbol, TypeToken::body, colour, parent));
    return row;
}

} // namespace

DocumentCompleteStep::DocumentCompleteStep(NewDocumentViewModel &model, Reveal reveal, const ScreenContext &screen,
                                           QWidget *parent)
    : QWidget(parent), m_model(model), m_reveal(std::move(reveal)), m_screen(screen)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *holder = new QWidget(scroll);
    m_reportSlot = new QVBoxLayout(holder);
    m_reportSlot->setContentsMargins({});
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    column->addWidget(horizontalDivider(this));

    auto *actions = new QVBoxLayout;
    actions->setContentsMargins(DesignTokens::margins(SpaceToken::space400, SpaceToken::space200));
    actions->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    m_retry = PreviewStyle::symbolButton(QString(), QStringLiteral("arrow.clockwise"), this);
    m_retry->setAccessibleDescription(QStringLiteral("Generates only the documents that failed again"));
    actions->addWidget(m_retry, 0, Qt::AlignHCenter);
    m_openDocument = PreviewStyle::symbolButton(QStringLiteral("Open Document"), QStringLiteral("doc.text.fill"), this);
    m_openDocument->setAccessibleDescription(QStringLiteral("Opens the first generated document"));
    actions->addWidget(m_openDocument, 0, Qt::AlignHCenter);
    auto *folders = new QHBoxLayout;
    folders->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    folders->addStretch(1);
    auto *working =
        PreviewStyle::symbolButton(QStringLiteral("Open Working Documents"), QStringLiteral("folder"), this);
    working->setAccessibleDescription(QStringLiteral("Opens the Working Documents folder in Files"));
    auto *matter =
        PreviewStyle::symbolButton(QStringLiteral("Open Matter Folder"), QStringLiteral("folder.fill"), this);
    matter->setAccessibleDescription(QStringLiteral("Opens the matter folder in Files"));
    auto *more = PreviewStyle::symbolButton(QStringLiteral("Generate More"), QStringLiteral("plus.circle"), this);
    more->setAccessibleDescription(QStringLiteral("Return to precedent selection to generate more documents"));
    for (QPushButton *button : {working, matter, more})
        folders->addWidget(button);
    folders->addStretch(1);
    actions->addLayout(folders);
    column->addLayout(actions);
    for (QPushButton *button : {m_retry, m_openDocument, working, matter, more})
        button->setAutoDefault(false);

    const auto retry = [this] { (void)m_model.retryFailedDocuments(); };
    const auto openWorking = [this] { openFolder(true); };
    const auto openMatter = [this] { openFolder(false); };
    const auto generateMore = [this] { m_model.resetForNewRun(); };
    connect(m_retry, &QPushButton::clicked, this, retry);
    connect(m_openDocument, &QPushButton::clicked, this, &DocumentCompleteStep::openFirstDocument);
    connect(working, &QPushButton::clicked, this, openWorking);
    connect(matter, &QPushButton::clicked, this, openMatter);
    connect(more, &QPushButton::clicked, this, generateMore);
    TestControlRegistry *controls = &screen.controls;
    TestRegisteredModifier::attach(m_retry, QStringLiteral("newdoc.retry_failed"), TestControlKind::button, retry,
                                   controls);
    TestRegisteredModifier::attach(
        m_openDocument, QStringLiteral("newdoc.open_document"), TestControlKind::button,
        [this] { openFirstDocument(); }, controls);
    TestRegisteredModifier::attach(working, QStringLiteral("newdoc.open_working_documents"), TestControlKind::button,
                                   openWorking, controls);
    TestRegisteredModifier::attach(matter, QStringLiteral("newdoc.open_matter_folder"), TestControlKind::button,
                                   openMatter, controls);
    TestRegisteredModifier::attach(more, QStringLiteral("newdoc.generate_more"), TestControlKind::button, generateMore,
                                   controls);

    for (auto signal : {&NewDocumentState::renderedDocumentsChanged, &NewDocumentState::renderErrorsChanged,
                        &NewDocumentState::incompleteDocumentsChanged})
        connect(&model.state(), signal, this, &DocumentCompleteStep::rebuild);
    rebuild();
}

QString DocumentCompleteStep::headline() const
{
    return m_headline->text();
}

QString DocumentCompleteStep::subtitle() const
{
    return m_subtitle->text();
}

void DocumentCompleteStep::openFirstDocument()
{
    // The list as it stands when asked: the first document of the run.
    if (!m_model.state().renderedDocuments().isEmpty())
        (void)m_screen.urlOpener.openUrl(QUrl::fromLocalFile(m_model.state().renderedDocuments().first()));
}

void DocumentCompleteStep::openFolder(bool workingDocuments)
{
    const std::optional<QString> &folder = m_model.state().matterFolder();
    if (!folder)
        return;
    const QString path = workingDocuments ? QDir(*folder).filePath(QStringLiteral("Working Documents")) : *folder;
    (void)m_screen.urlOpener.openUrl(QUrl::fromLocalFile(path));
}

void DocumentCompleteStep::rebuild()
{
    PreviewStyle::discard(m_report);
    m_report = new QWidget(m_reportSlot->parentWidget());
    auto *report = new QVBoxLayout(m_report);
    report->setContentsMargins(
        DesignTokens::margins(SpaceToken::space400, SpaceToken::space400, SpaceToken::space400, SpaceToken::space200));
    report->setSpacing(DesignTokens::spacing(SpaceToken::space300));

    const Outcome outcome = DocumentRunText::outcome(m_model.state());
    const QStringList &rendered = m_model.state().renderedDocuments();
    const QList<NewDocumentState::IncompleteDoc> &incomplete = m_model.state().incompleteDocuments();
    const QList<NewDocumentState::RenderError> &errors = m_model.state().renderErrors();
    const QString symbol = outcome == Outcome::errors ? QStringLiteral("exclamationmark.triangle.fill")
        : outcome == Outcome::review                  ? QStringLiteral("doc.badge.ellipsis")
                                                      : QStringLiteral("checkmark.circle.fill");
    report->addWidget(new SymbolLabel(symbol, TypeToken::display,
                                      outcome == Outcome::success ? ColorToken::systemGreen : ColorToken::systemOrange,
                                      m_report),
                      0, Qt::AlignHCenter);
    m_headline = new TintedLabel(DocumentRunText::outcomeTitle(outcome, incomplete.size()), TypeToken::title2,
                                 ColorToken::primary, m_report, 1.0, QFont::DemiBold);
    m_headline->setObjectName(QStringLiteral("newdoc.headline"));
    report->addWidget(m_headline, 0, Qt::AlignHCenter);
    m_subtitle = new TintedLabel(DocumentRunText::outcomeSubtitle(outcome, rendered.size(), errors.size()),
                                 TypeToken::subheadline, ColorToken::secondary, m_report);
    report->addWidget(m_subtitle, 0, Qt::AlignHCenter);
    report->addWidget(horizontalDivider(m_report));
    setAccessibleName(DocumentRunText::accessibleSummary(outcome, rendered.size(), incomplete.size(), errors.size()));

    if (!rendered.isEmpty()) {
        QVBoxLayout *generated = box(m_report, report, ColorToken::controlBackground, 1.0, SpaceToken::space150);
        generated->addWidget(
            new TintedLabel(QStringLiteral("Generated Documents"), TypeToken::headline, ColorToken::primary, m_report));
        for (const QString &document : rendered) {
            const bool needsReview = std::any_of(incomplete.cbegin(), incomplete.cend(),
                                                 [&](const auto &entry) { return entry.url == document; });
            QHBoxLayout *row = symbolRow(needsReview ? QStringLiteral("exclamationmark.triangle.fill")
                                                     : QStringLiteral("checkmark.circle.fill"),
                                         needsReview ? ColorToken::systemOrange : ColorToken::systemGreen, m_report);
            row->addWidget(
                new TintedLabel(QFileInfo(document).fileName(), TypeToken::subheadline, ColorToken::primary, m_report));
            if (needsReview)
                row->addWidget(new TintedLabel(QStringLiteral("needs review"), TypeToken::caption,
                                               ColorToken::systemOrange, m_report));
            row->addStretch(1);
            generated->addLayout(row);
        }
    }

    m_incompleteLines.clear();
    if (!incomplete.isEmpty()) {
        QVBoxLayout *missing = box(m_report, report, ColorToken::systemOrange, 0.08, SpaceToken::space100);
        QHBoxLayout *title =
            symbolRow(QStringLiteral("exclamationmark.triangle.fill"), ColorToken::systemOrange, m_report);
        title->addWidget(new TintedLabel(QStringLiteral("Some letters may be missing content"), TypeToken::headline,
                                         ColorToken::systemOrange, m_report));
        title->addStretch(1);
        missing->addLayout(title);
        auto *explanation =
            new TintedLabel(QStringLiteral("These letters were produced, but some standard wording or "
                                           "details may be missing — please check them before sending."),
                            TypeToken::subheadline, ColorToken::secondary, m_report);
        explanation->setWordWrap(true);
        missing->addWidget(explanation);
        for (const NewDocumentState::IncompleteDoc &document : incomplete) {
            missing->addWidget(new TintedLabel(QFileInfo(document.url).fileName(), TypeToken::subheadline,
                                               ColorToken::primary, m_report, 1.0, QFont::Medium));
            const QStringList lines = DocumentRunText::incompleteLines(
                document, [this](const QString &key) { return m_model.state().displayLabel(key); });
            for (const QString &line : lines) {
                auto *label = new TintedLabel(line, TypeToken::caption, ColorToken::secondary, m_report);
                label->setWordWrap(true);
                missing->addWidget(label);
            }
            m_incompleteLines.append(lines);
            auto *reveal = new QPushButton(QStringLiteral("Show in Files"), m_report);
            reveal->setAutoDefault(false);
            reveal->setFont(DesignTokens::font(TypeToken::caption, reveal->font()));
            connect(reveal, &QPushButton::clicked, this, [this, url = document.url] {
                if (m_reveal)
                    m_reveal(url);
            });
            missing->addWidget(reveal, 0, Qt::AlignLeft);
        }
    }

    m_errorLines.clear();
    if (!errors.isEmpty()) {
        QVBoxLayout *failed = box(m_report, report, ColorToken::systemRed, 0.05, SpaceToken::space150);
        failed->addWidget(
            new TintedLabel(QStringLiteral("Errors"), TypeToken::headline, ColorToken::systemRed, m_report));
        for (const NewDocumentState::RenderError &error : errors) {
            QHBoxLayout *row = symbolRow(QStringLiteral("xmark.circle.fill"), ColorToken::systemRed, m_report);
            auto *message = new TintedLabel(error.message, TypeToken::subheadline, ColorToken::secondary, m_report);
            message->setWordWrap(true);
            row->addWidget(message, 1);
            failed->addLayout(row);
            m_errorLines.append(error.message);
        }
    }
    report->addStretch(1);
    m_reportSlot->addWidget(m_report);
    m_report->show();

    const qsizetype retryable = m_model.state().failedTemplateURLs().size();
    m_retry->setVisible(!errors.isEmpty() && retryable > 0);
    m_retry->setText(DocumentRunText::retryLabel(retryable));
    m_openDocument->setVisible(!rendered.isEmpty());
}
