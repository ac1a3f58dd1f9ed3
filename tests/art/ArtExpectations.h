#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <editor/art/ArtResources.h>

#include <vector>

// What the compiled-in art set promises: every resource by name, kind and
// image size, derived from the families the editor composes names from.
namespace art_expectations
{
// A resource image exactly as stored, at its full resolution.
inline juce::Image storedImage (const juce::String& fileName)
{
    int size = 0;
    auto* data = hardware::artResource (fileName.toRawUTF8(), size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}

enum class Kind { jpeg, png, json, font };

struct Resource
{
    juce::String name;
    Kind kind;
    int width = 0, height = 0; // image pixels; 0 for non-images
};

struct Strip
{
    const char* id;
    int frameWidth, frameHeight;
};

// Filmstrip frame sizes, each twice the control's region.
inline const std::vector<Strip> strips {
    { "drive", 378, 378 }, { "tape", 378, 378 }, { "air", 374, 372 },
    { "comp", 248, 248 }, { "makeup", 248, 248 }, { "comp_opto", 248, 248 }, { "makeup_opto", 248, 248 },
    { "ds", 284, 284 }, { "dsFreq", 218, 218 },
    { "top", 176, 176 }, { "clarity", 176, 176 }, { "body", 176, 176 }, { "hpf", 176, 176 },
    { "input", 208, 208 }, { "mix", 206, 208 }, { "output", 206, 208 },
    { "topFreq", 162, 160 }, { "clarityFreq", 162, 160 }, { "bodyFreq", 162, 162 },
};

// Every rectangle of the layout document that takes clicks: the regions but
// the compressor panel, the single buttons, the selectors' keys, the actions.
inline std::vector<std::pair<juce::String, juce::Rectangle<int>>> interactiveRectangles (const juce::var& document)
{
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> rects;
    for (auto& property : document["regions"].getDynamicObject()->getProperties())
        if (property.name.toString() != "compPanel")
            rects.push_back ({ property.name.toString(), hardware::regionRectangle (document["regions"], property.name.toString()) });

    const auto& layout = document["layout"];
    for (auto& property : layout["parameters"].getDynamicObject()->getProperties())
    {
        const auto& entry = property.value;
        if (entry["kind"].toString() == "button")
            rects.push_back ({ property.name.toString(), hardware::world (entry["center"], entry["size"]) });
        if (auto* buttons = entry["buttons"].getArray())
            for (auto& button : *buttons)
                rects.push_back ({ button["id"].toString(), hardware::world (button["center"], button["size"]) });
    }
    for (auto& property : layout["actions"].getDynamicObject()->getProperties())
        rects.push_back ({ property.name.toString(), hardware::world (property.value["center"], property.value["size"]) });
    return rects;
}

inline const juce::StringArray toggleIds { "preOn", "tapeOn", "compOn", "toneOn", "dsOn", "airOn", "compOn_opto" };

inline const juce::StringArray pushArtNames {
    "preMode_0", "preMode_1", "preMode_2", "airMode_0", "airMode_1",
    "compMode_0", "compMode_1", "compMode_2", "compMode_0_opto", "compMode_1_opto", "compMode_2_opto",
    "dsMode_0", "dsMode_1", "dsListen", "bypass",
    "presetPrev", "presetNext", "presetNew", "presetSave", "presetLoad",
};

inline std::vector<Resource> resources()
{
    std::vector<Resource> all {
        { "faceplate.jpg", Kind::jpeg, 4000, 2560 },
        { "comp_opto.jpg", Kind::jpeg, 502, 1380 },
        { "native-layout.json", Kind::json },
        { "Figtree-Regular.ttf", Kind::font },
    };
    for (auto& strip : strips)
        all.push_back ({ juce::String ("knob_") + strip.id + ".jpg", Kind::jpeg, strip.frameWidth * 61, strip.frameHeight });
    for (auto& id : toggleIds)
        for (auto* state : { "_on.png", "_off.png" })
            all.push_back ({ "toggle_" + id + state, Kind::png, id == "dsOn" ? 426 : 424, 160 });
    for (auto& name : pushArtNames)
        for (auto* state : { "_on.png", "_off.png" })
            all.push_back ({ "push_" + name + state, Kind::png }); // sizes follow the buttons
    return all;
}
} // namespace art_expectations
