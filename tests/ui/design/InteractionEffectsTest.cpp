/*
 * Checks the interaction effects at three depths: the InteractionLooks functions in tables, the
 * modifiers attached to real widgets, and the painted pixels of one window. A widget test attaches
 * a modifier, triggers it with an event, a setter or show(), then reads the resulting look from
 * its EffectLayer. Animations are not waited for: finish() jumps them to their end, and the length
 * of the celebration's pulse runs on a FakeClock moved by hand. A MotionPreference made in the
 * test and passed by reference lets reduced motion be switched while a modifier is attached; two
 * tests at the end cover how it reads desktop settings.
 */
#include "FakeClock.h"

#include "ui/design/AppearAnimationModifier.h"
#include "ui/design/CompletionCelebrationModel.h"
#include "ui/design/CompletionCelebrationModifier.h"
#include "ui/design/DecorationEffect.h"
#include "ui/design/EffectLayer.h"
#include "ui/design/FocusGlowModifier.h"
#include "ui/design/HoverEffectModifier.h"
#include "ui/design/InteractionLooks.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/SearchResultFlowModifier.h"
#include "ui/design/SlidingSelectionModifier.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QImage>
#include <QPalette>
#include <QSequentialAnimationGroup>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Fully opaque, so the alpha of a look's colour is simply its strength times 255, which is how the
// expected values below are worked out.
const QColor kAccent(0, 122, 255);

// Plays a layer's running animation to its end.
void finish(EffectLayer *layer)
{
    // The total covers the whole sequence, so a delay ahead of the curve is skipped along with the
    // curve itself. A layer without an animation is left as it is, so a test that needs one to
    // have run checks isAnimating() first.
    if (QSequentialAnimationGroup *animation = layer->animation())
        animation->setCurrentTime(animation->totalDuration());
}

} // namespace

// Compares the end states only, with no widget or layer involved: each row calls one function and
// lists the scale, opacity, offset and shadow strength it must return.
TEST(InteractionEffectsTest, LooksWithAndWithoutReducedMotion)
{
    struct Row
    {
        const char *name;
        EffectLook look;
        qreal scale;
        qreal opacity;
        QPointF offset;
        int shadowAlpha; // 0: no shadow
    };
    // Alpha is a whole number from 0 to 255, so the share has to be rounded: 255 * 0.15 is 38.25,
    // giving 38.
    const int accent15 = qRound(255 * 0.15);
    // Reduced motion takes out whatever moves: the 1.05 scale of the hover, the 8 px slide of a
    // result row and the 16 px slide of an appearing panel. Opacity is not movement, so hidden
    // rows stay at 0 in both settings.
    const Row rows[] = {
        {"hover, resting", InteractionLooks::hover(false, false, 1.05, 8, kAccent), 1, 1, {}, 0},
        {"hover", InteractionLooks::hover(true, false, 1.05, 8, kAccent), 1.05, 1, {}, accent15},
        // Reduced motion drops only the scaling; the shadow stays.
        {"hover, reduced", InteractionLooks::hover(true, true, 1.05, 8, kAccent), 1, 1, {}, accent15},
        {"result row hidden", InteractionLooks::searchResultFlow(false, false), 1, 0, {0, -8}, 0},
        {"result row hidden, reduced", InteractionLooks::searchResultFlow(false, true), 1, 0, {}, 0},
        {"result row shown", InteractionLooks::searchResultFlow(true, false), 1, 1, {}, 0},
        {"appear before", InteractionLooks::appear(false, false), 1, 0, {0, 16}, 0},
        {"appear before, reduced", InteractionLooks::appear(false, true), 1, 0, {}, 0},
        {"appeared", InteractionLooks::appear(true, false), 1, 1, {}, 0},
        {"pulsing", InteractionLooks::celebration(true, Qt::green), 1.2, 1, {}, qRound(255 * 0.4)},
        {"not pulsing", InteractionLooks::celebration(false, Qt::green), 1, 1, {}, 0},
    };
    for (const Row &row : rows) {
        // Names the row in each failure message. The expectations below do not stop the test, so
        // one run can report several bad rows.
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(row.look.scale, row.scale);
        EXPECT_DOUBLE_EQ(row.look.opacity, row.opacity);
        EXPECT_EQ(row.look.offset, row.offset);
        // Looks without a shadow need an explicitly transparent colour to pass: a
        // default-constructed QColor is invalid, yet reports an alpha of 255.
        EXPECT_EQ(row.look.shadowColor.alpha(), row.shadowAlpha);
    }
    // Reduced motion is on here, so this also shows that the shadow keeps its offset and radius
    // when the scaling is dropped. The radius is the 8 passed in.
    const EffectLook hovered = InteractionLooks::hover(true, true, 1.05, 8, kAccent);
    EXPECT_EQ(hovered.shadowOffset, QPointF(0, 4));
    EXPECT_DOUBLE_EQ(hovered.shadowRadius, 8);

    const EffectLook selected = InteractionLooks::slidingSelection(true, kAccent);
    // 255 * 0.1 is 25.5, which qRound() takes up to 26; truncating instead would give 25 and fail.
    EXPECT_EQ(selected.backgroundColor.alpha(), qRound(255 * 0.1));
    EXPECT_DOUBLE_EQ(selected.backgroundRadius, 6);
    EXPECT_TRUE(InteractionLooks::slidingSelection(false, kAccent).isPlain());

    // One accent colour is used at three strengths: 153 for the soft stroke, 204 for the crisp one
    // and 77 for the shadow. The 8 passed in is not the shadow's radius, which comes out as 6.
    const EffectLook glow = InteractionLooks::focusGlow(true, kAccent, 8);
    EXPECT_EQ(glow.softStrokeColor.alpha(), qRound(255 * 0.6));
    EXPECT_EQ(glow.crispStrokeColor.alpha(), qRound(255 * 0.8));
    EXPECT_EQ(glow.shadowColor.alpha(), qRound(255 * 0.3));
    EXPECT_DOUBLE_EQ(glow.shadowRadius, 6);
    // Without focus the look must be plain as a whole, which covers fields that are not compared
    // one by one here.
    EXPECT_TRUE(InteractionLooks::focusGlow(false, kAccent, 8).isPlain());
}

