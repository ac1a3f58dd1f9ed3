#include "StressHost.h"

#include <cerrno>
#include <cmath>
#include <mutex>
#include <pthread.h>

// Every allocation and every mutex lock in this process passes through here,
// the loaded bundle's included: the C library's entry points are replaced, so
// memory the framework takes with malloc is seen as well as operator new.
// Only the thread that is watching counts, so the message thread is free to
// do what it likes meanwhile.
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
thread_local bool watching = false;
std::atomic<int> allocations { 0 }, locks { 0 };

void noteAllocation() noexcept
{
    if (watching)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

void noteLock() noexcept
{
    if (watching)
        locks.fetch_add (1, std::memory_order_relaxed);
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
    Watch()  { allocations = 0; locks = 0; watching = true; }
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
        delete new int (3);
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
        prepare (*instance, 48000.0, 512);

        // Values and inputs are made before the watch starts; only the host's
        // process call is watched.
        int allocationsSeen = 0, locksSeen = 0;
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
            allocationsSeen += allocations.load();
            locksSeen += locks.load();
        }

        EXPECT_EQ (allocationsSeen, 0);
        EXPECT_EQ (locksSeen, 0);
        hostBypass->setValueNotifyingHost (0.0f);
    }
#else
    GTEST_SKIP() << "the sanitizer replaces the allocation functions";
#endif
}
