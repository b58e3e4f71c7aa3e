#include "ui/workspace/RecentDocumentsCard.h"

#include "foundation/json/EnumCoding.h"
#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/time/Clock.h"
#include "foundation/time/RelativeDateFormatter.h"
#include "platform/UrlOpener.h"
#include "records/MatterAction.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/ElidedLabel.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/MatterOverviewCards.h"
#include "ui/workspace/OverviewCardParts.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterNavigation.h"
#include "ui/workspace/model/OpenMatter.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kRecentRows = 3;

using OverviewCardParts::tokenColor;

QLabel *styledLabel(const QString &text, TypeToken type, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(DesignTokens::font(type, parent->font()));
    return label;
}

// The row of the document listed at `position` (0 for the first).
QWidget *documentRow(const MatterDocument &document, int position, const ScreenContext &screen, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("matter.overview.recent_document"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space050));
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    auto *symbol = new QLabel(row);
    const int extent = QFontInfo(DesignTokens::font(TypeToken::callout, parent->font())).pixelSize();
    symbol->setPixmap(SymbolIcons::tintedPixmap(document.iconName(), extent, tokenColor(parent, ColorToken::secondary),
                                                parent->devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setFixedWidth(DesignTokens::spacing(SpaceToken::space250));
    layout->addWidget(symbol);

    auto *text = new QVBoxLayout();
    text->setContentsMargins({});
    text->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    auto *name = new ElidedLabel(document.name, row);
    name->setObjectName(QStringLiteral("name"));
    name->setFont(DesignTokens::font(TypeToken::subheadline, parent->font()));
    text->addWidget(name);
    QLabel *when = styledLabel(RelativeDateFormatter().string(document.generatedDate, screen.clock.now()),
                               TypeToken::caption, row);
    when->setObjectName(QStringLiteral("when"));
    TextStyles::setForeground(when, tokenColor(parent, ColorToken::secondary));
    text->addWidget(when);
    layout->addLayout(text, 1);

    auto *open = new QToolButton(row);
    open->setObjectName(QStringLiteral("open"));
    open->setAutoRaise(true);
    open->setIcon(QIcon(SymbolIcons::tintedPixmap(
        QStringLiteral("arrow.up.right"), QFontInfo(DesignTokens::font(TypeToken::caption, parent->font())).pixelSize(),
        tokenColor(parent, ColorToken::accent), parent->devicePixelRatioF())));
    open->setToolTip(QStringLiteral("Open ") + document.name);
    open->setAccessibleName(QStringLiteral("Open ") + document.name);
    UrlOpener *urls = &screen.urlOpener;
    const QUrl url = QUrl::fromLocalFile(document.path);
    // A file gone since the listing simply fails to open; the row stays until the next listing.
    QObject::connect(open, &QToolButton::clicked, row, [urls, url] { urls->openUrl(url); });
    TestRegisteredModifier::attach(
        open, QStringLiteral("matter.overview.recent_document.%1.open").arg(position + 1), TestControlKind::button,
        [open] { open->click(); }, &screen.controls);
    layout->addWidget(open);
    return row;
}

QFrame *insetDivider(QWidget *parent)
{
    auto *holder = new QFrame(parent);
    holder->setObjectName(QStringLiteral("matter.overview.recent_divider"));
    auto *layout = new QHBoxLayout(holder);
    // From under the name, not under the symbol.
    layout->setContentsMargins(
        DesignTokens::spacing(SpaceToken::space250) + DesignTokens::spacing(SpaceToken::space100), 0, 0, 0);
    auto *line = new QFrame(holder);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(DesignTokens::size(SizeToken::hairline));
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, DesignTokens::withOpacity(tokenColor(parent, ColorToken::secondary), 0.5));
    line->setPalette(palette);
    layout->addWidget(line);
    return holder;
}

} // namespace

namespace RecentDocumentsCard {

QWidget *card(OpenMatter &matter, MatterNavigation &navigation, const ScreenContext &screen, QWidget *parent)
{
    const QList<MatterDocument> &documents = matter.generatedDocuments();
    if (documents.isEmpty())
        return nullptr;
    QWidget *card = MatterOverviewCards::cardFrame(QStringLiteral("matter.overview.recent_documents"), parent);
    auto *layout = static_cast<QVBoxLayout *>(card->layout());

    auto *header = new QHBoxLayout();
    header->setContentsMargins({});
    header->addWidget(
        new SectionHeader(QStringLiteral("Recent Documents"), QStringLiteral("clock.arrow.circlepath"), card));
    header->addStretch();
    auto *viewAll = new QPushButton(QStringLiteral("View All"), card);
    viewAll->setFlat(true);
    viewAll->setCursor(Qt::PointingHandCursor);
    viewAll->setFont(DesignTokens::font(TypeToken::caption, card->font()));
    TextStyles::setForeground(viewAll, tokenColor(card, ColorToken::accentText));
    const QPointer<const QObject> alive(&matter.lifetime());
    MatterNavigation *const moves = &navigation;
    const auto showAll = [alive, moves] {
        if (alive && moves->selectedSection() != MatterSection::documents)
            moves->setSelectedSection(MatterSection::documents);
    };
    QObject::connect(viewAll, &QPushButton::clicked, card, showAll);
    TestRegisteredModifier::attach(viewAll, QStringLiteral("matter.overview.view_all_documents"),
                                   TestControlKind::button, showAll, &screen.controls);
    header->addWidget(viewAll);
    layout->addLayout(header);

    auto *rows = new QVBoxLayout();
    rows->setContentsMargins({});
    rows->setSpacing(0);
    const int shown = int(std::min<qsizetype>(documents.size(), kRecentRows));
    for (int position = 0; position < shown; ++position) {
        rows->addWidget(documentRow(documents.at(position), position, screen, card));
        if (position < shown - 1)
            rows->addWidget(insetDivider(card));
    }
    layout->addLayout(rows);
    return card;
}

QWidget *quickActionsRow(MatterActionsModel &actions, const ScreenContext &screen, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("matter.overview.quick_actions"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    layout->addStretch();
    QPointer<MatterActionsModel> model(&actions);
    for (const MatterAction action :
         {MatterAction::emailClient, MatterAction::openFolder, MatterAction::copyMatterNumber}) {
        auto *button = new QPushButton(SymbolIcons::icon(symbolName(action)), title(action), row);
        button->setFont(DesignTokens::font(TypeToken::caption, row->font()));
        button->setAutoDefault(false);
        button->setEnabled(actions.isActionAvailable(action));
        const auto run = [model, action] {
            if (model)
                model->executeAction(action);
        };
        QObject::connect(button, &QPushButton::clicked, row, run);
        TestRegisteredModifier::attach(button, QStringLiteral("matter.overview.quick_action.") + rawValue(action),
                                       TestControlKind::button, run, &screen.controls);
        layout->addWidget(button);
    }
    return row;
}

} // namespace RecentDocumentsCard
