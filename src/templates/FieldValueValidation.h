#pragma once

#include <QString>

#include <optional>

// Judges one text value against a field type given by name, without a template (the document
// preview's placeholder values, the client entry of the new-matter screens). Fields of a template
// use TemplateField::validate instead.

struct FieldValueCheck final
{
    bool isValid = true;
    // Set exactly when the value is not valid.
    std::optional<QString> message;

    bool operator==(const FieldValueCheck &) const = default;
};

// A value blank after trimming spaces and tabs is valid unless required ("This field is required").
// Otherwise the untrimmed value is checked by the lower-cased type name: "email", "phone" /
// "mobile", "url", "postalcode" / "postcode", "number", "currency" and "date"; any other type
// accepts every value.
FieldValueCheck validateFieldValue(const QString &value, const QString &type, bool isRequired);

// More than 9 decimal digits (of any script) in total; everything else is ignored.
bool hasAtLeastTenDigits(const QString &text);

// The text is a real calendar date written "yyyy-MM-dd", "dd/MM/yyyy" or "dd-MM-yyyy".
bool isValidDateString(const QString &text);
