// Threads that run the parts of one job at once: the caller's thread runs the first part,
// the others the rest, and the job ends when every part has.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerThreads {
public:
    // `threads` in all, the caller's among them: threads - 1 are started, and wait.
    explicit WorkerThreads(std::size_t threads);
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    std::size_t size() const { return threads_.size() + 1; }

    // Calls part(0) on this thread and part(1) to part(size() - 1) on the others, at once;
    // returns when every call has.
    void run(const std::function<void(std::size_t)>& part);

private:
    void work(std::size_t index);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable started_;
    std::condition_variable ended_;
    const std::function<void(std::size_t)>* part_ = nullptr;
    std::uint64_t job_ = 0;       // the number of the latest job, which a thread waits to change
    std::size_t running_ = 0;     // the threads still in the latest job
    bool stopping_ = false;
};
