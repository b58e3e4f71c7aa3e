#pragma once

#include "notion/CRMError.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// Reading and writing Notion page property values. A "property" argument is the value found by
// lookupProperty(): an undefined QJsonValue when the page has no such property. Readers are
// tolerant: a missing, null or differently typed property reads as absent. Writers never cut a
// text: a property object is checked with checkTextLengths() before it is sent.
class NotionPropertyValues final
{
public:
    // The longest text Notion takes in one rich-text element, and the most elements of one array.
    static constexpr int kMaxRunLength = 2000;
    static constexpr int kMaxElements = 100;

    // The property `name` in a page's "properties", tolerating a U+FEFF at the start of the
    // database's name or of `name`.
    static QJsonValue lookupProperty(const QString &name, const QJsonObject &properties);
    // The text without any U+FEFF, which Notion keeps at the start of some databases' names.
    static QString withoutByteOrderMarks(QString text);

    static std::optional<QString> segmentPlainText(const QJsonValue &segment);
    // All segment texts joined; the empty text for an empty "title" array.
    static std::optional<QString> readTitleText(const QJsonValue &property);
    // All segment texts joined; nothing when that is empty.
    static std::optional<QString> readRichText(const QJsonValue &property);
    static std::optional<double> readNumber(const QJsonValue &property);
    static std::optional<bool> readCheckbox(const QJsonValue &property);
    // The text directly under `typeKey` ("email", "phone_number").
    static std::optional<QString> readStringValue(const QJsonValue &property, const QString &typeKey);
    // The "name" of the option under `typeKey` ("select", "status").
    static std::optional<QString> readOptionName(const QJsonValue &property, const QString &typeKey);
    static std::optional<QStringList> readRelationIds(const QJsonValue &property);
    // The `itemKey` texts of the objects in the array under `typeKey`; an empty list when missing.
    static QStringList readItemValues(const QJsonValue &property, const QString &typeKey, const QString &itemKey);
    static QStringList readMultiSelectNames(const QJsonValue &property);
    static std::optional<QDateTime> readDateStart(const QJsonValue &property);

    // Trimmed of white space and line breaks; nothing when that leaves nothing.
    static std::optional<QString> trimmedNonEmpty(const std::optional<QString> &text);
    // Runs of white space (line breaks included) become one space; the ends are dropped.
    static QString collapseWhitespace(const QString &text);

    // The text cut into pieces of at most kMaxRunLength UTF-16 code units, cut only between
    // characters as the user sees them; the empty text gives none.
    static QStringList runPieces(const QString &text);
    // The text as rich-text elements of at most kMaxRunLength UTF-16 code units each, cut only
    // between characters as the user sees them; the whole text, even past kMaxElements elements
    // (which checkTextLengths() refuses). The empty text gives no elements.
    static QJsonArray textRuns(const QString &text);
    // invalidData naming the first property (by its key) whose "rich_text" or "title" holds more
    // than kMaxElements elements, which Notion would refuse; nothing when every text fits.
    static std::optional<CRMError> checkTextLengths(const QJsonObject &properties);
    // {"rich_text": runs}, or {"rich_text": []} (which clears the property) for an absent or empty text.
    static QJsonObject richTextValue(const std::optional<QString> &text);
    // {"title": runs}; the empty text is written as one empty element.
    static QJsonObject titleValue(const QString &text);
    // {"select": {"name": N}}, or {"select": null}.
    static QJsonObject selectValue(const std::optional<QString> &name);
    static QJsonObject multiSelectValue(const QStringList &names);
    static QJsonObject numberValue(double value);
    static QJsonObject checkboxValue(bool value);
    // {"date": {"start": S}}, or {"date": null}.
    static QJsonObject dateValue(const std::optional<QString> &start);
    static QJsonObject relationValue(const QStringList &ids);
    static QJsonObject peopleValue(const QStringList &userIds);
    static QJsonObject emailValue(const QString &email);
    static QJsonObject phoneNumberValue(const QString &phone);
    static QJsonObject urlValue(const QString &url);

    NotionPropertyValues() = delete;
};
