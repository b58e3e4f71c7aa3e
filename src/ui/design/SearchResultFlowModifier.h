#pragma once

#include <QObject>

class EffectLayer;
class MotionPreference;
class QWidget;

// A row of a result list that fades in while sliding down 8 into place when it becomes visible,
// 40 ms after the row above it (row `index`). Under reduced motion it only fades, quickly and
// without the wait. Owned by the widget.
class SearchResultFlowModifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchResultFlowModifier)

public:
    static SearchResultFlowModifier *attach(QWidget *target, int index, bool isVisible, const MotionPreference &motion);

    bool isResultVisible() const { return m_isVisible; }
    void setResultVisible(bool visible);
    EffectLayer *layer() const { return m_layer; }

private:
    SearchResultFlowModifier(QWidget *target, int index, bool isVisible, const MotionPreference &motion);

    const int m_index;
    const MotionPreference &m_motion;
    bool m_isVisible;
    EffectLayer *m_layer;
};
