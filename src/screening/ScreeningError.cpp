#include "screening/ScreeningError.h"

QString ScreeningError::description() const
{
    switch (kind) {
    case Kind::noDataAvailable:
        if (detail.isEmpty())
            return QStringLiteral("Screening data unavailable — no network connection and no cached copy.");
        return QStringLiteral("Screening data unavailable: ") + detail;
    case Kind::sha256Mismatch:
        return QStringLiteral("The downloaded ") + detail
            + QStringLiteral(" dataset failed its integrity check (SHA-256 mismatch).");
    case Kind::invalidData:
        return QStringLiteral("Invalid screening data: ") + detail;
    case Kind::engineError:
        return QStringLiteral("Screening engine error: ") + detail;
    case Kind::engineResourcesMissing:
        break;
    }
    return QStringLiteral("The screening engine resources are missing from the app bundle.");
}

QString ScreeningError::recoverySuggestion() const
{
    switch (kind) {
    case Kind::noDataAvailable:
        return QStringLiteral("Check your internet connection and try again. Screening requires the Tessaly "
                              "datasets at least once.");
    case Kind::sha256Mismatch:
        return QStringLiteral("Try again — the dataset may have been truncated or corrupted in transit. If it "
                              "persists, check the screening data source in settings.");
    case Kind::invalidData:
        return QStringLiteral("The data source may have changed format. Check the screening data source in "
                              "settings.");
    case Kind::engineError:
        return QStringLiteral("Please try again. If the problem persists, check the logs for more details.");
    case Kind::engineResourcesMissing:
        break;
    }
    return QStringLiteral("Reinstall the app. If the problem persists, contact support.");
}
