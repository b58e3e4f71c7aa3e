#pragma once

#include "templates/TemplateValidationFailure.h"

#include <QList>
#include <QWidget>

#include <functional>

class BannerCard;
class QVBoxLayout;
struct ScreenContext;

// The dashboard's error banner of the template packs whose matter.json failed validation at the last
// load: a heading with the count and a retry that loads the templates again, one line per template
// (whether a stale cached copy stands in, or nothing could), and a note that live edits wait for the
// fix. Present only while there is a failure; it shows the list it was last given.
class TemplateValidationBanner final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplateValidationBanner)

public:
    static constexpr auto kNote = "Live edits to these templates will not take effect until the schema is fixed.";

    // `reload` loads the templates again; the new list comes through setFailures().
    TemplateValidationBanner(std::function<void()> reload, const ScreenContext &screen, QWidget *parent = nullptr);
    ~TemplateValidationBanner() override;

    // "1 template failed validation", "3 templates failed validation".
    static QString title(int count);

    void setFailures(const QList<TemplateValidationFailure> &failures);
    const QList<TemplateValidationFailure> &failures() const { return m_failures; }
    void retryLoading();

signals:
    void presenceChanged(bool present);

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    std::function<void()> m_reload;
    const ScreenContext &m_screen;
    QList<TemplateValidationFailure> m_failures;
    QVBoxLayout *m_layout;
    BannerCard *m_card = nullptr;
};