// Checks how a look is reached, not the look itself. Reduced motion takes two forms in these rows:
// hover, selection and appear lose their curve and change at once, while a result row keeps a fade
// but swaps its spring for an easeOut.
TEST(InteractionEffectsTest, TransitionsWithAndWithoutReducedMotion)
{
    struct Row
    {
        const char *name;
        EffectTransition transition;
        std::optional<MotionPreset::Kind> kind; // nothing: at once
        std::chrono::milliseconds delay;
    };
    // A result row waits 40 ms for each row before it, so index 25, the 26th row, waits 25 * 40 =
    // 1000 ms. The appear delay is given in seconds, so 0.25 becomes 250 ms. Under reduced motion
    // both waits go to 0.
    const Row rows[] = {
        {"hover", InteractionLooks::hoverTransition(false), MotionPreset::Kind::spring, 0ms},
        {"hover, reduced", InteractionLooks::hoverTransition(true), std::nullopt, 0ms},
        {"focus glow", InteractionLooks::focusGlowTransition(), MotionPreset::Kind::easeInOut, 0ms},
        {"first result row", InteractionLooks::searchResultFlowTransition(0, false), MotionPreset::Kind::spring, 0ms},
        {"26th result row", InteractionLooks::searchResultFlowTransition(25, false), MotionPreset::Kind::spring,
         1000ms},
        {"26th result row, reduced", InteractionLooks::searchResultFlowTransition(25, true),
         MotionPreset::Kind::easeOut, 0ms},
        {"selection", InteractionLooks::slidingSelectionTransition(false), MotionPreset::Kind::spring, 0ms},
        {"selection, reduced", InteractionLooks::slidingSelectionTransition(true), std::nullopt, 0ms},
        {"appear", InteractionLooks::appearTransition(0.25, false), MotionPreset::Kind::easeInOut, 250ms},
        {"appear, reduced", InteractionLooks::appearTransition(0.25, true), std::nullopt, 0ms},
        {"pulse on", InteractionLooks::celebrationTransition(true), MotionPreset::Kind::spring, 0ms},
        {"pulse off", InteractionLooks::celebrationTransition(false), MotionPreset::Kind::easeOut, 0ms},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.transition.curve.has_value(), row.kind.has_value());
        // The line above has already reported a mismatch between curve and no curve. This guard
        // keeps the kinds from being read out of an empty optional in that case, and in the rows
        // where neither side has one.
        if (row.transition.curve && row.kind) {
            EXPECT_EQ(row.transition.curve->kind, *row.kind);
        }
        EXPECT_EQ(row.transition.delay, row.delay);
    }
    // The table compares kinds only, and two curves of one kind can differ in length, so the play
    // times are checked apart. The reduced result row and the end of the pulse are both easeOut,
    // for example, but each is held to its own time.
    EXPECT_EQ(InteractionLooks::searchResultFlowTransition(25, true).curve->playTime(), Motion::quick().playTime());
    EXPECT_EQ(InteractionLooks::focusGlowTransition().curve->playTime(), Motion::standard().playTime());
    EXPECT_EQ(InteractionLooks::celebrationTransition(false).curve->playTime(), 200ms);
}

