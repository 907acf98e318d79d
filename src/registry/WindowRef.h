#pragma once
// A reference to an open window of a device, kept by the device record. It
// follows the window's widget: once the widget is destroyed the reference reads
// as null, so a record never points at a window that is gone.
#include <QPointer>
#include <QWidget>

template <class T>
class WindowRef {
public:
    WindowRef() = default;
    WindowRef(T* window) { *this = window; }  // NOLINT: stands for the pointer it holds
    WindowRef& operator=(T* window) {
        window_ = window;
        widget_ = window ? window->Widget() : nullptr;
        return *this;
    }
    T* get() const { return widget_ ? window_ : nullptr; }
    operator T*() const { return get(); }  // NOLINT
    T* operator->() const { return get(); }

private:
    T* window_ = nullptr;
    QPointer<QWidget> widget_;
};
