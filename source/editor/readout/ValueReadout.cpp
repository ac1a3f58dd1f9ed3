/*
 * Turns mouse events over an editor and its children into the state of one plate, and paints it.
 * The handlers record what is hovered or pressed and when; show() picks the control, while tick()
 * starts a rested hover and keeps the fade moving. Both lead to update(), which reads the value
 * again, works out opacity and place, and asks for a repaint only on a change. paint() then draws
 * what update() stored, until hide() clears it.
 */
#include "ValueReadout.h"

#include "../art/LayoutUnits.h"
#include "../look/HardwareFonts.h"

namespace
{
// hoverSince and lastActive are taken from this clock, so the nowMs given to tick() and show()
// must come from it too, or the differences mean nothing.
double now() { return juce::Time::getMillisecondCounterHiRes(); }

// Text height in canvas pixels: the size of the panel's own legends.
constexpr float textHeight = 21.0f;
} // namespace

ValueReadout::ValueReadout (juce::Component& owner, std::function<Reading (juce::Component&)> describeControl)
    : editor (owner), describe (std::move (describeControl))
{
    // The second argument asks for events of nested children as well, which is why the handlers
    // look at originalComponent. The editor must outlive this object, since the destructor
    // unregisters from it.
    editor.addMouseListener (this, true);
}

ValueReadout::~ValueReadout()
{
    editor.removeMouseListener (this);
}

bool ValueReadout::describes (juce::Component* component) const
{
    return component != nullptr && component != &editor && ! describe (*component).isEmpty();
}

void ValueReadout::mouseEnter (const juce::MouseEvent& e)
{
    if (describes (e.originalComponent) && hovered != e.originalComponent)
    {
        hovered = e.originalComponent;
        hoverSince = now();
    }
}

void ValueReadout::mouseMove (const juce::MouseEvent& e)
{
    // Resting means still: a moving pointer starts the delay again.
    mouseEnter (e);
    // Once the plate shows for this control the delay has done its work, so movement no longer
    // resets it.
    if (hovered == e.originalComponent && ! (shown && control == hovered))
        hoverSince = now();
}

void ValueReadout::mouseExit (const juce::MouseEvent& e)
{
    if (hovered == e.originalComponent)
    {
        hovered = nullptr;
        lastActive = now();
    }
}

void ValueReadout::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && describes (e.originalComponent))
    {
        pressed = true;
        show (*e.originalComponent, now());
    }
}

void ValueReadout::mouseDrag (const juce::MouseEvent&)
{
    if (pressed)
        update (now());
}

void ValueReadout::mouseUp (const juce::MouseEvent&)
{
    if (pressed)
    {
        pressed = false;
        lastActive = now();
        update (lastActive);
    }
}

void ValueReadout::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&)
{
    if (describes (e.originalComponent))
        show (*e.originalComponent, now());
}

void ValueReadout::show (juce::Component& target, double nowMs)
{
    // Hiding first repaints the old control's plate area, before its bounds are lost to the new
    // one.
    if (control != &target)
        hide();
    control = &target;
    shown = true;
    lastActive = nowMs;
    update (nowMs);
}

void ValueReadout::tick (double nowMs)
{
    // A press blocks this, so passing over another control during a drag does not steal the plate.
    if (! pressed && hovered != nullptr && ! (shown && control == hovered) && nowMs - hoverSince >= hoverDelayMs)
        show (*hovered, nowMs);

    if (shown)
        update (nowMs);
}

