/*
 * Supplies the sheet's wording and checks its two fields, with the mode fixed at construction
 * choosing between the export and import variants. Both setters raise the same signal, because the
 * submit state and both hints are computed afresh from the two strings on each call.
 */
#include "ui/settings/model/PassphraseSheetModel.h"

#include <QTextBoundaryFinder>

PassphraseSheetModel::PassphraseSheetModel(Mode mode, QObject *parent) : ViewModel(parent), m_mode(mode) { }

PassphraseSheetModel::~PassphraseSheetModel() = default;

QString PassphraseSheetModel::title() const
{
    return m_mode == Mode::exportPack ? QStringLiteral("Choose a passphrase") : QStringLiteral("Enter the passphrase");
}

QString PassphraseSheetModel::explanation() const
{
    return m_mode == Mode::exportPack ? QStringLiteral("The Setup Pack is encrypted with this passphrase. Share it "
                                                       "separately from the file \u2014 telling a colleague in person "
                                                       "is perfect.")
                                      : QStringLiteral("Ask whoever made this Setup Pack for its passphrase.");
}

QString PassphraseSheetModel::submitText() const
{
    return m_mode == Mode::exportPack ? QStringLiteral("Export") : QStringLiteral("Unlock");
}

void PassphraseSheetModel::setPassphrase(const QString &passphrase)
{
    assign(m_passphrase, passphrase, &PassphraseSheetModel::fieldsChanged);
}

void PassphraseSheetModel::setConfirmation(const QString &confirmation)
{
    assign(m_confirmation, confirmation, &PassphraseSheetModel::fieldsChanged);
}

// Counts grapheme boundaries after the start of the text. An "e" with a combining accent followed
// by "a" has boundaries at 2 and 3, then -1 ends the loop, giving 2. Empty text gives 0.
int PassphraseSheetModel::characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

bool PassphraseSheetModel::confirmationMatches() const
{
    // Composing both sides first lets an accented letter typed as one code point match the same
    // letter typed as base plus accent.
    return m_confirmation.normalized(QString::NormalizationForm_C)
        == m_passphrase.normalized(QString::NormalizationForm_C);
}

bool PassphraseSheetModel::canSubmit() const
{
    if (characterCount(m_passphrase) < kMinimumLength)
        return false;
    return m_mode == Mode::importPack || confirmationMatches();
}

QString PassphraseSheetModel::lengthHint() const
{
    // An empty field gets no hint, although canSubmit() still refuses it.
    if (m_passphrase.isEmpty() || characterCount(m_passphrase) >= kMinimumLength)
        return {};
    return QLatin1String(kLengthHint);
}

QString PassphraseSheetModel::mismatchHint() const
{
    if (m_mode == Mode::importPack || m_confirmation.isEmpty() || confirmationMatches())
        return {};
    return QLatin1String(kMismatchHint);
}