TEST(InteractionEffectsTest, HoverLiftsWithMotionAndOnlyShadowsWithout)
{
    // Declared before the widget, so it is destroyed after it. The modifier goes on reacting to
    // this object after attach(), as the switch further down shows, so it has to outlive the
    // modifier.
    MotionPreference motion;
    QWidget tile;
    tile.resize(120, 40);
    auto *hover = HoverEffectModifier::attach(&tile, 1.05, 8, motion);
    tile.show();

    // Sent straight to the widget and handled before sendEvent() returns, so the test does not
    // depend on where the real pointer is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&tile, &enter);
    EXPECT_TRUE(hover->isHovered());
    EXPECT_TRUE(hover->layer()->isAnimating());
    finish(hover->layer());
    // The scale is read from the graphics effect on the widget, not only from the layer, to show
    // that the look reaches what is drawn. The test stops here if there is no such effect, since
    // the pointer is used from here on.
    auto *effect = qobject_cast<DecorationEffect *>(tile.graphicsEffect());
    ASSERT_TRUE(effect);
    EXPECT_DOUBLE_EQ(effect->scale(), 1.05);

    // Turning reduced motion on drops the scaling at once; the shadow stays.
    motion.setReduceMotion(true);
    // The pointer is still over the tile, so no event brings this about: the change of preference
    // alone makes the modifier recompute its look and put it in place without an animation.
    EXPECT_FALSE(hover->layer()->isAnimating());
    EXPECT_DOUBLE_EQ(effect->scale(), 1.0);
    EXPECT_GT(hover->layer()->current().shadowColor.alpha(), 0);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&tile, &leave);
    // With reduced motion the hover transition has no curve, so the shadow that was left goes in
    // the same call and nothing remains to be finished.
    EXPECT_FALSE(hover->layer()->isAnimating());
    EXPECT_TRUE(hover->layer()->current().isPlain());
}

TEST(InteractionEffectsTest, ResultRowsStartOneAfterAnother)
{
    // Each setting gets its own preference, list and rows, so nothing carries over from one round
    // to the next.
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        MotionPreference motion;
        motion.setReduceMotion(reduce);
        QWidget list;
        std::vector<SearchResultFlowModifier *> rows;
        // Index 0 has no wait, 1 shows the size of one step, and 25 shows that the wait grows with
        // the index. The list owns the row widgets and deletes them at the end of the round.
        for (const int index : {0, 1, 25})
            rows.push_back(SearchResultFlowModifier::attach(new QWidget(&list), index, false, motion));
        // Attached as not visible, a row has the hidden look from the start. Under reduced motion
        // it is just as transparent, but already in its final place.
        EXPECT_DOUBLE_EQ(rows[2]->layer()->current().opacity, 0);
        EXPECT_EQ(rows[2]->layer()->current().offset, reduce ? QPointF() : QPointF(0, -8));

        for (SearchResultFlowModifier *row : rows)
            row->setResultVisible(true);
        // Still fades under reduced motion, but without the wait or the slide.
        EXPECT_TRUE(rows[2]->layer()->isAnimating());
        // The first row starts at once in both settings, since its index makes its wait 0.
        EXPECT_EQ(rows[0]->layer()->pendingDelay(), 0ms);
        // One step: 1 * 40 ms, and for the last row below 25 * 40 = 1000 ms.
        EXPECT_EQ(rows[1]->layer()->pendingDelay(), reduce ? 0ms : 40ms);
        EXPECT_EQ(rows[2]->layer()->pendingDelay(), reduce ? 0ms : 1000ms);
        // Jumps over the wait as well as the curve, so the last row can be checked without a
        // second passing.
        finish(rows[2]->layer());
        EXPECT_TRUE(rows[2]->layer()->current().isPlain());
    }
}

