#include "ui/workspace/documents/DocumentPreviewDialog.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "platform/UrlOpener.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/QuickLookPreview.h"
#include "ui/design/TestRegisteredModifier.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

DocumentPreviewDialog::DocumentPreviewDialog(const QString &path, UrlOpener &urls, TestControlRegistry &controls,
                                             QWidget *parent)
    : QDialog(parent), m_path(path)
{
    setObjectName(QStringLiteral("matter.docs.preview"));
    setWindowModality(Qt::WindowModal);
    const QString name = QFileInfo(path).fileName();
    setWindowTitle(name);
    setMinimumSize(DesignTokens::sheetSize(SheetSizeToken::documentPreview));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);

    auto *header = new QHBoxLayout();
    header->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space150));
    auto *title = new QLabel(name, this);
    title->setObjectName(QStringLiteral("matter.docs.preview.title"));
    title->setFont(DesignTokens::font(TypeToken::headline, font()));
    header->addWidget(title, 1);
    auto *done = new QPushButton(QStringLiteral("Done"), this);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    TestRegisteredModifier::attach(
        done, QLatin1String(kDoneId), TestControlKind::button, [this] { accept(); }, &controls);
    header->addWidget(done);
    layout->addLayout(header);
    layout->addWidget(horizontalDivider(this));

    UrlOpener *opener = &urls;
    m_preview = new QuickLookPreview(
        QUrl::fromLocalFile(path), [opener](const QUrl &url) { opener->openUrl(url); }, this);
    m_preview->setMinimumSize(DesignTokens::sheetSize(SheetSizeToken::documentPreviewView));
    layout->addWidget(m_preview, 1);
}

DocumentPreviewDialog::~DocumentPreviewDialog() = default;
