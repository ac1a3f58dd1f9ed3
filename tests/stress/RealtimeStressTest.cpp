#include "StressHost.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <execinfo.h>
#include <link.h>
#include <mutex>
#include <pthread.h>
#include <vector>

// Every allocation and every mutex lock in this process passes through here,
// the loaded bundle's included: the C library's entry points are replaced, so
// memory the framework takes with malloc is seen as well as operator new.
// Only the thread that is watching counts, so the message thread is free to
// do what it likes meanwhile.
//
// A host's process call runs the framework's VST3 hosting, then the
// framework's VST3 wrapper inside the bundle, then our processor. The first
// two lock and (the wrapper) allocate on every call whatever the plug-in
// does, so each call is charged to our code only when one of our processing
// functions is on the stack: the stack is walked and its addresses compared
// with the bundle's symbol table.
//
// The sanitizers replace the same functions, so their builds skip these cases.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILLAREX_COUNTS_CALLS 0
#else
#define QUILLAREX_COUNTS_CALLS 1
#endif

#if QUILLAREX_COUNTS_CALLS
namespace
{
struct CodeRange
{
    std::uintptr_t begin, end;
};

// Our processing code in the loaded bundle; filled before anything is watched.
std::vector<CodeRange> ourCode;

thread_local bool watching = false, inside = false;
std::atomic<int> allocations { 0 }, locks { 0 }, ourAllocations { 0 }, ourLocks { 0 };

bool calledFromOurCode() noexcept
{
    void* frames[64];
    const auto depth = backtrace (frames, 64);
    for (int i = 0; i < depth; ++i)
        for (const auto& range : ourCode)
            if ((std::uintptr_t) frames[i] > range.begin && (std::uintptr_t) frames[i] <= range.end)
                return true;
    return false;
}

void note (std::atomic<int>& all, std::atomic<int>& ours) noexcept
{
    if (! watching || inside)
        return;
    inside = true; // the stack walk may lock
    all.fetch_add (1, std::memory_order_relaxed);
    if (calledFromOurCode())
        ours.fetch_add (1, std::memory_order_relaxed);
    inside = false;
}

void noteAllocation() noexcept { note (allocations, ourAllocations); }
void noteLock() noexcept { note (locks, ourLocks); }

// The bundle's load address, from the dynamic linker's list of loaded objects.
std::uintptr_t loadAddressOf (const juce::String& fileName)
{
    struct Search
    {
        juce::String name;
        std::uintptr_t address = 0;
    } search { fileName };

    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* data)
    {
        auto& s = *static_cast<Search*> (data);
        if (info->dlpi_name != nullptr && juce::String (info->dlpi_name).endsWith ("/" + s.name))
            s.address = info->dlpi_addr;
        return 0;
    }, &search);
    return search.address;
}

// The functions whose names start with one of `prefixes`, from the bundle's symbol table.
std::vector<CodeRange> codeOf (const juce::File& library, std::uintptr_t loadAddress, const juce::StringArray& prefixes)
{
    std::vector<CodeRange> ranges;
    const auto command = "nm -C -S --defined-only '" + library.getFullPathName() + "'";
    if (auto* pipe = popen (command.toRawUTF8(), "r"))
    {
        char line[4096];
        while (std::fgets (line, sizeof (line), pipe) != nullptr)
        {
            const auto fields = juce::StringArray::fromTokens (line, false);
            if (fields.size() < 4 || fields[2].toLowerCase() != "t")
                continue;
            const auto name = fields.joinIntoString (" ", 3);
            if (std::any_of (prefixes.begin(), prefixes.end(), [&] (const auto& prefix) { return name.startsWith (prefix); }))
            {
                const auto begin = loadAddress + (std::uintptr_t) fields[0].getHexValue64();
                ranges.push_back ({ begin, begin + (std::uintptr_t) fields[1].getHexValue64() });
            }
        }
        pclose (pipe);
    }
    return ranges;
}
} // namespace

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);

// The C library keeps its own lock functions under these older names.
int realMutexLock (pthread_mutex_t*);
int realMutexTrylock (pthread_mutex_t*);
int realRwlockRdlock (pthread_rwlock_t*);
int realRwlockWrlock (pthread_rwlock_t*);
__asm__ (".symver realMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__ (".symver realMutexTrylock, __pthread_mutex_trylock@GLIBC_2.2.5");
__asm__ (".symver realRwlockRdlock, __pthread_rwlock_rdlock@GLIBC_2.2.5");
__asm__ (".symver realRwlockWrlock, __pthread_rwlock_wrlock@GLIBC_2.2.5");

void* malloc (size_t size) { noteAllocation(); return __libc_malloc (size); }
void* calloc (size_t count, size_t size) { noteAllocation(); return __libc_calloc (count, size); }
void* realloc (void* p, size_t size) { noteAllocation(); return __libc_realloc (p, size); }
void* memalign (size_t alignment, size_t size) { noteAllocation(); return __libc_memalign (alignment, size); }
void* aligned_alloc (size_t alignment, size_t size) { noteAllocation(); return __libc_memalign (alignment, size); }
void free (void* p) { if (p != nullptr) noteAllocation(); __libc_free (p); }

int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteAllocation();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : ENOMEM;
}

