#include "ui/workspace/ClientAddressPart.h"

#include "records/Client.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/LineLimitedLabel.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/ClientAddressEditor.h"
#include "ui/workspace/OverviewCardParts.h"
#include "ui/workspace/model/MatterOverviewRules.h"
#include "ui/workspace/model/MatterOverviewViewModel.h"
#include "ui/workspace/model/OpenMatter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace ClientAddressPart {

using OverviewCardParts::tokenColor;

void addTo(QVBoxLayout *layout, MatterOverviewViewModel &model, const Client &client, int position,
           const ScreenContext &screen, QWidget *parent, ClientAddressEditor *editor)
{
    const OpenMatter &matter = model.matter();
    if (position == 0 && MatterOverviewRules::editableFirstClient(matter.metadata(), matter.isReadOnly())) {
        layout->addWidget(editorSection(model, client, screen, parent, editor));
        return;
    }
    if (const QString address = client.displayAddress(); !address.isEmpty())
        layout->addWidget(addressRow(model, address, position, screen, parent));
    if (position == 0) {
        if (QWidget *line = verificationLine(client, parent))
            layout->addWidget(line);
    }
}

QWidget *editorSection(MatterOverviewViewModel &model, const Client &client, const ScreenContext &screen,
                       QWidget *parent, ClientAddressEditor *editor)
{
    if (editor) {
        if (QWidget *section = editor->section(parent))
            return section;
    }
    if (const QString address = client.displayAddress(); !address.isEmpty())
        return addressRow(model, address, 0, screen, parent);
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("matter.overview.client_address"));
    QHBoxLayout *layout = OverviewCardParts::row(SpaceToken::space050);
    line->setLayout(layout);
    QLabel *pin = OverviewCardParts::cardSymbol(QStringLiteral("mappin"), TypeToken::caption,
                                                tokenColor(parent, ColorToken::secondary), line);
    pin->setFixedWidth(DesignTokens::size(SizeToken::cardSymbolColumn));
    pin->setAlignment(Qt::AlignCenter);
    layout->addWidget(pin);
    QLabel *none = OverviewCardParts::textLabel(QStringLiteral("No address recorded"), TypeToken::caption, line);
    none->setObjectName(QStringLiteral("value"));
    TextStyles::setForeground(none, OverviewCardParts::tertiaryColor(parent));
    layout->addWidget(none, 1);
    return line;
}

QWidget *addressRow(MatterOverviewViewModel &model, const QString &address, int position, const ScreenContext &screen,
                    QWidget *parent)
{
    QWidget *line = OverviewCardParts::copyableRow(
        QStringLiteral("mappin"), address, QStringLiteral("Copy client address"),
        OverviewCardParts::clientCopyId(position, QStringLiteral("address")), model.copies(), screen, parent);
    line->setObjectName(QStringLiteral("matter.overview.client_address"));
    return line;
}

QWidget *verificationLine(const Client &client, QWidget *parent)
{
    if (!client.addressVerifiedSource)
        return nullptr;
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("matter.overview.address_verification"));
    QHBoxLayout *layout = OverviewCardParts::row(SpaceToken::space050);
    line->setLayout(layout);
    layout->addWidget(OverviewCardParts::cardSymbol(QStringLiteral("checkmark.seal.fill"), TypeToken::caption,
                                                    tokenColor(parent, ColorToken::accent), line));
    QLabel *caption = OverviewCardParts::secondaryLabel(
        MatterOverviewRules::verificationCaption(*client.addressVerifiedSource, client.addressVerifiedAt),
        TypeToken::caption, line);
    caption->setObjectName(QStringLiteral("value"));
    layout->addWidget(caption, 1);
    line->setAccessibleName(QStringLiteral("Address verified, source ") + rawValue(*client.addressVerifiedSource));
    return line;
}

} // namespace ClientAddressPart
