#include "app/LinkNotifier.h"

#include <QSocketNotifier>

#include <poll.h>

LinkNotifier::LinkNotifier(std::function<int()> descriptor, std::function<void()> arrived, QObject* parent)
    : QObject(parent), descriptor_(std::move(descriptor)), arrived_(std::move(arrived)) {}

void LinkNotifier::Follow() {
    int fd = enabled_ && descriptor_ ? descriptor_() : -1;
    if (fd != fd_) {
        delete notifier_;
        notifier_ = nullptr;
        fd_ = fd;
        if (fd_ < 0) return;
        notifier_ = new QSocketNotifier(static_cast<qintptr>(fd_), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { Arrived(); });
        return;
    }
    // Resting since a wake-up that found nothing to take (see Arrived).
    if (notifier_ && !notifier_->isEnabled()) notifier_->setEnabled(true);
}

void LinkNotifier::SetEnabled(bool on) {
    enabled_ = on;
    Follow();
}

bool LinkNotifier::Watching() const { return notifier_ && notifier_->isEnabled(); }

void LinkNotifier::Arrived() {
    if (!notifier_) return;
    if (arrived_) arrived_();
    // A line that stays readable after the engine took its bytes (a closed peer,
    // an unplugged adapter) rests until the next tick instead of waking us for ever.
    pollfd p{fd_, POLLIN, 0};
    if (notifier_ && ::poll(&p, 1, 0) > 0) notifier_->setEnabled(false);
}