// The row widget is never shown here: the setter alone drives the layer, whether or not anything
// is on screen.
TEST(InteractionEffectsTest, SelectionSlidesInOrAppearsAtOnce)
{
    MotionPreference motion;
    QWidget row;
    auto *selection = SlidingSelectionModifier::attach(&row, false, motion);
    selection->setSelected(true);
    EXPECT_TRUE(selection->layer()->isAnimating());
    finish(selection->layer());
    // The strength of the selected look, 26 of 255, is reached only once the animation has run
    // out.
    EXPECT_EQ(selection->layer()->current().backgroundColor.alpha(), qRound(255 * 0.1));

    // Switched on after the selection has settled, so the fill at 26 has to drop to 0 inside
    // setSelected() itself, with no animation left running.
    motion.setReduceMotion(true);
    selection->setSelected(false);
    EXPECT_FALSE(selection->layer()->isAnimating());
    EXPECT_EQ(selection->layer()->current().backgroundColor.alpha(), 0);
}

TEST(InteractionEffectsTest, AppearFadesInOnEachShowing)
{
    MotionPreference motion;
    QWidget panel;
    // The delay is in seconds: 0.3 is read back below as 300 ms. The panel turns transparent on
    // attaching, before it is ever shown, so it cannot flash up at full opacity first.
    auto *appear = AppearAnimationModifier::attach(&panel, 0.3, motion);
    EXPECT_DOUBLE_EQ(appear->layer()->current().opacity, 0);

    panel.show();
    EXPECT_TRUE(appear->isAppeared());
    EXPECT_EQ(appear->layer()->pendingDelay(), 300ms);
    // Still the full 16 px: during the delay the panel holds its starting look, and the slide
    // begins only after it.
    EXPECT_EQ(appear->layer()->current().offset, QPointF(0, 16));
    finish(appear->layer());
    EXPECT_TRUE(appear->layer()->current().isPlain());

    // Hidden, it waits unseen; under reduced motion the next showing is at once.
    panel.hide();
    // Hiding puts the starting look back without an animation. Without that, the next showing
    // would begin from the finished look and have nothing to fade.
    EXPECT_DOUBLE_EQ(appear->layer()->current().opacity, 0);
    motion.setReduceMotion(true);
    panel.show();
    // Both the 0.3 s delay and the curve are dropped, so the panel is at its final look as soon as
    // show() returns.
    EXPECT_FALSE(appear->layer()->isAnimating());
    EXPECT_TRUE(appear->layer()->current().isPlain());
}

TEST(InteractionEffectsTest, FocusGlowAnimatesEvenUnderReducedMotion)
{
    // The glow takes no motion setting at all: it always fades with the standard curve.
    QWidget field;
    // A real size gives the glow something to outline. Focus is set on the modifier directly, so
    // the test needs neither an active window nor keyboard focus.
    field.resize(200, 28);
    auto *glow = FocusGlowModifier::attach(&field, kAccent, 8);
    glow->setFocused(true);
    EXPECT_TRUE(glow->layer()->isAnimating());
    finish(glow->layer());
    EXPECT_EQ(glow->layer()->current().crispStrokeColor.alpha(), qRound(255 * 0.8));
    glow->setFocused(false);
    // Losing the focus fades out as well; it does not snap back to the plain look.
    EXPECT_TRUE(glow->layer()->isAnimating());
}

