#pragma once

#include <QLabel>

// The small caption over each part of the intestacy calculator, given in capitals: the caption type,
// semibold, in the secondary colour, letters spaced a little.
class IntestacySectionCaption final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntestacySectionCaption)

public:
    explicit IntestacySectionCaption(const QString &text, QWidget *parent = nullptr);
};
