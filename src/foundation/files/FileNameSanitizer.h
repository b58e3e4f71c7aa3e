#pragma once

#include <QString>

// Makes `text` safe as one file or folder name: drops / \ : * ? " < > |, trims white space and
// line breaks from both ends, then trims "." from both ends. The result may be empty.
QString sanitizeFileNameComponent(const QString &text);

// Whether `name`, taken from a file or another outside source, can be used as exactly one file or
// folder name inside a folder: not empty, not "." or "..", and without "/", "\", NUL or other
// control characters.
bool isSingleSafeName(const QString &name);

// Turns a person's name or a document title into text that is safe inside a generated file name:
// every run of / \ : ? % * | " < > becomes "-", runs of hyphens separated only by white space become
// " - ", runs of spaces become one, and spaces, tabs and "-" are trimmed from both ends. May be empty.
QString sanitizeFileName(const QString &title);
