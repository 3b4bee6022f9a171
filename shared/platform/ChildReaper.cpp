/*
 * Keeps a process-wide list of adopted child ids and a worker thread that polls them with
 * non-blocking waitpid; adopt starts the worker on demand, and it ends once the list is empty. All
 * state sits behind one mutex, and the static instance's destructor sets stopping, wakes the
 * worker and joins it.
 */
#include "ChildReaper.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace bv::platform
{
namespace
{
    // True once the child is gone: collected now, or collected by someone else (a host that
    // ignores SIGCHLD or reaps every child itself leaves us ECHILD).
    bool collect (pid_t child)
    {
        int status = 0;

        for (;;)
        {
            // WNOHANG never blocks: 0 means the child still runs, EINTR retries, and any other
            // error, such as ECHILD, counts as gone.
            const auto result = ::waitpid (child, &status, WNOHANG);

            if (result == child)
                return true;

            if (result == 0)
                return false;

            if (errno != EINTR)
                return true;
        }
    }

    struct Reaper
    {
        ~Reaper()
        {
            {
                std::lock_guard<std::mutex> lock (mutex);
                stopping = true;
            }

            wakeUp.notify_all();

            if (worker.joinable())
                worker.join();
        }

        void adopt (pid_t child)
        {
            std::lock_guard<std::mutex> lock (mutex);

            // A child that has already ended is collected here and never queued.
            if (stopping || collect (child))
                return;

            pending.push_back (child);

            if (workerRunning)
                return;

            // The previous worker has left its loop (it clears the flag as its last step).
            if (worker.joinable())
                worker.join();

            // The flag is set under the lock before the thread exists, so a second adopt never
            // starts another worker.
            workerRunning = true;
            worker = std::thread ([this] { run(); });
        }

        int getNumPending()
        {
            std::lock_guard<std::mutex> lock (mutex);
            return (int) pending.size();
        }

        void run()
        {
            std::unique_lock<std::mutex> lock (mutex);

            // The lock is held throughout except while waiting, so adopt and getNumPending wait
            // out a round; the loop ends when no child is left or on stopping.
            while (! stopping)
            {
                pending.erase (std::remove_if (pending.begin(), pending.end(), collect), pending.end());

                if (pending.empty())
                    break;

                wakeUp.wait_for (lock, std::chrono::milliseconds (50));
            }

            workerRunning = false;
        }

        std::mutex mutex;
        std::condition_variable wakeUp;
        std::vector<pid_t> pending;
        std::thread worker;
        bool workerRunning = false;
        bool stopping = false;
    };

    Reaper& reaper()
    {
        static Reaper instance;
        return instance;
    }
} // namespace

void ChildReaper::adopt (pid_t child)
{
    if (child > 0)
        reaper().adopt (child);
}

int ChildReaper::getNumPending()
{
    return reaper().getNumPending();
}
} // namespace bv::platform