// Follows one badge through its showings. Two separate clocks are at work: the FakeClock decides
// how long the pulse lasts, while finish() moves the layer's animation towards whichever look the
// pulse state asks for.
TEST(InteractionEffectsTest, CelebrationPulsesOncePerShowing)
{
    FakeClock clock;
    MotionPreference motion;
    QWidget badge;
    auto *celebration = CompletionCelebrationModifier::attach(&badge, false, motion, clock);
    // Changes before the first showing set where it starts.
    celebration->setComplete(true);
    // There is no model until the first showing. Until then the modifier only keeps the latest
    // state, and that state becomes the model's starting point.
    EXPECT_FALSE(celebration->model());
    badge.show();
    celebration->setComplete(true);
    // The badge was complete when it was shown, and setting the same value again is no change, so
    // there is nothing to celebrate.
    EXPECT_FALSE(celebration->model()->isPulsing());

    celebration->setComplete(false);
    celebration->setComplete(true);
    // Going from incomplete to complete while shown is what sets off the pulse, hence the step
    // back to false first.
    ASSERT_TRUE(celebration->model()->isPulsing());
    finish(celebration->layer());
    // The animation is over but the FakeClock has not moved, so the pulse still holds the badge at
    // 1.2.
    EXPECT_DOUBLE_EQ(celebration->layer()->current().scale, 1.2);
    // The whole 400 ms of the pulse. Its end starts a second animation, back to the normal size,
    // which is then finished too.
    clock.advance(400ms);
    EXPECT_FALSE(celebration->model()->isPulsing());
    finish(celebration->layer());
    EXPECT_DOUBLE_EQ(celebration->layer()->current().scale, 1.0);

    celebration->setComplete(false);
    celebration->setComplete(true);
    // The same change as before, but this showing has already had its pulse.
    EXPECT_FALSE(celebration->model()->isPulsing());

    // Shown anew, it may celebrate again.
    badge.hide();
    // Set while hidden, so that the new showing begins incomplete. Had the badge still been
    // complete, the new showing would have started as done and stayed still, as the first one did.
    celebration->setComplete(false);
    badge.show();
    celebration->setComplete(true);
    EXPECT_TRUE(celebration->model()->isPulsing());
}

// Covers the reading of single settings. The result has three states: true, false, and nothing for
// a key or value that says nothing about motion, so such a setting cannot be mistaken for a choice
// of full motion.
TEST(InteractionEffectsTest, MotionSettingFromTheDesktop)
{
    struct Row
    {
        const char *settingNamespace;
        const char *key;
        QVariant value;
        std::optional<bool> reduce;
    };
    // The keys point in different directions: reduced-motion 1 means reduce, while
    // enable-animations false and a duration factor of 0 mean the same. A factor of 0.5 only
    // shortens animations and does not count. The value may come wrapped in a QDBusVariant and
    // must then be unwrapped. The string "no" must give nothing, although QVariant would convert
    // it to true.
    const Row rows[] = {
        {"org.freedesktop.appearance", "reduced-motion", QVariant(1u), true},
        {"org.freedesktop.appearance", "reduced-motion", QVariant(0u), false},
        {"org.freedesktop.appearance", "reduced-motion", QVariant::fromValue(QDBusVariant(QVariant(1u))), true},
        {"org.gnome.desktop.interface", "enable-animations", QVariant(false), true},
        {"org.gnome.desktop.interface", "enable-animations", QVariant(true), false},
        {"org.gnome.desktop.interface", "enable-animations", QVariant(QStringLiteral("no")), std::nullopt},
        {"org.kde.kdeglobals.KDE", "AnimationDurationFactor", QVariant(0.0), true},
        {"org.kde.kdeglobals.KDE", "AnimationDurationFactor", QVariant(0.5), false},
        {"org.gnome.desktop.interface", "color-scheme", QVariant(QStringLiteral("prefer-dark")), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.settingNamespace) + " " + row.key);
        EXPECT_EQ(MotionPreference::reduceMotionFromSetting(QString::fromLatin1(row.settingNamespace),
                                                            QString::fromLatin1(row.key), row.value),
                  row.reduce);
    }
}

