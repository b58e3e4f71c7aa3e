#pragma once

#include <QString>

// The account the application runs under.
namespace UserAccount {

// The account's full name: the first comma-separated field of its GECOS entry, else its login name;
// empty when the system knows neither.
QString fullName();

} // namespace UserAccount
