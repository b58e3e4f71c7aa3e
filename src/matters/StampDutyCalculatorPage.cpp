#include "matters/StampDutyCalculatorPage.h"

#include "foundation/time/AustralianDate.h"
#include "foundation/time/SharedFormatters.h"

QString wholeDollarPrice(const QString &purchasePrice)
{
    QString digits = purchasePrice;
    digits.remove(QLatin1Char('$')).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return digits;
    // Nothing before the point is no whole dollars: ".50" is fifty cents, not fifty dollars.
    const QString whole = digits.left(dot);
    return whole.isEmpty() ? QStringLiteral("0") : whole;
}

QString escapedHtml(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"))
        .replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return escaped;
}

StampDutyCalculatorPage stampDutyCalculatorPage(const QString &purchasePrice, const QString &exchangeDate,
                                                const QDateTime &now)
{
    const QString price = wholeDollarPrice(purchasePrice);
    const QString date = australianDate(exchangeDate).value_or(SharedFormatters::australianDayMonthYear().string(now));
    const QString title = QStringLiteral("Opening Revenue NSW Stamp Duty Calculator…");

    const auto hidden = [](const char *name, const QString &value) -> QString {
        return QStringLiteral("<input type=\"hidden\" name=\"") + QLatin1String(name) + QStringLiteral("\" value=\"")
            + value + QStringLiteral("\">\n");
    };
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") + title
        + QStringLiteral("</title>\n<style>\n"
                         "body { font-family: -apple-system, system-ui, sans-serif; padding: 3rem; color: #444; }\n"
                         ".spinner { color: #666; font-size: 0.9em; margin-top: 1rem; }\n"
                         "</style>\n</head>\n<body>\n<h2>")
        + title
        + QStringLiteral("</h2>\n<p class=\"spinner\">If it doesn't open automatically, "
                         "<button type=\"submit\" form=\"autopost\">click here</button>.</p>\n"
                         "<form id=\"autopost\" method=\"post\" action=\"")
        + QLatin1String(StampDutyCalculatorPage::kFormAction) + QStringLiteral("\">\n");
    html += hidden("js_enabled", QStringLiteral("0"));
    html += hidden("hiddenField", QStringLiteral("first"));
    html += hidden("executionDate", escapedHtml(date));
    html += hidden("landOrBusiness", QStringLiteral("L"));
    html += hidden("purchasePrice", escapedHtml(price));
    html += hidden("liableToPremiumRateYN", QStringLiteral("N"));
    html += hidden("amountLiableAtPremiumRate", QString());
    html +=
        QStringLiteral("</form>\n<script>document.getElementById('autopost').submit();</script>\n</body>\n</html>\n");
    return {html, price};
}