// Covers the order of changes: repeated values, and which key wins once both have been heard.
TEST(InteractionEffectsTest, MotionSettingFollowsPortalChanges)
{
    MotionPreference motion;
    QSignalSpy changes(&motion, &MotionPreference::reduceMotionChanged);
    // Builds the signal with its three arguments, namespace, key and value, the value wrapped in a
    // QDBusVariant as it arrives over D-Bus.
    const auto changed = [&motion](const char *settingNamespace, const char *key, const QVariant &value) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << QString::fromLatin1(settingNamespace) << QString::fromLatin1(key)
               << QVariant::fromValue(QDBusVariant(value));
        // The slot is looked up by name at run time, so renaming it or changing its parameter
        // still compiles; the call then does nothing and the expectations below fail. Object and
        // caller share a thread, so it has run by the time this returns.
        QMetaObject::invokeMethod(&motion, "onPortalSettingChanged", Q_ARG(QDBusMessage, signal));
    };

    changed("org.gnome.desktop.interface", "enable-animations", false);
    EXPECT_TRUE(motion.reduceMotion());
    changed("org.gnome.desktop.interface", "enable-animations", false);
    // The repeated value changed nothing and must not be announced again.
    EXPECT_EQ(changes.count(), 1);

    // Once the portal's own key has spoken, the desktop-specific one no longer counts.
    changed("org.freedesktop.appearance", "reduced-motion", 0u);
    EXPECT_FALSE(motion.reduceMotion());
    changed("org.gnome.desktop.interface", "enable-animations", false);
    EXPECT_FALSE(motion.reduceMotion());
    // One signal for turning on and one for turning off. The last change was ignored, so it
    // neither flips the state nor emits anything.
    EXPECT_EQ(changes.count(), 2);
}

namespace {

// Counts the resize events a widget is sent.
class ResizeCounter final : public QObject
{
public:
    int resizes = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Counts events as they are delivered. A resize that Qt is holding back for a hidden
        // widget does not pass here until it is sent.
        if (event->type() == QEvent::Resize)
            ++resizes;
        // Lets the event go on to the widget; returning true would swallow it and change the
        // behaviour being watched.
        return false;
    }
};

} // namespace

// A look that only fills behind a widget and outlines it is drawn around the widget's own drawing
// in its window: the fill under the widget's children, the outline over them, and nothing else of
// the window is laid out for it (a hidden widget resized meanwhile keeps its resize for its showing).
TEST(InteractionEffectsTest, FillAndOutlineDrawnInPlace)
{
    QWidget window;
    window.resize(200, 120);
    // With a white fill of its own the window has a known colour beside the row, whatever the
    // desktop theme.
    window.setAutoFillBackground(true);
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    auto *row = new QWidget(&window);
    row->setGeometry(20, 20, 100, 60);
    auto *child = new QWidget(row);
    // Covers the right half of the row, x 70 to 119 in the window. The left half stays bare, so
    // the fill can be seen there.
    child->setGeometry(50, 0, 50, 60);
    child->setAutoFillBackground(true);
    QPalette green = child->palette();
    green.setColor(QPalette::Window, Qt::green);
    child->setPalette(green);
    EffectLook look;
    look.backgroundColor = Qt::red;
    look.crispStrokeColor = Qt::blue;
    look.crispStrokeWidth = 4;
    // Declared after the window, so it is destroyed first, while the row it decorates still
    // exists.
    EffectLayer layer(row, look, nullptr);
    auto *hidden = new QWidget(&window);
    hidden->hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Handles what showing the window has left in the queue, so that late events are not counted
    // below.
    QCoreApplication::processEvents();

    ResizeCounter counter;
    hidden->installEventFilter(&counter);
    hidden->resize(30, 30); // hidden: the resize waits for its showing
    // repaint() paints before it returns, so the count read next covers a full drawing of the
    // decorated row.
    window.repaint();
    EXPECT_EQ(counter.resizes, 0);

    const QImage drawn = window.grab().toImage();
    // The row spans x 20 to 119 and y 20 to 79. At x 21 and 118 the points lie within the 4 px
    // outline; 118 is also inside the green child, so blue there proves that the outline is
    // painted after the children. At 95 green proves that the fill is painted before them.
    const struct
    {
        QPoint at;
        QColor colour;
        const char *what;
    } cases[] = {
        {{45, 50}, Qt::red, "the fill behind the row"},      {{95, 50}, Qt::green, "the row's child over the fill"},
        {{21, 50}, Qt::blue, "the outline over the row"},    {{118, 50}, Qt::blue, "the outline over the child"},
        {{150, 50}, Qt::white, "the window beside the row"},
    };
    for (const auto &expected : cases) {
        SCOPED_TRACE(expected.what);
        EXPECT_EQ(drawn.pixelColor(expected.at), expected.colour);
    }
}
