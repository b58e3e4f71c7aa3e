#pragma once

#include <QString>

// Turns a person's name or a document title into text that is safe inside a generated file name:
// every run of / \ : ? % * | " < > becomes "-", runs of hyphens separated only by white space become
// " - ", runs of spaces become one, and spaces, tabs and "-" are trimmed from both ends. May be empty.
// (For one bare file or folder name component see sanitizeFileNameComponent in foundation.)
QString sanitizeFileName(const QString &title);