int pthread_mutex_lock (pthread_mutex_t* m) { noteLock(); return realMutexLock (m); }
int pthread_mutex_trylock (pthread_mutex_t* m) { noteLock(); return realMutexTrylock (m); }
int pthread_rwlock_rdlock (pthread_rwlock_t* l) { noteLock(); return realRwlockRdlock (l); }
int pthread_rwlock_wrlock (pthread_rwlock_t* l) { noteLock(); return realRwlockWrlock (l); }
}

namespace
{
struct Watch
{
    Watch()  { allocations = 0; locks = 0; ourAllocations = 0; ourLocks = 0; watching = true; }
    ~Watch() { watching = false; }
};
} // namespace
#endif

using namespace stress;

TEST (RealtimeStress, CountersSeeTheLibraryAndTheFramework)
{
#if QUILLAREX_COUNTS_CALLS
    // Guards the cases below against counters that never count.
    juce::CriticalSection section;
    std::mutex mutex;
    {
        const Watch watch;
        std::free (std::malloc (16));
        ::operator delete (::operator new (8));
        juce::HeapBlock<float> block (100);
        const juce::ScopedLock sectionLock (section);
        const std::lock_guard<std::mutex> mutexLock (mutex);
    }
    EXPECT_EQ (allocations.load(), 6);
    EXPECT_EQ (locks.load(), 2);
#else
    GTEST_SKIP() << "the sanitizer replaces the allocation functions";
#endif
}

TEST (RealtimeStress, ProcessingThroughTheVst3InterfaceAllocatesNothingAndTakesNoLock)
{
#if QUILLAREX_COUNTS_CALLS
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);
    PluginParameters parameters (*instance);
    auto* hostBypass = instance->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);

    const auto library = juce::File (QUILLAREX_VST3_BUNDLE).getChildFile ("Contents/x86_64-linux/Quillarex.so");
    const auto loadAddress = loadAddressOf (library.getFileName());
    ASSERT_NE (loadAddress, 0u);
    // Our processor's block callbacks and the engine.
    ourCode = codeOf (library, loadAddress, { "VoiceProcessor::process", "voice::" });
    ASSERT_GE (ourCode.size(), 3u) << "the bundle's symbol table does not name our processing code";
    void* warmUp[4];
    backtrace (warmUp, 4); // loads the unwinder now, not while watching

    juce::AudioBuffer<float> scratch (2, largestBlock);
    juce::MidiBuffer midi;
    juce::Random random (41);

    struct Case
    {
        const char* name;
        int channels;
        bool automate;    // parameters change between blocks, as the host's automation
        bool toggleBypass; // the host's bypass switches on and off between blocks
    };
    const Case cases[] {
        { "stereo, steady settings", 2, false, false },
        { "mono, steady settings", 1, false, false },
        { "stereo, automation between blocks", 2, true, false },
        { "stereo, host bypass on and off", 2, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto layout = instance->getBusesLayout();
        layout.getChannelSet (true, 0) = layout.getChannelSet (false, 0) = juce::AudioChannelSet::canonicalChannelSet (c.channels);
        instance->releaseResources();
        ASSERT_TRUE (instance->setBusesLayout (layout));
        prepare (*instance, 48000.0, 2000);

        // Values and inputs are made before the watch starts; only the host's
        // process call is watched.
        int ourAllocationsSeen = 0, ourLocksSeen = 0, allocationsSeen = 0, locksSeen = 0;
        for (int block = 0; block < 300; ++block)
        {
            if (c.automate)
                parameters.all()[(size_t) random.nextInt ((int) parameters.all().size())].hosted->setValueNotifyingHost (random.nextFloat());
            if (c.toggleBypass)
                hostBypass->setValueNotifyingHost ((block / 7) % 2 == 0 ? 1.0f : 0.0f);

            const auto n = 1 + random.nextInt (2000);
            juce::AudioBuffer<float> view (scratch.getArrayOfWritePointers(), c.channels, n);
            fill (view, n, Input::noise, random);
            {
                const Watch watch;
                instance->processBlock (view, midi);
            }
            ourAllocationsSeen += ourAllocations.load();
            ourLocksSeen += ourLocks.load();
            allocationsSeen += allocations.load();
            locksSeen += locks.load();
        }

        EXPECT_EQ (ourAllocationsSeen, 0);
        EXPECT_EQ (ourLocksSeen, 0);
        // What the framework's hosting and wrapper do around us, for the record.
        std::cout << c.name << ": the framework allocated or freed " << allocationsSeen << " times and locked "
                  << locksSeen << " times in 300 calls\n";
        hostBypass->setValueNotifyingHost (0.0f);
    }

    // Guards the attribution: charged to the wrapper instead, its own
    // allocation on every call must be seen.
    ourCode = codeOf (library, loadAddress, { "void juce::JuceVST3Component::processAudio" });
    ASSERT_FALSE (ourCode.empty());
    int wrapperAllocations = 0;
    for (int block = 0; block < 10; ++block)
    {
        juce::AudioBuffer<float> view (scratch.getArrayOfWritePointers(), 2, 100);
        const Watch watch;
        instance->processBlock (view, midi);
        wrapperAllocations += ourAllocations.load();
    }
    EXPECT_GT (wrapperAllocations, 0);
    ourCode.clear();
#else
    GTEST_SKIP() << "the sanitizer replaces the allocation functions";
#endif
}
