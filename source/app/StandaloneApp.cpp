// The application around the framework's standalone window: where its
// settings live, which audio device it opens on first start, what it says when
// there is no audio, and how it ends on a signal. The audio path is the
// framework's own (device -> player -> processor); nothing here runs on the
// audio thread.
#include "AudioWatch.h"
#include "FirstDevice.h"
#if JUCE_WINDOWS
 #include "presets/VoicePresetLibrary.h"
#endif

#include <atomic>
#include <csignal>

namespace
{
// Set from a signal handler, read by the message thread's timer.
std::atomic<bool> quitRequested { false };
static_assert (std::atomic<bool>::is_always_lock_free);

void requestQuit (int)
{
    quitRequested.store (true);
}

#if JUCE_WINDOWS
// Beside the user's presets in the roaming application data
// (%APPDATA%\Application Support\Fennoquart\Quillarex): one folder of the
// user's, from which the uninstaller takes this file and leaves the presets.
juce::File settingsFolder()
{
    return VoicePresetLibrary::defaultFolder().getParentDirectory();
}
#else
// $XDG_CONFIG_HOME/quillarex, or ~/.config/quillarex.
juce::File settingsFolder()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto base = juce::File::isAbsolutePath (xdg) ? juce::File (xdg) : juce::File ("~/.config");
    return base.getChildFile ("quillarex");
}
#endif

class QuillarexApp final : public juce::JUCEApplication,
                           private juce::Timer
{
public:
    QuillarexApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = JucePlugin_Name;
        options.filenameSuffix = ".settings";
        options.folderName = settingsFolder().getFullPathName();
        properties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // A session manager or `kill` ends the app as its close button does,
        // so the device and the plug-in's state are saved.
        std::signal (SIGTERM, requestQuit);
        std::signal (SIGINT, requestQuit);

        auto& settings = *properties.getUserSettings();
        chooseFirstDevice (settings);

        window = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            &settings,
            false);
        window->setVisible (true);

        watch = std::make_unique<AudioWatch> (*window);
        startTimer (100);
    }

    void shutdown() override
    {
        stopTimer();
        watch = nullptr;
        window = nullptr; // saves the device setup
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // An open dialog or menu closes first; then the quit comes round again.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay (100, [] {
                if (auto* app = JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        else
            quit();
    }

private:
    void timerCallback() override
    {
        if (quitRequested.exchange (false))
            systemRequestedQuit();
    }

    juce::ApplicationProperties properties;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    std::unique_ptr<AudioWatch> watch;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new QuillarexApp();
}
