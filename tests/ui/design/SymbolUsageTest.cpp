#include "foundation/files/BuildTree.h"

#include "ui/design/SymbolIcons.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

// Every symbol name the interface draws resolves to an icon that draws something: a name missing
// from the table leaves a blank gap where the symbol belongs.
namespace {

const QRegularExpression kLiteral(QStringLiteral(R"re((?:QStringLiteral\(|\bu)"([a-z][a-z0-9]*(?:\.[a-z0-9]+)*)")re"));

// Dotted names that are not symbols: object and control identifiers, D-Bus names, file names.
bool isOtherDottedName(const QString &name)
{
    static const QRegularExpression other(
        QStringLiteral(R"(^(vellox|menu|org|gallery|about)\.|\.(json|pdf|png|svg|ini|log|docx|xlsx|rtf)$)"));
    return other.match(name).hasMatch();
}

// A line that hands a symbol name on: to the table, an icon, a symbol label or a header.
bool namesASymbol(const QString &line)
{
    static const QRegularExpression context(QStringLiteral(R"(ymbol|Pixmap|[iI]con\b|[iI]con\(|Header\(|Row\()"));
    return context.match(line).hasMatch();
}

// The first words of the names in the symbol table ("person" of "person.2"): a dotted name that
// starts with one of them is a symbol even where its line does not say so (a table of states and
// their symbols), while field keys and control identifiers ("matter.name", "matters.filter") are not.
QSet<QString> symbolFamilies()
{
    QFile table(BuildTree::sourcePath(u"src/ui/design/SymbolIcons.cpp"));
    EXPECT_TRUE(table.open(QIODevice::ReadOnly));
    static const QRegularExpression entry(QStringLiteral(R"(SymbolEntry\{u"([^".]+))"));
    QSet<QString> families;
    for (auto match = entry.globalMatch(QString::fromUtf8(table.readAll())); match.hasNext();)
        families.insert(match.next().captured(1));
    return families;
}

// The symbol names in the sources under src/ui outside the table: names the line hands on as a
// symbol, and dotted names of a family the table knows anywhere.
QSet<QString> symbolNamesInSources()
{
    const QSet<QString> families = symbolFamilies();
    QSet<QString> names;
    const QString root = BuildTree::sourcePath(u"src/ui/");
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.contains(QStringLiteral("/design/SymbolIcons."))) // the table itself
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            for (auto match = kLiteral.globalMatch(line); match.hasNext();) {
                const QString name = match.next().captured(1);
                const qsizetype dot = name.indexOf(QLatin1Char('.'));
                if (dot >= 0 && isOtherDottedName(name))
                    continue;
                if (namesASymbol(line) || (dot >= 0 && families.contains(name.left(dot))))
                    names.insert(name);
            }
        }
    }
    return names;
}

bool drawsSomething(const QString &symbol)
{
    const QImage image = SymbolIcons::tintedPixmap(symbol, 16, Qt::black).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(SymbolUsageTest, EverySymbolTheInterfaceNamesHasAnIcon)
{
    const QSet<QString> names = symbolNamesInSources();
    // The scan finds the names it should: the section header's people and the field's clear symbol.
    ASSERT_TRUE(names.contains(QStringLiteral("person.2")));
    ASSERT_TRUE(names.contains(QStringLiteral("xmark.circle")));
    ASSERT_TRUE(names.contains(QStringLiteral("magnifyingglass")));
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(SymbolIcons::isKnown(name)) << "add it to the symbol table";
        EXPECT_FALSE(SymbolIcons::icon(name).isNull());
        EXPECT_TRUE(drawsSomething(name));
    }
}
