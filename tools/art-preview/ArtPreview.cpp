// quillarex-art-preview [folder]
//
// Composes the compiled-in faceplate with every knob, selector, toggle and
// push-key image where the layout document places it, and prints the scales
// and legends over them, so the art can be judged as the editor will show
// it. Writes preview-default.png (every parameter at its default) and
// preview-opto.png (Opto compressor, every switch on, every key lit) into the
// folder, at canvas size (2000 x 1280).
#include <HardwareEditor.h>
#include <processor/ParameterTable.h>

#include <cmath>
#include <iostream>
#include <map>

namespace
{
using Values = std::map<juce::String, float>;

const juce::Colour cream { 0xffeee4d0 }, gold { 0xffe5b96b }, darkPrint { 0xff181818 };
// Canvas pixels per layout unit: the 2000 pixel width spans 17.8 units, about 112.4 pixels each.
constexpr float unit = 2000.0f / 17.8f;

// The plain parameter values plus two flags for the art. The flags are not derived from the
// values: opto alone picks the compressor art, so whoever builds a scene must keep it in step with
// compMode.
struct Scene
{
    Values values;
    bool opto = false;
    bool allLit = false;
};

juce::Font font (float height)
{
    // Static, so the embedded font is turned into a typeface once, on the first call, and shared
    // by the later ones.
    static auto face = []
    {
        int size = 0;
        auto* data = hardware::artResource ("Figtree-Regular.ttf", size);
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }();
    return juce::Font (face).withHeight (height);
}

// Reads a region as x, y, width and height in pixels. The id must exist in the document with four
// numbers, as nothing here handles a missing one.
juce::Rectangle<int> regionOf (const juce::var& regions, const juce::String& id)
{
    const auto r = regions[id.toRawUTF8()];
    return { (int) r[0], (int) r[1], (int) r[2], (int) r[3] };
}

// Layout coordinates have their origin in the middle of the canvas with y pointing up, while
// pixels start at the top left with y pointing down. (0, 0) becomes (1000, 640), and (-8.9, 5.696)
// becomes (0, 0).
juce::Point<float> canvasPoint (const juce::var& center)
{
    return { ((float) center[0] + 8.9f) * unit, (5.696f - (float) center[1]) * unit };
}

// Draws one position of a knob from an image that holds 61 equally wide frames side by side.
void drawFrame (juce::Graphics& g, const juce::String& file, float proportion, juce::Rectangle<int> target)
{
    const auto image = hardware::artImage (file);
    if (! image.isValid())
    {
        std::cerr << "missing " << file << "\n";
        return;
    }
    const int frameWidth = image.getWidth() / 61;
    // A proportion of 0 selects frame 0, 0.5 frame 30 and 1 frame 60. Values outside 0 to 1 are
    // held at the end frames, so the source rectangle stays inside the strip.
    const int k = juce::jlimit (0, 60, juce::roundToInt (proportion * 60.0f));
    g.drawImage (image, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                 frameWidth * k, 0, frameWidth, image.getHeight());
}

void drawStretched (juce::Graphics& g, const juce::String& file, juce::Rectangle<int> target)
{
    const auto image = hardware::artImage (file);
    if (! image.isValid())
        std::cerr << "missing " << file << "\n";
    g.drawImage (image, target.toFloat(), juce::RectanglePlacement::stretchToFit);
}

void drawKey (juce::Graphics& g, const juce::String& art, bool on, bool opto, const juce::String& label,
              juce::Rectangle<int> bounds)
{
    // Only the keys whose art name starts with compMode_ have a separate opto version. The name is
    // put together as push_, art, optional _opto, then the state, as in push_bypass_on.png.
    const auto optoSuffix = opto && art.startsWith ("compMode_") ? "_opto" : "";
    drawStretched (g, "push_" + art + optoSuffix + (on ? "_on.png" : "_off.png"), bounds);
    g.setColour (on ? gold : cream);
    g.setFont (font (13.5f));
    g.drawText (label, bounds.translated (0, 2), juce::Justification::centred, true);
}

// Draws the parameters first and the action keys after them. The kind of each layout entry decides
// how its value becomes a picture; entries of other kinds are told apart by having a list of
// buttons or an art object, and one with neither is not drawn.
void drawControls (juce::Graphics& g, const juce::var& document, const Scene& scene)
{
    const auto regions = document["regions"];
    const auto layout = document["layout"];

    for (auto& property : layout["parameters"].getDynamicObject()->getProperties())
    {
        const auto id = property.name.toString();
        const auto& entry = property.value;
        const auto kind = entry["kind"].toString();
        // at() throws for an unknown id, so each parameter in the layout needs a value in the
        // scene; main() fills these from the parameter table.
        const auto value = scene.values.at (id);
        const bool optoArt = scene.opto && (id == "comp" || id == "makeup" || id == "compOn");

        if (kind == "rotary")
        {
            const auto lo = (float) entry["range"][0], hi = (float) entry["range"][1];
            // The position is linear within the range given by the layout: for a range of -12 to
            // 12, a value of 0 gives 0.5 and so the middle frame.
            drawFrame (g, "knob_" + id + (optoArt ? "_opto" : "") + ".jpg", (value - lo) / (hi - lo), regionOf (regions, id));
        }
        else if (kind == "toggle")
        {
            const bool on = value > 0.5f;
            drawStretched (g, "toggle_" + id + (optoArt ? "_opto" : "") + (on ? "_on.png" : "_off.png"), regionOf (regions, id));
        }
        else if (kind == "button")
        {
            drawKey (g, id, value > 0.5f || scene.allLit, scene.opto, id == "bypass" ? "BYPASS" : "DELTA",
                     hardware::world (entry["center"], entry["size"]));
        }
        else if (auto* buttons = entry["buttons"].getArray())
        {
            for (int k = 0; k < buttons->size(); ++k)
            {
                const auto& button = buttons->getReference (k);
                // The value is the index of the chosen key, so a value of 1 lights the second one.
                // With allLit the whole group lights, which the value alone could not express.
                drawKey (g, button["id"].toString(), (int) value == k || scene.allLit, scene.opto,
                         button["label"].toString(), hardware::world (button["center"], button["size"]));
            }
        }
        else if (entry["art"].isObject())
        {
            const auto count = (float) entry["options"].size();
            // Options are spread evenly over the frames: with five options, value 2 gives 2 / 4 =
            // 0.5. bodyFreq uses only values 3 to 6 for the full turn, so 4 gives a third, frame
            // 20, and anything below 3 stays at the first frame.
            const auto position = id == "bodyFreq" ? juce::jlimit (0.0f, 1.0f, (value - 3.0f) / 3.0f)
                                                   : value / (count - 1.0f);
            drawFrame (g, "knob_" + id + ".jpg", position, regionOf (regions, id));
        }
    }

    for (auto& property : layout["actions"].getDynamicObject()->getProperties())
    {
        const auto& entry = property.value;
        const auto bounds = hardware::world (entry["center"], entry["size"]);
        if (property.name.toString() == "factoryProgram")
        {
            // The program display has no key art; a fixed sample name stands in it, whatever the
            // scene holds.
            g.setColour (cream);
            g.setFont (font (22.0f));
            g.drawText ("Warm Lead", bounds.reduced (8, 0), juce::Justification::centred, true);
            continue;
        }
        // Actions have no parameter value, so allLit alone decides whether they are lit.
        drawKey (g, property.name.toString(), scene.allLit, scene.opto, entry["label"].toString(), bounds);
    }
}

// The printed legends and scales, so light and dark print can be judged
// against the panels.
void drawPrint (juce::Graphics& g, const juce::var& layout, bool opto)
{
    for (auto& label : *layout["labels"].getArray())
    {
        const auto centre = canvasPoint (label["center"]);
        // In opto mode, labels inside this area switch to dark print even if the layout does not
        // mark them dark. The bounds are in layout units, roughly x 742 to 991 and y 292 to 988 in
        // pixels.
        const bool shaded = opto && std::abs ((float) label["center"][1]) < 3.1f
                         && (float) label["center"][0] > -2.3f && (float) label["center"][0] < -0.08f;
        auto text = label["text"].toString();
        // The layout carries one generic title, which is replaced by the name that suits the mode.
        if (text == "COMPRESSOR")
            text = opto ? "OPTO LEVELER" : "SERIES COMP";
        const auto height = (float) label["size"] * unit;
        const bool left = label["align"].toString() == "LEFT";
        const float width = text == "VOCAL PROCESSOR" ? 400.0f : 220.0f;
        g.setColour ((bool) label["dark"] || shaded ? darkPrint : cream);
        g.setFont (font (height));
        // The point from the layout is the left edge for left-aligned labels and the middle for
        // the others. The box reaches 0.58 of the height above and below it, so the text is
        // vertically centred in both cases.
        g.drawText (text, juce::Rectangle<float> (left ? centre.x : centre.x - width / 2, centre.y - 0.58f * height, width, 1.16f * height),
                    left ? juce::Justification::centredLeft : juce::Justification::centred, false);
    }

    for (auto& scale : *layout["scales"].getArray())
    {
        const auto centre = canvasPoint (scale["center"]);
        const auto parameter = scale["parameter"].toString();
        const auto inner = (float) scale["tick_inner"] * unit, outer = (float) scale["tick_outer"] * unit;
        const auto radius = (float) scale["label_radius"] * unit;
        const auto lo = (float) scale["range"][0], hi = (float) scale["range"][1];
        const bool detents = scale["detents"];
        const auto& values = *scale["values"].getArray();
        const bool darkScale = (bool) scale["dark"] || (opto && (parameter == "comp" || parameter == "makeup"));
        g.setColour (darkScale ? darkPrint : cream);
        g.setFont (font ((float) scale["font_size"] * unit));

        // Angles are in radians, with 0 straight up and positive values clockwise; the cosine is
        // negated because y grows downwards.
        const auto at = [&] (float angle, float r) { return centre + juce::Point<float> (r * std::sin (angle), -r * std::cos (angle)); };
        const int minor = scale["minor"];
        for (int i = 0; i <= minor; ++i)
        {
            // The scale sweeps 4.7 radians, about 269 degrees, from -2.35 to 2.35. A minor count
            // of 10 gives 11 ticks 0.47 apart, with the sixth straight up.
            const auto angle = (float) i * 4.7f / (float) minor - 2.35f;
            g.drawLine ({ at (angle, inner + 2.0f), at (angle, outer) }, 0.75f);
        }
        for (int k = 0; k < values.size(); ++k)
        {
            const auto v = (float) values[k];
            // Detented scales space their marks evenly by index, whatever the values are: the
            // second of four sits at 1/3. Others place a mark by its value, so 5 on a range of 0
            // to 10 sits at 0.5, straight up.
            const auto t = detents ? (float) k / (float) (values.size() - 1) : (v - lo) / (hi - lo);
            const auto angle = t * 4.7f - 2.35f;
            const auto shown = scale["unit"].toString() == "kHz" ? v / 1000.0f : v;
            // Values within 0.001 of a whole number are printed without decimals, the rest with
            // one: on a kHz scale 12000 shows as 12 and 2500 as 2.5.
            const auto text = std::abs (shown - std::round (shown)) < 0.001f ? juce::String (juce::roundToInt (shown))
                                                                           : juce::String (shown, 1);
            g.drawLine ({ at (angle, inner), at (angle, outer) }, 1.3f);
            g.drawText (text, juce::Rectangle<float> (60.0f, 20.0f).withCentre (at (angle, radius)),
                        juce::Justification::centred, false);
        }
    }
}

// Paints from back to front. The opto panel has to follow the faceplate it covers and precede the
// controls, which it would otherwise hide, and the print goes on last.
juce::Image compose (const juce::var& document, const Scene& scene)
{
    juce::Image canvas (juce::Image::RGB, 2000, 1280, true, juce::SoftwareImageType());
    juce::Graphics g (canvas);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    drawStretched (g, "faceplate.jpg", { 0, 0, 2000, 1280 });
    if (scene.opto)
        drawStretched (g, "comp_opto.jpg", regionOf (document["regions"], "compPanel"));
    drawControls (g, document, scene);
    drawPrint (g, document["layout"], scene.opto);
    return canvas;
}

bool write (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream appends to an existing file, so without the delete a second run would leave
    // the new picture behind the old one's data.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : ".");
    folder.createDirectory();

    int size = 0;
    auto* data = hardware::artResource ("native-layout.json", size);
    const auto document = juce::JSON::parse (juce::String::fromUTF8 (data, size));

    Scene defaults;
    for (auto& info : param::table)
        defaults.values[info.id] = info.defaultValue;

    // Starts as a copy of the defaults, so the knobs stay where they were and only the mode,
    // switches and lights differ between the two pictures.
    Scene opto = defaults;
    opto.opto = true;
    opto.allLit = true;
    opto.values["compMode"] = 1.0f;
    for (auto& info : param::table)
        if (info.kind == param::Kind::toggle)
            opto.values[info.id] = 1.0f;

    bool ok = true;
    for (auto& [name, scene] : { std::pair { "preview-default.png", defaults }, std::pair { "preview-opto.png", opto } })
    {
        const auto file = folder.getChildFile (name);
        // The call to write() comes before && ok, so the second picture is still attempted after
        // the first has failed, and one failure is enough for exit code 1.
        ok = write (compose (document, scene), file) && ok;
        std::cout << file.getFullPathName() << "\n";
    }
    return ok ? 0 : 1;
}
