#include "graphs/GraphFileCopy.h"

#include "engine/Trace.h"

#include <QPainter>
#include <QPicture>
#include <QString>

namespace Modulo3 {

GraphFileCopy::GraphFileCopy(std::string path) : path_(std::move(path)), worker_([this] { Run(); }) {}

GraphFileCopy::~GraphFileCopy() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void GraphFileCopy::Write(std::unique_ptr<GraphScene> scene, int left, int top, int right, int bottom,
                          int colourMode) {
    {
        std::lock_guard lock(mutex_);
        next_ = std::make_unique<Job>(Job{std::move(scene), left, top, right, bottom, colourMode});
    }
    wake_.notify_one();
}

void GraphFileCopy::Wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !busy_ && !next_; });
}

void GraphFileCopy::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || next_; });
        if (!next_) return;  // stopping, nothing left to write
        std::unique_ptr<Job> job = std::move(next_);
        busy_ = true;
        lock.unlock();
        try {
            QPicture copy;
            {
                QPainter recorder(&copy);
                recorder.setBrush(Qt::white);
                DrawGraph(recorder, *job->scene, job->left, job->top, job->right, job->bottom, job->colourMode);
            }
            // A copy that cannot be written is left as it was: nothing reads it.
            copy.save(QString::fromStdString(path_));
        } catch (const std::exception&) {
            Trace::GaveUp("writing the graph's copy");
            // As a failing step of the paint: this copy is skipped, the next paint writes one.
        }
        job.reset();
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

}  // namespace Modulo3
