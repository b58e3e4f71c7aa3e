#pragma once

#include <QString>

// A new random UUID in its standard 36-character upper-case text form.
QString newUuidText();
