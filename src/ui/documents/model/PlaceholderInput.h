#pragma once

#include "records/PlainDate.h"
#include "ui/documents/model/DocumentPreview.h"

#include <QString>

#include <optional>

// What a placeholder row of the document preview decides from its mapping and the placeholder's
// current text: which editor it offers, how it reads and writes that text, and what it says about
// it. Pure.
class PlaceholderInput final
{
public:
    enum class Kind {
        text,
        textArea,
        date,
        yesNo
    };

    // The inferred type decides when there is one ("bool", "date", "textarea" in any letter case;
    // anything else is text). Without one, a key that begins "has_" or "is_", holds ".has_" or
    // ".is_", or ends "_not" (in any letter case) is a Yes/No question; any other key is text.
    static Kind kind(const PlaceholderMapping &mapping);

    // "true", "1" and "yes" in any letter case are true; "false", "0" and "no" false; anything
    // else (untrimmed) is not set.
    static std::optional<bool> boolValue(const QString &current);

    // The label of a key without one: the key less its first dotted piece, "_" as spaces, "caps"
    // as "(CAPS)", then every word capitalised ("client.full_name_caps" gives "Full Name (Caps)").
    static QString humanizedLabel(const QString &key);

    // The row's label: the mapping's own, else the humanised key.
    static QString fieldLabel(const PlaceholderMapping &mapping);

    // What is wrong with the current text for the mapping's inferred type ("text" when it has
    // none); a blank text and a date row never have a message.
    static std::optional<QString> validationMessage(const PlaceholderMapping &mapping, const QString &current);

    // The text a typed `text` becomes under `key`: upper case for a key ending "_caps" (any letter
    // case), unchanged otherwise.
    static QString typedValue(const QString &key, const QString &text);

    // The date a stored text names ("yyyy-MM-dd", optionally followed by a time); none otherwise.
    static std::optional<PlainDate> dateValue(const QString &current);
    // The stored text of a picked date ("yyyy-MM-dd"); empty text for a cleared one.
    static QString dateText(const std::optional<PlainDate> &date);

    // Whether the row shows the recorded value as text rather than an editor: the preview recorded
    // a value that was not blank.
    static bool showsRecordedValue(const PlaceholderMapping &mapping);

    PlaceholderInput() = delete;
};
