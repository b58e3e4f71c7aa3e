#pragma once

#include "estatelib/DataBundle.h"
#include "estatelib/FeeScheduleRegistry.h"
#include "estatelib/Quote.h"
#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/viewmodel/ViewModel.h"

#include <QByteArray>
#include <QString>

#include <tl/expected.hpp>

#include <memory>
#include <optional>

class Clock;
class DialogService;
class UserDefaults;

// The probate costs calculator: the gross value as typed, an optional matter reference and whether
// GST is charged, turned into a quote by recalculate() against the fee schedules in force today. The
// schedules are read once, when the model is made. The quote exports as a one-page A4 PDF. Main
// thread only.
class ProbateCostsViewModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProbateCostsViewModel)
    Q_PROPERTY(QString estateValueText READ estateValueText WRITE setEstateValueText NOTIFY estateValueTextChanged)
    Q_PROPERTY(QString matterReference READ matterReference WRITE setMatterReference NOTIFY matterReferenceChanged)
    Q_PROPERTY(bool includeGST READ includeGST WRITE setIncludeGST NOTIFY includeGSTChanged)
    Q_PROPERTY(QString validationError READ validationError NOTIFY validationErrorChanged)
    Q_PROPERTY(QString exportError READ exportError NOTIFY exportErrorChanged)

public:
    static constexpr auto kExportFolderKey = "probateQuoteExportDir";
    static constexpr auto kInvalidValueText = "Enter a valid dollar amount (e.g. 1,234,567.89)";
    static constexpr auto kFeeTablesUnavailableText = "Fee tables unavailable.";

    struct Services
    {
        Clock &clock;           // the day whose schedules apply, and the quote's time
        DialogService &dialogs; // the save panel of the export
        UserDefaults &defaults; // the export folder
    };

    // Reads the fee schedules from `bundle`; fails with the reason when they cannot be read.
    static tl::expected<std::unique_ptr<ProbateCostsViewModel>, QString> make(
        const Services &services, const DataBundle &bundle = dataPackageBundle(), QObject *parent = nullptr);
    ProbateCostsViewModel(const Services &services, FeeScheduleRegistry registry, QObject *parent = nullptr);
    ~ProbateCostsViewModel() override;

    const QString &estateValueText() const { return m_estateValueText; }
    void setEstateValueText(const QString &text);
    const QString &matterReference() const { return m_matterReference; }
    void setMatterReference(const QString &reference);
    bool includeGST() const { return m_includeGST; }
    void setIncludeGST(bool include);
    const std::optional<Quote> &quote() const { return m_quote; }
    // The message under the inputs; empty when there is none.
    const QString &validationError() const { return m_validationError; }

    // The quote (or the message) from the three inputs. A blank value is no error; a failed
    // calculation never leaves an older quote showing.
    void recalculate();

    // The quote drawn on one A4 page; fails without a quote or when it cannot be drawn.
    tl::expected<QByteArray, QString> exportPDF() const;
    // "Probate Costs Quote - <reference>.pdf", or "Probate Costs Quote.pdf" without one.
    QString suggestedFileName() const;
    // Draws the PDF, then asks where to save it and writes it there off the main thread; the folder is
    // kept after a successful write, a failure is reported in exportError.
    void exportQuote();
    const QString &exportError() const { return m_exportError; }
    void dismissExportError();
    // Waits for the file writes started so far (tests).
    void waitForExports();

signals:
    void estateValueTextChanged();
    void matterReferenceChanged();
    void includeGSTChanged();
    void quoteChanged();
    void validationErrorChanged();
    void exportErrorChanged();
    // An export finished, written or failed (not when the panel was cancelled).
    void exportFinished();

private:
    void setQuote(const std::optional<Quote> &quote);
    void setValidationError(const QString &error);
    void setExportError(const QString &error);

    Services m_services;
    FeeScheduleRegistry m_registry;
    QString m_estateValueText;
    QString m_matterReference;
    bool m_includeGST = true;
    std::optional<Quote> m_quote;
    QString m_validationError;
    QString m_exportError;

    // Declared last: destroyed first, so a file write still running is waited for before the rest goes.
    FutureSynchronizer m_work;
};
