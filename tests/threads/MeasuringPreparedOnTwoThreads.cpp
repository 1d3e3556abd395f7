// Two instances prepare their measuring at once, as a host may create plug-ins on two threads.
// libebur128 is not built for ThreadSanitizer, which cannot see into it; valgrind's helgrind can, and
// fails the test on any race it finds there.
#include "QMMeasuring.h"

#include <thread>

int main()
{
    constexpr int instancesPerThread = 20;
    const auto prepareInstances = [] (double sampleRate)
    {
        for (int i = 0; i < instancesPerThread; ++i)
        {
            QMMeasuring measuring;
            measuring.init (sampleRate, 0.2);
        }
    };

    std::thread first (prepareInstances, 44100.0);
    std::thread second (prepareInstances, 48000.0);
    first.join();
    second.join();
    return 0;
}
