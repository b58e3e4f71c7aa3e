#pragma once

#include <QString>

// Makes `text` safe as one file or folder name: drops / \ : * ? " < > |, trims white space and
// line breaks from both ends, then trims "." from both ends. The result may be empty.
QString sanitizeFileNameComponent(const QString &text);
