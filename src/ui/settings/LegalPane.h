#pragma once

#include <QList>
#include <QWidget>

class LicenceNoticesModel;
class QLabel;
class QTabWidget;
class QVBoxLayout;
struct ScreenContext;

// The Legal section of the settings: the terms of use (the same sections as the acceptance sheet)
// and the open source notices, one card per component shipped with its version, SPDX licence and a
// "Source" link to its home page, then the LGPL note. Opens on the terms; the tabs register as
// "prefs.legal.terms" and "prefs.legal.licences".
class LegalPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LegalPane)

public:
    // Takes `model`; the Python versions are asked for when the licences tab is first shown.
    LegalPane(LicenceNoticesModel *model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~LegalPane() override;

    QTabWidget *tabs() const { return m_tabs; }
    LicenceNoticesModel &model() const { return *m_model; }
    // The version labels of the cards, in order.
    const QList<QLabel *> &versionLabels() const { return m_versions; }

private:
    QWidget *buildTerms();
    QWidget *buildLicences();
    void refreshVersions();

    LicenceNoticesModel *m_model;
    const ScreenContext &m_screen;
    QTabWidget *m_tabs;
    QList<QLabel *> m_versions;
};
