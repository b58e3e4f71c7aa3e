#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

// A label that wraps its text at word boundaries to at most a given number of lines and ends the
// last line with an ellipsis when the text goes on. The whole text is its tooltip when cut.
class LineLimitedLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LineLimitedLabel)

public:
    LineLimitedLabel(const QString &text, int maxLines, QWidget *parent = nullptr);

    const QString &fullText() const { return m_fullText; }
    // Shows `text` instead, laid out again at the label's width.
    void setFullText(const QString &text);
    // Whether the shown text is cut short at the current width.
    bool isCut() const { return m_isCut; }

    QSize minimumSizeHint() const override;

    struct Limited
    {
        QString text; // the lines shown, joined by line feeds
        bool cut = false;
    };
    // `text` wrapped at `width` in `font` to at most `maxLines` lines, the last ending in an ellipsis when
    // the text goes on.
    static Limited limitToLines(const QString &text, const QFont &font, int width, int maxLines);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();

    QString m_fullText;
    const int m_maxLines;
    bool m_isCut = false;
    int m_laidOutWidth = -1;
};
