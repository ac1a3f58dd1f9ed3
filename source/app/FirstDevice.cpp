#include "FirstDevice.h"

#include <juce_audio_devices/juce_audio_devices.h>

void chooseFirstDevice (juce::PropertySet& settings)
{
    // The framework's standalone window keeps the device under this key; it
    // stores an empty value when no device was open.
    if (settings.getXmlValue ("audioSetup") != nullptr)
        return;

    // The scan opens a client without starting a server, so it finds only a
    // running one.
    std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    if (jack == nullptr)
        return;
    jack->scanForDevices();

    const auto inputs = jack->getDeviceNames (true);
    const auto outputs = jack->getDeviceNames (false);
    if (outputs.isEmpty())
        return;

    // The server's own ports (system) come first; the framework connects the
    // app's ports to the named client's.
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", jack->getTypeName());
    setup.setAttribute ("audioOutputDeviceName", outputs[jack->getDefaultDeviceIndex (false)]);
    if (! inputs.isEmpty())
        setup.setAttribute ("audioInputDeviceName", inputs[jack->getDefaultDeviceIndex (true)]);
    settings.setValue ("audioSetup", &setup);
    settings.setValue ("shouldMuteInput", false);
}