void ValueReadout::update (double nowMs)
{
    // The pointer is a SafePointer and turns null when the control is deleted while its plate
    // shows.
    if (control == nullptr)
    {
        hide();
        return;
    }

    // Keeps the hold from starting while the control is in use; it counts from the last such
    // moment.
    if (pressed || hovered == control)
        lastActive = nowMs;

    const auto idle = nowMs - lastActive;
    // Full opacity through the hold, then a linear fade: 1150 ms idle gives 1 - 150 / 300 = 0.5,
    // and from 1300 ms the plate is hidden.
    const auto newAlpha = idle <= holdMs ? 1.0f : (float) juce::jmax (0.0, 1.0 - (idle - holdMs) / fadeMs);
    if (newAlpha <= 0.0f)
    {
        hide();
        return;
    }

    const auto newReading = describe (*control);
    const auto textFont = font();
    const auto height = textFont.getHeight();
    // The extra 1.4 heights are the two side margins of 0.7 that paint() takes off again.
    const juce::Point<float> size { textFont.getStringWidthFloat (newReading.name + " " + newReading.value) + 1.4f * height,
                                    1.7f * height };
    const auto controlArea = editor.getLocalArea (control, control->getLocalBounds()).toFloat();
    const auto newBounds = place (controlArea, size, editor.getLocalBounds().toFloat(), 0.3f * height);

    if (newAlpha == alpha && newBounds == bounds && newReading.name == reading.name && newReading.value == reading.value)
        return;

    // The old place is repainted before bounds changes and the new one after, so a moving plate
    // leaves no trace.
    if (shown && ! bounds.isEmpty())
        editor.repaint (area().expanded (1));
    reading = newReading;
    bounds = newBounds;
    alpha = newAlpha;
    editor.repaint (area().expanded (1));
}

void ValueReadout::hide()
{
    if (shown && ! bounds.isEmpty())
        editor.repaint (area().expanded (1));
    shown = false;
    bounds = {};
    alpha = 0.0f;
    control = nullptr;
}

juce::Font ValueReadout::font() const
{
    // At the canvas's scale, so the plate grows and shrinks with the panel.
    return hardware::hardwareFont (textHeight * (float) editor.getWidth() / hardware::visibleCanvasWidth);
}

juce::Rectangle<float> ValueReadout::place (juce::Rectangle<float> controlArea, juce::Point<float> size,
                                            juce::Rectangle<float> window, float gap)
{
    // Keeping a plate inside the window can push it back over its control, so each candidate is
    // tested afterwards. With a gap of 5, a plate 30 tall and a control from y 5 to 45, the place
    // above is pushed to 5 to 35 and overlaps; the place below, 50 to 80, is taken.
    const auto inside = window.reduced (gap);
    const auto fit = [&] (juce::Point<float> centre)
    {
        return juce::Rectangle<float> (size.x, size.y).withCentre (centre).constrainedWithin (inside);
    };

    const auto middle = controlArea.getCentre();
    const juce::Rectangle<float> candidates[] = {
        fit ({ middle.x, controlArea.getY() - gap - size.y / 2 }),
        fit ({ middle.x, controlArea.getBottom() + gap + size.y / 2 }),
        fit ({ controlArea.getRight() + gap + size.x / 2, middle.y }),
        fit ({ controlArea.getX() - gap - size.x / 2, middle.y }),
    };

    for (auto& candidate : candidates)
        if (! candidate.intersects (controlArea))
            return candidate;
    // When all four overlap, as with a control that fills the window, the place above is used.
    return candidates[0];
}

void ValueReadout::paint (juce::Graphics& g) const
{
    if (! shown)
        return;

    const auto textFont = font();
    const auto height = textFont.getHeight();

    g.setColour (hardware::dark.withMultipliedAlpha (0.94f * alpha));
    g.fillRoundedRectangle (bounds, 0.25f * height);
    g.setColour (hardware::gold.withMultipliedAlpha (0.8f * alpha));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 0.25f * height, 1.0f);

    // The name in the legends' cream, the value in the lit keys' gold.
    auto text = bounds.reduced (0.7f * height, 0.0f);
    g.setFont (textFont);
    g.setColour (hardware::cream.withMultipliedAlpha (alpha));
    const auto name = reading.name + " ";
    g.drawText (name, text, juce::Justification::centredLeft, false);
    g.setColour (hardware::gold.withMultipliedAlpha (alpha));
    // Starts where the name and its space end, in the same font update() measured with, so both
    // parts fit the plate.
    g.drawText (reading.value, text.withTrimmedLeft (textFont.getStringWidthFloat (name)),
                juce::Justification::centredLeft, false);
}
