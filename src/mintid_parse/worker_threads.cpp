// The worker threads: one condition to start a job, one to tell that its parts have ended.
#include "mintid_parse/worker_threads.hpp"

// A call of run publishes one job by raising job_ under mutex_, then takes part 0 itself while the
// started threads take parts 1 and up. The worker that brings running_ to zero lets run return.
// Calls of run must not overlap, since part_, job_ and running_ describe a single job.
WorkerThreads::WorkerThreads(std::size_t threads) {
    for (std::size_t index = 1; index < threads; ++index) {
        threads_.emplace_back([this, index] { work(index); });
    }
}

WorkerThreads::~WorkerThreads() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    started_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void WorkerThreads::run(const std::function<void(std::size_t)>& part) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        part_ = &part;
        running_ = threads_.size();
        ++job_;
    }
    started_.notify_all();
    part(0);
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [this] { return running_ == 0; });
    part_ = nullptr;
}

void WorkerThreads::work(std::size_t index) {
    std::uint64_t done = 0;
    for (;;) {
        const std::function<void(std::size_t)>* part = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Comparing job numbers lets a thread that was not yet waiting when the notification
            // came still find the job, and stops it running one twice.
            started_.wait(lock, [this, done] { return stopping_ || job_ != done; });
            if (stopping_) {
                return;
            }
            done = job_;
            part = part_;
        }
        (*part)(index);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            --running_;
        }
        ended_.notify_one();
    }
}
