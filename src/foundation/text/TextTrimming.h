#pragma once

#include <QStringView>

// `text` without spaces and tabs at either end (line breaks and other white space stay).
QStringView trimmedSpacesAndTabs(QStringView text);
