#pragma once
// The read notifier of the engine's link: while the active link has a
// descriptor and the scheduler runs, bytes that arrive on it go to the engine
// at once (Scheduler::LinkReadable) instead of waiting for the next 20 ms tick.
// The 20 ms tick calls Follow, so the notifier follows the link as the port is
// opened and closed and connections come and go.
#include <QObject>

#include <functional>

class QSocketNotifier;

class LinkNotifier : public QObject {
    Q_OBJECT
public:
    // descriptor: the link's descriptor now (-1: none); arrived: the engine's entry.
    LinkNotifier(std::function<int()> descriptor, std::function<void()> arrived, QObject* parent = nullptr);

    // Watches the link's present descriptor.
    void Follow();
    // Off while the scheduler is stopped.
    void SetEnabled(bool on);
    bool Watching() const;

private:
    void Arrived();

    std::function<int()> descriptor_;
    std::function<void()> arrived_;
    QSocketNotifier* notifier_ = nullptr;
    int fd_ = -1;
    bool enabled_ = true;
};
