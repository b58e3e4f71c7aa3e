#pragma once

#include "ui/design/DesignTokens.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// What a template pack declares about a matter type's look in its matter.json.
struct MatterTypeStyle
{
    QString name;
    std::optional<QString> icon;        // a symbol name
    std::optional<QString> accentColor; // a colour name of the named-colour table
};

// The symbol and colour that mark a matter type wherever a matter is shown beside its type. A
// template's own icon and accent colour win; otherwise fixed keyword tables decide, and a type that
// matches no colour keyword gets a hue hashed from its text, the same on every machine.
//
// The composition root keeps the styles in step with the template library (setStyles on every
// reload); views redraw on stylesChanged.
class MatterTypeAppearance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterTypeAppearance)

public:
    explicit MatterTypeAppearance(QObject *parent = nullptr);

    void setStyles(const QList<MatterTypeStyle> &styles);
    const QList<MatterTypeStyle> &styles() const { return m_styles; }

    QString symbolName(const QString &matterType) const;
    QColor color(const QString &matterType, ColorScheme scheme = ColorScheme::light) const;

    // The first style whose name, lowercased, equals the lowercased type exactly.
    std::optional<MatterTypeStyle> styleFor(const QString &matterType) const;

    static std::optional<QColor> namedColor(const QString &name, ColorScheme scheme);
    static QString defaultSymbolName(const QString &matterType);
    // Every symbol defaultSymbolName gives.
    static QStringList defaultSymbolNames();
    static QColor defaultColor(const QString &matterType, ColorScheme scheme);
    // FNV-1a (64-bit) of the text's UTF-8 bytes, modulo 360, over 360.
    static double hashedHue(const QString &text);

signals:
    void stylesChanged();

private:
    QList<MatterTypeStyle> m_styles;
};
