#include "ui/design/LayoutFacts.h"

#include "ui/design/WidgetPicture.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTextDocument>
#include <QWidget>

namespace {

QString factKind(const QWidget &widget, const QWidget &root, bool isRoot)
{
    if (isRoot) {
        if (qobject_cast<const QMenu *>(&widget))
            return QStringLiteral("menu");
        return &widget == &root ? QStringLiteral("window") : QStringLiteral("sheet");
    }
    if (qobject_cast<const QLabel *>(&widget))
        return QStringLiteral("label");
    if (qobject_cast<const QAbstractButton *>(&widget))
        return QStringLiteral("button");
    if (qobject_cast<const QLineEdit *>(&widget) || qobject_cast<const QAbstractSpinBox *>(&widget)
        || qobject_cast<const QComboBox *>(&widget))
        return QStringLiteral("field");
    if (qobject_cast<const QAbstractScrollArea *>(&widget))
        return QStringLiteral("scroll");
    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(widget.parentWidget());
        area && area->viewport() == &widget)
        return QStringLiteral("viewport");
    return QStringLiteral("other");
}

bool factSitsOnButton(const QWidget &widget)
{
    for (const QWidget *parent = widget.parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractButton *>(parent))
            return true;
    }
    return false;
}

// The label's text as the user reads it.
QString factShownText(const QLabel &label)
{
    if (Qt::mightBeRichText(label.text()) && label.textFormat() != Qt::PlainText) {
        QTextDocument document;
        document.setHtml(label.text());
        return document.toPlainText();
    }
    return label.text();
}

void addLabelFacts(const QLabel &label, QJsonObject &facts)
{
    const QString text = factShownText(label);
    facts.insert(QStringLiteral("text"), text);
    if (text.trimmed().isEmpty())
        return;
    facts.insert(QStringLiteral("wrap"), label.wordWrap());
    // The label's own measure of its text, not a subclass's (which may shrink it to elide).
    if (label.wordWrap())
        facts.insert(QStringLiteral("needH"), label.QLabel::heightForWidth(label.width()));
    else
        facts.insert(QStringLiteral("needW"), label.QLabel::minimumSizeHint().width());
    facts.insert(QStringLiteral("color"), label.palette().color(label.foregroundRole()).name(QColor::HexArgb));
    facts.insert(QStringLiteral("bold"), label.font().weight() >= QFont::DemiBold);
    facts.insert(QStringLiteral("px"), QFontInfo(label.font()).pixelSize());
    facts.insert(QStringLiteral("enabled"), label.isEnabled());
    facts.insert(QStringLiteral("inButton"), factSitsOnButton(label));
}

void addFactsOf(const QWidget &widget, const QWidget &root, const QPoint &rootOrigin, bool isRoot, int parent,
                QJsonArray &widgets)
{
    const QPoint at = widget.mapToGlobal(QPoint(0, 0)) - rootOrigin;
    const QString kind = factKind(widget, root, isRoot);
    QJsonObject facts{{QStringLiteral("parent"), parent},
                      {QStringLiteral("id"), widget.objectName()},
                      {QStringLiteral("class"), QString::fromLatin1(widget.metaObject()->className())},
                      {QStringLiteral("x"), at.x()},
                      {QStringLiteral("y"), at.y()},
                      {QStringLiteral("w"), widget.width()},
                      {QStringLiteral("h"), widget.height()},
                      {QStringLiteral("kind"), kind}};
    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(&widget)) {
        facts.insert(QStringLiteral("hOff"), area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff);
        facts.insert(QStringLiteral("vOff"), area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff);
        const QScrollBar *sideways = area->horizontalScrollBar();
        facts.insert(QStringLiteral("hRange"), sideways->maximum() - sideways->minimum());
    }
    if (kind == QLatin1String("button") || kind == QLatin1String("field")) {
        const QSize minimum = widget.minimumSizeHint();
        facts.insert(QStringLiteral("minW"), minimum.width());
        facts.insert(QStringLiteral("minH"), minimum.height());
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        facts.insert(QStringLiteral("text"), button->text());
    if (const auto *label = qobject_cast<const QLabel *>(&widget); label && !isRoot)
        addLabelFacts(*label, facts);
    const int index = int(widgets.size());
    widgets.append(facts);
    for (const QObject *child : widget.children()) {
        const auto *childWidget = qobject_cast<const QWidget *>(child);
        if (childWidget && !childWidget->isWindow() && childWidget->isVisible())
            addFactsOf(*childWidget, root, rootOrigin, false, index, widgets);
    }
}

} // namespace

QJsonObject LayoutFacts::ofWindow(const QWidget &window)
{
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    QJsonArray widgets;
    addFactsOf(window, window, origin, true, -1, widgets);
    for (const QWidget *over : WidgetPicture::windowsOver(window))
        addFactsOf(*over, window, origin, true, -1, widgets);
    return {{QStringLiteral("width"), window.width()},
            {QStringLiteral("height"), window.height()},
            {QStringLiteral("minimumWidth"), window.minimumWidth()},
            {QStringLiteral("minimumHeight"), window.minimumHeight()},
            {QStringLiteral("widgets"), widgets}};
}
