#pragma once

#include "ui/design/DesignTokens.h"
#include "ui/design/ErrorBannerPlan.h"

#include <QColor>
#include <QFrame>
#include <QScrollArea>
#include <QString>

#include <functional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// Pieces shared by the two error banners.
namespace ErrorBannerParts {

QColor secondaryColor(const QWidget *widget);
QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent);
// A flat button showing only a tinted symbol.
QToolButton *iconButton(const QString &symbol, int extent, const QColor &color, const QString &toolTip,
                        const QString &accessibleName, QWidget *parent);
void setIconButtonSymbol(QToolButton *button, const QString &symbol, int extent, const QColor &color);
// The icon buttons of a banner's header, in this order: the expand toggle (when the banner has
// something to expand), retry (when the error can be retried and there is a retry action) and
// dismiss, each added to `row`.
struct HeaderButtons
{
    QToolButton *toggle = nullptr;
    QToolButton *retry = nullptr;
    QToolButton *dismiss = nullptr;
};
HeaderButtons addHeaderButtons(ErrorBannerPlan::Style style, const ErrorInfo &error, int extent,
                               std::function<void()> onToggle, std::function<void()> onRetry,
                               std::function<void()> onDismiss, QBoxLayout *row, QWidget *parent);
// Shows or hides the expanded part and turns the toggle to match.
void showExpanded(QToolButton *toggle, int extent, const QList<QWidget *> &parts, bool expanded);
// The "Open Notion Settings" button: bordered, small.
QPushButton *notionSettingsButton(QWidget *parent);
// The expanded list: `heading`, then one row per suggestion (number, then the wrapping text).
QWidget *suggestionList(const QString &heading, const QFont &headingFont,
                        const QList<ErrorBannerPlan::NumberedSuggestion> &rows, SpaceToken spacing,
                        SpaceToken rowSpacing, QWidget *parent);
// "Technical details:" over `box`, which holds the details text.
QWidget *technicalDetails(QWidget *box, QWidget *parent);
// The details text in the monospaced caption font, wrapping.
QLabel *technicalDetailsText(const QString &details, QWidget *parent);

} // namespace ErrorBannerParts

// A box of the text-background colour with rounded corners, its content padded one spacing step
// (space100).
class RoundedTextBox final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RoundedTextBox)

public:
    explicit RoundedTextBox(QWidget *content, RadiusToken corner, QWidget *parent = nullptr);
    ~RoundedTextBox() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_cornerRadius;
};

// A vertical scroll area as tall as its content up to a limit.
class CappedScrollArea final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CappedScrollArea)

public:
    CappedScrollArea(QWidget *content, int maximumHeight, QWidget *parent = nullptr);
    ~CappedScrollArea() override;

    // As tall as the content at that width, up to the limit.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_cap;
};
