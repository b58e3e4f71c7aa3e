/*
 * Shows the line of recent document work over a hairline rule and a row of links. The line follows
 * its model: each change signal leads to refresh, which shows the text or hides the label when
 * there is none. A tagline is asked for once the footer is on screen, either by the show event or
 * by a refresh while it is visible. The links keep no state beyond their colour and hand their
 * clicks to the callback and the URL opener given at construction.
 */
#include "ui/home/DashboardFooter.h"

#include "appmodel/MenuCommandModel.h"
#include "foundation/settings/UserDefaults.h"
#include "foundation/testcontrol/TestControlKind.h"
#include "platform/UrlOpener.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/home/DashboardParts.h"
#include "ui/home/model/StatLineModel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// A flat link in the secondary colour that takes the accent colour under the pointer.
class HoverLink final : public QPushButton
{
public:
    HoverLink(const QString &text, const QString &symbol, QWidget *parent) : QPushButton(text, parent), m_symbol(symbol)
    {
        setFlat(true);
        setAutoDefault(false);
        setCursor(Qt::PointingHandCursor);
        // The font has to be set before the first paint, which sizes the symbol from this font's
        // height.
        setFont(DesignTokens::font(TypeToken::caption, parent->font()));
        paint(DesignTokens::color(ColorToken::secondary));
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        QPushButton::enterEvent(event);
        paint(DesignTokens::color(ColorToken::accent));
    }
    void leaveEvent(QEvent *event) override
    {
        QPushButton::leaveEvent(event);
        paint(DesignTokens::color(ColorToken::secondary));
    }

private:
    // Colours the text and the symbol together. The symbol is a pixmap with the colour baked in,
    // so it is made again at each change; its side equals the text height, and the device pixel
    // ratio goes in to keep it sharp on scaled screens. An empty symbol leaves a link of text
    // alone.
    void paint(const QColor &color)
    {
        TextStyles::setForeground(this, color);
        if (!m_symbol.isEmpty()) {
            const int extent = fontMetrics().height();
            setIcon(QIcon(SymbolIcons::tintedPixmap(m_symbol, extent, color, devicePixelRatioF())));
            setIconSize(QSize(extent, extent));
        }
    }

    QString m_symbol;
};

} // namespace

// The model and the opener are held by reference and used on later signals and clicks, so both
// must outlive the footer. An empty openSettings is allowed: the link then does nothing.
DashboardFooter::DashboardFooter(StatLineModel &statLine, UrlOpener &urlOpener, std::function<void()> openSettings,
                                 TestControlRegistry *controls, QWidget *parent)
    : QWidget(parent), m_model(statLine)
{
    setObjectName(QStringLiteral("dashboard.footer"));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    const QFont caption = DesignTokens::font(TypeToken::caption, font());
    const DashboardParts::Ink secondary{ColorToken::secondary};

    m_statLine = DashboardParts::label(QString(), caption, secondary, this);
    m_statLine->setObjectName(QStringLiteral("statLine"));
    m_statLine->setTextFormat(Qt::RichText);
    m_statLine->setContentsMargins(0, 0, 0, DesignTokens::spacing(SpaceToken::space025));
    stack->addWidget(m_statLine, 0, Qt::AlignHCenter);

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::NoFrame);
    rule->setFixedHeight(DesignTokens::size(SizeToken::hairline));
    // A frame without a shape draws nothing itself, so the line is the background filled with the
    // faded palette colour.
    rule->setAutoFillBackground(true);
    QPalette faint = rule->palette();
    faint.setColor(QPalette::Window, secondary.faded(0.3).color());
    rule->setPalette(faint);
    stack->addWidget(rule);

    auto *about = new QHBoxLayout;
    about->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_settings = new HoverLink(QStringLiteral("Settings"), QStringLiteral("gearshape"), this);
    // The test control presses the real button, so it takes the same clicked path as the pointer.
    TestRegisteredModifier::attach(
        m_settings, QStringLiteral("dashboard.footer.settings"), TestControlKind::button,
        [settings = m_settings] { settings->click(); }, controls);
    m_settings->setToolTip(QStringLiteral("Open Settings"));
    connect(m_settings, &QPushButton::clicked, this, [openSettings = std::move(openSettings)] {
        if (openSettings)
            openSettings();
    });
    about->addStretch(1);
    about->addWidget(m_settings);
    about->addWidget(DashboardParts::label(QStringLiteral("·"), caption, secondary, this));
    about->addWidget(DashboardParts::label(
        QStringLiteral("Built by ") + QString::fromLatin1(UserDefaults::kOrganisation), caption, secondary, this));
    about->addWidget(DashboardParts::label(QStringLiteral("·"), caption, secondary, this));
    m_web = new HoverLink(webSite().host(), QString(), this);
    TestRegisteredModifier::attach(
        m_web, QStringLiteral("dashboard.footer.web_site"), TestControlKind::button, [web = m_web] { web->click(); },
        controls);
    m_web->setToolTip(webSite().toString());
    connect(m_web, &QPushButton::clicked, this, [&urlOpener] { (void)urlOpener.openUrl(webSite()); });
    about->addWidget(m_web);
    about->addStretch(1);
    stack->addLayout(about);

    connect(&statLine, &StatLineModel::changed, this, &DashboardFooter::refresh);
    // Fills the line from the model's present state. The footer is not on screen yet, so no
    // tagline is asked for here.
    refresh();
}

DashboardFooter::~DashboardFooter() = default;

QUrl DashboardFooter::webSite()
{
    QUrl site;
    site.setScheme(QStringLiteral("https"));
    // Takes the host alone, so a path or query in the help address does not reach the link.
    site.setHost(QUrl(QString::fromLatin1(MenuCommandModel::kHelpAddress)).host());
    return site;
}

void DashboardFooter::refresh()
{
    const std::optional<QString> activity = m_model.activityText();
    if (!activity) {
        m_statLine->clear();
        m_statLine->hide();
        return;
    }
    // The label reads rich text, so both parts are escaped before the italic markup goes around
    // the tagline; otherwise an angle bracket in a name would be read as a tag.
    QString text = activity->toHtmlEscaped();
    if (!m_model.tagline().isEmpty())
        text += QStringLiteral("<i> · ") + m_model.tagline().toHtmlEscaped() + QStringLiteral("</i>");
    m_statLine->setText(text);
    m_statLine->show();
    // This tests the footer, not the label. While the footer is off screen the choice waits for
    // showEvent.
    if (isVisible())
        m_model.pickTaglineIfNeeded();
}

void DashboardFooter::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a restored window, and asks for no
    // tagline.
    if (!event->spontaneous())
        m_model.pickTaglineIfNeeded();
}
